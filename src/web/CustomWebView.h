#pragma once

#include "web/WebPlayerBridge.h"

#include <QPointer>
#include <QUrl>

class AppModelBridge;
class QWebChannel;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The web player page in an embedded Chromium view. Cookies, storage and cache live only
// as long as this object (an off-the-record profile of its own). One script injected at
// document creation gives the page window.webkit.messageHandlers.AppModel.postMessage,
// queueing messages until the web channel is up, and forwards them to one narrow object.
//
// Only the page's own origin (the API base's scheme, host and port) finds the bridge
// object on the channel: a page reached by navigation elsewhere has none, anything it
// manages to post is dropped, its load states are not reported, and no script call runs
// in it.
class CustomWebView : public WebPlayerBridge
{
    Q_OBJECT
public:
    explicit CustomWebView(QObject *parent = nullptr);
    ~CustomWebView() override;

    QWidget *view() const override;
    QWebEnginePage *page() const { return m_page; }
    bool isLoading() const { return m_isLoading; }
    // The origin allowed to talk to the app; the API base's unless set (tests).
    void setAllowedOrigin(const QUrl &origin);
    bool bridgeAttached() const { return m_channelAttached; }

    // The script given to every document of the main frame.
    static QString injectedScript();
    static bool sameOrigin(const QUrl &a, const QUrl &b);
    // The origin of url as a document's location.origin gives it ("http://host:8080");
    // empty for an address without a host.
    static QString originText(const QUrl &url);
    // script, run only by a document of origin; empty when origin has no host.
    static QString guardedScript(const QString &script, const QUrl &origin);

protected:
    void evaluate(const QString &script) override;
    void startLoad(const QUrl &url) override;
    void removeMessageHandler() override;

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void followOrigin(const QUrl &url);
    void receive(const QJsonValue &body);

    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    QPointer<QWebEngineView> m_view;
    QWebChannel *m_channel = nullptr;
    AppModelBridge *m_bridge = nullptr;
    QUrl m_allowedOrigin;
    bool m_channelAttached = false;
    bool m_handlerRemoved = false;
    bool m_isLoading = false;
};
