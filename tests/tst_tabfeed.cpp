// The home feed against the fake service: categories, paging, last_id, stale replies.
#include "app/Consts.h"
#include "app/Log.h"
#include "app/ReplyCache.h"
#include "home/PageModel.h"
#include "home/TabChildView.h"
#include "home/ViewType1.h"
#include "home/ViewType4.h"
#include "home/ViewType7.h"
#include "pages/ObserverdParam.h"
#include "support/TestSupport.h"
#include "widgets/LazyColumn.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {
// Builds one feed row carrying every key the row model reads; the failure test with a row holding
// only ui_type is refused with a "to model err" line, so helpers here always start from this full
// set. The id also goes into the name, so rows can be told apart on screen.
QJsonObject row(qint64 uiType, qint64 id, const QString &src = QString())
{
    return QJsonObject{{"name", QStringLiteral("قۇر %1").arg(id)},
                       {"more_url", ""},
                       {"ui_type", uiType},
                       {"src", src},
                       {"data_limit", 12},
                       {"sort", 0},
                       {"more_params", ""},
                       {"id", id},
                       {"no_child", 0},
                       {"data_params", ""},
                       {"open_type", 0},
                       {"data_type", ""},
                       {"data_method", ""}};
}

// Rows for paging tests. Poster rows (type 7) get three tiles, so they are tall and the
// loading row starts out of sight; line rows (11) are short.
QJsonArray rows(std::initializer_list<std::pair<qint64, qint64>> typeAndId)
{
    QJsonArray out;
    // Pairs are (ui_type, id), in feed order; a type and id may repeat, and nothing here checks
    // that.
    for (const auto &[type, id] : typeAndId) {
        QJsonObject r = row(type, id);
        // Tile ids are id * 10 + i, so row 2 gets tiles 20, 21 and 22; they stay apart from other
        // rows' tiles only while row ids differ.
        if (type == 7) {
            QJsonArray tiles;
            for (int i = 0; i < 3; ++i)
                tiles.append(QJsonObject{
                    {"id", id * 10 + i}, {"name", QStringLiteral("فىلىم %1").arg(i)}, {"mid", id * 10 + i}});
            r.insert("data", tiles);
        }
        out.append(r);
    }
    return out;
}

// A row of ui_type with n poster tiles.
QJsonObject tiledRow(qint64 uiType, qint64 id, int n)
{
    // Same base row as row(), but for any ui_type and with n tiles; n = 0 gives an empty data
    // list, which removedRowsSayNothing uses for its line rows.
    QJsonObject r = row(uiType, id);
    QJsonArray tiles;
    // Tile ids and poster paths use id * 100 + i: row 4 with n = 4 gets tiles 400 to 403 and
    // /movie/poster/400.jpg and so on.
    for (int i = 0; i < n; ++i)
        tiles.append(QJsonObject{{"id", id * 100 + i},
                                 {"name", QStringLiteral("فىلىم %1").arg(i)},
                                 {"mid", id * 100 + i},
                                 {"src1", QStringLiteral("/movie/poster/%1.jpg").arg(id * 100 + i)}});
    r.insert("data", tiles);
    return r;
}

// Wraps the rows in the service envelope with code 1 and isJiami 0; passing std::nullopt leaves
// current_page out, which is how the "no current_page counts as 1" case is built.
QByteArray page(const QJsonArray &rows, std::optional<int> currentPage)
{
    QJsonObject data{{"data", rows}};
    if (currentPage)
        data.insert("current_page", *currentPage);
    return QJsonDocument(QJsonObject{{"code", 1}, {"msg", "ok"}, {"data", data}, {"isJiami", 0}}).toJson();
}

// Category ids are i * 10 and movie_type is i, so cats(3) yields ids 10, 20 and 30; the feed adds
// its own All tab after them, at index count.
QByteArray cats(int count)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i)
        list.append(QJsonObject{{"text", QStringLiteral("تۈر %1").arg(i)},
                                {"id", i * 10},
                                {"movie_type", i},
                                {"img", ""},
                                {"bg", R"({"type":"color","color":["#112233","#445566"]})"}});
    return QJsonDocument(
               QJsonObject{{"code", 1}, {"msg", "ok"}, {"data", QJsonObject{{"cats", list}}}, {"isJiami", 0}})
        .toJson();
}
} // namespace

// Each test builds its own fake service, answer table and window in init and makeFeed, and cleanup
// tears them down, so no feed state crosses from one test to the next.
class TestTabFeed : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    // Answers of getTabData by "id/page"; missing ones are empty pages.
    QHash<QString, DevServer::Answer> m_pages;
    // Owns the feed through Qt parenting; cleanup resets it before the server, so the feed goes
    // away before the service it talks to.
    std::unique_ptr<QWidget> m_window;
    // Passed by address to every feed, so it must outlive each window; as a member it does.
    ObserverdParam m_rank;
    // Filled by the feed's tab-change callback, one entry per call, including calls that fetch
    // nothing.
    QList<TabItem> m_tabChanges;
    // Filled by the feed's open callback.
    QList<PlayerData> m_opened;

    // Replacing m_window destroys any earlier feed. The service handler reads m_pages when each
    // request arrives, so answers set before this call are ready for the first getTabData.
    TabChildView *makeFeed(QSize size = {1280, 700})
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(size);
        auto *feed =
            new TabChildView([this](const PlayerData &d) { m_opened << d; },
                             [this](const TabItem &t) { m_tabChanges << t; }, {}, &m_rank, m_window.get());
        // The height decides how many rows are in sight: at 400 or 500 pixels three poster rows
        // push the loading row below the fold, at 700 short pages leave it visible.
        feed->setGeometry(QRect(QPoint(0, 0), size));
        m_window->show();
        return feed;
    }

    // Raw queries in the order sent, for example "id=10&page=2&last_id=55", so tests can compare
    // whole sequences.
    QStringList tabDataRequests() const
    {
        QStringList out;
        for (const auto &r : m_server->requestsTo("/tvapi/Index/getTabData"))
            out << r.rawQuery;
        return out;
    }

private slots:
    // Every test starts from three served categories and a getTabData handler backed by m_pages.
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        m_pages.clear();
        m_tabChanges.clear();
        m_opened.clear();
        m_server->script("/tvapi/Index/getCats", DevServer::Answer{200, cats(3)});
        m_server->script("/tvapi/Index/getTabData", [this](const DevServer::Request &r) {
            // A request for id=20&page=1 looks up "20/1".
            const QString key = r.query.queryItemValue("id") + "/" + r.query.queryItemValue("page");
            // Anything not scripted is an empty page that claims current_page 1.
            return m_pages.value(key, DevServer::Answer{200, page({}, 1)});
        });
    }
    void cleanup()
    {
        m_window.reset();
        m_server.reset();
    }

    // Three served categories plus the All tab make four; the first category, id 10, is selected
    // and its page 1 is asked with no last_id.
    void categoriesThenFirstPage()
    {
        m_pages["10/1"] = {200, page(rows({{11, 1}, {20, 2}}), 1)};
        LogCapture log;
        TabChildView *feed = makeFeed();
        // QTRY because the categories and then page 1 arrive asynchronously; the later checks rely
        // on both being done.
        QTRY_COMPARE(feed->tabData().size(), 2);
        QCOMPARE(feed->cats().size(), 4);
        QCOMPARE(feed->cats().last().text, QStringLiteral("بارلىق"));
        QCOMPARE(feed->cats().last().id, -1);
        QCOMPARE(feed->catIndex(), 0);
        QCOMPARE(tabDataRequests().first(), QStringLiteral("id=10&page=1"));
        // Only the first three log lines are compared, in the order categories, page request, page
        // result.
        QCOMPARE(log.lines().mid(0, 3),
                 (QStringList{"TabList 请求ok!", "/tvapi/Index/getTabData?id=10&page=1",
                              "TabData 请求ok 页数:1 数量:2!"}));
        // The feed reports its first selection once, with the category it loaded.
        QTRY_COMPARE(m_tabChanges.size(), 1);
        QCOMPARE(m_tabChanges.first().id, 10);
        // The raw lists are kept for the next start.
        QVERIFY(ReplyCache::text("cats_data").contains(QStringLiteral("تۈر 1")));
        QVERIFY(ReplyCache::text("tab_data_10").contains("\"ui_type\":20"));
    }

    // Poster rows at 400 pixels keep the loading row out of sight, so no second page muddies the
    // request counts.
    void allTabKeepsTheFeedAndRetappingSendsNothing()
    {
        m_pages["10/1"] = {200, page(rows({{7, 1}, {7, 2}, {7, 3}}), 1)};
        TabChildView *feed = makeFeed({1280, 400});
        QTRY_COMPARE(feed->tabData().size(), 3);
        QTRY_COMPARE(m_tabChanges.size(), 1);
        const int requests = tabDataRequests().size();
        // The uuid identifies this row instance; an equal uuid later shows the rows were kept, not
        // fetched and rebuilt.
        const double firstRow = feed->tabData().first().uuid;

        // Index 3 is the All tab after the three served categories; it shows the filter and
        // reports id -1 but leaves catIndex and the rows as they were.
        feed->tapTab(3); // All
        QVERIFY(feed->showFilter());
        QCOMPARE(feed->selectedTabIndex(), 3);
        QCOMPARE(feed->catIndex(), 0);
        QCOMPARE(m_tabChanges.last().id, -1);
        QCOMPARE(feed->tabData().first().uuid, firstRow);

        feed->tapTab(0); // back to the loaded category: nothing is asked
        // Gives any request time to go out, so the unchanged count below shows none was sent.
        QTest::qWait(100);
        QVERIFY(!feed->showFilter());
        QCOMPARE(feed->selectedTabIndex(), 0);
        QCOMPARE(tabDataRequests().size(), requests);
        // The tab change is still reported even though nothing was fetched.
        QCOMPARE(m_tabChanges.size(), 2);
        QCOMPARE(feed->tabData().first().uuid, firstRow);

        feed->tapTab(1); // another category: rows cleared at once, page 1 asked
        QTRY_COMPARE(tabDataRequests().last(), QStringLiteral("id=20&page=1"));
        QVERIFY(feed->tabData().isEmpty());
        QTRY_COMPARE(m_tabChanges.last().id, 20);
    }

    // Page 1 holds ui_type 20 rows 40 and 55, so page 2 carries last_id=55; page 2's only row is
    // type 11, so page 3 goes without last_id; page 3's row 70 is type 20, so page 4 carries
    // last_id=70. Pages 1 to 3 give 4 + 1 + 1 = 6 rows.
    void lastIdComesFromTheLatestNonEmptyPage()
    {
        m_pages["10/1"] = {200, page(rows({{20, 40}, {11, 41}, {20, 55}, {11, 56}}), 1)};
        m_pages["10/2"] = {200, page(rows({{11, 60}}), 2)};
        m_pages["10/3"] = {200, page(rows({{20, 70}}), 3)};
        m_pages["10/4"] = {200, page({}, 4)};
        LogCapture log;
        TabChildView *feed = makeFeed();
        // Each page is short, so the loading row stays in sight and asks for the next.
        QTRY_VERIFY(feed->noMoreData());
        QCOMPARE(tabDataRequests(), (QStringList{"id=10&page=1", "id=10&page=2&last_id=55", "id=10&page=3",
                                                 "id=10&page=4&last_id=70"}));
        QCOMPARE(feed->lastId(), 70); // an empty page leaves it
        // The empty page still counts as the page reached.
        QCOMPARE(feed->page(), 4);
        QCOMPARE(feed->tabData().size(), 6);
        QVERIFY(log.contains("TabData 所有数据读取完毕! 4!"));
        QVERIFY(log.contains("TabData 请求ok 页数:3 数量:6!"));
        QVERIFY(log.contains("/tvapi/Index/getTabData?id=10&page=2&last_id=55"));
    }

    // Page 1 gives two rows and page 2 one; current_page 2 appends (2 + 1 = 3), while 1 or a
    // missing current_page replaces the list with the single new row.
    void currentPageDecidesReplaceOrAppend_data()
    {
        QTest::addColumn<QVariant>("currentPage");
        QTest::addColumn<int>("rows");
        QTest::newRow("page 2 appends") << QVariant(2) << 3;
        QTest::newRow("page 1 replaces") << QVariant(1) << 1;
        QTest::newRow("no current_page counts as 1") << QVariant() << 1;
    }
    void currentPageDecidesReplaceOrAppend()
    {
        QFETCH(QVariant, currentPage);
        QFETCH(int, rows);
        m_pages["10/1"] = {200, page(::rows({{7, 1}, {7, 2}}), 1)};
        m_pages["10/2"] = {200, page(::rows({{7, 3}}), currentPage.isValid()
                                                           ? std::optional<int>(currentPage.toInt())
                                                           : std::nullopt)};
        TabChildView *feed = makeFeed({1280, 400}); // poster rows: the loading row starts out of sight
        QTRY_COMPARE(feed->tabData().size(), 2);
        QCOMPARE(tabDataRequests().size(), 1);
        // Called directly because at 400 pixels the loading row is out of sight and would not ask
        // by itself.
        feed->loadMore();
        QTRY_COMPARE(tabDataRequests().size(), 2);
        QTRY_VERIFY(!feed->loadingData());
        QCOMPARE(feed->tabData().size(), rows);
        QCOMPARE(feed->page(), 2); // the page asked for, whatever the reply says
    }

    // Three poster rows at 500 pixels: the loading row must not ask on its own, only once scrolled
    // into view.
    void loadingRowAsksOnlyWhenScrolledIntoView()
    {
        m_pages["10/1"] = {200, page(rows({{7, 1}, {7, 2}, {7, 3}}), 1)};
        m_pages["10/2"] = {200, page(rows({{7, 4}}), 2)};
        TabChildView *feed = makeFeed({1280, 500});
        // Rows count in the layout the moment they arrive: the loading row is judged
        // below them, never where it stood in the empty feed.
        bool rowsShownOnArrival = false;
        connect(feed, &TabChildView::feedChanged, this, [feed, &rowsShownOnArrival] {
            rowsShownOnArrival = !feed->rowWidgets().isEmpty() && feed->rowWidgets().first()->isVisible();
        });
        QTRY_COMPARE(feed->tabData().size(), 3);
        // Checks the flag set by the feedChanged handler: the first row was already visible when
        // that signal fired.
        QVERIFY(rowsShownOnArrival);
        // A second request within 200 ms would mean the loading row was judged from the empty
        // layout.
        QTest::qWait(200);
        QCOMPARE(tabDataRequests().size(), 1);
        QScrollBar *bar = feed->feedScrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY(tabDataRequests().size() >= 2);
        // No last_id, since none of the page 1 rows is ui_type 20.
        QCOMPARE(tabDataRequests().at(1), QStringLiteral("id=10&page=2"));
        QTRY_COMPARE(feed->tabData().size(), 4);
    }

    void replyForAnEarlierCategoryIsDropped()
    {
        // The first category's answer is held back 400 ms, so it lands after the switch to
        // category 20.
        m_pages["10/1"] = {200, page(rows({{11, 1}}), 1), "application/json", 400};
        m_pages["20/1"] = {200, page(rows({{11, 2}, {11, 3}}), 1)};
        TabChildView *feed = makeFeed();
        QTRY_COMPARE(tabDataRequests().size(), 1);
        feed->tapTab(1);
        QTRY_COMPARE(feed->tabData().size(), 2);
        // 600 ms outlasts the 400 ms delay, so the stale reply has surely arrived when the rows
        // are checked again.
        QTest::qWait(600); // the first category's late answer arrives and is ignored
        QCOMPARE(feed->tabData().size(), 2);
        QCOMPARE(feed->tabData().first().id, 2);
        QCOMPARE(feed->cat()->id, 20);
    }

    // One HTTP failure and four malformed bodies; the expected log is a line prefix, and empty
    // means the failure must log nothing.
    void failedPagesChangeNothingButTheLoadingFlag_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("log");
        QTest::newRow("no reply") << 503 << QByteArray("x") << "TabData 请求失败!";
        QTest::newRow("code 0") << 200 << QByteArray(R"({"code":0,"data":{"data":[]},"isJiami":0})") << "";
        QTest::newRow("data not an object") << 200 << QByteArray(R"({"code":1,"data":[],"isJiami":0})") << "";
        QTest::newRow("rows not objects")
            << 200 << QByteArray(R"({"code":1,"data":{"data":[1]},"isJiami":0})") << "";
        QTest::newRow("row missing a key")
            << 200 << QByteArray(R"({"code":1,"data":{"data":[{"ui_type":7}]},"isJiami":0})")
            << "to model err : ";
    }
    // Page 1 loads first so the failure hits page 2. The page number staying 1 and noMoreData
    // staying false mean a later loadMore asks page 2 again.
    void failedPagesChangeNothingButTheLoadingFlag()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, log);
        m_pages["10/1"] = {200, page(rows({{7, 1}, {7, 2}, {7, 3}}), 1)};
        m_pages["10/2"] = {status, body};
        TabChildView *feed = makeFeed({1280, 400});
        QTRY_COMPARE(feed->tabData().size(), 3);
        LogCapture capture;
        feed->loadMore();
        QTRY_COMPARE(tabDataRequests().size(), 2);
        QTRY_VERIFY(!feed->loadingData());
        QCOMPARE(feed->tabData().size(), 3);
        QCOMPARE(feed->page(), 1);
        QVERIFY(!feed->noMoreData());
        // [0] is the request path; the client's own line for a 5xx may come before ours.
        QStringList after = capture.lines().mid(1);
        after.removeIf([](const QString &line) { return line.startsWith("异常请求"); });
        // With no expected line, anything beyond the request path and the client's own lines is an
        // extra log line.
        if (log.isEmpty())
            QCOMPARE(after, QStringList());
        else
            QVERIFY2(after.size() == 1 && after.first().startsWith(log), qPrintable(after.join('|')));
    }

    // With no categories only the All tab remains, and its id -1 is what page 1 is asked for.
    void missingCategoriesLeaveOnlyTheAllTab()
    {
        m_server->script("/tvapi/Index/getCats", DevServer::Answer{503, "down"});
        LogCapture log;
        TabChildView *feed = makeFeed();
        QTRY_COMPARE(feed->cats().size(), 1);
        QVERIFY(log.contains("TabList 请求失败!"));
        QTRY_COMPARE(tabDataRequests().size(), 1);
        QCOMPARE(tabDataRequests().first(), QStringLiteral("id=-1&page=1"));
    }

    void hugePageKeepsTheWindowAnswering()
    {
        // Thousands of rows of every kind, each with its posters.
        const QList<qint64> types{7, 12, 4, 2, 20, 11, 13, 1, 14};
        QJsonArray many;
        // The nine types cycle, so row i + 1 has type types[i % 9]; row 10 is again type 7.
        for (int i = 0; i < 5000; ++i)
            many.append(tiledRow(types.at(i % types.size()), i + 1, 3));
        m_pages["10/1"] = {200, page(many, 1)};
        TabChildView *feed = makeFeed({1280, 800});

        // The event loop keeps turning while the page arrives and is put on screen.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ticker;
        ticker.setInterval(5);
        // restart() returns the milliseconds since the previous tick, so longestGap is the longest
        // stretch the event loop did not turn.
        connect(&ticker, &QTimer::timeout, this, [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
        sinceTick.start();
        ticker.start();
        QTRY_COMPARE_WITH_TIMEOUT(feed->tabData().size(), 5000, 30000);
        int ticksAfter = 0;
        // A second counter started once all rows are in; at 5 ms a free loop would tick about 60
        // times in 300 ms, so 10 is a loose floor.
        connect(&ticker, &QTimer::timeout, this, [&ticksAfter] { ++ticksAfter; });
        QTest::qWait(300);
        ticker.stop();
        QVERIFY2(ticksAfter >= 10, qPrintable(QString::number(ticksAfter)));
        // Reading and decoding the 13 MB reply is one pass over it (seconds at most on a
        // busy or instrumented machine); building and laying out every row, as before, took
        // minutes. The bound tells the two apart without timing the machine.
        QVERIFY2(longestGap < 10000 * TestSupport::kSlowdown,
                 qPrintable(QStringLiteral("the loop stood still %1 ms").arg(longestGap)));

        // Only the rows in and near sight are built; they are there and drawn.
        const QList<QWidget *> widgets = feed->rowWidgets();
        // rowWidgets has one entry per row, null for rows not built yet.
        QCOMPARE(widgets.size(), 5000);
        const auto built = std::count_if(widgets.cbegin(), widgets.cend(), [](QWidget *w) { return w; });
        QVERIFY2(built > 0 && built < 40, qPrintable(QString::number(built)));
        QVERIFY(widgets.first() && widgets.first()->isVisible() && widgets.first()->height() > 0);
        QVERIFY(!widgets.last());
        // The whole feed counts in the scroll range, so the loading row is far below.
        QScrollBar *bar = feed->feedScrollArea()->verticalScrollBar();
        // 5000 rows times 40 pixels is 200,000, so unbuilt rows must still add an estimated height
        // to the scroll range.
        QVERIFY(bar->maximum() > 5000 * 40);
        // Still one request: the loading row is below all 5000 rows.
        QCOMPARE(tabDataRequests().size(), 1);

        // Scrolling builds what comes into sight, and no more.
        bar->setValue(bar->maximum() / 2);
        auto middleShown = [feed] {
            // Rows 2000 to 2999 cover the middle of the feed, where the scroll bar now points.
            const QList<QWidget *> middle = feed->rowWidgets().mid(2000, 1000);
            return std::any_of(middle.cbegin(), middle.cend(),
                               [](QWidget *w) { return w && w->isVisible(); });
        };
        QTRY_VERIFY(middleShown());
        const QList<QWidget *> after = feed->rowWidgets();
        // Under 80 built rows in all means only the top and middle neighbourhoods were built,
        // nothing in between.
        QVERIFY(std::count_if(after.cbegin(), after.cend(), [](QWidget *w) { return w; }) < 80);

        // Going back up builds rows above what is in sight, whose heights were only
        // estimated: what is in sight does not jump.
        QWidget *viewport = feed->feedScrollArea()->viewport();
        QWidget *anchor = nullptr;
        // The anchor is the first built, visible row whose top is at or below the viewport top.
        for (QWidget *w : after) {
            if (w && w->isVisible() && w->mapTo(viewport, QPoint(0, 0)).y() >= 0) {
                anchor = w;
                break;
            }
        }
        QVERIFY(anchor);
        const int before = anchor->mapTo(viewport, QPoint(0, 0)).y();
        const int builtBefore = int(feed->feedRows()->builtCount());
        // Scrolling up 1200 pixels builds rows above whose real heights replace estimates; the
        // anchor moving by exactly 1200 shows those corrections did not shift what is in sight.
        bar->setValue(bar->value() - 1200);
        QTRY_VERIFY(feed->feedRows()->builtCount() > builtBefore);
        QTRY_COMPARE(anchor->mapTo(viewport, QPoint(0, 0)).y(), before + 1200);
    }

    void widthChangeKeepsTheRowsAndTheirState()
    {
        // Banner, mosaic grid, shortcut row and poster line, with 3, 21, 4 and 4 tiles.
        QJsonArray list{tiledRow(1, 1, 3), tiledRow(4, 2, 21), tiledRow(13, 3, 4), tiledRow(7, 4, 4)};
        m_pages["10/1"] = {200, page(list, 1)};
        // 2400 pixels tall so all four rows are built at once and none is rebuilt on scroll.
        TabChildView *feed = makeFeed({1280, 2400}); // every row in sight
        QTRY_COMPARE(feed->tabData().size(), 4);
        QTRY_VERIFY(feed->rowWidgets().at(2) != nullptr);
        QTest::qWait(100);
        QPointer<ViewType1> banner = qobject_cast<ViewType1 *>(feed->rowWidgets().at(0));
        QPointer<ViewType4> grid = qobject_cast<ViewType4 *>(feed->rowWidgets().at(1));
        QPointer<QWidget> shortcuts = feed->rowWidgets().at(2);
        QVERIFY(banner && grid && shortcuts);
        // Moves the banner to index 1, the state that must survive the resize.
        banner->page()->next(); // the second banner in front
        const QStringList mosaic = grid->dataListEnd();
        QCOMPARE(mosaic.size(), 4);

        LogCapture log;
        // The feed has its own geometry, so both window and feed are resized.
        m_window->resize(1600, 2400);
        feed->setGeometry(0, 0, 1600, 2400);
        QTRY_COMPARE(banner ? banner->width() : 0, 1600);
        QTest::qWait(200);
        // The same rows, fitted to the new width, with what they showed.
        QCOMPARE(feed->rowWidgets().at(0), banner.data());
        QCOMPARE(banner->page()->index(), 1);
        QCOMPARE(banner->height(), 400);
        QCOMPARE(feed->rowWidgets().at(1), grid.data());
        QCOMPARE(grid->dataListEnd(), mosaic);
        QCOMPARE(grid->childSize(), ViewType4::childSizeFor(1600, grid->space()));
        QCOMPARE(feed->rowWidgets().at(2), shortcuts.data());
        // 0.136 * 1600 = 217.6, which qRound makes 218.
        QCOMPARE(shortcuts->contentsRect().height(), qRound(0.136 * 1600));
        // The poster line follows the width too, in the middle of the row.
        auto *line = qobject_cast<ViewType7 *>(feed->rowWidgets().at(3));
        QVERIFY(line);
        QCOMPARE(line->cardSize(), ViewType7::childSize(1600));
        // Rows keep their places one under the other.
        for (int i = 1; i < 4; ++i)
            QCOMPARE(feed->feedRows()->rowRect(i).top(), feed->feedRows()->rowRect(i - 1).bottom() + 1);
        // A width change must not re-announce rows or their categories.
        for (const QString &line : log.lines())
            QVERIFY2(!line.startsWith("onAppear") && !line.startsWith("catType"), qPrintable(line));
    }

    void removedRowsSayNothing()
    {
        // Only one onAppear line is expected from this page, and none at all for category 20.
        m_pages["10/1"] = {200, page(QJsonArray{tiledRow(13, 1, 4), tiledRow(11, 2, 0)}, 1)};
        m_pages["20/1"] = {200, page(QJsonArray{tiledRow(11, 3, 0)}, 1)};
        LogCapture log;
        TabChildView *feed = makeFeed({1280, 800});
        QTRY_VERIFY(log.lines().filter("onAppear").size() == 1);
        log.clear();
        feed->tapTab(1);
        QTRY_COMPARE(feed->tabData().size(), 1);
        QTest::qWait(200);
        // After the switch, neither the removed rows nor the new one log onAppear or onDisappear.
        QCOMPARE(log.lines().filter("onAppear"), QStringList());
        QCOMPARE(log.lines().filter("onDisappear"), QStringList());
    }

    void emptyFirstPageEndsTheFeed()
    {
        // An empty first page without current_page still ends the feed at page 1.
        m_pages["10/1"] = {200, page({}, std::nullopt)};
        LogCapture log;
        TabChildView *feed = makeFeed();
        QTRY_VERIFY(feed->noMoreData());
        QCOMPARE(feed->page(), 1);
        QVERIFY(log.contains("TabData 所有数据读取完毕! 1!"));
    }
};

// QTEST_MAIN creates a full application, which the widget-based tests need.
QTEST_MAIN(TestTabFeed)
#include "tst_tabfeed.moc"
