#pragma once

#include "app/Binding.h"
#include "app/EventBus.h"
#include "models/HomeModels.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

class Application;
class HeaderBar;
class ObserverdParam;
class PageOverlay;
class QVariantAnimation;
class TabChildView;
struct UserData;

// The home screen: the header with its chips, the category tabs and feed over the
// selected category's colours, and the overlay that layers every other page.
class HomeView : public QWidget
{
    Q_OBJECT
public:
    explicit HomeView(Application *app, QWidget *parent = nullptr);
    ~HomeView() override;

    // The home screen's state; a setter of a page flag brings the overlay in line.
    bool showDetail() const { return m_showDetail; }
    const std::optional<PlayerData> &detailData() const { return m_detailData; }
    bool showStudioDetail() const { return m_showStudioDetail; }
    const std::optional<ChildItem> &studioDetailData() const { return m_studioDetailData; }
    const std::shared_ptr<const UserData> &user() const { return m_user; }
    bool showRecent() const { return m_showRecent; }
    const QString &recentListType() const { return m_recentListType; }
    bool showUser() const { return m_showUser; }
    bool showLogin() const { return m_showLogin; }
    bool showVip() const { return m_showVip; }
    bool showSearch() const { return m_showSearch; }
    const std::optional<QJsonObject> &bgDict() const { return m_bgDict; }
    ObserverdParam *showRankParam() const { return m_showRankParam; }
    Application *app() const { return m_app; }

    void setShowDetail(bool v);
    void setShowStudioDetail(bool v);
    void setShowRecent(bool v);
    void setShowUser(bool v);
    void setShowLogin(bool v);
    void setShowVip(bool v);
    void setShowSearch(bool v);

    // Two-way bindings of the flags, as the layered pages get them.
    Binding<bool> binding(bool HomeView::*flag);

    // The three ways out of the feed.
    void openDetail(const PlayerData &data);
    void tabChange(const TabItem &tab);
    void openStudioDetail(const ChildItem &tile);

    void syncUser();
    void openRecentList(const QString &type);
    void handleShowPage(const QVariant &value);

    // The gradient the selected category asks for; empty for none.
    static QList<QColor> tabBackground(const std::optional<QJsonObject> &bgDict);

    TabChildView *tabChildView() const { return m_tabChildView; }
    PageOverlay *overlay() const { return m_overlay; }
    HeaderBar *header() const { return m_header; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class PageOverlay; // hands the flags to the pages it layers
    void setFlag(bool HomeView::*flag, bool value);

    Application *m_app;
    bool m_showDetail = false;
    std::optional<PlayerData> m_detailData;
    bool m_showStudioDetail = false;
    std::optional<ChildItem> m_studioDetailData;
    std::shared_ptr<const UserData> m_user;
    bool m_showRecent = false;
    QString m_recentListType;
    bool m_showUser = false;
    bool m_showLogin = false;
    bool m_showVip = false;
    bool m_showSearch = false;
    std::optional<QJsonObject> m_bgDict;
    EventTarget m_eventTarget;
    ObserverdParam *m_showRankParam;

    bool m_launched = false;
    bool m_headerV = false; // the configuration's V the header was built for
    QWidget *m_content = nullptr;
    HeaderBar *m_header = nullptr;
    TabChildView *m_tabChildView = nullptr;
    PageOverlay *m_overlay = nullptr;
    QList<QColor> m_gradient;         // the background now
    QList<QColor> m_previousGradient; // fading out while a new category's fades in
    QVariantAnimation *m_fade = nullptr;
};
