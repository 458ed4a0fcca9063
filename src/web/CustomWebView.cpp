#include "web/CustomWebView.h"

#include "app/ServiceSettings.h"
#include "net/UrlOrigin.h"
#include "web/AppModelBridge.h"

#include <QFile>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
const QString kHandlerName = QStringLiteral("AppModel");

// The page's console stays the page's: script errors of the calls are ignored, not logged.
class QuietPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
};

QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
} // namespace

CustomWebView::CustomWebView(QObject *parent) : WebPlayerBridge(parent)
{
    m_allowedOrigin = QUrl(ServiceSettings::current().apiBase);
    // No storage name: an off-the-record profile, gone with this object.
    m_profile = new QWebEngineProfile(this);
    m_profile->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    QWebEngineScript script;
    script.setName(QStringLiteral("app-model-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(injectedScript());
    m_profile->scripts()->insert(script);

    m_page = new QuietPage(m_profile, this);
    m_page->setBackgroundColor(Qt::black);
    m_page->setZoomFactor(1.0);

    m_bridge = new AppModelBridge([this](const QJsonValue &body) { receive(body); }, this);
    m_channel = new QWebChannel(this);
    // The channel stays on the page for its whole life (taking it off a page that has
    // navigated crashes the engine); what comes and goes with the origin is the object.
    m_page->setWebChannel(m_channel);

    auto *view = new QWebEngineView;
    view->setPage(m_page);
    m_view = view;

    connect(m_page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) { onLoadingChanged(info); });
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) { followOrigin(url); });
}

CustomWebView::~CustomWebView()
{
    // The page before its profile, and neither while the view still shows the page.
    disconnect(m_page, nullptr, this, nullptr);
    delete m_view.data();
    delete m_page;
    m_page = nullptr;
    delete m_profile;
}

QWidget *CustomWebView::view() const
{
    return m_view.data();
}

void CustomWebView::setAllowedOrigin(const QUrl &origin)
{
    m_allowedOrigin = origin;
    followOrigin(m_page->url());
}

bool CustomWebView::sameOrigin(const QUrl &a, const QUrl &b)
{
    if (!a.isValid() || !b.isValid() || a.host().isEmpty() || b.host().isEmpty())
        return false;
    return UrlOrigin::same(a, b);
}

QString CustomWebView::injectedScript()
{
    // The queue is bounded so a page that floods before the channel is up (or a foreign
    // page that never gets one) cannot grow it without end.
    static const QString shim = QStringLiteral(R"JS(
(function () {
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.AppModel) return;
  var queue = [];
  var target = null;
  var tries = 0;
  window.webkit = window.webkit || {};
  window.webkit.messageHandlers = window.webkit.messageHandlers || {};
  window.webkit.messageHandlers.AppModel = {
    postMessage: function (body) {
      if (target) { target.postMessage(body); return; }
      if (queue.length < 500) queue.push(body);
    }
  };
  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) {
      if (++tries < 100) setTimeout(connect, 20);
      return;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      target = channel.objects.AppModel || null;
      if (!target) return;
      var pending = queue; queue = [];
      for (var i = 0; i < pending.length; ++i) target.postMessage(pending[i]);
    });
  }
  connect();
})();
)JS");
    static const QString script = readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + shim;
    return script;
}

QString CustomWebView::originText(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return {};
    QUrl origin;
    origin.setScheme(url.scheme().toLower());
    origin.setHost(url.host());
    if (UrlOrigin::portOf(url) != UrlOrigin::defaultPort(url.scheme()))
        origin.setPort(url.port());
    return origin.toString(QUrl::FullyEncoded);
}

QString CustomWebView::guardedScript(const QString &script, const QUrl &origin)
{
    const QString expected = originText(origin);
    if (expected.isEmpty())
        return {};
    return QStringLiteral("if (location.origin === ") + scriptStringLiteral(expected) + QStringLiteral(") ") +
           script;
}

void CustomWebView::evaluate(const QString &script)
{
    // The calls carry play addresses and key tokens: only the page's own origin gets them,
    // never a page that a redirect or a navigation put in its place. The page's address as
    // seen from here trails a document the engine has just committed, so a call let
    // through here can still run in the next document: that document checks its own origin
    // as well (a page cannot change what location.origin says).
    if (!m_page || !sameOrigin(m_page->url(), m_allowedOrigin))
        return;
    const QString guarded = guardedScript(script, m_allowedOrigin);
    if (!guarded.isEmpty())
        m_page->runJavaScript(guarded);
}

void CustomWebView::startLoad(const QUrl &url)
{
    followOrigin(url);
    m_page->load(url);
}

void CustomWebView::removeMessageHandler()
{
    m_handlerRemoved = true;
    followOrigin(QUrl());
}

void CustomWebView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    // A load that ends elsewhere (the page's address redirected, a navigation away) is not
    // the player page's: its states start nothing, or a key token and a play address
    // would be fetched and a play reported that never started.
    const bool own = sameOrigin(info.url(), m_allowedOrigin);
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_isLoading = true;
        if (own)
            deliverLoadState(0);
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_isLoading = false;
        if (own)
            deliverLoadState(1);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_isLoading = false;
        // Only an answer with an error status was committed; a host that never answered was not.
        if (own && info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            deliverLoadState(2);
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_isLoading = false;
        break;
    }
}

void CustomWebView::followOrigin(const QUrl &url)
{
    const bool allowed = !m_handlerRemoved && sameOrigin(url, m_allowedOrigin);
    if (allowed == m_channelAttached)
        return;
    if (allowed)
        m_channel->registerObject(kHandlerName, m_bridge);
    else
        m_channel->deregisterObject(m_bridge);
    m_channelAttached = allowed;
}

void CustomWebView::receive(const QJsonValue &body)
{
    // Checked again per message: a page elsewhere may have connected in the moment
    // before its address was known.
    if (!m_channelAttached || !sameOrigin(m_page->url(), m_allowedOrigin))
        return;
    deliverMessage(body);
}
