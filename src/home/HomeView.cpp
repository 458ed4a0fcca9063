/*
 * Puts the header bar and the category tab view in a content widget, with the page overlay stacked
 * above both and resized with them by hand. Every page flag changes through setFlag, which
 * refreshes the overlay; the rank parameter refreshes it through its changed signal instead. A tab
 * change swaps the background gradient and cross-fades old into new over 350 ms, while paintEvent
 * draws both layers at opposite opacities. The "show_page" handler is registered only while the
 * view is shown. The first show rebuilds the header if V or the user changed since construction,
 * then asks for fresh user info.
 */
#include "home/HomeView.h"

#include "app/Consts.h"
#include "app/DictExt.h"
#include "app/Log.h"
#include "home/HeaderBar.h"
#include "home/PageOverlay.h"
#include "home/TabChildView.h"
#include "models/UserModels.h"
#include "net/JsonText.h"
#include "pages/ObserverdParam.h"
#include "widgets/Colors.h"
#include "widgets/SizeRule.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

HomeView::HomeView(Application *app, QWidget *parent)
    : QWidget(parent), m_app(app), m_user(Consts::currentUser),
      m_showRankParam(new ObserverdParam(false, {}, this))
{
    m_content = new QWidget(this);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // One rounded side margin serves both the header and the tab area, so their edges line up.
    const int side = qRound(sizeRule(16));

    // Recorded before the header is built, so the first showEvent can tell whether V changed in
    // the meantime.
    m_headerV = Consts::V;
    m_header = new HeaderBar(this, m_content);
    m_header->layout()->setContentsMargins(side, 10, side, 10);
    layout->addWidget(m_header);

    // The three callbacks send feed taps to openDetail, tabChange and openStudioDetail.
    m_tabChildView = new TabChildView(
        [this](const PlayerData &d) { openDetail(d); }, [this](const TabItem &t) { tabChange(t); },
        [this](const ChildItem &c) { openStudioDetail(c); }, m_showRankParam, m_content);
    auto *tabs = new QWidget(m_content);
    auto *tabsLayout = new QVBoxLayout(tabs);
    tabsLayout->setContentsMargins(side, 0, side, 0);
    tabsLayout->addWidget(m_tabChildView);
    layout->addWidget(tabs, 1);

    // Created after the content widget, so it stacks above it. The rank parameter is not a
    // HomeView flag, so its changes reach the overlay through this connection.
    m_overlay = new PageOverlay(this, this);
    connect(m_showRankParam, &ObserverdParam::changed, m_overlay, &PageOverlay::refresh);

    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(350);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    // Every animation step repaints. When the fade finishes, the previous gradient is cleared so
    // paintEvent stops drawing it.
    connect(m_fade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_fade, &QVariantAnimation::finished, this, [this] { m_previousGradient.clear(); });
}

HomeView::~HomeView()
{
    // Also runs here in case the view is destroyed while it is still shown.
    EventBus::unregister(&m_eventTarget, QStringLiteral("show_page"));
}

Binding<bool> HomeView::binding(bool HomeView::*flag)
{
    // The getter reads the member through the pointer-to-member. The setter goes through setFlag,
    // so a page closing itself also refreshes the overlay.
    return Binding<bool>([this, flag] { return this->*flag; }, [this, flag](bool v) { setFlag(flag, v); });
}

void HomeView::setFlag(bool HomeView::*flag, bool value)
{
    // An unchanged value returns early, so setting the same flag twice never refreshes or rebuilds
    // the layers.
    if (this->*flag == value)
        return;
    this->*flag = value;
    m_overlay->refresh();
}

void HomeView::setShowDetail(bool v)
{
    setFlag(&HomeView::m_showDetail, v);
}
void HomeView::setShowStudioDetail(bool v)
{
    setFlag(&HomeView::m_showStudioDetail, v);
}
void HomeView::setShowRecent(bool v)
{
    setFlag(&HomeView::m_showRecent, v);
}
void HomeView::setShowUser(bool v)
{
    setFlag(&HomeView::m_showUser, v);
}
void HomeView::setShowLogin(bool v)
{
    setFlag(&HomeView::m_showLogin, v);
}
void HomeView::setShowVip(bool v)
{
    setFlag(&HomeView::m_showVip, v);
}
void HomeView::setShowSearch(bool v)
{
    setFlag(&HomeView::m_showSearch, v);
}

void HomeView::openDetail(const PlayerData &data)
{
    logLine(QStringLiteral("Home OpenDetail !!!!"));
    m_detailData = data;
    setShowDetail(true);
}

void HomeView::tabChange(const TabItem &tab)
{
    const QList<QColor> before = tabBackground(m_bgDict);
    m_bgDict = jsonTextToDict(tab.bg);
    const QList<QColor> after = tabBackground(m_bgDict);
    // Equal colour lists, such as two tabs that both lack a colour background (both empty), skip
    // the fade entirely.
    if (before == after)
        return;
    m_previousGradient = before;
    m_gradient = after;
    // Stopping before starting restarts from 0 even in the middle of a fade. The old target
    // becomes the layer that fades out.
    m_fade->stop();
    m_fade->start();
}

void HomeView::openStudioDetail(const ChildItem &tile)
{
    logLine(QStringLiteral("Home Studio Detail !!!!"));
    m_studioDetailData = tile;
    setShowStudioDetail(true);
}

void HomeView::syncUser()
{
    m_user = Consts::currentUser;
    m_header->rebuild();
}

void HomeView::openRecentList(const QString &type)
{
    // With no user signed in, the sign-in page opens instead of the list.
    if (m_user) {
        m_recentListType = type;
        setShowRecent(true);
    } else {
        setShowLogin(true);
    }
}

void HomeView::handleShowPage(const QVariant &value)
{
    // Only string values act, and only "login" and "vip" open a page; anything else is ignored.
    if (value.typeId() != QMetaType::QString)
        return;
    const QString page = value.toString();
    if (page == QLatin1String("login"))
        setShowLogin(true);
    else if (page == QLatin1String("vip"))
        setShowVip(true);
}

QList<QColor> HomeView::tabBackground(const std::optional<QJsonObject> &bgDict)
{
    // Any background type other than "color", or no dictionary at all, gives no gradient.
    if (!bgDict || getString(*bgDict, QStringLiteral("type")) != QLatin1String("color"))
        return {};
    // A missing list, or one that is not all texts, counts as empty.
    QList<QColor> out;
    for (const QString &color : getStringArray(*bgDict, QStringLiteral("color")))
        out.append(hexColor(color));
    return out;
}

void HomeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Unregistering first keeps repeated show events from stacking up handlers.
    EventBus::unregister(&m_eventTarget, QStringLiteral("show_page"));
    EventBus::on(&m_eventTarget, QStringLiteral("show_page"),
                 [this](const QVariant &v) { handleShowPage(v); });
    if (!m_launched) {
        m_launched = true;
        // Made while the start-up gate waited: its reply may have changed what the header shows.
        if (m_headerV != Consts::V || m_user != Consts::currentUser) {
            m_headerV = Consts::V;
            syncUser();
        }
        // Only a signed-in user is refreshed; the header is rebuilt again when the reply arrives.
        if (Consts::currentUser)
            Consts::refreshUserInfo(this, [this] { syncUser(); });
    }
}

void HomeView::hideEvent(QHideEvent *event)
{
    EventBus::unregister(&m_eventTarget, QStringLiteral("show_page"));
    QWidget::hideEvent(event);
}

void HomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Content and overlay both cover the whole view. No layout places them; this does.
    m_content->setGeometry(rect());
    m_overlay->setGeometry(rect());
}

void HomeView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The base colour sits under both gradients and shows alone when the gradient list is empty.
    p.fillRect(rect(), namedColor(QStringLiteral("Bg2")));
    auto paintGradient = [&](const QList<QColor> &colors, qreal opacity) {
        if (colors.isEmpty() || opacity <= 0)
            return;
        // From the leading edge to the trailing one, as the layout direction has them.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QLinearGradient gradient(rtl ? QPointF(width(), 0) : QPointF(0, 0),
                                 rtl ? QPointF(0, 0) : QPointF(width(), 0));
        // A single colour becomes a flat fill, with the same colour at both stops.
        if (colors.size() == 1) {
            gradient.setColorAt(0, colors.first());
            gradient.setColorAt(1, colors.first());
        } else {
            // The stops are spaced evenly: three colours land at 0, 0.5 and 1.
            for (qsizetype i = 0; i < colors.size(); ++i)
                gradient.setColorAt(qreal(i) / qreal(colors.size() - 1), colors.at(i));
        }
        p.setOpacity(opacity);
        p.fillRect(rect(), gradient);
    };
    // Outside a fade, progress is 1, so only the current gradient is drawn at full opacity. At
    // 0.3, the old gradient is drawn at 0.7 and the new one over it at 0.3.
    const qreal progress =
        m_fade->state() == QAbstractAnimation::Running ? m_fade->currentValue().toReal() : 1.0;
    paintGradient(m_previousGradient, 1.0 - progress);
    paintGradient(m_gradient, progress);
}
