// The filter page against the fake service: the query, paging, the grid's size and its
// resize throttle, stale replies, opening a title, and the page inside the home screen.
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "browse/FilterCategoryButton.h"
#include "browse/FilterCell.h"
#include "browse/FilterGrid.h"
#include "browse/FilterGridMetrics.h"
#include "browse/FilterPage.h"
#include "browse/FilterQuery.h"
#include "browse/FilterTagButton.h"
#include "browse/ResizeThrottle.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "home/TabChildView.h"
#include "net/Http.h"
#include "pages/ObserverdParam.h"
#include "shell/Pages.h"
#include "support/BrowsePages.h"
#include "support/Drawn.h"
#include "support/FaultCase.h"
#include "support/HomeScreen.h"
#include "support/LazyDrawn.h"
#include "support/ServicePaths.h"
#include "support/TestSupport.h"
#include "widgets/LazyColumn.h"
#include "widgets/MyImageView.h"
#include "widgets/PendingPage.h"
#include "widgets/PlaintButton.h"
#include "widgets/Transitions.h"
#include "widgets/VisibleArea.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using TestSupport::answer;
using TestSupport::envelope;
using TestSupport::idRange;
using TestSupport::ids;
using TestSupport::inWindow;
using TestSupport::postersInSightArrived;
using TestSupport::saveShot;

namespace {

using namespace TestSupport::FilterPaths;

// The longest the window may stand still for a reply of many thousands of items: far
// more than it takes to read such a reply, far less than building a widget for each item.
constexpr qint64 kFreezeBoundMs = 1500 * TestSupport::kSlowdown;

// One entry of a tag row as the options reply carries it. The page treats an is_all of 1 as the
// row's catch-all, which sends -1 whatever its id (queryText, "an all tag sends -1 whatever its
// id").
QJsonObject tag(qint64 id, qint64 type, const QString &name, qint64 isAll)
{
    return QJsonObject{{"id", id}, {"type", type}, {"name", name}, {"is_all", isAll}};
}

// A left-column category. params is the query fragment the page's request starts with, e.g.
// "type=2&tag_type_1=5". The icons are left empty.
QJsonObject category(const QString &name, const QString &params)
{
    return QJsonObject{{"icon", ""}, {"icon_s", ""}, {"name", name}, {"params", params}};
}

// Three categories (the second fixes tag type 1, the third tag type 12) and three rows
// of tags: type 1 (all, id 7), type 2 (an "all" tag whose id is 9, id 4) and type 12.
QJsonObject options(bool withEmptyRow = false)
{
    // Each row starts with its catch-all entry, so index 0 of a row is that entry and index 1 is
    // the row's one plain tag. The tests choose tags as (row, index) against this order, e.g.
    // "tag:0:1" is the id-7 tag.
    QJsonArray rows{
        QJsonArray{tag(0, 1, "ھەممىسى", 1), tag(7, 1, "كومېدىيە", 0)},
        QJsonArray{tag(9, 2, "ھەممىسى", 1), tag(4, 2, "ھىندىستان", 0)},
        QJsonArray{tag(0, 12, "ھەممىسى", 1), tag(3, 12, "ئەسلى تىل", 0)},
    };
    // The empty row goes in at index 1, which pushes the type-2 and type-12 rows to indices 2 and
    // 3. emptyRowAddsNothingAndDrawsNoStrip relies on that shift when it picks (2, 1) for the id-4
    // tag.
    if (withEmptyRow)
        rows.insert(1, QJsonArray{});
    // left_cats feeds the category column and filter_data the tag rows, one array per row.
    return QJsonObject{
        {"left_cats", QJsonArray{category("كىنو", "type=1"), category("كومېدىيە", "type=2&tag_type_1=5"),
                                 category("ئۇيغۇرچە", "type=2&tag_type_12=1")}},
        {"filter_data", rows}};
}

// v_pos is built from the id, so every title has its own poster path. is_toplam passes through so
// that openingATitle can check which values count as a collection.
QJsonObject title(qint64 id, qint64 isToplam = 0)
{
    return QJsonObject{{"cur_set", 1},
                       {"score", "8.0"},
                       {"labels", ""},
                       {"id", id},
                       {"v_pos", QStringLiteral("/movie/v/%1.jpg").arg(id)},
                       {"is_toplam", isToplam},
                       {"type", 1},
                       {"name", QStringLiteral("فىلىم %1").arg(id)},
                       {"max_set", 1}};
}

// Consecutive ids from firstId: titles(100, 10) gives ids 100 to 109, the same list idRange(100,
// 10) builds for the checks.
QJsonArray titles(qint64 firstId, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(title(firstId + i));
    return out;
}

// total and last_page are fixed at 100 items over 10 pages, whatever data holds. Only current_page
// and data vary. Rows such as "an empty later page ends" therefore show that the page ends on an
// empty data array, not on last_page.
QByteArray listPage(const QJsonArray &data, int currentPage)
{
    const QJsonObject list{
        {"total", 100}, {"last_page", 10}, {"current_page", currentPage}, {"per_page", 20}, {"data", data}};
    return envelope(QJsonObject{{"list", list}});
}

// The query of a list request without its page and limit.
QString choiceOf(const DevServer::Request &request)
{
    // rawQuery keeps the terms in the order they were sent, so the choice is everything before
    // "&page=". For example, "type=-1&tag_type_1=-1&tag_type_2=-1&tag_type_12=-1&page=1&limit=36"
    // keeps the part up to tag_type_12=-1.
    QString query = request.rawQuery;
    // With no page term, indexOf gives -1 and QString::left(-1) returns the whole query.
    return query.left(query.indexOf(QStringLiteral("&page=")));
}

} // namespace

// init builds a fresh fake service for each test, and each test makes its page with makePage.
// m_show is the flag the page's close button writes through its binding. m_opened collects the
// PlayerData the page hands to its caller when a title is opened.
class TestFilterPage : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    // Held here so that cleanup destroys the page before the server it sent requests to. A second
    // makePage call replaces and destroys the first page.
    std::unique_ptr<FilterPage> m_page;
    // Bound into each page. closeButton checks that a tap on the close button clears it.
    bool m_show = true;
    QList<PlayerData> m_opened;

    // A shown page over the fake service, its options and first page handled.
    FilterPage *makePage(QSize size = QSize(1280, 500), bool withCaller = true, bool showClose = true)
    {
        // The global screen width is set before the page is created, so the page starts out at the
        // same width it is resized to below.
        Consts::screenWidth = size.width();
        // Left empty when withCaller is false. The page then opens titles in its own overlay, as
        // in the "own overlay" row of openingATitle.
        OpenDetail caller;
        if (withCaller)
            caller = [this](const PlayerData &data) { m_opened.append(data); };
        // Binding<bool>::to ties the page's show flag to m_show, so a close on the page writes
        // straight into the test's member.
        m_page = std::make_unique<FilterPage>(Binding<bool>::to(m_show), showClose, caller);
        m_page->resize(size);
        m_page->show();
        return m_page.get();
    }
    // A first page is in when list() holds a value and no request is under way. list() is empty
    // while the spinner stands in, e.g. right after a reselection clears it. The wait lasts up to
    // 10 s.
    bool waitForFirstPage(FilterPage *page)
    {
        return QTest::qWaitFor([page] { return page->list().has_value() && !page->loading(); }, 10000);
    }
    // Also used as a qWaitFor predicate: the first tag strip exists and at least one of its tags
    // is built and in sight.
    static bool waitForTags(FilterPage *page)
    {
        return !page->tagStrips().isEmpty() && page->tagStrips().constFirst() &&
               !TestSupport::itemsInSight(page->tagStrips().constFirst()).isEmpty();
    }
    // Tag t of the first row is drawn in the page, on the chosen fill or without it.
    static bool tagDrawnChosen(FilterPage *page, qsizetype t, bool chosen)
    {
        // value(t) gives null for an index the row has not built, so a tag that is not there yet
        // reads as not drawn rather than failing the lookup.
        FilterTagButton *tag = page->tagButtons().at(0).value(t);
        // The whole tag must be visible, not clipped by the strip's scrolling, before its pixels
        // are read, so that a half-shown tag cannot pass on its edge.
        if (!tag || !tag->isVisible() || visibleArea(tag) != tag->rect() || tag->isSelected() != chosen)
            return false;
        // Inside the fill's rounded corners, clear of the name.
        const QImage shot = page->grab().toImage();
        // x = 6 lies inside the rounded fill but left of the name text, at half the tag's height.
        const QColor at = shot.pixelColor(tag->mapTo(page, QPoint(6, tag->height() / 2)));
        const QColor fill = FilterTagButton::selectedFill();
        // A summed channel distance under 12 counts as the fill, which allows for antialiasing.
        // For example, a pixel of (250, 100, 40) against a fill of (255, 100, 40) differs by 5 and
        // counts.
        const bool onFill = qAbs(at.red() - fill.red()) + qAbs(at.green() - fill.green()) +
                                qAbs(at.blue() - fill.blue()) < 12;
        // Passes only when the fill is seen exactly when the tag should be chosen, so an unchosen
        // tag drawn on the fill fails as well.
        return onFill == chosen;
    }
    // The demo catalogue behind the home screen, at a window size, with its
    // configuration; then the home screen shown with its categories and feed in.
    bool prepareDemo(Application &app, const QSize &window)
    {
        // Removes the scripts init installed before the demo configuration is loaded, so the list
        // and options replies of these tests do not answer the home screen.
        m_server->clearScripts();
        installPages();
        Consts::screenWidth = window.width();
        Consts::screenHeight = window.height();
        return TestSupport::loadDemoConfig(app, this);
    }
    // Waits for the window to be exposed, then up to 10 s for more than one category and a
    // non-empty feed.
    static bool showHome(HomeView &home, const QSize &window)
    {
        home.resize(window);
        home.show();
        if (!QTest::qWaitForWindowExposed(&home))
            return false;
        TabChildView *tabs = home.tabChildView();
        return QTest::qWaitFor([tabs] { return tabs->cats().size() > 1 && !tabs->tabData().isEmpty(); },
                               10000);
    }
    // The shared _data of the two screenshot tests: one row for each window size they run at.
    static void addWindowSizes()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    // Requests are counted and read in the order the service received them. requestedPage(i) below
    // is the page number of the i-th list request.
    int listRequests() const { return int(m_server->requestsTo(kListPath).size()); }
    QString lastChoice() const { return choiceOf(m_server->requestsTo(kListPath).constLast()); }
    int requestedPage(int index) const
    {
        return m_server->requestsTo(kListPath).at(index).query.queryItemValue("page").toInt();
    }

private slots:
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        // Every test starts with the three-row options reply. Tests that need another reply
        // replace this script before they make the page.
        m_server->script(kOptionsPath, answer(envelope(options())));
        // Ten titles a page: two lines of posters, so the loading row starts out of sight.
        m_server->script(kListPath, [](const DevServer::Request &r) {
            // Page 1 holds ids 100 to 109 and every later page is empty. A list therefore ends
            // after its first page unless a test scripts more.
            const int page = r.query.queryItemValue("page").toInt();
            return answer(page <= 1 ? listPage(titles(100, 10), 1) : listPage({}, page));
        });
        // Reset for every test: the show flag, the titles opened so far, and the page's global
        // detail factory, so that no test inherits another's.
        m_show = true;
        m_opened.clear();
        FilterPage::setDetailPageFactory({});
    }
    void cleanup()
    {
        // The page goes first, while the server it talks to still exists.
        m_page.reset();
        m_server.reset();
    }

    void queryText_data()
    {
        // A step is "tag:row:index" or "cat:index", with -1 as the all entry. category is the part
        // the page logs on its own; expected is the full query.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("expected");
        // Each row's index 0 is its catch-all, so nothing chosen sends -1 for all three tag types.
        QTest::newRow("all entry, every row on its first tag")
            << QStringList{} << "type=-1"
            << "type=-1&tag_type_1=-1&tag_type_2=-1&tag_type_12=-1";
        QTest::newRow("all entry, a tag chosen") << QStringList{"tag:0:1"} << "type=-1"
                                                 << "type=-1&tag_type_1=7&tag_type_2=-1&tag_type_12=-1";
        QTest::newRow("an all tag sends -1 whatever its id")
            << QStringList{"tag:1:0"} << "type=-1"
            << "type=-1&tag_type_1=-1&tag_type_2=-1&tag_type_12=-1";
        QTest::newRow("a plain tag sends its id") << QStringList{"tag:1:1", "tag:2:1"} << "type=-1"
                                                  << "type=-1&tag_type_1=-1&tag_type_2=4&tag_type_12=3";
        // Category 1's params already hold tag_type_1=5. The chosen id-7 tag of that type is
        // therefore not appended, and only tag_type_2 and tag_type_12 follow as -1.
        QTest::newRow("a category fixes its tag type")
            << QStringList{"tag:0:1", "cat:1"} << "type=2&tag_type_1=5"
            << "type=2&tag_type_1=5&tag_type_2=-1&tag_type_12=-1";
        // Category 2 fixes only tag_type_12. The chosen tag_type_1=7 is still appended, then
        // tag_type_2, and the type-12 row is skipped.
        QTest::newRow("tag_type_12 does not fix tag_type_1")
            << QStringList{"tag:0:1", "cat:2"} << "type=2&tag_type_12=1"
            << "type=2&tag_type_12=1&tag_type_1=7&tag_type_2=-1";
        QTest::newRow("a category keeps the chosen tags")
            << QStringList{"tag:1:1", "cat:0"} << "type=1"
            << "type=1&tag_type_1=-1&tag_type_2=4&tag_type_12=-1";
        QTest::newRow("back to the all entry") << QStringList{"cat:1", "cat:-1"} << "type=-1"
                                               << "type=-1&tag_type_1=-1&tag_type_2=-1&tag_type_12=-1";
    }
    void queryText()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, category);
        QFETCH(QString, expected);
        LogCapture log;
        FilterPage *page = makePage();
        QVERIFY(waitForFirstPage(page));
        // Steps run back to back without waiting. Each one sends a new first-page request, and the
        // checks below read only the last.
        for (const QString &step : steps) {
            const QStringList parts = step.split(':');
            if (parts.first() == "tag")
                page->selectTag(parts.at(1).toInt(), parts.at(2).toInt());
            else
                page->selectCategory(parts.at(1).toInt());
        }
        QCOMPARE(page->params(), expected);
        // The request reaches the service asynchronously, so the last query is polled rather than
        // read at once.
        QTRY_COMPARE(lastChoice(), expected);
        const auto last = m_server->requestsTo(kListPath).constLast();
        QCOMPARE(last.query.queryItemValue("page"), QStringLiteral("1"));
        QCOMPARE(last.query.queryItemValue("limit"), QString::number(page->limit()));
        // The category's part is logged on its own, before the tag terms are added.
        QStringList logged;
        // Only lines starting with "type=" are the category part. The last of them must match the
        // category in effect after the final step.
        for (const QString &line : log.lines()) {
            if (line.startsWith(QStringLiteral("type=")))
                logged.append(line);
        }
        QVERIFY(!logged.isEmpty());
        QCOMPARE(logged.constLast(), category);
    }

    void exactKeys_data()
    {
        // fixesKey matches whole keys in the &-separated params. tag_type_1 does not match
        // tag_type_12 or the reverse, a key without "=" still counts, a key's name found as a
        // value does not, and empty params fix nothing.
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("same key") << "type=2&tag_type_1=5"
                                  << "tag_type_1" << true;
        QTest::newRow("longer key is another") << "type=2&tag_type_12=1"
                                               << "tag_type_1" << false;
        QTest::newRow("shorter key is another") << "type=2&tag_type_1=1"
                                                << "tag_type_12" << false;
        QTest::newRow("key without a value") << "type=2&tag_type_3"
                                             << "tag_type_3" << true;
        QTest::newRow("a value is not a key") << "type=tag_type_1"
                                              << "tag_type_1" << false;
        QTest::newRow("empty") << ""
                               << "tag_type_1" << false;
    }
    void exactKeys()
    {
        QFETCH(QString, params);
        QFETCH(QString, key);
        QFETCH(bool, fixed);
        QCOMPARE(FilterQuery::fixesKey(params, key), fixed);
    }

    void emptyRowAddsNothingAndDrawsNoStrip()
    {
        m_server->script(kOptionsPath, answer(envelope(options(true))));
        FilterPage *page = makePage();
        QVERIFY(waitForFirstPage(page));
        // Four selections, one for each row including the empty one, all at index 0.
        QCOMPARE(page->filterSelected(), (QList<int>{0, 0, 0, 0}));
        // The empty row adds no term: the query still carries the three tag types.
        QCOMPARE(lastChoice(), QStringLiteral("type=-1&tag_type_1=-1&tag_type_2=-1&tag_type_12=-1"));
        QVERIFY(page->tagButtons().at(1).isEmpty());
        page->selectTag(1, 0); // nothing to choose there
        QCOMPARE(page->filterSelected(), (QList<int>{0, 0, 0, 0}));
        // Row 2 is now the type-2 row, and its index 1 is the id-4 tag.
        page->selectTag(2, 1);
        QTRY_COMPARE(lastChoice(), QStringLiteral("type=-1&tag_type_1=-1&tag_type_2=4&tag_type_12=-1"));
    }

    // One row of 50,000 tags (8.5 MB of options): the window keeps answering while they
    // arrive and are drawn, and whenever the row is scrolled or a tag chosen; the row builds
    // the tags in and near sight only, and wherever it is scrolled to, every tag in sight
    // is there, drawn, the chosen one on its fill.
    void hugeTagRowKeepsTheWindowAnswering()
    {
        constexpr int kTags = 50000;
        QJsonObject many = options();
        QJsonArray rows = many.value("filter_data").toArray();
        QJsonArray row = rows.at(0).toArray();
        // The first row grows from its two tags to 50,000 plain ones. i starts at the row's size,
        // so the first added tag sits at index 2 with id 102.
        for (int i = row.size(); i < kTags; ++i)
            row.append(tag(100 + i, 1, QStringLiteral("ھەرىكەتلىك %1").arg(i), 0));
        rows.replace(0, row);
        many.insert("filter_data", rows);
        m_server->script(kOptionsPath, answer(envelope(many)));

        // Records how long the window stood still at most, which longestGapMs reports.
        // kFreezeBoundMs scales the allowance by kSlowdown, as the timeouts are scaled.
        TestSupport::Watchdog watchdog;
        FilterPage *page = makePage(QSize(1280, 500));
        // The options reply is large, so the wait for the first drawn tags allows a minute, also
        // scaled by kSlowdown.
        QVERIFY(QTest::qWaitFor([page] { return waitForTags(page); }, 60000 * TestSupport::kSlowdown));
        QVERIFY(waitForFirstPage(page));
        QVERIFY2(watchdog.longestGapMs() < kFreezeBoundMs,
                 qPrintable(QStringLiteral("the window stood still %1 ms").arg(watchdog.longestGapMs())));

        LazyColumn *strip = page->tagStrips().at(0);
        QCOMPARE(strip->count(), kTags);
        // count is every tag in the row, and builtCount is the widgets actually made. Fewer than
        // 200 built out of 50,000 shows that the strip builds lazily.
        QVERIFY2(strip->builtCount() < 200, qPrintable(QString::number(strip->builtCount())));
        // The row starts at its first tag, the chosen one, drawn on its fill.
        QVERIFY(TestSupport::itemsInSight(strip).contains(0));
        QVERIFY2(TestSupport::blanksInSight(strip).isEmpty(), qPrintable(TestSupport::blanksInSight(strip)));
        QVERIFY(tagDrawnChosen(page, 0, true));
        QVERIFY(tagDrawnChosen(page, 1, false));

        // Scrolled along, each step shows its tags; far along, a chosen tag is drawn so.
        QScrollBar *bar = qobject_cast<QScrollArea *>(strip->parentWidget()->parentWidget())->horizontalScrollBar();
        watchdog.restart();
        // Fractions of the bar's maximum, out of order, so that the last step scrolls back from
        // the end.
        for (const double along : {0.25, 0.5, 1.0, 0.75}) {
            bar->setValue(qRound(bar->maximum() * along));
            // One pass of the event loop lets the strip build the tags now in sight before
            // blanksInSight is checked.
            QCoreApplication::processEvents();
            QVERIFY2(TestSupport::blanksInSight(strip).isEmpty(),
                     qPrintable(QString::number(along) + ": " + TestSupport::blanksInSight(strip)));
        }
        // far ends as the last tag, in itemsInSight's order, that is wholly visible. After the
        // 0.75 step it should lie past the row's middle.
        qsizetype far = -1;
        for (const qsizetype t : TestSupport::itemsInSight(strip)) {
            if (visibleArea(strip->row(t)) == strip->row(t)->rect())
                far = t; // the last tag wholly in sight
        }
        QVERIFY(far > kTags / 2);
        // Choosing a tag reloads the list, so the page is waited on again before the fill is
        // checked.
        page->selectTag(0, int(far));
        QVERIFY(waitForFirstPage(page));
        QVERIFY(tagDrawnChosen(page, far, true));
        QVERIFY(tagDrawnChosen(page, far - 1, false));
        QVERIFY2(watchdog.longestGapMs() < kFreezeBoundMs,
                 qPrintable(QStringLiteral("the window stood still %1 ms").arg(watchdog.longestGapMs())));
        // Scrolling builds more tags, but the total must stay under 1,000 of the 50,000.
        QVERIFY2(strip->builtCount() < 1000, qPrintable(QString::number(strip->builtCount())));
    }

    void reselectingReloads_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<bool>("category");
        QTest::newRow("the current tag, clicked") << true << false;
        QTest::newRow("the current tag") << false << false;
        QTest::newRow("the current category, clicked") << true << true;
    }
    void reselectingReloads()
    {
        QFETCH(bool, byClick);
        QFETCH(bool, category);
        FilterPage *page = makePage();
        QVERIFY(waitForFirstPage(page));
        const int before = listRequests();
        const QString query = lastChoice();
        // listChanged fires when the list is cleared for the reload, before any reply.
        QSignalSpy cleared(page, &FilterPage::listChanged);
        // categoryButtons().at(0) is the all entry, already chosen when the page starts.
        if (category && byClick)
            QTest::mouseClick(page->categoryButtons().at(0), Qt::LeftButton); // the all entry, already chosen
        else if (byClick)
            QTest::mouseClick(page->tagButtons().at(0).at(0), Qt::LeftButton);
        else
            page->selectTag(0, 0);
        // Choosing the current tag or category again still clears the list at once, shows the
        // spinner and goes back to page 1.
        QVERIFY(!cleared.isEmpty());
        QVERIFY(!page->list().has_value()); // the spinner stands in for the grid
        QVERIFY(page->listSpinner()->isVisibleTo(page));
        QCOMPARE(page->page(), 1);
        // Exactly one more request is sent, with the same query as before.
        QTRY_COMPARE(listRequests(), before + 1);
        QCOMPARE(lastChoice(), query);
        QVERIFY(waitForFirstPage(page));
        QCOMPARE(ids(page->list()), idRange(100, 10));
    }

    void emptyFirstPageShowsTheEndText()
    {
        // Every list request gets an empty page 1.
        m_server->script(kListPath, answer(listPage({}, 1)));
        LogCapture log;
        FilterPage *page = makePage();
        QVERIFY(waitForFirstPage(page));
        QVERIFY(page->list()->isEmpty());
        QVERIFY(!page->hasMore());
        QVERIFY(!page->loading());
        // An empty first page ends the list: no paging, no cells, and the end text in place of the
        // loading row. The end line is logged with page 1.
        QCOMPARE(page->grid()->count(), 0);
        QVERIFY(page->endText()->isVisibleTo(page));
        QVERIFY(!page->loadingRow()->isVisibleTo(page));
        QVERIFY(log.contains(QStringLiteral("FilterList 所有数据读取完毕! 1!")));
    }

    void currentPageDecidesReplaceOrAppend_data()
    {
        // reported is the current_page in the reply to the request for page 2, and count is how
        // many titles it carries. The page follows the reported number: 1 replaces the list,
        // anything else appends.
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("page");
        QTest::newRow("page 2 appends") << 2 << 3 << (idRange(100, 10) + idRange(500, 3)) << true << 2;
        // Page 2 is asked for, but the reply says page 1 with ids 500 to 509. The list becomes
        // just those ten and page() falls back to 1.
        QTest::newRow("reported page 1 replaces") << 1 << 10 << idRange(500, 10) << true << 1;
        QTest::newRow("reported page 3 appends")
            << 3 << 3 << (idRange(100, 10) + idRange(500, 3)) << true << 3;
        QTest::newRow("an empty later page ends") << 2 << 0 << idRange(100, 10) << false << 2;
        // An empty reply reporting page 5 ends the list, and page() takes the 5. The end line is
        // logged with 5.
        QTest::newRow("an empty page takes its reported number") << 5 << 0 << idRange(100, 10) << false << 5;
    }
    void currentPageDecidesReplaceOrAppend()
    {
        QFETCH(int, reported);
        QFETCH(int, count);
        QFETCH(QList<qint64>, expected);
        QFETCH(bool, hasMore);
        QFETCH(int, page);
        m_server->script(kListPath, [reported, count](const DevServer::Request &r) {
            const int asked = r.query.queryItemValue("page").toInt();
            if (asked == 1)
                return answer(listPage(titles(100, 10), 1));
            return answer(listPage(titles(500, count), reported));
        });
        FilterPage *filter = makePage();
        QVERIFY(waitForFirstPage(filter));
        QCOMPARE(filter->page(), 1);
        // Capture starts after the first page, so only the line from loadMore's reply is looked
        // for.
        LogCapture log;
        // loadMore raises page() to 2 as soon as it sends, before any reply.
        filter->loadMore();
        QVERIFY(filter->loading());
        QCOMPARE(filter->page(), 2);
        QTRY_VERIFY(!filter->loading());
        // The request always asks for page 2; only the reply's current_page differs between rows.
        QCOMPARE(requestedPage(1), 2);
        QCOMPARE(ids(filter->list()), expected);
        QCOMPARE(filter->grid()->count(), expected.size());
        QCOMPARE(filter->hasMore(), hasMore);
        QCOMPARE(filter->page(), page);
        QCOMPARE(filter->endText()->isVisibleTo(filter), !hasMore);
        QCOMPARE(log.contains(QStringLiteral("FilterList 所有数据读取完毕! %1!").arg(page)), !hasMore);
    }

    void pagingAsTheEndComesIntoView_data()
    {
        // At 1280x500, ten titles fill two lines and the loading row starts out of sight. At a
        // height of 1400, three titles a page leave the end in view until page 3 comes back empty.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<bool>("scroll");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("titles");
        QTest::newRow("the end out of sight: one page")
            << QSize(1280, 500) << 10 << false << QList<int>{1} << 10;
        QTest::newRow("scrolled to the end: the next page")
            << QSize(1280, 500) << 10 << true << QList<int>{1, 2} << 20;
        QTest::newRow("short pages fill a tall page to the end")
            << QSize(1280, 1400) << 3 << false << QList<int>{1, 2, 3} << 6;
    }
    void pagingAsTheEndComesIntoView()
    {
        QFETCH(QSize, size);
        QFETCH(int, perPage);
        QFETCH(bool, scroll);
        QFETCH(QList<int>, pages);
        QFETCH(int, titles);
        m_server->script(kListPath, [perPage](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            // ::titles reaches the namespace function, which the local int titles would otherwise
            // hide. Pages 1 and 2 carry perPage titles from id 100 * page; page 3 onward is empty.
            return answer(listPage(page <= 2 ? ::titles(100 * page, perPage) : QJsonArray{}, page));
        });
        FilterPage *page = makePage(size);
        QVERIFY(waitForFirstPage(page));
        if (scroll) {
            // A short wait first shows that the out-of-sight loading row asks for nothing.
            QTest::qWait(50);
            QCOMPARE(listRequests(), 1);
            QScrollBar *bar = page->contentScroll()->verticalScrollBar();
            // The bar has a range only once the grid is laid out.
            QTRY_VERIFY(bar->maximum() > 0);
            bar->setValue(bar->maximum());
        }
        QTRY_COMPARE(listRequests(), pages.size());
        QTRY_VERIFY(!page->loading());
        // Waits past the last reply, so that any request following it would be counted in the
        // checks below.
        QTest::qWait(100); // nothing more follows
        QList<int> asked;
        for (int i = 0; i < listRequests(); ++i)
            asked.append(requestedPage(i));
        QCOMPARE(asked, pages);
        QCOMPARE(page->list()->size(), titles);
        // Only the tall row reaches the empty page 3, so it alone ends the list and shows the end
        // text.
        QCOMPARE(page->hasMore(), pages.size() < 3);
        QCOMPARE(page->endText()->isVisibleTo(page), pages.size() == 3);
    }

    // A new choice pages as the first did: its footer is drawn under the new posters, and
    // its next page comes once the end is scrolled into view, not before.
    void pagingAfterAChoice()
    {
        m_server->script(kListPath, [](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            // The comedy choice gets ids from 7100 on page 1 and from 7200 on page 2. Other
            // choices start from 200 on page 2. Page 3 onward is empty.
            const qint64 base = r.rawQuery.contains("tag_type_1=7") ? 7000 : 100;
            return answer(listPage(page <= 2 ? titles(base + 100 * page, 10) : QJsonArray{}, page));
        });
        FilterPage *page = makePage(QSize(1280, 500));
        QVERIFY(waitForFirstPage(page));
        page->selectTag(0, 1);
        QVERIFY(waitForFirstPage(page));
        // After the wait only the two first-page requests exist, because the new choice's footer
        // is still out of sight.
        QTest::qWait(100);
        QCOMPARE(listRequests(), 2);
        QVERIFY(page->loadingRow()->isVisibleTo(page));
        // The footer is laid out at or below the grid's bottom edge.
        QVERIFY(inWindow(page->loadingRow()).top() >= inWindow(page->grid()).bottom());
        QScrollBar *bar = page->contentScroll()->verticalScrollBar();
        // The bar is set to its maximum on every try, since the maximum can grow while the new
        // grid settles, until the third request appears.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                bar->setValue(bar->maximum());
                return listRequests() == 3;
            }(),
            10000);
        QCOMPARE(requestedPage(2), 2);
        QVERIFY(lastChoice().contains("tag_type_1=7"));
        // 20 titles: the choice's first page of ten plus its second.
        QTRY_COMPARE(page->list()->size(), 20);
    }

    void loadMoreWaitsForTheRequestUnderWay()
    {
        m_server->script(kListPath, [](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            // Page 2 answers 200 ms late and every other page answers at once, so the second
            // loadMore below falls while page 2 is still travelling.
            return answer(listPage(titles(100 * page, 10), page), page == 2 ? 200 : 0);
        });
        FilterPage *page = makePage();
        QVERIFY(waitForFirstPage(page));
        page->loadMore();
        page->loadMore(); // the loading row seen twice while page 2 travels
        QTRY_VERIFY(!page->loading());
        // The second call sent nothing: only pages 1 and 2 were asked for, and the list holds 20.
        QCOMPARE(listRequests(), 2);
        QCOMPARE(page->list()->size(), 20);
    }

    void failedReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The list request fails in six ways: an HTTP error, an envelope code of 0, data that is
        // not an object, no list, a title without its poster, and a page without its data array.
        QTest::newRow("server error") << QByteArray("{}") << 500;
        QTest::newRow("code 0") << envelope(QJsonObject{}, 0) << 200;
        QTest::newRow("data not an object") << envelope(QJsonArray{}) << 200;
        QTest::newRow("no list") << envelope(QJsonObject{{"items", QJsonArray{}}}) << 200;
        QJsonObject noPoster = title(1);
        // A title whose v_pos is null fails the whole page, even next to a good title.
        noPoster.insert("v_pos", QJsonValue());
        QTest::newRow("a title without its poster") << listPage(QJsonArray{title(2), noPoster}, 1) << 200;
        QTest::newRow("a page without its data")
            << envelope(QJsonObject{
                   {"list",
                    QJsonObject{{"total", 0}, {"last_page", 1}, {"current_page", 1}, {"per_page", 20}}}})
            << 200;
    }
    void failedReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // The first page fails: the spinner stays, nothing else changes.
        m_server->script(kListPath, DevServer::Answer{status, body, "application/json", 0});
        FilterPage *page = makePage();
        QTRY_VERIFY(listRequests() == 1 && !page->loading());
        QVERIFY(!page->list().has_value());
        QVERIFY(page->listSpinner()->isVisibleTo(page));
        // hasMore stays true after a failed first page.
        QVERIFY(page->hasMore());

        // A later page fails: the list stays, and the next try asks for the same page again.
        m_server->script(kListPath, [status, body](const DevServer::Request &r) {
            const int asked = r.query.queryItemValue("page").toInt();
            if (asked == 1)
                return answer(listPage(titles(100, 10), 1));
            return DevServer::Answer{status, body, "application/json", 0};
        });
        // Reselecting the first tag reloads page 1, which now succeeds.
        page->selectTag(0, 0);
        QVERIFY(waitForFirstPage(page));
        page->loadMore();
        QTRY_VERIFY(!page->loading());
        QCOMPARE(ids(page->list()), idRange(100, 10));
        QVERIFY(page->hasMore());
        // After the failed page 2, page() stays at 1 and the list keeps its ten. The next loadMore
        // therefore asks for page 2 again, as the last two requests show.
        QCOMPARE(page->page(), 1);
        page->loadMore();
        QTRY_VERIFY(!page->loading());
        const int n = listRequests();
        QCOMPARE(requestedPage(n - 2), 2);
        QCOMPARE(requestedPage(n - 1), 2);
    }

    void failedOptionsKeepTheSpinner()
    {
        // left_cats is a string, not an array, so the options reply fails to read.
        m_server->script(kOptionsPath, answer(envelope(QJsonObject{{"left_cats", "none"}})));
        FilterPage *page = makePage();
        QTRY_COMPARE(m_server->requestsTo(kOptionsPath).size(), 1);
        QTRY_VERIFY(!page->loading());
        QTest::qWait(50);
        QVERIFY(!page->filterData().has_value());
        QVERIFY(page->categoryButtons().isEmpty());
        // Without options the page builds no categories and never asks for a list.
        QCOMPARE(listRequests(), 0);
    }

    void onlyTheLatestChoiceFillsTheGrid_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("two quick tag choices") << "tags";
        QTest::newRow("a later page arriving after a reload") << "page";
    }
    void onlyTheLatestChoiceFillsTheGrid()
    {
        QFETCH(QString, scenario);
        // Titles by choice: a comedy choice answers slowly; page 2 answers slowly.
        m_server->script(kListPath, [](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            if (r.rawQuery.contains("tag_type_1=7"))
                return answer(listPage(titles(700, 10), 1), 300);
            if (page == 2)
                return answer(listPage(titles(200, 10), 2), 300);
            if (r.rawQuery.startsWith("type=1&"))
                return answer(listPage(titles(900, 10), 1));
            return answer(listPage(page == 1 ? titles(100, 10) : QJsonArray{}, page));
        });
        FilterPage *page = makePage();
        QVERIFY(waitForFirstPage(page));
        if (scenario == "tags") {
            // The slow choice is sent first and overtaken by the quick one. The slow reply arrives
            // later and must be dropped.
            page->selectTag(0, 1); // slow
            page->selectTag(0, 0); // quick: the one that counts
            QTRY_VERIFY(page->list().has_value());
            QCOMPARE(ids(page->list()), idRange(100, 10));
        } else {
            // Page 2 of the first choice is under way when category 0 starts a new first page.
            page->loadMore();        // page 2 of the first choice, slow
            page->selectCategory(0); // a new first page, quick
            QTRY_VERIFY(page->list().has_value());
            QCOMPARE(ids(page->list()), idRange(900, 10));
        }
        const QList<qint64> shown = ids(page->list());
        // 500 ms outlasts the 300 ms delay, so the stale reply has arrived by the checks below.
        QTest::qWait(500); // the slow reply arrives meanwhile
        QCOMPARE(ids(page->list()), shown);
        QCOMPARE(page->grid()->count(), shown.size());
        QVERIFY(!page->loading());
        // The late page 2 neither appended to the list nor advanced the page count.
        QCOMPARE(page->page(), 1);
    }

    void gridSizes_data()
    {
        QTest::addColumn<double>("window");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("limit");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<int>("itemW");
        QTest::addColumn<double>("itemH");
        // In both rows limit is four times columns (36 = 4 x 9, 12 = 4 x 3). Spacing is 26 - 3840
        // / window: 24 at 1920, about 22.17 at 1002. itemH is about 1.512 x itemW: 148 gives
        // 223.75 and 188 gives 284.22.
        QTest::newRow("1920") << 1920.0 << 9 << 36 << 24.0 << 148 << 223.74788;
        QTest::newRow("1002") << 1002.0 << 3 << 12 << 26 - 3840 / 1002.0 << 188 << 284.22028;
    }
    void gridSizes()
    {
        QFETCH(double, window);
        QFETCH(int, columns);
        QFETCH(int, limit);
        QFETCH(double, spacing);
        QFETCH(int, itemW);
        QFETCH(double, itemH);
        // compute takes the page's width, the window less 72, then the left column's width, then
        // the window width. resizesAreThrottled checks the pane width this yields.
        const FilterGridMetrics m = FilterGridMetrics::compute(window - 72, FilterPage::kLeftW, window);
        QCOMPARE(m.columns, columns);
        QCOMPARE(m.limit, limit);
        QVERIFY(qFuzzyCompare(m.spacing, spacing));
        QCOMPARE(m.itemW, itemW);
        QVERIFY(qAbs(m.itemH - itemH) < 1e-6);

        // The page sizes itself before it asks for the first page.
        LogCapture log;
        FilterPage *page = makePage(QSize(int(window), 642));
        QVERIFY(waitForFirstPage(page));
        QCOMPARE(page->itemW(), itemW);
        QCOMPARE(page->limit(), limit);
        QCOMPARE(m_server->requestsTo(kListPath).first().query.queryItemValue("limit"),
                 QString::number(limit));
        // One recalculation before the first request, not one for each layout pass.
        QCOMPARE(log.lines().count(QStringLiteral("recalcItemSize !!!")), 1);
        // Posters are asked for at their width, rounded up by the image host.
        QTRY_VERIFY(page->grid()->cell(0));
        // Both item widths, 148 and 188, ask the image host for ?w=256.
        QVERIFY(page->grid()->cell(0)->poster()->url().endsWith(QStringLiteral("?w=256")));
        QCOMPARE(page->grid()->cellRect(0).size(), QSize(itemW, page->grid()->cellHeight()));
        // Left to right: the first title on the left.
        QVERIFY(page->grid()->cellRect(0).x() < page->grid()->cellRect(1).x());
    }

    void narrowPanes_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("itemW");
        // Below one column's width the grid still has one column and a limit of 4. At x = 200 the
        // item width is 0.
        QTest::newRow("narrower than a column") << 400.0 << 80;
        QTest::newRow("no pane at all") << 200.0 << 0;
    }
    void narrowPanes()
    {
        QFETCH(double, x);
        QFETCH(int, itemW);
        const FilterGridMetrics m = FilterGridMetrics::compute(x, FilterPage::kLeftW, 1002);
        QCOMPARE(m.columns, 1);
        QCOMPARE(m.limit, 4);
        QCOMPARE(m.itemW, itemW);
        // A page that narrow still loads and draws its list.
        FilterPage *page = makePage(QSize(int(x) + 72, 600));
        QVERIFY(waitForFirstPage(page));
        QCOMPARE(page->limit(), 4);
        // All ten titles of page 1 are cells, even in one column.
        QCOMPARE(page->grid()->count(), 10);
        // Paints the page once, so that a draw at this width runs as part of the test.
        page->grab();
    }

    void resizesAreThrottled()
    {
        FilterPage *page = makePage(QSize(1920, 800));
        QVERIFY(waitForFirstPage(page));
        ResizeThrottle *throttle = page->resizeThrottle();
        QCOMPARE(throttle->interval(), FilterPage::kThrottleMs);
        LogCapture log;
        QSignalSpy recalcs(page, &FilterPage::itemSizeChanged);
        // Three resizes within one throttle interval: none is handled yet, and the page keeps the
        // 1920 limit of 36.
        page->resize(1500, 800);
        page->resize(1700, 800);
        page->resize(1002, 800);
        QVERIFY(throttle->isPending());
        QVERIFY(recalcs.isEmpty());
        QCOMPARE(page->limit(), 36); // unchanged until the handler runs
        // flush runs the pending handler now, once, for the last size only.
        throttle->flush();
        QCOMPARE(recalcs.size(), 1);
        QCOMPARE(log.lines().count(QStringLiteral("recalcItemSize !!!")), 1);
        // 1002 - 72 - 260 - 60 = 610, from the last of the three sizes, not the first two.
        QCOMPARE(page->metrics().paneWidth, 1002 - 72 - 260 - 60); // the last size
        QCOMPARE(page->limit(), 12);
        QVERIFY(!throttle->isPending());
        // The list is not reloaded; the new limit applies to the next request.
        const int before = listRequests();
        QCOMPARE(ids(page->list()), idRange(100, 10));
        // The next page goes out with the new limit of 12, while the list already shown keeps its
        // ten.
        page->loadMore();
        QTRY_COMPARE(listRequests(), before + 1);
        QCOMPARE(m_server->requestsTo(kListPath).constLast().query.queryItemValue("limit"),
                 QStringLiteral("12"));

        // A change after that opens a new window, handled when its time comes.
        page->resize(1920, 800);
        QVERIFY(throttle->isPending());
        QTRY_COMPARE(recalcs.size(), 2);
        QCOMPARE(page->limit(), 36);
    }

    void openingATitle_data()
    {
        QTest::addColumn<bool>("withCaller");
        // The page treats only an is_toplam of 1 as a collection. The last row has no caller and
        // opens its own overlay.
        QTest::addColumn<int>("isToplam");
        QTest::newRow("to the caller") << true << 0;
        QTest::newRow("a collection, to the caller") << true << 1;
        QTest::newRow("toplam 2 is no collection") << true << 2;
        QTest::newRow("own overlay") << false << 1;
    }
    void openingATitle()
    {
        QFETCH(bool, withCaller);
        QFETCH(int, isToplam);
        m_server->script(kListPath, [isToplam](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            QJsonArray data = titles(100, 10);
            // The first cell is title 42, carrying the row's is_toplam.
            data.replace(0, title(42, isToplam));
            return answer(listPage(page == 1 ? data : QJsonArray{}, page));
        });
        FilterPage *page = makePage(QSize(1280, 500), withCaller);
        QVERIFY(waitForFirstPage(page));
        QTRY_VERIFY(page->grid()->cellButton(0));
        QTest::mouseClick(page->grid()->cellButton(0), Qt::LeftButton);
        // With a caller, the page hands the title over as PlayerData for set 1 from second 0, with
        // search allowed. It opens nothing itself.
        if (withCaller) {
            QCOMPARE(m_opened.size(), 1);
            const PlayerData &data = m_opened.first();
            QCOMPARE(data.movie_id, 42);
            QCOMPARE(data.set_index, 1);
            QCOMPARE(data.cur_sec, 0);
            QVERIFY(data.title.isEmpty());
            QCOMPARE(data.type, 1);
            QCOMPARE(data.is_toplam, isToplam == 1);
            QVERIFY(data.can_search);
            QVERIFY(data.set_list.isEmpty());
            QCOMPARE(data.duration, 0);
            QVERIFY(!page->detailData().has_value());
            QVERIFY(!page->showDetail());
            QVERIFY(!page->detailPage());
            return;
        }
        // Without a caller, the page shows its own detail overlay over the whole page.
        QVERIFY(page->showDetail());
        QCOMPARE(page->detailData()->movie_id, 42);
        QVERIFY(page->detailData()->is_toplam);
        QPointer<PendingPage> detail = qobject_cast<PendingPage *>(page->detailPage());
        QVERIFY(detail);
        QTRY_COMPARE(detail->geometry(), page->rect()); // over the whole page, insets included
        // The detail page closes itself; the grid beneath keeps its state.
        auto *close = detail->findChild<QAbstractButton *>();
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!page->showDetail());
        QTRY_VERIFY(!detail); // slid out and gone
        // Closing leaves the grid as it was: title 42 first, and no second list request.
        QCOMPARE(ids(page->list()).first(), 42);
        QCOMPARE(listRequests(), 1);
    }

    void closeButton()
    {
        FilterPage *page = makePage(QSize(1280, 500), false, true);
        QVERIFY(page->closeButton());
        QTest::mouseClick(page->closeButton(), Qt::LeftButton);
        QVERIFY(!m_show);
        m_show = true;
        page = makePage(QSize(1280, 500), false, false);
        QVERIFY(!page->closeButton());
    }

    void theHomeScreenShowsIt()
    {
        installPages();
        TestSupport::HomeScreen screen(QSize(1280, 800));
        QVERIFY(screen.show());
        HomeView &home = screen.home;
        TabChildView *tabs = home.tabChildView();
        // The last category, with id -1, is the All tab, whose feed is a filter page.
        QTRY_VERIFY_WITH_TIMEOUT(!tabs->cats().isEmpty() && tabs->cats().constLast().id == -1, 10000);

        // The All tab: inline, no close button, titles go to the home screen's detail page.
        tabs->tapTab(int(tabs->cats().size() - 1));
        auto *inline_ = qobject_cast<FilterPage *>(tabs->filterPage());
        QVERIFY(inline_);
        QVERIFY(!inline_->closeButton());
        QVERIFY(waitForFirstPage(inline_));
        // Inline, without a caller of its own, the page passes the title up to the home screen's
        // detail.
        inline_->openTitle(inline_->list()->first());
        QVERIFY(!inline_->showDetail());
        QVERIFY(home.showDetail());
        QCOMPARE(home.detailData()->movie_id, 100);
        home.setShowDetail(false);

        // The router's filter layer: a close button that clears the request.
        home.showRankParam()->request(QStringLiteral("filter"));
        auto *layered = qobject_cast<FilterPage *>(home.overlay()->page(0));
        QVERIFY(layered);
        QVERIFY(layered->closeButton());
        QVERIFY(waitForFirstPage(layered));
        layered->openTitle(layered->list()->first());
        // This page shows the detail in its own overlay, while the home screen's detail stays
        // hidden.
        QVERIFY(layered->showDetail()); // its own overlay
        QVERIFY(!home.showDetail());
        QTest::mouseClick(layered->closeButton(), Qt::LeftButton);
        // Its close button clears the router's show flag.
        QVERIFY(!home.showRankParam()->show());
        // The overlay and filter page factories are global, so they are cleared for the tests that
        // follow.
        PageOverlay::clearFactories();
        TabChildView::setFilterPageFactory({});
    }

    void screenshotInTheAllTab_data() { addWindowSizes(); }
    void screenshotInTheAllTab()
    {
        QFETCH(QSize, window);
        Application app;
        QVERIFY(prepareDemo(app, window));
        HomeView home(&app);
        QVERIFY(showHome(home, window));
        TabChildView *tabs = home.tabChildView();
        // Tapped as a person would, on the last tab button, the All tab.
        QTest::mouseClick(tabs->tabButton(int(tabs->cats().size() - 1)), Qt::LeftButton);
        auto *page = qobject_cast<FilterPage *>(tabs->filterPage());
        QVERIFY(page);
        QVERIFY(waitForFirstPage(page));
        QVERIFY(!page->list()->isEmpty());
        page->selectTag(0, 0); // shows the chosen marks; same titles
        QVERIFY(waitForFirstPage(page));

        // Posters in sight have arrived; the wait below lets their fade-in finish before the shot.
        QTRY_VERIFY_WITH_TIMEOUT(postersInSightArrived(&home), 15000);
        QTest::qWait(MyImageView::kFadeMs + 100);
        // saveShot returns the shot, and a null image counts as a failure.
        QVERIFY(!saveShot(&home, QStringLiteral("filterpage-alltab"), window).isNull());
        PageOverlay::clearFactories();
        TabChildView::setFilterPageFactory({});
    }

    // The shortcut tile's request: the router slides the page in from the bottom, and its
    // first titles show without a scroll, laid out left to right like the window.
    void overlayFillsItsGridWithoutAScroll_data() { addWindowSizes(); }
    void overlayFillsItsGridWithoutAScroll()
    {
        QFETCH(QSize, window);
        Application app;
        QVERIFY(prepareDemo(app, window));
        HomeView home(&app);
        QVERIFY(showHome(home, window));

        home.showRankParam()->request(QStringLiteral("filter"));
        auto *page = qobject_cast<FilterPage *>(home.overlay()->page(0));
        QVERIFY(page);
        // The request starts a slide, driven by a QPropertyAnimation owned by the page.
        QVERIFY(Transitions::isAnimating(page));
        // Hold the slide while the page is still below the window's edge, so its titles
        // arrive there, as they do on a quick service; then let it come up.
        auto *slide = page->findChild<QPropertyAnimation *>();
        QVERIFY(slide);
        // Paused while the page is still low, so its first titles arrive and lay out there.
        slide->pause();
        QVERIFY(waitForFirstPage(page));
        QVERIFY(!page->list()->isEmpty());
        QTest::qWait(50); // the page lays out its grid where it stands
        // The page stands in the lower half of the window when the grid is laid out.
        QVERIFY(page->y() >= window.height() / 2);
        slide->resume();
        QTRY_VERIFY(!Transitions::isAnimating(page));
        // Once the slide ends, the page covers the whole home screen.
        QCOMPARE(page->geometry(), home.rect());

        // Cells on screen, inside the grid's viewport, and nobody scrolled.
        QScrollArea *scroll = page->contentScroll();
        FilterGrid *grid = page->grid();
        QTRY_VERIFY(grid->cell(0) && grid->cell(1));
        // The first cells are in view at scroll position 0.
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        const QRect viewport = inWindow(scroll->viewport());
        const QRect first = inWindow(grid->cellButton(0));
        QVERIFY2(viewport.contains(first), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(first.x())
                                                          .arg(first.y())
                                                          .arg(first.width())
                                                          .arg(first.height())));

        // The poster arrives and the window draws it.
        QTRY_VERIFY_WITH_TIMEOUT(postersInSightArrived(&home), 15000);
        QTest::qWait(MyImageView::kFadeMs + 100);
        MyImageView *poster = grid->cell(0)->poster();
        QVERIFY(poster->isOnScreen() && poster->hasImage());
        const QImage shot = saveShot(&home, QStringLiteral("filterpage-overlay"), window);
        const QPoint centre = poster->rect().center();
        const QColor drawn = shot.pixelColor(poster->mapTo(&home, centre));
        const QColor own = poster->grab().toImage().pixelColor(centre);
        // A summed channel distance under 24 counts as the same colour.
        auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24;
        };
        QVERIFY2(near(drawn, own), qPrintable(drawn.name() + QLatin1Char(' ') + own.name()));
        // The pixel near the bottom-left corner is the page's ground, which the poster's centre
        // must differ from.
        QVERIFY(!near(drawn, shot.pixelColor(2, window.height() - 2))); // not the page's ground

        // Left to right: the category column at the left, the first tag of each row and the
        // first title at the left of the ones that follow.
        QVERIFY(!page->categoryButtons().isEmpty());
        // The category column lies wholly left of the grid's viewport, within the window's left
        // quarter.
        QVERIFY(inWindow(page->categoryButtons().first()).right() < viewport.left());
        QVERIFY(inWindow(page->categoryButtons().first()).left() < window.width() / 4);
        for (const QList<FilterTagButton *> &row : page->tagButtons()) {
            if (row.size() > 1)
                QVERIFY(inWindow(row.at(0)).right() < inWindow(row.at(1)).left());
        }
        QVERIFY(first.right() < inWindow(grid->cellButton(1)).left());
        // The first two cells share a line, the first on the left.
        QCOMPARE(first.top(), inWindow(grid->cellButton(1)).top());

        QTest::mouseClick(page->closeButton(), Qt::LeftButton);
        QVERIFY(!home.showRankParam()->show());
        PageOverlay::clearFactories();
        TabChildView::setFilterPageFactory({});
    }
};

// QTEST_MAIN supplies main() and creates a QApplication, which these widget tests need.
QTEST_MAIN(TestFilterPage)
#include "tst_filterpage.moc"
