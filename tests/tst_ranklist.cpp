// The ranking lists against the fake service: the day strip, the query of each kind and
// tab, paging, failed replies, stale replies, the rank row as drawn, opening a title, and
// the panel over the home screen.
#include "RankCatalogue.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "browse/RankList.h"
#include "browse/RankQuery.h"
#include "browse/RankRow.h"
#include "browse/RankTabStrip.h"
#include "home/CatViewType.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "home/TabChildView.h"
#include "models/PageModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "pages/DetailOverlay.h"
#include "pages/ObserverdParam.h"
#include "shell/Pages.h"
#include "support/BrowsePages.h"
#include "support/Drawn.h"
#include "support/HomeScreen.h"
#include "support/ListTop.h"
#include "support/ServicePaths.h"
#include "support/TestSupport.h"
#include "widgets/Colors.h"
#include "widgets/LazyColumn.h"
#include "widgets/LineLimitedText.h"
#include "widgets/MyImageView.h"
#include "widgets/OnScreenTracker.h"
#include "widgets/OneLineLabel.h"
#include "widgets/PendingPage.h"
#include "widgets/Transitions.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using TestSupport::answer;
using TestSupport::envelope;
using TestSupport::idRange;
using TestSupport::ids;
using TestSupport::inWindow;
using TestSupport::postersInSightArrived;

namespace {

using namespace TestSupport::RankPaths;

// Maps a kind to the fake service path the panel asks: "today" gives kByDay, "recommend" gives
// kRecommend, and any other string, "rank" included, gives kRanked. The tests use it to script
// replies and to read recorded requests for one kind.
QString pathOf(const QString &kind)
{
    return kind == "today" ? kByDay : kind == "recommend" ? kRecommend : kRanked;
}

// Builds one ranking row in the service's JSON shape. Only id, type, labels and h_pos vary; every
// other field is fixed, so drawn texts can be checked against known values. Name and detail carry
// the id, so row 7 is named with the suffix 7. cur_set 12 and max_set 40 feed the episode band,
// and p_color is the card fill sampled in rowDrawn.
QJsonObject rankItem(qint64 id, qint64 type = 1, const QString &labels = {}, const QString &hPos = "/movie/h/1001.jpg")
{
    return QJsonObject{{"id", id},
                       {"detail", QStringLiteral("قىسقىچە مەزمۇن %1").arg(id)},
                       {"h_pos", hPos},
                       {"labels", labels},
                       {"type", type},
                       {"label_img", ""},
                       {"p_color", "#242424"},
                       {"cur_set", 12},
                       {"max_set", 40},
                       {"cat_infos", "كومېدىيە / 2024"},
                       {"score", "8.6"},
                       {"name", QStringLiteral("فىلىم %1").arg(id)}};
}

// Returns count rows with consecutive ids from firstId; for example items(100, 3) gives ids 100,
// 101 and 102, and a count of 0 gives an empty array.
QJsonArray items(qint64 firstId, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(rankItem(firstId + i));
    return out;
}

// total, last_page and per_page are fixed at 100, 5 and 20 whatever rows are passed. The paging
// cases still expect the list to end at the first empty page, so the panel must judge the end from
// the rows it gets, not from these fields.
QJsonObject listObject(const QJsonArray &data, int currentPage)
{
    return QJsonObject{
        {"total", 100}, {"last_page", 5}, {"current_page", currentPage}, {"per_page", 20}, {"data", data}};
}

// Nests the paginated object under "list" and hands it to envelope, giving the full reply shape
// the panel decodes as a good page.
QByteArray listPage(const QJsonArray &data, int currentPage)
{
    return envelope(QJsonObject{{"list", listObject(data, currentPage)}});
}

// Keeps only captured log lines that start with "Rank ", so comparisons ignore logging from the
// rest of the application.
QStringList rankLines(const LogCapture &log)
{
    QStringList out;
    for (const QString &line : log.lines()) {
        if (line.startsWith(QStringLiteral("Rank ")))
            out.append(line);
    }
    return out;
}

} // namespace

// Drives RankList panels against a fake service that is started afresh for each test. Each test
// builds its panel through makePanel, reads the panel's state and the server's recorded requests,
// and checks the ObserverdParam to see whether the panel asked to close.
class TestRankList : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    // The param the panel is built on; show() turning false is how these tests detect that the
    // panel closed itself.
    std::unique_ptr<ObserverdParam> m_param;
    // The panel is given a raw pointer to m_param, so cleanup releases the panel before the param.
    std::unique_ptr<RankList> m_panel;

    // Sets the global screen size in Consts before building, so the panel and its row metrics see
    // the same size it is then resized to. Any earlier panel and param are replaced. The param
    // starts with true and the requested kind.
    RankList *makePanel(const QString &kind, QSize size = QSize(1920, 1080))
    {
        Consts::screenWidth = size.width();
        Consts::screenHeight = size.height();
        m_param = std::make_unique<ObserverdParam>(true, kind);
        m_panel = std::make_unique<RankList>(m_param.get());
        m_panel->resize(size);
        m_panel->show();
        return m_panel.get();
    }
    // Done when a list is present and not loading; a present but empty list counts, which the
    // empty-first-page case relies on. Returns false after 10 s.
    static bool waitForList(RankList *panel)
    {
        return QTest::qWaitFor([panel] { return panel->list().has_value() && !panel->loading(); }, 10000);
    }
    // Every request the fake service recorded on the path of the given kind, in arrival order.
    QList<DevServer::Request> listRequests(const QString &kind) const { return m_server->requestsTo(pathOf(kind)); }

private slots:
    // Each test starts from reset application state and a new fake service with no scripts. The
    // panel's clock and the detail overlay factory are set to empty functions, so no earlier
    // test's injection carries over.
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        RankList::setClock({});
        DetailOverlay::setFactory({});
    }
    // Tears down in dependency order: panel, then its param, then the server it talks to. Clearing
    // the clock and the overlay factories keeps injected behaviour from leaking into the next
    // test.
    void cleanup()
    {
        m_panel.reset();
        m_param.reset();
        m_server.reset();
        RankList::setClock({});
        PageOverlay::clearFactories();
    }

    // The seven day tabs from a fixed "now", in both languages' tables.
    void dayTabs_data()
    {
        // Each row gives a fixed time, a language code, the seven expected tab texts and the seven
        // expected month-day strings, newest first.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("Wednesday 16 December")
            << QDateTime(QDate(2026, 12, 16), QTime(9, 30)) << "ug"
            << QStringList{"بۈگۈن", "سەيشەنبە", "دۈشەنبە", "يەكشەنبە", "شەنبە", "جۈمە", "پەيشەنبە"}
            << QStringList{"12-16", "12-15", "12-14", "12-13", "12-12", "12-11", "12-10"};
        // Going back from early in a year must roll into the previous month and year.
        QTest::newRow("across the new year")
            << QDateTime(QDate(2027, 1, 2), QTime(0, 5)) << "ug"
            << QStringList{"بۈگۈن", "جۈمە", "پەيشەنبە", "چارشەنبە", "سەيشەنبە", "دۈشەنبە", "يەكشەنبە"}
            << QStringList{"01-02", "01-01", "12-31", "12-30", "12-29", "12-28", "12-27"};
        // A time one second before midnight must still count as that day, and stepping back must
        // pass through a leap day.
        QTest::newRow("just before midnight, leap day")
            << QDateTime(QDate(2028, 3, 1), QTime(23, 59, 59)) << "ug"
            << QStringList{"بۈگۈن", "سەيشەنبە", "دۈشەنبە", "يەكشەنبە", "شەنبە", "جۈمە", "پەيشەنبە"}
            << QStringList{"03-01", "02-29", "02-28", "02-27", "02-26", "02-25", "02-24"};
        QTest::newRow("another language")
            << QDateTime(QDate(2026, 12, 16), QTime(9, 30)) << "zh"
            << QStringList{"今天", "星期二", "星期一", "星期日", "星期六", "星期五", "星期四"}
            << QStringList{"12-16", "12-15", "12-14", "12-13", "12-12", "12-11", "12-10"};
    }
    void dayTabs()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, lang);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, dates);
        // Calls the static day builder directly, with no panel. Tab 0 carries the word for today,
        // later tabs carry weekday names. Each tab's date is month-day, its id is -1, and its
        // param is the day offset.
        const QList<TopTabItem> tabs = RankQuery::dayTabs(now, lang);
        QCOMPARE(tabs.size(), 7);
        for (int n = 0; n < 7; ++n) {
            QCOMPARE(tabs.at(n).text, texts.at(n));
            QCOMPARE(tabs.at(n).text2, dates.at(n));
            QCOMPARE(tabs.at(n).id, -1);
            // Today is "day=0", never "day=-0"; tab 3, for example, expects "day=-3".
            QCOMPARE(tabs.at(n).param, n == 0 ? QStringLiteral("day=0") : QStringLiteral("day=-%1").arg(n));
        }
    }

    // The panel's day strip from an injected clock: right to left, today selected, and
    // the first request for today's titles of every type.
    void dayStripOnScreen()
    {
        // The injected clock fixes the strip's dates and weekday names, so the result does not
        // depend on when the test runs.
        RankList::setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(9, 30)); });
        RankList *panel = makePanel("today");
        QVERIFY(waitForList(panel));
        RankTabStrip *strip = panel->extraStrip();
        QVERIFY(strip);
        QCOMPARE(strip->buttons().size(), 7);
        QCOMPARE(strip->buttons().first()->accessibleName(), QStringLiteral("بۈگۈن"));
        QVERIFY(strip->buttons().first()->isSelected());
        for (int n = 1; n < 7; ++n) {
            QVERIFY(!strip->buttons().at(n)->isSelected());
            // Right to left: each later tab lies wholly left of the one before it.
            QVERIFY(inWindow(strip->buttons().at(n)).right() < inWindow(strip->buttons().at(n - 1)).left());
        }
        // Centred in the panel, with the close button at the left end of its line.
        const QRect stripRect = inWindow(strip);
        // Up to 2 px off centre is allowed for rounding of the strip's width.
        QVERIFY(qAbs(stripRect.center().x() - panel->width() / 2) <= 2);
        const QRect close = inWindow(panel->closeButton());
        // The close button starts kPad from the panel's left edge, ends before the strip and
        // shares its vertical centre within 1 px.
        QCOMPARE(close.left(), RankList::kPad);
        QVERIFY(close.right() < stripRect.left());
        QVERIFY(qAbs(close.center().y() - stripRect.center().y()) <= 1);
        // The chosen tab is drawn on blue, the others on the page's ground.
        const QImage shot = panel->grab().toImage();
        // Colours are read 8 px inside each button's top-left corner, away from its edge.
        const QColor chosen = shot.pixelColor(inWindow(strip->buttons().at(0)).topLeft() + QPoint(8, 8));
        const QColor other = shot.pixelColor(inWindow(strip->buttons().at(1)).topLeft() + QPoint(8, 8));
        QCOMPARE(chosen, namedColor("blue"));
        QCOMPARE(other, namedColor("Background"));
        // The raw query is compared as a string, so the order limit, page, day, type is part of
        // what is checked; type -1 asks for titles of every type.
        QCOMPARE(listRequests("today").constFirst().rawQuery, QStringLiteral("limit=20&page=1&day=0&type=-1"));
    }

    // steps are "extra:n" or "type:n", applied in order, each waited out. query is the raw query
    // of the last page-1 request the panel should send afterwards.
    void queries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("query");
        QTest::newRow("today, first display") << "today" << QStringList{} << "limit=20&page=1&day=0&type=-1";
        QTest::newRow("today, sixth day back, cartoons")
            << "today" << QStringList{"extra:6", "type:4"} << "limit=20&page=1&day=-6&type=4";
        QTest::newRow("recommend sends no day or period") << "recommend" << QStringList{} << "limit=20&page=1&type=-1";
        QTest::newRow("recommend, series") << "recommend" << QStringList{"type:2"} << "limit=20&page=1&type=2";
        QTest::newRow("rank, first display") << "rank" << QStringList{} << "limit=20&page=1&tag_type_4=-1&type=-1";
        QTest::newRow("rank, monthly while programmes are chosen")
            << "rank" << QStringList{"type:3", "extra:2"} << "limit=20&page=1&tag_type_4=2&type=3";
        // The recommend panel has no extra tabs, so selectExtraTab must leave its query without a
        // day.
        QTest::newRow("recommend has no extra tabs to choose") << "recommend" << QStringList{"extra:1"}
                                                             << "limit=20&page=1&type=-1";
    }
    void queries()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, steps);
        QFETCH(QString, query);
        RankList *panel = makePanel(kind);
        QVERIFY(waitForList(panel));
        for (const QString &step : steps) {
            // The number after the colon is the tab position; "extra:6" gives 6.
            const int position = step.section(':', 1).toInt();
            if (step.startsWith("extra"))
                panel->selectExtraTab(position);
            else
                panel->selectTypeTab(position);
            QVERIFY(waitForList(panel));
        }
        // Only page-1 requests are kept, and the last one wins, so this is the query of the final
        // tab state.
        QString lastFirstPage;
        for (const auto &request : listRequests(kind)) {
            if (request.query.queryItemValue("page") == "1")
                lastFirstPage = request.rawQuery;
        }
        QCOMPARE(lastFirstPage, query);
        // params() must equal the raw query minus limit and page. section('&', 2) keeps the third
        // field onward; "limit=20&page=1&day=-6&type=4" becomes "day=-6&type=4".
        QCOMPARE(panel->params(), query.section('&', 2));
        // Nothing was asked of the other kinds' paths.
        for (const QString other : {"today", "recommend", "rank"}) {
            if (other != kind)
                QVERIFY(listRequests(other).isEmpty());
        }
        // Not every kind has a type strip, so its selection is checked only where one exists.
        if (panel->typeStrip())
            QVERIFY(panel->typeStrip()->buttons().at(panel->typeTabIndex())->isSelected());
        QVERIFY(!panel->list()->isEmpty());
    }

    // Clicking the chosen tab again reloads its first page, through the spinner.
    void reselectingReloads()
    {
        RankList *panel = makePanel("rank");
        QVERIFY(waitForList(panel));
        // The second argument to answer delays the reply by 300 ms, long enough to see the cleared
        // list and the spinner before it lands.
        m_server->script(kRanked, answer(listPage(items(500, 3), 1), 300));
        // Tab 0 is already chosen; clicking it again clears the list at once and asks for page 1
        // again.
        QTest::mouseClick(panel->typeStrip()->buttons().at(0), Qt::LeftButton);
        QVERIFY(!panel->list().has_value());
        QVERIFY(panel->spinner()->isVisible());
        QVERIFY(waitForList(panel));
        QCOMPARE(listRequests("rank").at(1).query.queryItemValue("page"), QStringLiteral("1"));
        // The reload repeats the first request's raw query exactly, and the list holds only the
        // new reply's rows.
        QCOMPARE(listRequests("rank").at(1).rawQuery, listRequests("rank").at(0).rawQuery);
        QCOMPARE(ids(panel->list()), idRange(500, 3));
    }

    // What the pages of a list do to it. Each reply in turn: how many rows (ids from
    // 100 x its place) and the page it reports.
    void paging_data()
    {
        // Each QPoint is one reply in turn: x is the number of rows, y is the page number the
        // reply reports. The n-th reply's ids start at 100 * (n + 1).
        QTest::addColumn<QList<QPoint>>("replies");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("empty first page") << QList<QPoint>{{0, 1}} << QList<qint64>{} << QList<int>{1};
        QTest::newRow("a short page keeps going")
            << QList<QPoint>{{5, 1}, {0, 2}} << idRange(100, 5) << QList<int>{1, 2};
        QTest::newRow("full pages append")
            << QList<QPoint>{{20, 1}, {20, 2}, {0, 3}} << idRange(100, 20) + idRange(200, 20) << QList<int>{1, 2, 3};
        // The second reply reports page 1 with 4 rows from id 200, so it replaces the 20 rows
        // instead of appending. The panel then asks page 2 again, giving pages 1, 2 and 2, and
        // ends on page 2.
        QTest::newRow("a reported first page replaces")
            << QList<QPoint>{{20, 1}, {4, 1}, {0, 2}} << idRange(200, 4) << QList<int>{1, 2, 2};
    }
    void paging()
    {
        QFETCH(QList<QPoint>, replies);
        QFETCH(QList<qint64>, expected);
        QFETCH(QList<int>, pages);
        // The counter lives in a shared_ptr because the script is copied into the server and must
        // count across calls. A request past the scripted replies gets an empty page reporting
        // page 99, which would show in page() and in the asked pages.
        auto served = std::make_shared<int>(0);
        m_server->script(kRecommend, [replies, served](const DevServer::Request &) {
            const int n = (*served)++;
            const QPoint reply = replies.value(n, QPoint(0, 99));
            return answer(listPage(items(100 * (n + 1), reply.x()), reply.y()));
        });
        LogCapture log;
        // A small window makes twenty rows overflow the view, so scrolling to the end is what
        // triggers further pages.
        RankList *panel = makePanel("recommend", QSize(1280, 800));
        QVERIFY(waitForList(panel));
        // Scroll to the end until the list ends.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QScrollBar *bar = panel->contentScroll()->verticalScrollBar();
                bar->setValue(bar->maximum());
                return !panel->hasMore();
            }(),
            10000);
        // A short wait lets any stray extra request or log line arrive before they are counted.
        QTest::qWait(100);
        QCOMPARE(ids(panel->list()), expected);
        QCOMPARE(panel->page(), pages.constLast());
        // Exactly one Rank line is logged when the list ends, carrying the last page number.
        QCOMPARE(rankLines(log), QStringList{QStringLiteral("Rank 所有数据读取完毕! %1!").arg(pages.constLast())});
        QList<int> asked;
        for (const auto &request : listRequests("recommend"))
            asked.append(request.query.queryItemValue("page").toInt());
        QCOMPARE(asked, pages);
        // With no rows the empty view replaces the scroll area. Its light pixels, lightness over
        // 150, must sit within 20 px of the panel's centre and span more than 90 px.
        if (expected.isEmpty()) {
            QVERIFY(panel->emptyView()->isVisible());
            QVERIFY(!panel->contentScroll()->isVisible());
            // The picture and the text are drawn in the middle of the panel.
            const QImage shot = panel->grab().toImage();
            const QRect ink = TestSupport::inkBounds(shot, inWindow(panel->emptyView()),
                                                     [](const QColor &c) { return c.lightness() > 150; });
            QVERIFY(!ink.isEmpty());
            QVERIFY(qAbs(ink.center().x() - panel->width() / 2) < 20);
            QVERIFY(ink.height() > 90);
        } else {
            // With rows, the end text shows and the loading row is hidden.
            QVERIFY(panel->endText()->isVisible());
            QVERIFY(!panel->loadingRow()->isVisible());
        }
    }

    // After a tab change the list pages as before: not at once (the new rows fill the
    // view), and once its end is scrolled into view, with the new tab's query.
    void pagingAfterATabChange()
    {
        // Pages 1 and 2 get 20 rows each, with ids 100 * page onward; page 3 and later get an
        // empty page. Every tab is answered the same way.
        m_server->script(kRanked, [](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            return answer(listPage(page <= 2 ? items(100 * page, 20) : QJsonArray{}, page));
        });
        RankList *panel = makePanel("rank", QSize(1280, 800));
        QVERIFY(waitForList(panel));
        panel->selectTypeTab(2);
        QVERIFY(waitForList(panel));
        QTest::qWait(200);
        // Exactly two requests so far: page 1 of the first tab and page 1 of type tab 2.
        QCOMPARE(listRequests("rank").size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QScrollBar *bar = panel->contentScroll()->verticalScrollBar();
                bar->setValue(bar->maximum());
                return panel->list()->size() == 40;
            }(),
            10000);
        // The third request is page 2 of the new tab, with type=2 and the period still at -1.
        QCOMPARE(listRequests("rank").at(2).rawQuery, QStringLiteral("limit=20&page=2&tag_type_4=-1&type=2"));
        // The footer sits under the last row. Rows are built as they come into sight, and
        // the page may land after the last scroll, so keep going to the end until it is.
        QTRY_VERIFY([&] {
            QScrollBar *bar = panel->contentScroll()->verticalScrollBar();
            bar->setValue(bar->maximum());
            return panel->row(39) != nullptr;
        }());
        // The footer is either below row 39, the last row, or not shown at all.
        QVERIFY(inWindow(panel->loadingRow()).top() > inWindow(panel->row(39)).bottom() ||
                !panel->loadingRow()->isVisible());
    }

    // Reply shapes: which close the panel, which leave it waiting, and the one line each logs.
    void failedReplies_data()
    {
        // closes tells whether the param's show() is expected to turn false; lines are the Rank
        // log lines expected for that reply.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("lines");
        const QStringList failed{"Rank 请求失败!"};
        // A 500 status closes the panel even though the body is a good page.
        QTest::newRow("server error") << 500 << listPage(items(1, 3), 1) << true << failed;
        QTest::newRow("not json") << 200 << QByteArray("<html>") << true << failed;
        // A code given as the string "1" counts as a failed request, not as success.
        QTest::newRow("code without a number") << 200 << QByteArray(R"({"code":"1","isJiami":0,"data":{}})") << true
                                               << failed;
        QTest::newRow("data missing") << 200 << envelope(QJsonValue::Undefined) << true << failed;
        QTest::newRow("data is a list") << 200 << envelope(QJsonArray{1, 2}) << true << failed;
        QTest::newRow("data without a list") << 200 << envelope(QJsonObject{{"x", 1}}) << true << failed;
        QTest::newRow("list is text") << 200 << envelope(QJsonObject{{"list", "[]"}}) << true << failed;
        // The second argument to envelope sets the code. A code other than 1 leaves the panel open
        // and logs nothing.
        QTest::newRow("code other than 1") << 200 << envelope(QJsonObject{}, 0) << false << QStringList{};
        // current_page sent as text makes the page fail to decode; the panel stays open and
        // silent.
        QJsonObject badPage = listObject(items(1, 2), 1);
        badPage.insert("current_page", "1");
        QTest::newRow("a page that does not decode")
            << 200 << envelope(QJsonObject{{"list", badPage}}) << false << QStringList{};
        // A row with only an id added to two good rows is enough to fail the whole page.
        QJsonArray badItems = items(1, 2);
        badItems.append(QJsonObject{{"id", 3}});
        QTest::newRow("one broken row fails the page")
            << 200 << envelope(QJsonObject{{"list", listObject(badItems, 1)}}) << false << QStringList{};
        // A paginated object with no data key, or with null data, logs its own Data-is-nil line
        // and leaves the panel open.
        QJsonObject noData = listObject({}, 1);
        noData.remove("data");
        QTest::newRow("a page without data") << 200 << envelope(QJsonObject{{"list", noData}}) << false
                                             << QStringList{"Rank 请求失败 , Data is nil !"};
        noData.insert("data", QJsonValue::Null);
        QTest::newRow("a page with null data") << 200 << envelope(QJsonObject{{"list", noData}}) << false
                                               << QStringList{"Rank 请求失败 , Data is nil !"};
    }
    void failedReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, closes);
        QFETCH(QStringList, lines);
        // Every request on the day path gets this body with this status and no delay.
        m_server->script(kByDay, answer(body, 0, status));
        LogCapture log;
        RankList *panel = makePanel("today");
        // Retries until one request is done and the log and show() match. After a short wait both
        // are checked again, so a late second line or a late close is caught.
        QTRY_VERIFY(listRequests("today").size() == 1 && !panel->loading() && rankLines(log) == lines &&
                    m_param->show() == !closes);
        QTest::qWait(100);
        QCOMPARE(m_param->show(), !closes);
        QCOMPARE(rankLines(log), lines);
        // Left open, the spinner stands until a tab is chosen again.
        QVERIFY(!panel->list().has_value());
        QVERIFY(panel->spinner()->isVisible());
        QCOMPARE(panel->page(), 1);
    }

    // A failed later page is asked for again by the next trigger, not skipped.
    void failedLaterPageIsAskedAgain()
    {
        // served is a plain int captured by reference so the test can read it. The second request
        // overall, the first ask for page 2, gets a code-0 reply; later page requests get 20 rows
        // from id 200.
        int served = 0;
        m_server->script(kRecommend, [&served](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            ++served;
            if (page == 1)
                return answer(listPage(items(100, 20), 1));
            if (served == 2)
                return answer(envelope(QJsonObject{}, 0));
            return answer(listPage(items(200, 20), page));
        });
        RankList *panel = makePanel("recommend", QSize(1280, 800));
        QVERIFY(waitForList(panel));
        // loadMore is called directly, with no scrolling.
        panel->loadMore();
        QTRY_VERIFY(served == 2 && !panel->loading());
        // After the failed page 2 the page number stays 1 and the rows are unchanged, so the next
        // loadMore asks page 2 again.
        QCOMPARE(panel->page(), 1);
        QCOMPARE(ids(panel->list()), idRange(100, 20));
        panel->loadMore();
        QTRY_COMPARE(panel->list()->size(), 40);
        QCOMPARE(listRequests("recommend").constLast().query.queryItemValue("page"), QStringLiteral("2"));
        // A failed later page with a code other than 1 does not close the panel.
        QVERIFY(m_param->show());
    }

    // Of two quick changes only the latest fills the list; a page of the list before a
    // change is never appended to the new one; one load-more at a time.
    void staleReplies_data()
    {
        QTest::addColumn<QString>("first");  // what starts the slow request
        QTest::addColumn<QString>("second"); // the quick change after it
        QTest::newRow("two quick type tabs") << "type:1" << "type:2";
        QTest::newRow("two quick day tabs") << "extra:1" << "extra:2";
        QTest::newRow("a later page, then a tab") << "more" << "type:3";
        QTest::newRow("a later page, then a day") << "more" << "extra:4";
    }
    void staleReplies()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The slow answers belong to the first step; the second step's come at once.
        m_server->script(kByDay, [first](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            const QString type = r.query.queryItemValue("type");
            const QString day = r.query.queryItemValue("day");
            const bool slow = (first == "more" && page == 2) || (first == "type:1" && type == "1") ||
                              (first == "extra:1" && day == "-1");
            const qint64 base = 1000 * (type.toInt() + 2) + 100 * (-day.toInt()) + 20 * (page - 1);
            return answer(listPage(items(base, 20), page), slow ? 600 : 0);
        });
        RankList *panel = makePanel("today", QSize(1280, 800));
        QVERIFY(waitForList(panel));
        // Runs one step: "more" calls loadMore, any other step selects the type or extra tab at
        // the number after the colon.
        auto run = [panel](const QString &step) {
            if (step == "more")
                return panel->loadMore();
            const int position = step.section(':', 1).toInt();
            step.startsWith("type") ? panel->selectTypeTab(position) : panel->selectExtraTab(position);
        };
        run(first);
        // Waits until the first step's request is out: the second request overall.
        QTRY_COMPARE(listRequests("today").size(), 2);
        // While a later page is still pending, a second loadMore must send no request.
        if (first == "more") {
            panel->loadMore(); // one load-more at a time
            QTest::qWait(100);
            QCOMPARE(listRequests("today").size(), 2);
        }
        run(second);
        QVERIFY(waitForList(panel));
        const QList<qint64> latest = ids(panel->list());
        QCOMPARE(latest.size(), 20);
        // Tab index 0 maps to type -1; any other index here is the type number itself. With type
        // tab 2 and day tab 0, the expected first id is 1000 * 4 = 4000; with day tab 2 and all
        // types it is 1000 + 200 = 1200.
        const int type = panel->typeTabIndex() == 0 ? -1 : panel->typeTabIndex();
        QCOMPARE(latest.first(), 1000 * (type + 2) + 100 * panel->extraTabIndex());
        // 900 ms outlasts the 600 ms delay; the late reply must change neither the rows nor the
        // page number, even when it was page 2.
        QTest::qWait(900); // the slow reply arrives and is dropped
        QCOMPARE(ids(panel->list()), latest);
        QCOMPARE(panel->page(), 1);
        QVERIFY(!panel->loading());
        QCOMPARE(m_param->show(), true);
    }

    // The rank row as drawn: its size, the poster at its right, the texts, the band and
    // the badge, and the rank number past its right edge.
    void rowDrawn_data()
    {
        // Each row sets the first title's kind of list, type, label and poster path; the second
        // title keeps rankItem's defaults.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("labels");
        QTest::addColumn<QString>("hPos");
        QTest::newRow("rank, a series with a badge") << "rank" << 2 << "vip" << "/movie/h/1002.jpg";
        QTest::newRow("today, a film") << "today" << 1 << "" << "/movie/h/1001.jpg";
        QTest::newRow("recommend, no poster path") << "recommend" << 3 << "" << "";
        QTest::newRow("a label without a badge") << "recommend" << 1 << "nosuch" << "/movie/h/1003.jpg";
    }
    void rowDrawn()
    {
        QFETCH(QString, kind);
        QFETCH(int, type);
        QFETCH(QString, labels);
        QFETCH(QString, hPos);
        // A demo configuration is loaded first. With it the "vip" label is expected to get a badge
        // and "nosuch" none.
        Application app;
        QVERIFY(TestSupport::loadDemoConfig(app, this));
        // The second title, id 8, exists so the rank number of a second row can be checked.
        QJsonArray data{rankItem(7, type, labels, hPos), rankItem(8)};
        m_server->script(pathOf(kind), [data](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            return answer(listPage(page == 1 ? data : QJsonArray{}, page));
        });
        RankList *panel = makePanel(kind);
        QVERIFY(waitForList(panel));
        RankRow *row = panel->row(0);
        // At width 1920 the metrics give listW 1344 and listH 197.568, which round to the 1344 by
        // 198 row.
        const RankRowMetrics m = RankRowMetrics::forWidth(1920);
        QCOMPARE(row->size(), QSize(qRound(m.listW), qRound(m.listH)));
        QCOMPARE(row->size(), QSize(1344, 198));
        // Centred in the panel.
        QVERIFY(qAbs(inWindow(row).center().x() - panel->width() / 2) <= 1);

        const QRect poster = row->poster()->geometry();
        // The poster sits flush with the row's right edge at full height. Its width is imgW
        // rounded; at 1920 that is 197.568 / 0.55, about 359.2, giving 359.
        QCOMPARE(poster.right(), row->width() - 1);
        QCOMPARE(poster.width(), qRound(m.imgW));
        QCOMPARE(poster.height(), row->height());
        if (hPos.isEmpty()) {
            QVERIFY(row->poster()->url().isEmpty());
        } else {
            // The poster URL is the service's base URL, then h_pos, then "?w=512" at this width.
            // An empty h_pos leaves the URL empty.
            QCOMPARE(row->poster()->url(), m_server->baseUrl() + hPos + "?w=512");
            QTRY_VERIFY_WITH_TIMEOUT(row->poster()->hasImage(), 10000);
        }
        // The texts: score at the left of the top line, the name at its right end, the
        // description under them.
        QVERIFY(row->scoreLabel()->geometry().left() == RankRow::kHPad);
        // The name ends kHPad before the poster. The extra -1 is because QRect::right() is left +
        // width - 1.
        QCOMPARE(row->nameLabel()->geometry().right(), poster.left() - RankRow::kHPad - 1);
        QVERIFY(row->catLabel()->geometry().right() < row->nameLabel()->geometry().left());
        QVERIFY(row->detailText()->geometry().top() > row->nameLabel()->geometry().bottom());
        QCOMPARE(row->nameLabel()->shownText(), QStringLiteral("فىلىم 7"));
        QCOMPARE(row->catLabel()->shownText(), QStringLiteral("كومېدىيە / 2024"));
        // The fixed detail text fits in one shown line.
        QCOMPARE(row->detailText()->shownLines().size(), 1);

        // The score label is checked for plain-text format, so it never interprets markup.
        QCOMPARE(row->scoreLabel()->textFormat(), Qt::PlainText); // server text, never markup
        // Only types 2 and up get an episode band. It sits on the poster's bottom and shows
        // cur_set 12 and max_set 40 from rankItem in two labels.
        QCOMPARE(bool(row->episodeBand()), type >= 2);
        if (row->episodeBand()) {
            const QRect band = row->episodeBand()->geometry();
            QCOMPARE(band.bottom(), row->height() - 1);
            QCOMPARE(band.left(), poster.left());
            QStringList texts;
            for (QLabel *label : row->episodeBand()->findChildren<QLabel *>())
                texts << label->text();
            QCOMPARE(texts, (QStringList{"12-قىسىم", "/ 40"}));
        }
        // Only the "vip" label gets a badge, pinned at the row's top-right and listH / 2.2 wide.
        QCOMPARE(bool(row->badge()), labels == "vip");
        if (row->badge()) {
            const QRect badge = row->badge()->geometry();
            QCOMPARE(badge.topRight(), QPoint(row->width() - 1, 0));
            QCOMPARE(badge.width(), qRound(m.listH / 2.2));
        }
        // A row without a poster path asks for nothing (not the host's root with a width).
        QTest::qWait(200);
        // Every request after the rows settle must be a service, poster or label-image path. A
        // request for the host root would fail the check and show its path in the message.
        for (const DevServer::Request &r : m_server->requests())
            QVERIFY2(r.path.startsWith("/tvapi/") || r.path.startsWith("/movie/h/") || r.path.startsWith("/cdn/labels/"),
                     qPrintable(r.path));

        const QImage shot = panel->grab().toImage();
        const QRect rowRect = inWindow(row);
        // The card's own fill left of its texts, the page's ground outside its rounded corner.
        QCOMPARE(shot.pixelColor(rowRect.left() + 20, rowRect.center().y()), QColor(0x24, 0x24, 0x24));
        QCOMPARE(shot.pixelColor(rowRect.topLeft() + QPoint(1, 1)), namedColor("Background"));
        // The score's yellow ink inside its label.
        const QRect yellow = TestSupport::inkBounds(shot, inWindow(row->scoreLabel()), [](const QColor &c) {
            return c.red() > 200 && c.green() > 160 && c.blue() < 80;
        });
        QVERIFY(!yellow.isEmpty());
        if (!hPos.isEmpty()) {
            // The picture comes over the network and fades in: a loaded machine may draw
            // the row before it.
            const QPoint centre = inWindow(row->poster()).center();
            // The poster's centre differing from the card fill shows the image was drawn. The
            // timeout is scaled by kSlowdown.
            QTRY_VERIFY_WITH_TIMEOUT(panel->grab().toImage().pixelColor(centre) != QColor(0x24, 0x24, 0x24),
                                     5000 * TestSupport::kSlowdown);
        }

        // Only the "rank" kind shows rank numbers, one per row, showing index + 1.
        QWidget *number = panel->rankNumber(0);
        QCOMPARE(bool(number), kind == "rank");
        if (number) {
            QCOMPARE(qobject_cast<QLabel *>(number)->text(), QStringLiteral("1"));
            QCOMPARE(qobject_cast<QLabel *>(panel->rankNumber(1))->text(), QStringLiteral("2"));
            const QRect at = inWindow(number);
            // The number's right edge is exactly 100 px past the row's right edge, and its
            // vertical centre is within 1 px of the row's.
            QCOMPARE(at.right(), rowRect.right() + 100);
            QVERIFY(qAbs(at.center().y() - rowRect.center().y()) <= 1);
            // Its white digits are drawn past the row's right edge, on the page's ground.
            const QRect ink = TestSupport::inkBounds(shot, at, TestSupport::isWhite);
            QVERIFY(!ink.isEmpty());
            QVERIFY(ink.left() > rowRect.right());
        }
    }

    void rowSizes_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("listW");
        QTest::addColumn<double>("listH");
        QTest::addColumn<QString>("param");
        // listW is 0.7 of the width and listH is 0.147 of listW. For example 1440 gives 1008 and
        // then 148.176, and 1002 gives 701.4 and then 103.1058. The poster width asked for drops
        // from 512 to 256 at the narrowest width.
        QTest::newRow("1440") << 1440.0 << 1008.0 << 148.176 << "w=512";
        QTest::newRow("1002, the narrowest") << 1002.0 << 701.4 << 103.1058 << "w=256";
        QTest::newRow("1920") << 1920.0 << 1344.0 << 197.568 << "w=512";
    }
    void rowSizes()
    {
        QFETCH(double, width);
        QFETCH(double, listW);
        QFETCH(double, listH);
        QFETCH(QString, param);
        const RankRowMetrics m = RankRowMetrics::forWidth(width);
        QVERIFY(qAbs(m.listW - listW) < 1e-9);
        QVERIFY(qAbs(m.listH - listH) < 1e-9);
        // imgW is always listH / 0.55; at 1440 that is about 269.4, and at 1002 about 187.5.
        QVERIFY(qAbs(m.imgW - listH / 0.55) < 1e-9);
        // posterUrl adds the width with "?" to a path without a query and with "&" to one that has
        // a query; an empty path gives an empty string, not a bare width.
        QVERIFY(RankRow::posterUrl("/movie/h/1.jpg", m.imgW).endsWith("/movie/h/1.jpg?" + param));
        QVERIFY(RankRow::posterUrl("/movie/h/1.jpg?x=1", m.imgW).endsWith("/movie/h/1.jpg?x=1&" + param));
        QCOMPARE(RankRow::posterUrl("", m.imgW), QString());
        // rankText turns a zero-based index into the shown rank: 0 gives "1", 19 gives "20".
        QCOMPARE(RankRow::rankText(0), QStringLiteral("1"));
        QCOMPARE(RankRow::rankText(19), QStringLiteral("20"));
    }

    // A narrower window gives narrower rows, once the burst of size changes is over.
    void rowsFollowTheWidth()
    {
        RankList *panel = makePanel("rank");
        QVERIFY(waitForList(panel));
        QCOMPARE(panel->row(0)->width(), 1344);
        // Consts is updated with the resize, as in makePanel, since the metrics follow the screen
        // width: 1280 gives listW 0.7 * 1280 = 896. The row height is qRound(0.147 * 896) =
        // qRound(131.712) = 132.
        Consts::screenWidth = 1280;
        panel->resize(1280, 800);
        QTRY_COMPARE(panel->metrics().listW, 896.0);
        QCOMPARE(panel->row(0)->size(), QSize(896, qRound(0.147 * 896)));
        QVERIFY(qAbs(inWindow(panel->row(0)).center().x() - 640) <= 1);
        QCOMPARE(inWindow(panel->rankNumber(0)).right(), inWindow(panel->row(0)).right() + 100);
        // The resize keeps the same twenty rows; it does not reload.
        QCOMPARE(ids(panel->list()).size(), 20);

        // Two-digit numbers stand where the one-digit ones do, 100 past the row's right edge,
        // drawn whole inside the panel.
        const QRect viewport = inWindow(panel->contentScroll()->viewport());
        // A number counts as in view only if it exists and its whole rectangle lies inside the
        // viewport.
        auto inView = [&](int at) { return panel->rankNumber(at) && viewport.contains(inWindow(panel->rankNumber(at))); };
        QScrollBar *bar = panel->contentScroll()->verticalScrollBar();
        // Scrolls down 20 px at a time, up to 200 steps with 10 ms waits, until the twentieth
        // number is wholly in view.
        for (int step = 0; step < 200 && !inView(19); ++step) {
            bar->setValue(bar->value() + 20);
            QTest::qWait(10);
        }
        QVERIFY(inView(19));
        const QImage shot = panel->grab().toImage();
        // The shot is saved to the test output directory for a person to inspect.
        shot.save(TestSupport::outputDir() + "/ranklist-two-digits-1280.png");
        int checked = 0;
        // Indices 9 to 19 are ranks 10 to 20, the two-digit ones. Only those wholly in view are
        // checked, and at least two must be.
        for (int at = 9; at <= 19; ++at) {
            if (!inView(at))
                continue;
            ++checked;
            const QRect rowRect = inWindow(panel->row(at));
            const QRect ink = TestSupport::inkBounds(shot, inWindow(panel->rankNumber(at)), TestSupport::isWhite);
            QVERIFY(!ink.isEmpty());
            QCOMPARE(inWindow(panel->rankNumber(at)).right(), rowRect.right() + 100);
            // Here the white ink need only start right of the row's left edge and end inside the
            // panel's width.
            QVERIFY(ink.left() > rowRect.left());
            QVERIFY(ink.right() < panel->width());
        }
        QVERIFY(checked >= 2);
    }

    void openingATitle_data()
    {
        // is_toplam is left out of the row, sent as null, 1 or 2. Only 1 should mark the opened
        // title as a collection.
        QTest::addColumn<QJsonValue>("isToplam");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("collection");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 1 << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 2 << false;
        QTest::newRow("one, a series") << QJsonValue(1) << 2 << true;
        QTest::newRow("two") << QJsonValue(2) << 4 << false;
    }
    void openingATitle()
    {
        QFETCH(QJsonValue, isToplam);
        QFETCH(int, type);
        QFETCH(bool, collection);
        QJsonObject item = rankItem(42, type);
        if (!isToplam.isUndefined())
            item.insert("is_toplam", isToplam);
        m_server->script(kRanked, [item](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            return answer(listPage(page == 1 ? QJsonArray{item} : QJsonArray{}, page));
        });
        RankList *panel = makePanel("rank", QSize(1280, 800));
        QVERIFY(waitForList(panel));
        // The click lands 40 px into the row, away from the poster at its right.
        QTest::mouseClick(panel->row(0), Qt::LeftButton, {}, QPoint(40, 40));
        QVERIFY(panel->showDetail());
        // The detail data takes only the title's id and collection flag from the row. The rest are
        // fixed starting values: set 1, second 0, no title, type 1 for each row type tested,
        // searchable, no set list, duration 0.
        const PlayerData &data = *panel->detailData();
        QCOMPARE(data.movie_id, 42);
        QCOMPARE(data.set_index, 1);
        QCOMPARE(data.cur_sec, 0);
        QVERIFY(data.title.isEmpty());
        QCOMPARE(data.type, 1);
        QCOMPARE(data.is_toplam, collection);
        QVERIFY(data.can_search);
        QVERIFY(data.set_list.isEmpty());
        QCOMPARE(data.duration, 0);
        // A QPointer lets the test see the detail page deleted after it closes.
        QPointer<PendingPage> detail = qobject_cast<PendingPage *>(panel->detailPage());
        QVERIFY(detail);
        // The detail page must end up covering the panel exactly.
        QTRY_COMPARE(detail->geometry(), panel->rect());
        // The detail page closes itself; the list beneath keeps its state.
        QTest::mouseClick(detail->findChild<QAbstractButton *>(), Qt::LeftButton);
        QVERIFY(!panel->showDetail());
        QTRY_VERIFY(!detail);
        QCOMPARE(ids(panel->list()), QList<qint64>{42});
        QCOMPARE(listRequests("rank").size(), 2); // page 1, then the empty page 2
        QVERIFY(m_param->show());
    }

    // The shortcut tiles' request opens the panel over the home screen; the close button
    // and a failed request both close it, and it opens again from its first tabs.
    void theHomeScreenShowsIt()
    {
        installPages();
        TestSupport::HomeScreen screen(QSize(1280, 800));
        QVERIFY(screen.show());
        HomeView &home = screen.home;
        // The home view's param is what the shortcut tiles use; request(kind) opens a RankList as
        // overlay page 0.
        ObserverdParam *param = home.showRankParam();

        param->request(QStringLiteral("rank"));
        auto *panel = qobject_cast<RankList *>(home.overlay()->page(0));
        QVERIFY(panel);
        QVERIFY(waitForList(panel));
        QVERIFY(!panel->list()->isEmpty());
        // Day tab 3 is chosen before closing. The third opening expects tab 0 and the default
        // query, so a reopened panel does not keep the old tab.
        panel->selectExtraTab(3);
        QVERIFY(waitForList(panel));
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        QVERIFY(!param->show());
        QTRY_VERIFY(home.overlay()->isEmpty());

        // A 502 with a non-JSON body for the day path: the new panel logs one failure line, closes
        // itself, and the overlay empties.
        m_server->script(kByDay, answer("nope", 0, 502));
        LogCapture log;
        param->request(QStringLiteral("today"));
        panel = qobject_cast<RankList *>(home.overlay()->page(0));
        QVERIFY(panel);
        QTRY_VERIFY(!param->show());
        QCOMPARE(rankLines(log), QStringList{"Rank 请求失败!"});
        QTRY_VERIFY(home.overlay()->isEmpty());

        // Scripts are cleared, so the fake service answers normally again for the last opening.
        m_server->clearScripts();
        param->request(QStringLiteral("rank"));
        panel = qobject_cast<RankList *>(home.overlay()->page(0));
        QVERIFY(panel);
        QVERIFY(waitForList(panel));
        QCOMPARE(panel->extraTabIndex(), 0);
        QCOMPARE(listRequests("rank").constLast().rawQuery, QStringLiteral("limit=20&page=1&tag_type_4=-1&type=-1"));
    }

    // The demo catalogue's rankings: enough rows to page, of the asked type, a different
    // order per day and period, and a parameter error for an unreadable page.
    void demoCatalogue_data()
    {
        // Each row is a service path, the query asked, and the type expected on every returned
        // title, where -1 means any type.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("type");
        QTest::newRow("today") << kByDay << "limit=20&page=1&day=0&type=-1" << -1;
        QTest::newRow("three days back, films") << kByDay << "limit=20&page=1&day=-3&type=1" << 1;
        QTest::newRow("recommended series") << kRecommend << "limit=20&page=1&type=2" << 2;
        QTest::newRow("yearly cartoons") << kRanked << "limit=20&page=1&tag_type_4=4&type=4" << 4;
        QTest::newRow("all time") << kRanked << "limit=20&page=3&tag_type_4=-1&type=-1" << -1;
    }
    void demoCatalogue()
    {
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(int, type);
        // The catalogue is called directly with the path and parsed query, and its data is decoded
        // the same way as a reply, through dictToJsonText and toModel.
        const auto data = RankCatalogue::rankData(path, QUrlQuery(query));
        QVERIFY(data);
        const QJsonObject list = data->value("list").toObject();
        const auto page = toModel<Paginate<RankListItem>>(dictToJsonText(list));
        QVERIFY(page && page->data);
        QCOMPARE(page->data->size(), 20);
        // A full page of 20 rows, and more than 40 titles in all, or more than 20 when the list is
        // filtered by a type.
        QVERIFY(page->total > 40 || (type > 0 && page->total > 20));
        for (const RankListItem &item : *page->data) {
            QVERIFY(type < 0 || item.type == type);
            QVERIFY(!item.name.isEmpty() && !item.detail.isEmpty() && !item.catInfos.isEmpty());
            QVERIFY(item.hPos.startsWith("/movie/h/"));
        }
        // Another day or period lists the titles in another order.
        QUrlQuery other(query);
        // The day path varies "day" and the ranked path "tag_type_4"; recommend has neither, so it
        // skips the other-order check.
        const QString key = path == kByDay ? "day" : "tag_type_4";
        if (path != kRecommend) {
            other.removeQueryItem(key);
            other.addQueryItem(key, "2");
            const auto otherData = RankCatalogue::rankData(path, other);
            QVERIFY(otherData);
            // Setting the day or period to 2 must give a different data array from the original
            // query's.
            QVERIFY(otherData->value("list").toObject().value("data") != list.value("data"));
        }
        // A page value of "x" must make rankData return nothing.
        QUrlQuery bad(query);
        bad.removeQueryItem("page");
        bad.addQueryItem("page", "x");
        QVERIFY(!RankCatalogue::rankData(path, bad));
    }

    // A tab chosen after scrolling a few screens down: the new list opens at its first
    // rank, drawn at the top of the view (the old list's place is not kept).
    void newTabOpensAtTheTop_data()
    {
        QTest::addColumn<QString>("kind");
        // false picks the day or period strip, true picks the type strip.
        QTest::addColumn<bool>("typeStrip");
        QTest::newRow("today, another day") << "today" << false;
        QTest::newRow("rank, another period") << "rank" << false;
        QTest::newRow("today, another type") << "today" << true;
        QTest::newRow("recommend, another type") << "recommend" << true;
    }
    void newTabOpensAtTheTop()
    {
        QFETCH(QString, kind);
        QFETCH(bool, typeStrip);
        RankList *panel = makePanel(kind, QSize(1280, 800));
        QVERIFY(waitForList(panel));
        QScrollArea *scroll = panel->contentScroll();
        // Scrolls three screens down, waiting each time until the panel is not loading.
        QVERIFY(TestSupport::scrollDownScreens(scroll, 3, [panel] { return !panel->loading(); }));
        RankTabStrip *strip = typeStrip ? panel->typeStrip() : panel->extraStrip();
        QVERIFY(strip && strip->buttons().size() > 1);
        // Picks the second button of the chosen strip, which must not be the tab already selected.
        QTest::mouseClick(strip->buttons().at(1), Qt::LeftButton);
        QVERIFY(waitForList(panel));
        QCOMPARE(typeStrip ? panel->typeTabIndex() : panel->extraTabIndex(), 1);
        // notDrawnAtTop returns an empty string when the first row is drawn at the top of the
        // view; any other text is the failure message.
        QTRY_COMPARE(TestSupport::notDrawnAtTop(scroll, panel->row(0)), QString());
    }

    // Each kind over the home screen with the demo catalogue, for a person to look at.
    void screenshots_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("today") << "today";
        QTest::newRow("recommend") << "recommend";
        QTest::newRow("rank") << "rank";
    }
    void screenshots()
    {
        QFETCH(QString, kind);
        installPages();
        TestSupport::HomeScreen screen(QSize(1920, 1080));
        QVERIFY(TestSupport::loadDemoConfig(screen.app, this));
        QVERIFY(screen.show());
        HomeView &home = screen.home;
        // The shortcut tile of the kind, in the home feed, opens the panel.
        QTRY_VERIFY_WITH_TIMEOUT(home.findChild<CatViewType *>(), 10000);
        auto *shortcuts = home.findChild<CatViewType *>();
        // Tiles 0, 1 and 2 are today, recommend and rank; each tile's "type" must match its kind.
        const int tile = kind == "today" ? 0 : kind == "recommend" ? 1 : 2;
        QCOMPARE(shortcuts->items().at(tile).value("type"), kind);
        // Clicks whichever child widget lies under the tile's centre, with the point mapped into
        // that child's coordinates.
        const QPoint centre = shortcuts->tileRect(tile).center().toPoint();
        QWidget *target = shortcuts->childAt(centre);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(shortcuts, centre));
        QVERIFY(home.showRankParam()->show());
        QCOMPARE(home.showRankParam()->param(), kind);
        auto *panel = qobject_cast<RankList *>(home.overlay()->page(0));
        QVERIFY(panel);
        QVERIFY(waitForList(panel));
        // Geometry is compared only after the panel's transition ends; by then it must cover the
        // home view exactly.
        QTRY_VERIFY(!Transitions::isAnimating(panel));
        QCOMPARE(panel->geometry(), home.rect());
        // Waits for posters in sight, then the image fade plus 100 ms, so the saved shot shows
        // them fully drawn.
        QTRY_VERIFY_WITH_TIMEOUT(postersInSightArrived(panel), 15000);
        QTest::qWait(MyImageView::kFadeMs + 100);
        // Every row in sight is whole inside the panel, one under the other.
        QRect previous;
        // Walks rows in order and stops at the first index with no built row.
        for (qsizetype i = 0; i < panel->list()->size() && panel->row(i); ++i) {
            RankRow *row = panel->row(i);
            // Rows hidden or off screen are skipped, so only rows in sight are compared.
            if (!row->isVisible() || !OnScreenTracker::isOnScreen(row))
                continue;
            const QRect at = inWindow(row);
            QCOMPARE(at.left(), inWindow(panel->row(0)).left());
            // The demo's names and categories fit their line whole.
            QCOMPARE(row->nameLabel()->shownText(), row->item().name);
            QCOMPARE(row->catLabel()->shownText(), row->item().catInfos);
            if (!previous.isNull())
                QCOMPARE(at.top() - previous.bottom() - 1, RankList::kPad + 8);
            previous = at;
        }
        // saveShot must return a non-null image of the home view at its full size.
        QVERIFY(!TestSupport::saveShot(&home, "ranklist-" + kind, home.size()).isNull());
    }
};

// QTEST_MAIN provides main, which runs every private slot as a test, with init before and cleanup
// after each, and each _data slot supplying its test's rows.
QTEST_MAIN(TestRankList)
#include "tst_ranklist.moc"
