// The studio page against the fake service: its details and tabs, paging with its own
// end rule, stale page replies, favourite and subscribe for signed-in and signed-out
// users, what it draws, and its place in the home screen.
#include "Catalogue.h"
#include "DemoTitles.h"
#include "StudioCatalogue.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/EventBus.h"
#include "app/Log.h"
#include "browse/FilterGrid.h"
#include "browse/StudioDetailView.h"
#include "browse/StudioMarkButton.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "models/UserModels.h"
#include "shell/Pages.h"
#include "support/BrowsePages.h"
#include "support/Drawn.h"
#include "support/FaultCase.h"
#include "support/HomeScreen.h"
#include "support/LazyDrawn.h"
#include "support/ServicePaths.h"
#include "support/TestSupport.h"
#include "widgets/Colors.h"
#include "widgets/LazyColumn.h"
#include "widgets/MovieCard.h"
#include "widgets/PendingPage.h"
#include "widgets/PlaintButton.h"
#include "widgets/VisibleArea.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace TestSupport;

namespace {

using namespace TestSupport::StudioPaths;
constexpr qint64 kStudio = 201;
// The longest the window may stand still for a reply of many thousands of items: far
// more than it takes to read such a reply, far less than building a widget for each item.
constexpr qint64 kFreezeBoundMs = 1500 * kSlowdown;

QJsonObject movie(qint64 id)
{
    return QJsonObject{{"id", id},
                       {"score", "8.1"},
                       {"name", QStringLiteral("فىلىم %1").arg(id)},
                       {"h_pos", QStringLiteral("/movie/h/%1.jpg").arg(id)},
                       {"labels", ""}};
}

QJsonArray movies(qint64 first, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(movie(first + i));
    return out;
}

QJsonObject tab(const QString &title, qint64 type, const QJsonArray &titles)
{
    return QJsonObject{{"title", title}, {"title_zh", ""}, {"type", type}, {"movies", titles}};
}

QByteArray studio(const QJsonArray &tabs, const QString &colors = QStringLiteral("#112233"))
{
    return envelope(QJsonObject{{"is_collect", false},
                                {"id", kStudio},
                                {"detail", "<b>ئىستۇدىيە</b>"},
                                {"name", "<i>تارىم</i>"},
                                {"v_pos_clear", ""},
                                {"banner_clear", "/movie/h/1001.jpg"},
                                {"icon_clear", ""},
                                {"is_subscribe", false},
                                {"type", 1},
                                {"list", tabs},
                                {"colors", colors},
                                {"icon", ""}});
}

QByteArray moviesPage(const QJsonArray &data, int currentPage, int perPage)
{
    QJsonArray items;
    for (const QJsonValue &v : data) {
        QJsonObject m = v.toObject();
        m.insert("movie_id", m.value("id"));
        m.insert("is_toplam", 0);
        items.append(m);
    }
    return envelope(QJsonObject{{"total", 100},
                                {"last_page", 5},
                                {"current_page", currentPage},
                                {"per_page", perPage},
                                {"data", items}});
}

ChildItem studioTile(qint64 id)
{
    ChildItem tile;
    tile.id = id;
    tile.name = QStringLiteral("ئىستۇدىيە");
    return tile;
}

void signIn()
{
    auto user = std::make_shared<UserData>();
    user->id = 880012;
    user->isVip = true;
    user->token = Catalogue::kMemberToken;
    Consts::currentUser = user;
    Consts::token = user->token;
}

} // namespace

class TestStudioPage : public QObject, protected OverlaidPageCase<StudioDetailView>
{
    Q_OBJECT
    StudioDetailView *makePage(QSize size = QSize(1280, 800), qint64 id = kStudio)
    {
        Consts::screenWidth = size.width();
        Consts::screenHeight = size.height();
        m_page = std::make_unique<StudioDetailView>(studioTile(id), Binding<bool>::to(m_show));
        m_page->resize(size);
        m_page->show();
        return m_page.get();
    }
    StudioDetailView *loadedPage(QSize size = QSize(1280, 800), qint64 id = kStudio)
    {
        StudioDetailView *page = makePage(size, id);
        if (!QTest::qWaitFor([page] { return page->detailModel().has_value(); }, 10000))
            return nullptr;
        return page;
    }
    int requests(const QString &path) const { return int(m_server->requestsTo(path).size()); }

private slots:
    void init()
    {
        setUpCase();
        m_server->script(kDetailPath, answer(studio({tab("بارلىق", 0, movies(100, 20)),
                                                    tab("كىنو", 1, movies(300, 20)),
                                                    tab("قۇرۇق", 2, QJsonArray{})})));
        m_server->script(kMoviesPath, [](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            const int type = r.query.queryItemValue("type").toInt();
            return answer(moviesPage(page <= 3 ? movies(1000 * (type + 1) + 100 * page, 20) : QJsonArray{}, page, 20));
        });
    }
    void cleanup()
    {
        tearDownCase();
        DetailOverlay::setFactory({});
    }

    // The details reply carries each tab's first titles: choosing a tab asks for nothing,
    // and the first further page is page 2 of that tab's type.
    void tabsAndTheirPages()
    {
        StudioDetailView *page = loadedPage();
        QVERIFY(page);
        QCOMPARE(requests(kDetailPath), 1);
        QCOMPARE(m_server->requestsTo(kDetailPath).constFirst().rawQuery, QStringLiteral("id=201"));
        QCOMPARE(page->selectedTabType(), 0);
        QCOMPARE(page->list()->size(), 20);
        QCOMPARE(page->tabButtons().size(), 3);
        // Right to left: the first tab at the right end.
        QVERIFY(inWindow(page->tabButtons().at(0)).left() > inWindow(page->tabButtons().at(1)).left());

        QTest::mouseClick(page->tabButtons().at(1), Qt::LeftButton);
        QCOMPARE(page->selectedTabType(), 1);
        QCOMPARE(page->list()->first().id, 300);
        QCOMPARE(requests(kMoviesPath), 0);
        page->loadMore();
        QTRY_VERIFY(!page->loading());
        QCOMPARE(requests(kMoviesPath), 1);
        QCOMPARE(m_server->requestsTo(kMoviesPath).constFirst().rawQuery,
                 QStringLiteral("limit=20&page=2&id=201&type=1"));
        QCOMPARE(page->list()->size(), 40);
        QCOMPARE(page->page(), 2);

        // A tab without titles: the empty view, and no page is ever asked for.
        QTest::mouseClick(page->tabButtons().at(2), Qt::LeftButton);
        QVERIFY(page->emptyState()->isVisibleTo(page));
        QVERIFY(!page->grid()->isVisibleTo(page));
        page->loadMore();
        QTest::qWait(50);
        QCOMPARE(requests(kMoviesPath), 1);
    }

    // After a tab change the grid pages as before: its footer is drawn under the tab's
    // posters, and page 2 of its type comes once the end is scrolled into view.
    void pagingAfterATabChange()
    {
        StudioDetailView *page = loadedPage(QSize(1280, 700));
        QVERIFY(page);
        QTest::mouseClick(page->tabButtons().at(1), Qt::LeftButton);
        QTest::qWait(100);
        QCOMPARE(requests(kMoviesPath), 0);
        QVERIFY(page->loadingRow()->isVisibleTo(page));
        QTRY_VERIFY(inWindow(page->loadingRow()).top() >= inWindow(page->grid()).bottom());
        QScrollBar *bar = page->contentScroll()->verticalScrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                bar->setValue(bar->maximum());
                return requests(kMoviesPath) == 1;
            }(),
            10000);
        QCOMPARE(m_server->requestsTo(kMoviesPath).constFirst().rawQuery,
                 QStringLiteral("limit=20&page=2&id=201&type=1"));
        QTRY_COMPARE(page->list()->size(), 40);
    }

    // The end of the list: a page shorter than its per_page, or an empty page.
    void perPageRule_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("listSize");
        QTest::newRow("a full page") << 20 << 20 << true << 40;
        QTest::newRow("more than per_page") << 20 << 10 << true << 40;
        QTest::newRow("a short page ends it") << 13 << 20 << false << 33;
        QTest::newRow("an empty page ends it") << 0 << 20 << false << 20;
    }
    void perPageRule()
    {
        QFETCH(int, count);
        QFETCH(int, perPage);
        QFETCH(bool, hasMore);
        QFETCH(int, listSize);
        m_server->script(kMoviesPath, answer(moviesPage(movies(700, count), 5, perPage)));
        StudioDetailView *page = loadedPage();
        QVERIFY(page);
        LogCapture log;
        page->loadMore();
        QTRY_VERIFY(!page->loading());
        QCOMPARE(page->hasMore(), hasMore);
        QCOMPARE(page->list()->size(), listSize);
        QCOMPARE(page->page(), 5);
        QCOMPARE(page->endText()->isVisibleTo(page), !hasMore);
        QCOMPARE(page->loadingRow()->isVisibleTo(page), hasMore);
        QCOMPARE(log.contains(QStringLiteral("Recent 所有数据读取完毕! 5!")), count == 0);
    }

    // Any other reply: the list and its paging as they were, one log line at most.
    void failedPages_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("logged");
        QTest::newRow("server error") << QByteArray("x") << 500 << "More 请求失败!";
        QTest::newRow("code 0") << envelope(QJsonObject{}, 0) << 200 << "";
        QTest::newRow("data not an object") << envelope(QJsonArray{}) << 200 << "";
        QTest::newRow("no data list") << envelope(QJsonObject{{"total", 1}}) << 200 << "";
        QTest::newRow("not JSON") << QByteArray("{") << 200 << "More 请求失败!";
    }
    void failedPages()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, logged);
        m_server->script(kMoviesPath, answer(body, 0, status));
        StudioDetailView *page = loadedPage();
        QVERIFY(page);
        LogCapture log;
        page->loadMore();
        QTRY_VERIFY(!page->loading());
        QCOMPARE(page->list()->size(), 20);
        QVERIFY(page->hasMore());
        QCOMPARE(page->page(), 1); // the next load asks for page 2 again
        if (!logged.isEmpty())
            QVERIFY(log.contains(logged));
    }

    // A page that arrives after a tab change is not appended to the new tab's titles.
    void staleTabReplyIsDropped()
    {
        m_server->script(kMoviesPath, answer(moviesPage(movies(900, 20), 2, 20), 300));
        StudioDetailView *page = loadedPage();
        QVERIFY(page);
        page->loadMore();
        page->loadMore(); // one load-more at a time
        QVERIFY(page->loading());
        page->changeTab(page->detailModel()->list.at(1));
        QTest::qWait(450);
        QCOMPARE(requests(kMoviesPath), 1);
        QCOMPARE(page->list()->size(), 20);
        QCOMPARE(page->list()->first().id, 300);
        QCOMPARE(page->page(), 1);
    }

    // Details that are missing or of another shape leave the spinner; an empty list of
    // tabs shows no tab and the empty view.
    void detailReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no tabs") << studio({}) << 200 << true << "";
        QTest::newRow("server error") << QByteArray("x") << 500 << false << "Studio Detail 请求失败!";
        QTest::newRow("code 0") << envelope(QJsonObject{}, 0) << 200 << false << "";
        QTest::newRow("a list instead") << envelope(QJsonArray{}) << 200 << false << "";
        QTest::newRow("a key missing") << envelope(QJsonObject{{"id", 1}}) << 200 << false << "to model err : ";
    }
    void detailReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, loaded);
        QFETCH(QString, logged);
        m_server->script(kDetailPath, answer(body, 0, status));
        LogCapture log;
        StudioDetailView *page = makePage();
        QTRY_COMPARE(requests(kDetailPath), 1);
        QTest::qWait(100);
        QCOMPARE(page->detailModel().has_value(), loaded);
        QCOMPARE(page->spinner()->isVisibleTo(page), !loaded);
        if (!logged.isEmpty()) {
            QVERIFY(std::any_of(log.lines().cbegin(), log.lines().cend(),
                                [&](const QString &l) { return l.startsWith(logged); }));
        }
        if (loaded) {
            QVERIFY(page->tabButtons().isEmpty());
            QVERIFY(!page->tabStrip()->isVisibleTo(page));
            QVERIFY(page->emptyState()->isVisibleTo(page));
            QCOMPARE(page->selectedTabType(), 1);
            page->loadMore();
            QTest::qWait(50);
            QCOMPARE(requests(kMoviesPath), 0);
        }
    }

    // Two quick taps send one request; the other button waits for it too; the fake
    // keeps each user's marks, which the details show on the next visit.
    void favouriteAndSubscribe()
    {
        signIn();
        m_server->clearScripts(); // the demo catalogue's studios and marks
        m_server->script(kFavouritePath, [](const DevServer::Request &) {
            return answer(envelope(QJsonObject{{"is_collect", true}}), 200);
        });
        StudioDetailView *page = loadedPage();
        QVERIFY(page);
        QVERIFY(!page->favouriteFace()->isOn());
        QTest::mouseClick(page->favouriteButton(), Qt::LeftButton);
        QTest::mouseClick(page->favouriteButton(), Qt::LeftButton);
        QTest::mouseClick(page->subscribeButton(), Qt::LeftButton);
        QTRY_VERIFY(!page->actionLoading());
        QCOMPARE(requests(kFavouritePath), 1);
        QCOMPARE(requests(kSubscribePath), 0);
        QCOMPARE(m_server->requestsTo(kFavouritePath).constFirst().rawQuery,
                 QStringLiteral("content_id=201&type=20"));
        QVERIFY(page->isCollect());
        QVERIFY(page->favouriteFace()->isOn());
        QCOMPARE(page->favouriteFace()->symbol(), QStringLiteral("checkmark.circle.fill"));

        // The catalogue's own answers: subscribe, then take it back.
        m_server->clearScripts();
        for (const QString &kind : {QStringLiteral("add"), QStringLiteral("remove")}) {
            QTest::mouseClick(page->subscribeButton(), Qt::LeftButton);
            QTRY_VERIFY(!page->actionLoading());
            QCOMPARE(m_server->requestsTo(kSubscribePath).constLast().rawQuery,
                     QStringLiteral("subscribe_type=2&movie_id=201&type=") + kind);
            QCOMPARE(page->isSubscribe(), kind == "add");
        }
        QTest::mouseClick(page->favouriteButton(), Qt::LeftButton);
        QTRY_VERIFY(!page->actionLoading());
        QVERIFY(page->isCollect()); // the catalogue's first toggle for this user
        StudioDetailView *again = loadedPage();
        QVERIFY(again);
        QVERIFY(again->isCollect());
        QVERIFY(!again->isSubscribe());
        QVERIFY(again->favouriteFace()->isOn());
    }

    // Signed out, either tap closes the page and asks for the sign-in page.
    void signedOutTaps_data()
    {
        QTest::addColumn<bool>("favourite");
        QTest::newRow("favourite") << true;
        QTest::newRow("subscribe") << false;
    }
    void signedOutTaps()
    {
        QFETCH(bool, favourite);
        StudioDetailView *page = loadedPage();
        QVERIFY(page);
        QSignalSpy posted(&EventBus::instance(), &EventBus::posted);
        QTest::mouseClick(favourite ? page->favouriteButton() : page->subscribeButton(), Qt::LeftButton);
        QVERIFY(!m_show);
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().at(0).toString(), QStringLiteral("show_page"));
        QCOMPARE(posted.first().at(1).toString(), QStringLiteral("login"));
        QTest::qWait(50);
        QCOMPARE(requests(kFavouritePath) + requests(kSubscribePath), 0);
    }

    // The background: the gradient of "colors", one colour, or the plain one.
    void background_data()
    {
        QTest::addColumn<QString>("colors");
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("right");
        QTest::newRow("none") << QString() << namedColor("Bg2") << namedColor("Bg2");
        QTest::newRow("one") << QStringLiteral("#FF0000") << QColor(255, 0, 0) << QColor(255, 0, 0);
        QTest::newRow("two, leading to trailing") << QStringLiteral("#FF0000,0x0000FF") << QColor(255, 0, 0)
                                                  << QColor(0, 0, 255);
    }
    void background()
    {
        QFETCH(QString, colors);
        QFETCH(QColor, left);
        QFETCH(QColor, right);
        m_server->script(kDetailPath, answer(studio({tab("بارلىق", 0, movies(100, 4))}, colors)));
        StudioDetailView *page = loadedPage();
        QVERIFY(page);
        const QImage shot = page->grab().toImage();
        auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
        };
        QVERIFY2(near(shot.pixelColor(1, 2), left), qPrintable(shot.pixelColor(1, 2).name()));
        QVERIFY2(near(shot.pixelColor(shot.width() - 2, 2), right),
                 qPrintable(shot.pixelColor(shot.width() - 2, 2).name()));
    }

    // The grid as drawn: four cards a line, right to left, the card's size from the
    // window width, each cell its own identity; server text drawn as plain text.
    void drawnGrid()
    {
        const QSize window(1920, 1080);
        StudioDetailView *page = loadedPage(window);
        QVERIFY(page);
        const QSizeF item = StudioDetailView::itemSizeFor(1920);
        QCOMPARE(item, QSizeF(442.5, 0.5625 * 442.5));
        FilterGrid *grid = page->grid();
        QTRY_VERIFY(grid->card(3) && grid->card(4));
        const QRect first = inWindow(grid->cellButton(0));
        const QRect fourth = inWindow(grid->cellButton(3));
        const QRect fifth = inWindow(grid->cellButton(4));
        QVERIFY(first.left() > fourth.left()); // the first item at the top right
        QCOMPARE(first.top(), fourth.top());
        QCOMPARE(fifth.top(), first.top() + first.height() + StudioDetailView::kPad);
        QVERIFY(first.right() <= window.width() - 30);
        QVERIFY(fourth.left() >= 30);
        QCOMPARE(grid->card(0)->imageSize().toSize(), QSize(442, 249));
        QCOMPARE(grid->card(0)->layoutDirection(), Qt::LeftToRight);
        QSet<double> uuids;
        for (const FilterMovieList &record : grid->records())
            uuids.insert(record.uuid);
        QCOMPARE(uuids.size(), grid->records().size());
        auto *name = qobject_cast<QLabel *>(page->nameLabel());
        QVERIFY(name);
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QCOMPARE(name->text(), QStringLiteral("<i>تارىم</i>"));
    }

    // A card opens its title as a single title above the page.
    void openingATitle()
    {
        StudioDetailView *page = loadedPage();
        QVERIFY(page);
        QTRY_VERIFY(page->grid()->cellButton(1));
        QTest::mouseClick(page->grid()->cellButton(1), Qt::LeftButton);
        QVERIFY(page->showMovieDetail());
        QCOMPARE(page->movieDetailData()->movie_id, 101);
        QVERIFY(!page->movieDetailData()->is_toplam);
        QVERIFY(page->movieDetailData()->can_search);
        QPointer<PendingPage> detail = qobject_cast<PendingPage *>(page->detailPage());
        QVERIFY(detail);
        QTRY_COMPARE(detail->geometry(), page->rect());
        QTest::mouseClick(detail->findChild<QAbstractButton *>(), Qt::LeftButton);
        QVERIFY(!page->showMovieDetail());
        QTRY_VERIFY(!detail);
        QCOMPARE(page->list()->size(), 20);
    }

    // A studio of 5,000 tabs: the window keeps answering while they arrive and are drawn,
    // while the strip is scrolled along them and as a tab is chosen. The strip stays within
    // the page and builds the tabs in and near sight only; wherever it is scrolled to,
    // every tab in sight is drawn, the chosen one blue.
    void manyTabsKeepTheWindowAnswering()
    {
        constexpr int kTabs = 5000;
        QJsonArray tabs{tab("بارلىق", 0, movies(100, 20))};
        for (int i = 1; i < kTabs; ++i)
            tabs.append(tab(QStringLiteral("بۆلۈم %1").arg(i), i, movies(1000 + i, 1)));
        m_server->script(kDetailPath, answer(studio(tabs)));

        Watchdog watchdog;
        const QSize window(1280, 800);
        StudioDetailView *page = loadedPage(window);
        QVERIFY(page);
        LazyColumn *row = page->tabRow();
        QTRY_VERIFY(!itemsInSight(row).isEmpty());
        QVERIFY2(watchdog.longestGapMs() < kFreezeBoundMs,
                 qPrintable(QStringLiteral("the window stood still %1 ms").arg(watchdog.longestGapMs())));
        QCOMPARE(row->count(), kTabs);
        QVERIFY2(row->builtCount() < 100, qPrintable(QString::number(row->builtCount())));
        QVERIFY(inWindow(page->tabStrip()).left() >= 0 && inWindow(page->tabStrip()).right() < window.width());
        QVERIFY(inWindow(page->nameLabel()).right() < window.width()); // the page keeps its width
        // Right to left: the first tab at the right end, chosen.
        QVERIFY(itemsInSight(row).contains(0));
        QVERIFY2(blanksInSight(row).isEmpty(), qPrintable(blanksInSight(row)));
        const auto drawnBlue = [page](qsizetype position) {
            QWidget *button = page->tabButtons().value(position);
            if (!button || visibleArea(button) != button->rect())
                return false;
            const QImage shot = page->grab().toImage();
            const QColor at = shot.pixelColor(button->mapTo(page, QPoint(button->width() / 2, 4)));
            const QColor blue = namedColor("blue");
            return qAbs(at.red() - blue.red()) + qAbs(at.green() - blue.green()) + qAbs(at.blue() - blue.blue()) < 24;
        };
        QVERIFY(drawnBlue(0));
        QVERIFY(!drawnBlue(1));
        QVERIFY(inWindow(page->tabButtons().at(0)).left() > inWindow(page->tabButtons().at(1)).left());

        // Scrolled along, each place shows its tabs; one far along is chosen and drawn blue.
        watchdog.restart();
        QScrollBar *bar = qobject_cast<QScrollArea *>(row->parentWidget()->parentWidget())->horizontalScrollBar();
        for (const double along : {0.5, 1.0, 0.25, 0.75}) {
            bar->setValue(qRound(bar->maximum() * along));
            QCoreApplication::processEvents();
            QVERIFY2(blanksInSight(row).isEmpty(), qPrintable(QString::number(along) + ": " + blanksInSight(row)));
        }
        QList<qsizetype> whole;
        for (const qsizetype i : itemsInSight(row)) {
            if (visibleArea(row->row(i)) == row->row(i)->rect())
                whole.append(i);
        }
        QVERIFY(whole.size() >= 2);
        QVERIFY(whole.at(0) > kTabs / 2);
        QTest::mouseClick(page->tabButtons().at(whole.at(0)), Qt::LeftButton);
        QCOMPARE(page->selectedTabType(), whole.at(0));
        QCOMPARE(page->list()->constFirst().id, 1000 + whole.at(0));
        QVERIFY(drawnBlue(whole.at(0)));
        QVERIFY(!drawnBlue(whole.at(1)));
        QVERIFY2(watchdog.longestGapMs() < kFreezeBoundMs,
                 qPrintable(QStringLiteral("the window stood still %1 ms").arg(watchdog.longestGapMs())));
    }

    // The home screen's studio tile opens the page; signed out, its favourite tap closes
    // it and brings the sign-in page.
    void theHomeScreenShowsIt()
    {
        installPages();
        m_server->clearScripts();
        HomeScreen screen(QSize(1280, 800));
        QVERIFY(screen.show());
        HomeView &home = screen.home;
        home.openStudioDetail(studioTile(202));
        auto *page = qobject_cast<StudioDetailView *>(home.overlay()->page(0));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->detailModel().has_value(), 10000);
        QCOMPARE(page->detailModel()->name, DemoTitles::studioById(202)->name);
        QTest::mouseClick(page->favouriteButton(), Qt::LeftButton);
        QVERIFY(!home.showStudioDetail());
        QTRY_COMPARE(home.overlay()->kind(2), PageKind::Login);
    }

    // The demo studio pages through its tabs to the end.
    void catalogueStudioPages()
    {
        m_server->clearScripts();
        StudioDetailView *page = loadedPage(QSize(1280, 700));
        QVERIFY(page);
        const int total = int(StudioCatalogue::tabTitles(kStudio, 0).size());
        QVERIFY(total > 2 * StudioCatalogue::kPerPage);
        QScrollBar *bar = page->contentScroll()->verticalScrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                bar->setValue(bar->maximum());
                return !page->hasMore() && !page->loading();
            }(),
            20000);
        QCOMPARE(int(page->list()->size()), total);
        QVERIFY(page->endText()->isVisibleTo(page));
    }

    void screenshot()
    {
        installPages();
        m_server->clearScripts();
        Application app;
        QVERIFY(loadDemoConfig(app, this));
        StudioDetailView *page = loadedPage(QSize(1920, 1080));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(postersInSightArrived(page), 15000);
        QTest::qWait(MyImageView::kFadeMs + 100);
        QVERIFY(!saveShot(page, QStringLiteral("studio-1920x1080")).isNull());
    }
};

QTEST_MAIN(TestStudioPage)
#include "tst_studiopage.moc"
