#pragma once

#include "app/Binding.h"
#include "models/HomeModels.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class Application;
class HomeView;
class ObserverdParam;
struct UserData;

// The pages that can be layered over the home screen.
enum class PageKind
{
    None,
    Detail,
    StudioDetail,
    Search,
    Filter,
    Recent,
    Rank,
    User,
    Vip,
    Login
};

// What a layered page is built with. A page closes itself by setting show to false.
struct PageArgs
{
    Binding<bool> show;
    std::optional<PlayerData> detailData;      // Detail
    std::optional<ChildItem> studioDetailData; // StudioDetail
    QString recentListType;                    // Recent: "recent" or "collect"
    ObserverdParam *showRank = nullptr;        // Rank reads its kind here
    Application *app = nullptr;                // User, Login
    std::shared_ptr<const UserData> user;      // User: the signed-in user when it is built
};

// Turns the home screen's flags into up to three stacked layers of pages: one page of
// the content group (the first wanted in a fixed order), the membership page above it
// and the sign-in page on top. Every page slides in from the bottom edge and out again,
// and in between covers the overlay, whatever its size (Transitions::slideInFromBottom);
// a page that comes back is built afresh. With nothing layered it takes no clicks.
class PageOverlay : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(const PageArgs &args, QWidget *parent)>;

    explicit PageOverlay(HomeView *home, QWidget *parent = nullptr);
    ~PageOverlay() override;

    // Plugs a page in; a kind without a factory shows a plain stand-in page.
    static void setFactory(PageKind kind, Factory factory);
    static void clearFactories();

    // The page the content group shows for the home screen's state.
    static PageKind contentKind(const HomeView &home);

    // Brings the layers in line with the home screen's state.
    void refresh();

    PageKind kind(int layer) const { return m_layers.at(layer).kind; }
    QWidget *page(int layer) const { return m_layers.at(layer).page; }
    bool isEmpty() const;

signals:
    void layersChanged();

private:
    struct Layer
    {
        PageKind kind = PageKind::None;
        QPointer<QWidget> page;
    };

    void setLayer(int index, PageKind kind);
    QWidget *build(PageKind kind);
    PageArgs argsFor(PageKind kind) const;
    void updateVisibility();

    HomeView *m_home;
    std::array<Layer, 3> m_layers;
    QList<QPointer<QWidget>> m_leaving; // pages sliding out
};
