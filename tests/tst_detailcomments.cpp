// The detail page's comments list against the fake service: the paging rule (comments,
// then bullet comments), its log lines, replies dropped after a switch, the rows as drawn
// and the lazy building of a long list.
#include "CommentsCatalogue.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "detail/CommentListBody.h"
#include "detail/CommentRow.h"
#include "detail/CommentsView.h"
#include "models/JsonReader.h"
#include "models/PageModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "pages/ListPaging.h"
#include "support/TestSupport.h"
#include "widgets/Fonts.h"
#include "widgets/MyImageView.h"
#include "widgets/OnScreenTracker.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <limits>
#include <memory>

namespace {

// The one endpoint every test scripts and inspects; requests() only lists the requests made to
// this path.
const QString kPath = QStringLiteral("/tvapi/MovieController/getCommentsV2");

// Builds one comment object in the shape the client decodes. The uid and avatar cycle over 50
// values by id % 50; for example, id 101 gives uid 880101 and "/cdn/avatar/880101.png", which
// rowsAsDrawn checks. The time field is a decimal string of now minus age seconds. The default
// QJsonValue() is null, not undefined, so by default "childs" is present with a null value.
QJsonObject comment(qint64 id, const QString &content = QStringLiteral("ياخشى فىلىم ئىكەن"),
                    const QJsonValue &childs = QJsonValue(), bool like = false, qint64 zan = 3,
                    qint64 age = 7200)
{
    QJsonObject out{{"id", id},
                    {"mid", 1001},
                    {"uid", 880100 + id % 50},
                    {"name", QStringLiteral("ئابدۇۋەلى %1").arg(id)},
                    {"time", QString::number(QDateTime::currentSecsSinceEpoch() - age)},
                    {"is_like", like},
                    {"type", "comment"},
                    {"is_vip", 0},
                    {"avatar", QStringLiteral("/cdn/avatar/%1.png").arg(880100 + id % 50)},
                    {"zan", zan},
                    {"status", 1},
                    {"content", content}};
    // Only an undefined value leaves the key out; null, an empty array or a filled array are all
    // written as given.
    if (!childs.isUndefined())
        out.insert("childs", childs);
    return out;
}

// Ids run consecutively from firstId, so a page's items can be told apart from another page's by
// their range.
QJsonArray comments(qint64 firstId, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(comment(firstId + i));
    return out;
}

// The code defaults to the integer 1. Tests pass 0, or the string "1", to build the fault cases
// the view must survive.
QByteArray envelope(const QJsonValue &data, const QJsonValue &code = 1)
{
    return QJsonDocument(QJsonObject{{"code", code}, {"msg", "ok"}, {"data", data}, {"isJiami", 0}}).toJson();
}

// A paginated body. total and per_page are fixed, so only current_page, last_page and the data
// vary between answers, and those are what the paging rule reads.
QJsonObject page(const QJsonValue &data, qint64 currentPage, qint64 lastPage)
{
    return QJsonObject{{"total", 100},
                       {"last_page", lastPage},
                       {"current_page", currentPage},
                       {"per_page", 20},
                       {"data", data}};
}

// Every answer is HTTP 200; delayMs lets a test hold a reply back so that a later request can
// overtake it.
DevServer::Answer answer(const QByteArray &body, int delayMs = 0)
{
    return DevServer::Answer{200, body, "application/json; charset=utf-8", delayMs};
}

// Gives the key "type:page", such as "comment:2". The same form is used to match script rules and
// to record requests, so the expected lists in the tests read the same as the scripts.
QString kindAndPage(const DevServer::Request &r)
{
    return r.query.queryItemValue("type") + ':' + r.query.queryItemValue("page");
}

// Answers from a small script: "comment:1=7" gives 7 items on comments page 1 (numbered
// as asked, last page 1); "=7@3/5" numbers it 3 with last page 5; "comment:*=..." holds
// for every page of that kind; "=code0", "=codetext", "=datanull" and "=datalist" give
// those faults. Anything not in the script is an empty page numbered as asked.
DevServer::Handler scripted(const QStringList &script)
{
    // Each line splits at its first '='. For example, "comment:1=7@3/5" gives the key "comment:1"
    // and the rule "7@3/5". A repeated key keeps its last rule, since QHash::insert replaces.
    QHash<QString, QString> rules;
    for (const QString &line : script)
        rules.insert(line.section('=', 0, 0), line.section('=', 1));
    // The rules are captured by value, so the handler does not depend on the script list outliving
    // it.
    return [rules](const DevServer::Request &r) {
        const QString key = kindAndPage(r);
        const int asked = r.query.queryItemValue("page").toInt();
        // Bullet comments are numbered from 5000 and comments from 1000, plus 100 per page asked.
        // Comments page 1 gets ids 1100 and up, and bullet page 2 gets 5200 and up, so the ranges
        // never overlap while a page holds fewer than 100 items.
        const qint64 firstId = (r.query.queryItemValue("type") == "danmu" ? 5000 : 1000) + asked * 100;
        // An exact "kind:page" rule wins; otherwise the kind's "*" rule applies; otherwise the
        // rule is empty and an empty page follows.
        QString rule = rules.value(key, rules.value(key.section(':', 0, 0) + ":*"));
        if (rule == "code0")
            return answer(envelope(page(comments(firstId, 3), asked, 1), 0));
        if (rule == "codetext")
            return answer(envelope(page(comments(firstId, 3), asked, 1), "1"));
        if (rule == "datanull")
            return answer(envelope(page(QJsonValue::Null, asked, 1)));
        // Here data is a bare array rather than a page object, which the view is expected to
        // ignore without logging.
        if (rule == "datalist")
            return answer(envelope(comments(firstId, 3)));
        // These are the defaults for an empty rule: no items, numbered as asked, and last page 1.
        int count = 0;
        qint64 current = asked;
        qint64 last = 1;
        if (!rule.isEmpty()) {
            // "7@3/5" gives 7 items, current page 3 and last page 5. A plain "7" keeps the asked
            // number and a last page of 1.
            count = rule.section('@', 0, 0).toInt();
            if (rule.contains('@')) {
                // section('@', 1) yields "3/5", whose first '/' field is 3; the rule's part after
                // '/' is the last page, 5.
                current = rule.section('@', 1).section('/', 0, 0).toInt();
                last = rule.section('/', 1).toInt();
            }
        }
        return answer(envelope(page(comments(firstId, count), current, last)));
    };
}

// A window of the page's colour holding the list, for looking at it.
struct Host
{
    // The view is created as a child of this window, so it is destroyed with the Host at the end
    // of each test.
    QWidget window;
    CommentsView *view = nullptr;

    explicit Host(QSize size)
    {
        // Fills the background with a dark colour so that saved grabs show the rows over a known
        // background.
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(0x14, 0x15, 0x1a));
        window.setPalette(palette);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new CommentsView(&window);
        layout->addWidget(view);
        window.resize(size);
    }
};

// Writes a PNG into the test output directory. It returns false if the file could not be written,
// and callers QVERIFY that.
bool save(QWidget &widget, const QString &name)
{
    return widget.grab().save(QDir(TestSupport::outputDir()).filePath(name));
}

} // namespace

class TestDetailComments : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;

    // Lists the requests to kPath, in arrival order, as "kind:page" strings that can be compared
    // against the data rows.
    QStringList requests() const
    {
        QStringList out;
        for (const DevServer::Request &r : m_server->requestsTo(kPath))
            out.append(kindAndPage(r));
        return out;
    }
    // Waits until the requests stop coming and none is running.
    bool settle(const CommentsView &view, qsizetype atLeast)
    {
        // First waits up to ten seconds for at least atLeast requests with nothing loading. The
        // short pause afterwards catches a request chained right after the last reply; if one
        // started, loading is true again and settle fails.
        if (!QTest::qWaitFor([&] { return requests().size() >= atLeast && !view.commentLoading(); }, 10000))
            return false;
        QTest::qWait(150);
        return !view.commentLoading();
    }

private slots:
    // Runs before every test slot. Each test gets fresh app state, its own fake service and the
    // same screen width, so no test sees what a previous one left behind.
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        Consts::screenWidth = 1920;
    }
    // Stops the service before the next init starts another.
    void cleanup() { m_server.reset(); }

    // Each row gives a script, the requests it must cause in order, the log lines in order, and
    // the view's final state. A size of -1 means commentList() stays empty.
    void paging_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("expectedRequests");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::addColumn<int>("size"); // -1: the list is still absent
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("page");

        // Log lines are compared exactly, so these templates must match the view's text character
        // for character.
        const QString commentsEnd = QStringLiteral("评论 所有数据读取完毕! %1!");
        const QString danmuEnd = QStringLiteral("弹幕 所有数据读取完毕! %1!");
        const QString count = QStringLiteral("评论数量:%1");

        // With no script, every page is empty: comments end at page 1, then bullet comments end at
        // page 1. The list exists but is empty, which shows the empty state.
        QTest::newRow("no comments, no bullet comments")
            << QStringList{} << QStringList{"comment:1", "danmu:1"}
            << QStringList{commentsEnd.arg(1), danmuEnd.arg(1)} << 0 << false << "danmu" << 1;
        // Seven comments are a short page numbered 1 with last page 1, yet page 2 is still asked
        // for; its empty reply ends comments at 2. Bullet comments follow the same way, and the
        // count lines carry the sum, 7 + 3 = 10.
        QTest::newRow("7 comments and 3 bullet comments, without scrolling")
            << QStringList{"comment:1=7", "danmu:1=3"}
            << QStringList{"comment:1", "comment:2", "danmu:1", "danmu:2"}
            << QStringList{commentsEnd.arg(2), danmuEnd.arg(2), count.arg(10), count.arg(10)} << 10 << false
            << "danmu" << 2;
        // An empty first comments page moves straight on to bullet comments; the five bullet
        // comments need one more, empty, page to end.
        QTest::newRow("only bullet comments")
            << QStringList{"danmu:1=5"} << QStringList{"comment:1", "danmu:1", "danmu:2"}
            << QStringList{commentsEnd.arg(1), danmuEnd.arg(2), count.arg(5)} << 5 << false << "danmu" << 2;
        // A page of exactly 20 counts as full, so no next page is chained. The view here is never
        // shown, so the loading row never comes into sight and nothing more is asked.
        QTest::newRow("exactly 20 waits for the loading row")
            << QStringList{"comment:1=20"} << QStringList{"comment:1"} << QStringList{count.arg(20)} << 20
            << true << "comment" << 1;
        // 25 items also count as full; only the count line is logged, and paging stays on comments
        // page 1.
        QTest::newRow("more than 20 is a full page")
            << QStringList{"comment:1=25"} << QStringList{"comment:1"} << QStringList{count.arg(25)} << 25
            << true << "comment" << 1;
        // The reply says page 3 of 5, so the next request is page 4, one past the number in the
        // reply rather than the number asked. That empty page 4 ends comments with 4 in the end
        // line.
        QTest::newRow("current_page overrides the page asked for")
            << QStringList{"comment:1=7@3/5"} << QStringList{"comment:1", "comment:4", "danmu:1"}
            << QStringList{commentsEnd.arg(4), danmuEnd.arg(1), count.arg(7)} << 7 << false << "danmu" << 1;
        // The end line takes its number, 3, from the empty reply's current_page, not from the page
        // that was asked for.
        QTest::newRow("an empty page numbered 3")
            << QStringList{"comment:1=0@3/1"} << QStringList{"comment:1", "danmu:1"}
            << QStringList{commentsEnd.arg(3), danmuEnd.arg(1)} << 0 << false << "danmu" << 1;
        // Code 0 leaves everything as it was: no log line, no list, more still expected, and the
        // page still 1.
        QTest::newRow("code 0 changes nothing, silently")
            << QStringList{"comment:1=code0"} << QStringList{"comment:1"} << QStringList{} << -1 << true
            << "comment" << 1;
        // A code given as the string "1" is treated as no reply at all and logs the failure line.
        QTest::newRow("code as text counts as no reply")
            << QStringList{"comment:1=codetext"} << QStringList{"comment:1"}
            << QStringList{"Comment 请求失败!"} << -1 << true << "comment" << 1;
        // A null data field is reported with its own log line; the list stays absent.
        QTest::newRow("data null") << QStringList{"comment:1=datanull"} << QStringList{"comment:1"}
                                   << QStringList{"Comment 请求失败 , Data is nil !"} << -1 << true
                                   << "comment" << 1;
        // Data that is an array instead of a page object is dropped without a log line.
        QTest::newRow("data that is not an object")
            << QStringList{"comment:1=datalist"} << QStringList{"comment:1"} << QStringList{} << -1 << true
            << "comment" << 1;
        // The page that failed is the one the next try asks for.
        QTest::newRow("a failure inside the chain ends it at the page before")
            << QStringList{"comment:1=7", "comment:2=code0"} << QStringList{"comment:1", "comment:2"}
            << QStringList{count.arg(7)} << 7 << true << "comment" << 1;
        // Every page holds 7 items and says its last page is 1. Page 1 is short, so page 2 is
        // asked; page 2 is numbered past the last and ends the kind. Four pages of 7 give 28,
        // logged once per page.
        QTest::newRow("short pages past the last page end each kind")
            << QStringList{"comment:*=7", "danmu:*=7"}
            << QStringList{"comment:1", "comment:2", "danmu:1", "danmu:2"}
            << QStringList{commentsEnd.arg(2), danmuEnd.arg(2), count.arg(28),
                           count.arg(28),      count.arg(28),   count.arg(28)}
            << 28 << false << "danmu" << 2;
        // Asked again a few times, a pause apart, as every paged list does; each answer is
        // appended as it came.
        QStringList stuckCounts;
        // One count line is expected for each answer to a kind, 1 + kStallTries answers per kind.
        // Every line carries the same total, 2 × (1 + kStallTries) × 7.
        for (int i = 0; i < 2 * (1 + ListPaging::kStallTries); ++i)
            stuckCounts << count.arg(2 * (1 + ListPaging::kStallTries) * 7);
        // Every reply says page 1 of 9, so the next page stays 2. It is asked again until the
        // stall limit, and each kind then ends with 1 in its end line.
        QTest::newRow("a page number that never moves ends each kind after a few tries")
            << QStringList{"comment:*=7@1/9", "danmu:*=7@1/9"}
            << QStringList{"comment:1", "comment:2", "comment:2", "comment:2",
                           "danmu:1",   "danmu:2",   "danmu:2",   "danmu:2"}
            << (QStringList{commentsEnd.arg(1), danmuEnd.arg(1)} + stuckCounts)
            << 2 * (1 + ListPaging::kStallTries) * 7 << false << "danmu" << 1;
    }
    void paging()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, expectedRequests);
        QFETCH(QStringList, expectedLog);
        QFETCH(int, size);
        QFETCH(bool, hasMore);
        QFETCH(QString, type);
        QFETCH(int, page);

        // Installs this row's script, so every request in this test goes through scripted().
        m_server->script(kPath, scripted(script));
        // Created before the view so that the lines logged during the load are the ones compared
        // below.
        LogCapture log;
        // Not shown: only the replies drive the paging, never the loading row.
        CommentsView view;
        // The movie id must be set before loading, since every request carries it as movie_id.
        // Loading is already true on return, before any reply.
        view.setMovieId(1001);
        view.loadCommentsIfNeeded();
        QVERIFY(view.commentLoading());
        // Waits for exactly as many requests as the row expects. A missing chained request makes
        // the wait time out; an extra one shows up in the comparison below.
        QVERIFY(settle(view, expectedRequests.size()));

        QCOMPARE(requests(), expectedRequests);
        QCOMPARE(log.lines(), expectedLog);
        // A list that is present but empty (size 0) and an absent list (-1) are distinct states
        // and show different faces.
        QCOMPARE(view.commentList().has_value(), size >= 0);
        if (size >= 0)
            QCOMPARE(view.listSize(), qsizetype(size));
        QCOMPARE(view.commentHasMore(), hasMore);
        QCOMPARE(view.commentType(), type);
        QCOMPARE(view.commentPage(), qint64(page));
        // Every request, chained ones included, carries the same movie id and a limit of 20.
        for (const DevServer::Request &r : m_server->requestsTo(kPath)) {
            QCOMPARE(r.query.queryItemValue("movie_id"), QStringLiteral("1001"));
            QCOMPARE(r.query.queryItemValue("limit"), QStringLiteral("20"));
        }
        // What the list shows follows the state.
        QWidget *face = size < 0 ? view.spinner() : (size == 0 ? view.emptyState() : view.scrollArea());
        // isVisibleTo is used because the view is never shown; it checks the chosen face against
        // the view itself.
        QVERIFY(face->isVisibleTo(&view));
        // With rows present, the loading row is shown exactly while more may come, and the end
        // line exactly when nothing more will.
        if (size > 0) {
            QCOMPARE(view.listBody()->count(), qsizetype(size));
            QCOMPARE(view.listBody()->loadingRow()->isVisibleTo(&view), hasMore);
            QCOMPARE(view.listBody()->endLine()->isVisibleTo(&view), !hasMore);
        }
    }

    // Page numbers at the end of the 64-bit range: the next page is asked for only while
    // its number exists, and the count never wraps to a negative page.
    void pageNumbersAtTheLimit_data()
    {
        // Each row gives the first comments page's size and numbering near the largest qint64, and
        // the requests that must follow.
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<QStringList>("expectedRequests");
        QTest::addColumn<int>("size");

        // Any later page number has to be computed without passing this value, or it would wrap to
        // a negative page.
        const qint64 max = std::numeric_limits<qint64>::max();
        const QString maxPage = QStringLiteral("comment:") + QString::number(max);
        // A page numbered the largest value has no next page, so comments end there and bullet
        // page 1 follows.
        QTest::newRow("short page numbered the largest")
            << 7 << max << max << QStringList{"comment:1", "danmu:1"} << 7;
        // A full page would normally wait for the loading row, but with no next number possible,
        // comments end at once.
        QTest::newRow("full page numbered the largest")
            << 20 << max << max << QStringList{"comment:1", "danmu:1"} << 20;
        // One below the largest still has a next page, so the page numbered max is asked for; its
        // empty reply ends comments.
        QTest::newRow("short page just before the largest")
            << 7 << max - 1 << max << QStringList{"comment:1", maxPage, "danmu:1"} << 7;
    }
    void pageNumbersAtTheLimit()
    {
        QFETCH(int, count);
        QFETCH(qint64, current);
        QFETCH(qint64, last);
        QFETCH(QStringList, expectedRequests);
        QFETCH(int, size);

        // Only comments page 1 carries rows. Every other request gets an empty page numbered as
        // asked, parsed with toLongLong so that max is read back whole.
        m_server->script(kPath, [=](const DevServer::Request &r) {
            const bool first = r.query.queryItemValue("type") == "comment" && r.query.queryItemValue("page") == "1";
            return first ? answer(envelope(page(comments(1000, count), current, last)))
                         : answer(envelope(page(QJsonArray(), r.query.queryItemValue("page").toLongLong(), last)));
        });
        CommentsView view;
        view.setMovieId(1001);
        view.loadCommentsIfNeeded();
        QVERIFY(settle(view, expectedRequests.size()));
        QCOMPARE(requests(), expectedRequests);
        QCOMPARE(view.listSize(), qsizetype(size));
        QCOMPARE(view.commentType(), QStringLiteral("danmu"));
        QVERIFY(!view.commentHasMore());
        // No page number at or below zero was ever sent, so nothing wrapped.
        for (const DevServer::Request &r : m_server->requestsTo(kPath))
            QVERIFY2(r.query.queryItemValue("page").toLongLong() > 0, qPrintable(r.rawQuery));
    }

    // Checks the exact query string, parameter order included.
    void requestAddress()
    {
        m_server->script(kPath, scripted({}));
        CommentsView view;
        view.setMovieId(1234);
        view.loadCommentsIfNeeded();
        // Two empty first pages, one per kind, end both kinds.
        QVERIFY(settle(view, 2));
        QCOMPARE(m_server->requestsTo(kPath).first().rawQuery,
                 QStringLiteral("movie_id=1234&page=1&limit=20&type=comment"));
    }

    void loadingRowAsksForTheNextPage()
    {
        // Page 3 fails the first time it is asked for.
        const DevServer::Handler pages = scripted({"comment:1=20", "comment:2=20", "comment:3=20"});
        // Shared, so every copy of the handler counts the same asks of page 3.
        auto thirdAsks = std::make_shared<int>(0);
        m_server->script(kPath, [pages, thirdAsks](const DevServer::Request &r) {
            // Only the first ask of page 3 is answered with code 0; later asks get the scripted 20
            // items.
            if (kindAndPage(r) == QLatin1String("comment:3") && ++*thirdAsks == 1)
                return scripted({"comment:3=code0"})(r);
            return pages(r);
        });
        // There is no explicit loadCommentsIfNeeded call; showing the window is what starts the
        // first request here.
        Host host(QSize(1000, 700));
        host.view->setMovieId(1001);
        host.window.show();
        // Page 1 is full, so nothing is chained; with 20 rows in a 700-high window, the loading
        // row starts out of sight.
        QVERIFY(settle(*host.view, 1));
        QTest::qWait(200);
        QCOMPARE(requests(), QStringList{"comment:1"}); // the loading row is out of sight

        QScrollBar *bar = host.view->scrollArea()->verticalScrollBar();
        // Scrolling to the bottom brings the loading row into view, and that alone asks for page
        // 2.
        bar->setValue(bar->maximum());
        QTRY_COMPARE(requests(), (QStringList{"comment:1", "comment:2"}));
        QVERIFY(settle(*host.view, 2));
        // After page 2 the list holds 40 rows and the page number is 2.
        QCOMPARE(host.view->listSize(), 40);
        QCOMPARE(host.view->commentPage(), 2);

        // A failed load-more leaves the loading row; staying in view it asks nothing more,
        // coming back into view it asks for the page that failed again.
        bar->setValue(bar->maximum());
        // The third request is comment:3, answered with code 0; the page stays 2 and the loading
        // row stays in view.
        QTRY_COMPARE(requests().size(), 3);
        QVERIFY(settle(*host.view, 3));
        QCOMPARE(host.view->commentPage(), 2);
        QVERIFY(OnScreenTracker::isOnScreen(host.view->listBody()->loadingRow()));
        // Staying in view asks nothing more; a new request needs the row to leave and come back.
        QTest::qWait(300);
        QCOMPARE(requests().size(), 3);
        // Scrolls back up and waits until the tracker reports the row off screen before returning
        // to the bottom.
        bar->setValue(0);
        QTRY_VERIFY(!OnScreenTracker::isOnScreen(host.view->listBody()->loadingRow()));
        QTest::qWait(50);
        bar->setValue(bar->maximum());
        // The second ask of page 3 succeeds, giving 60 rows.
        QTRY_COMPARE(requests(), (QStringList{"comment:1", "comment:2", "comment:3", "comment:3"}));
        QVERIFY(settle(*host.view, 4));
        QCOMPARE(host.view->listSize(), 60);

        // Leaving the tab and coming back after the list loaded asks for nothing.
        bar->setValue(0);
        // Hiding and showing again after the list loaded must not start a new request.
        host.view->hide();
        host.view->show();
        QTest::qWait(300);
        QCOMPARE(requests().size(), 4);
    }

    // The old title's first page, 20 items from id 100, waits 800 ms. The new title's first page,
    // 4 items from id 900, comes at once, and every other page is empty.
    void replyOfAnOldTitleIsDropped()
    {
        // The first title's reply is held back until after the second title's has landed.
        m_server->script(kPath, [](const DevServer::Request &r) {
            const bool old = r.query.queryItemValue("movie_id") == "1001";
            const int asked = r.query.queryItemValue("page").toInt();
            if (r.query.queryItemValue("type") == "comment" && asked == 1)
                return answer(envelope(page(comments(old ? 100 : 900, old ? 20 : 4), 1, 1)), old ? 800 : 0);
            return answer(envelope(page(QJsonArray(), asked, 1)));
        });
        LogCapture log;
        CommentsView view;
        view.setMovieId(1001);
        view.loadCommentsIfNeeded();
        QTRY_COMPARE(m_server->requestsTo(kPath).size(), 1);
        // Switching titles clears loading and the list at once, before any reply.
        view.setMovieId(2002);
        QVERIFY(!view.commentLoading());
        QVERIFY(!view.commentList());
        view.loadCommentsIfNeeded();
        // The four requests are the old comment:1, the new comment:1, comment:2 after the new
        // short page, and danmu:1.
        QVERIFY(settle(view, 4));
        // 1500 ms is well past the 800 ms hold, so the old reply has arrived by now.
        QTest::qWait(1500); // the held-back reply has come and gone

        QCOMPARE(view.movieId(), 2002);
        QCOMPARE(view.listSize(), 4);
        // Only the new title's ids, 900 to 903, may be in the list.
        for (const CommentItem &item : *view.commentList())
            QVERIFY(item.id >= 900 && item.id < 904);
        QCOMPARE(view.commentType(), QStringLiteral("danmu"));
        QVERIFY(!view.commentHasMore());
        // A count of 20 would mean the old page alone was taken, and 24 would mean both pages were
        // merged.
        QVERIFY(!log.lines().contains(QStringLiteral("评论数量:20")));
        QVERIFY(!log.lines().contains(QStringLiteral("评论数量:24")));
    }

    void replyOfAnotherKindIsDropped()
    {
        // The first comments request is held back; the tab is left and shown again, which
        // asks anew. That answer ends the comments and the bullet comments are paged: the
        // late comments page must not land among them.
        auto commentCalls = std::make_shared<int>(0);
        // Only the first comments request of the test is held, for 800 ms with 7 items. Bullet
        // page 1 has 3 items, and all other pages are empty.
        m_server->script(kPath, [commentCalls](const DevServer::Request &r) {
            const int asked = r.query.queryItemValue("page").toInt();
            if (r.query.queryItemValue("type") == "comment" && ++*commentCalls == 1)
                return answer(envelope(page(comments(100, 7), 1, 1)), 800);
            if (r.query.queryItemValue("type") == "danmu" && asked == 1)
                return answer(envelope(page(comments(500, 3), 1, 1)));
            return answer(envelope(page(QJsonArray(), asked, 1)));
        });
        CommentsView view;
        view.setMovieId(1001);
        view.loadCommentsIfNeeded();
        QTRY_COMPARE(m_server->requestsTo(kPath).size(), 1);
        // Clearing loading stands in for leaving the tab; the held request is still out.
        view.clearCommentsLoading(); // the tab left
        QVERIFY(!view.commentLoading());
        // The fresh comment:1 gets an empty page, which ends comments, so bullet comments start.
        // The late 7-item comments reply then arrives during bullet paging.
        view.loadCommentsIfNeeded(); // and came back while the list is still absent
        QVERIFY(settle(view, 4));
        QTest::qWait(1500); // the held-back comments page has come and gone

        QCOMPARE(requests(), (QStringList{"comment:1", "comment:1", "danmu:1", "danmu:2"}));
        // Only the three bullet comments remain, starting with id 500, so the late comments page
        // was not added.
        QCOMPARE(view.listSize(), 3);
        QCOMPARE(view.commentList()->first().id, 500);
        QCOMPARE(view.commentType(), QStringLiteral("danmu"));
    }

    // Both page-1 requests return the same 20 items after 400 ms. The page is full, so no chain
    // follows, and the list must take a single copy.
    void leavingAndComingBackLoadsThePageOnce()
    {
        // Both first fetches are out when the tab comes back; the list holds one copy.
        m_server->script(kPath, [](const DevServer::Request &r) {
            const int asked = r.query.queryItemValue("page").toInt();
            if (r.query.queryItemValue("type") == "comment" && asked == 1)
                return answer(envelope(page(comments(100, 20), 1, 3)), 400);
            return answer(envelope(page(QJsonArray(), asked, 1)));
        });
        LogCapture log;
        CommentsView view;
        view.setMovieId(1001);
        view.loadCommentsIfNeeded();
        QTRY_COMPARE(m_server->requestsTo(kPath).size(), 1);
        view.clearCommentsLoading(); // the tab left
        view.loadCommentsIfNeeded(); // and came back
        QVERIFY(settle(view, 2));
        QTest::qWait(800);
        QCOMPARE(requests(), (QStringList{"comment:1", "comment:1"}));
        QCOMPARE(view.listSize(), 20);
        QCOMPARE(view.listBody()->count(), 20);
        // A single count line shows that the second reply of the same page was not logged or
        // appended.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("评论数量:20")});
    }

    // The view is deleted before its 300 ms reply arrives.
    void closedViewReceivesNothing()
    {
        m_server->script(kPath, [](const DevServer::Request &) {
            return answer(envelope(page(comments(100, 5), 1, 1)), 300);
        });
        LogCapture log;
        auto *view = new CommentsView;
        view->setMovieId(1001);
        view->loadCommentsIfNeeded();
        QTRY_COMPARE(m_server->requestsTo(kPath).size(), 1);
        delete view;
        QTest::qWait(600);
        // No log line and no further request after the deletion show that the reply reached
        // nothing.
        QCOMPARE(log.lines(), QStringList{});
        QCOMPARE(m_server->requestsTo(kPath).size(), 1);
    }

    void rowsAsDrawn()
    {
        // Two replies: one liked with 0 likes and 30 s old; one with 12 likes and a reply of its
        // own.
        const QJsonArray replies{
            comment(201, QStringLiteral("مەنمۇ شۇنداق ئويلايمەن."), QJsonValue(), true, 0, 30),
            comment(202, QStringLiteral("توغرا!"), QJsonArray{comment(300)}, false, 12)};
        const QString longText = QStringLiteral(
            "مۇزىكىسى كىشىنىڭ قەلبىگە يېتىدۇ. رېژىسسورغا رەھمەت، بۇنداق ئەسەرلەر تېخىمۇ كۆپ بولسا ئىدى. "
            "ھەر بىر كۆرۈنۈشى ئويلىنىپ ئىشلەنگەن، ئائىلىمىز بىلەن بىللە كۆردۇق.");
        // The three rows cover childs as a filled array, an empty array and null, and times 30 s,
        // 2 h 5 s and three days old.
        const QJsonArray list{
            comment(101, longText, replies, true, 128, 30),
            comment(102, QStringLiteral("<b>not bold</b> ياخشى"), QJsonArray{}, false, 0, 2 * 3600 + 5),
            comment(103, QStringLiteral("بەك ياخشى"), QJsonValue(), false, 7, 3 * 86400),
        };
        // Only comments page 1 has rows, so the requests are comment:1, comment:2 and danmu:1.
        m_server->script(kPath, [list](const DevServer::Request &r) {
            const int asked = r.query.queryItemValue("page").toInt();
            if (r.query.queryItemValue("type") == "comment" && asked == 1)
                return answer(envelope(page(list, 1, 1)));
            return answer(envelope(page(QJsonArray(), asked, 1)));
        });
        Host host(QSize(1100, 1000));
        host.view->setMovieId(1001);
        host.window.show();
        QVERIFY(settle(*host.view, 3));
        QVERIFY(!host.view->commentHasMore());
        CommentListBody *body = host.view->listBody();
        // Rows are built lazily; all three fit in the 1000-high window, so all three end up built.
        QTRY_COMPARE(body->builtCount(), 3);

        CommentRow *first = body->row(0);
        QVERIFY(first);
        // The drawn height must equal the static measure, or lazily built rows would not line up
        // with their measured slots.
        QCOMPARE(first->height(),
                 CommentRow::heightFor(first->item(), CommentRow::Kind::Comment, first->width()));
        QCOMPARE(first->width(), body->width());
        // Left to right: like column first (left), the avatar last (right), 16 points in.
        QCOMPARE(first->likeColumnRect().x(), 16.0);
        QCOMPARE(first->likeColumnRect().width(), 100.0);
        QCOMPARE(first->avatar()->geometry(), QRect(first->width() - 16 - 80, 16, 80, 80));
        // Content taller than one and a half lines of UgFont(22) shows the long text wrapped.
        QVERIFY(first->contentRect().height() > 1.5 * QFontMetrics(UgFont(22)).height()); // wrapped
        QVERIFY(first->contentRect().right() < first->avatar()->x());
        QVERIFY(first->contentRect().left() > first->likeColumnRect().right());
        // The 30-second and two-hour ages each give their own relative-time text, which must match
        // exactly.
        QCOMPARE(first->timeText(), QStringLiteral("بايام"));
        QCOMPARE(body->row(1)->timeText(), QStringLiteral("2 سائەت ئىلگىرى"));
        // A liked comment's heart is red with alpha 204; an unliked one's is white with alpha 128.
        QCOMPARE(first->heartColor(), QColor(255, 59, 48, 204));
        QCOMPARE(body->row(1)->heartColor(), QColor(255, 255, 255, 128));

        // Replies one level deep, under the content, each on its own card.
        QCOMPARE(first->replies().size(), 2);
        CommentRow *reply = first->replies().at(0);
        // Reply cards are smaller than top-level rows: a 40-wide like column and a 60×60 avatar.
        QCOMPARE(reply->likeColumnRect().width(), 40.0);
        QCOMPARE(reply->avatar()->size(), QSize(60, 60));
        QVERIFY(reply->y() > first->contentRect().bottom());
        QVERIFY(reply->geometry().right() < first->avatar()->x());
        // Reply cards are stacked with at least an 8-point gap.
        QVERIFY(first->replies().at(1)->y() >= reply->geometry().bottom() + 8);
        QVERIFY(first->replies().at(1)->replies().isEmpty()); // a reply's replies are not shown
        // An empty childs array and a null one both give no reply cards.
        QVERIFY(body->row(1)->replies().isEmpty());
        QVERIFY(body->row(2)->replies().isEmpty());

        // The avatar is on screen and asks for its 128-wide picture (rounded up to 256).
        QTRY_VERIFY(first->avatar()->isOnScreen());
        // The avatar for uid 880101 comes from id 101 % 50.
        QVERIFY(first->avatar()->url().endsWith(QStringLiteral("/cdn/avatar/880101.png?w=256")));
        QTRY_VERIFY_WITH_TIMEOUT(first->avatar()->hasImage(), 10000);
        // Waits out the image fade so that the grab shows the final picture.
        QTest::qWait(MyImageView::kFadeMs + 100);

        // Pixels: the red heart of a liked comment, the white one of the others.
        const QImage shot = host.window.grab().toImage();
        // The heart rect is in row coordinates; it is moved into window coordinates to index the
        // grabbed image.
        const QPoint origin = first->mapTo(&host.window, QPoint(0, 0));
        const QRectF heart = first->heartRect().translated(origin);
        int reddish = 0;
        for (int y = int(heart.top()); y < int(heart.bottom()); ++y) {
            for (int x = int(heart.left()); x < int(heart.right()); ++x) {
                const QColor c = shot.pixelColor(x, y);
                reddish += c.red() > 150 && c.green() < 100 ? 1 : 0;
            }
        }
        // More than 50 pixels with red above 150 and green below 100 count as a drawn red heart.
        QVERIFY(reddish > 50);
        // The end line closes the list.
        QVERIFY(body->endLine()->isVisibleTo(host.view));
        QCOMPARE(body->endLine()->text(), QStringLiteral("مۇشۇنچىلىك بوسا بولا ~"));
        // The end line sits more than 36 below the last row.
        QVERIFY(body->endLine()->geometry().top() > body->rowRect(2).bottom() + 36);
        QVERIFY(save(host.window, QStringLiteral("detailcomments-rows.png")));

        // The same list in a right-to-left window is mirrored.
        host.window.setLayoutDirection(Qt::RightToLeft);
        // Mirrored, the avatar moves to 16 from the left and the like column ends 16 from the
        // right.
        QTRY_COMPARE(first->avatar()->x(), 16);
        QCOMPARE(first->likeColumnRect().right(), first->width() - 16.0);
        QVERIFY(save(host.window, QStringLiteral("detailcomments-rows-rtl.png")));
    }

    void emptyLoadingAndEndFaces()
    {
        // Nothing at all: the spinner first, then the empty state.
        m_server->script(kPath, [](const DevServer::Request &r) {
            // Every page is empty, and each reply waits 300 ms so that the spinner can be seen
            // first.
            return answer(envelope(page(QJsonArray(), r.query.queryItemValue("page").toInt(), 1)), 300);
        });
        Host host(QSize(900, 700));
        host.view->setMovieId(1001);
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        QVERIFY(host.view->spinner()->isVisible());
        QVERIFY(settle(*host.view, 2));
        QVERIFY(host.view->emptyState()->isVisible());
        QVERIFY(!host.view->commentHasMore());
        const QList<QLabel *> labels = host.view->emptyState()->findChildren<QLabel *>();
        // The empty state holds exactly two labels: a 180×180 picture and the text.
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.at(0)->size(), QSize(180, 180));
        QVERIFY(OnScreenTracker::isOnScreen(labels.at(0)));
        QCOMPARE(labels.at(1)->text(), QStringLiteral("ئىنكاس يوق ~ "));
        QVERIFY(OnScreenTracker::isOnScreen(labels.at(1)));
        // The picture is drawn: white pixels in the middle of its frame.
        const QImage picture = labels.at(0)->grab().toImage();
        int white = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                white += picture.pixelColor(x, y).lightness() > 150 ? 1 : 0;
        }
        QVERIFY(white > 1000);
        QVERIFY(save(host.window, QStringLiteral("detailcomments-empty.png")));

        // A short first page shows its rows with the loading row while more may come.
        m_server->clearRequests();
        // The chained second page fails, after the loading row has come into view.
        m_server->script(kPath, [](const DevServer::Request &r) {
            const int asked = r.query.queryItemValue("page").toInt();
            if (asked == 1)
                return answer(envelope(page(comments(100, 3), 1, 1)));
            return answer(envelope(page(comments(200, 3), asked, 1), 0), 400);
        });
        // Switching titles while shown, then loading explicitly, starts the new title's paging.
        host.view->setMovieId(1002);
        host.view->loadCommentsIfNeeded();
        QVERIFY(settle(*host.view, 2));
        QVERIFY(host.view->scrollArea()->isVisible());
        QWidget *loading = host.view->listBody()->loadingRow();
        QTRY_VERIFY(OnScreenTracker::isOnScreen(loading));
        // The loading row must have a real size, not just be marked visible.
        QVERIFY(loading->width() > 50 && loading->height() >= 50);
        QVERIFY(save(host.window, QStringLiteral("detailcomments-loading.png")));
    }

    void longListBuildsWhatIsInSight()
    {
        Consts::screenWidth = 1920;
        QWidget window;
        window.resize(900, 800);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The list body is used on its own in a scroll area, fed decoded items directly with no
        // service.
        auto *body = new CommentListBody;
        auto *scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        scroll->setWidget(body);
        layout->addWidget(scroll);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QList<CommentItem> items;
        // Five hundred comments with ids 1 to 500, decoded the same way the client decodes
        // replies.
        const QJsonArray json = comments(1, 500);
        for (const QJsonValue &v : json)
            items.append(decodeJson<CommentItem>(v, JsonPath()));
        body->appendItems(items);
        QTRY_VERIFY(body->builtCount() > 0);
        // Fewer than 40 of the 500 rows are built, yet row 499 has a measured rect and the body is
        // tall enough for it.
        QVERIFY(body->builtCount() < 40);
        QVERIFY(body->row(0));
        QVERIFY(!body->row(499));
        QCOMPARE(body->height() > body->rowRect(499).bottom(), true);

        // Scrolling to the end builds row 499 and drops row 0, keeping the built count under 40.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTRY_VERIFY(body->row(499));
        QVERIFY(!body->row(0)); // dropped once far out of sight
        QVERIFY(body->builtCount() < 40);
        CommentRow *last = body->row(499);
        // A built row takes exactly its measured slot.
        QCOMPARE(last->geometry(), body->rowRect(499));
        QVERIFY(OnScreenTracker::isOnScreen(last));

        // A narrower list measures its rows again, and the built rows follow.
        window.resize(500, 800);
        // After the narrower resize, the body follows the viewport width and every row's measure
        // is redone at that width.
        QTRY_COMPARE(body->width(), scroll->viewport()->width());
        QTRY_COMPARE(body->rowRect(0).height(),
                     CommentRow::heightFor(items.first(), CommentRow::Kind::Comment, body->width()));
        // The built last row is placed in its new slot.
        QTRY_VERIFY(body->row(499));
        QCOMPARE(body->row(499)->geometry(), body->rowRect(499));
    }

    void demoCatalogue()
    {
        // Every page of a title adds up to its count; a title with nothing has nothing.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        int withReplies = 0;
        // For each title and kind, pages 1 to 5 are fetched and their items summed against the
        // catalogue's count.
        for (int titleId : {1001, 1002, 1003, 1004, 1005, 1008}) {
            for (const QString &type : QStringList{"comment", "danmu"}) {
                const int expected = type == "comment" ? CommentsCatalogue::commentCount(titleId)
                                                       : CommentsCatalogue::danmuCount(titleId);
                int seen = 0;
                for (int p = 1; p <= 5; ++p) {
                    QUrlQuery q(
                        QStringLiteral("movie_id=%1&page=%2&limit=20&type=%3").arg(titleId).arg(p).arg(type));
                    // The catalogue's data is turned into JSON text and decoded as the client
                    // would, so the shapes are checked too.
                    const auto data = CommentsCatalogue::commentsData(q, now);
                    QVERIFY(data);
                    const auto decoded = toModel<Paginate<CommentItem>>(dictToJsonText(*data));
                    QVERIFY(decoded && decoded->data);
                    seen += int(decoded->data->size());
                    for (const CommentItem &c : *decoded->data)
                        withReplies += c.childs && !c.childs->isEmpty() ? 1 : 0;
                }
                QCOMPARE(seen, expected);
            }
        }
        QCOMPARE(CommentsCatalogue::commentCount(1001), 0);
        QCOMPARE(CommentsCatalogue::danmuCount(1001), 0);
        QVERIFY(CommentsCatalogue::commentCount(1002) > 40); // several pages
        QVERIFY(withReplies > 0);
        // An unknown type and page 0 give no data at all.
        QVERIFY(!CommentsCatalogue::commentsData(QUrlQuery("movie_id=1002&page=1&limit=20&type=x"), now));
        QVERIFY(
            !CommentsCatalogue::commentsData(QUrlQuery("movie_id=1002&page=0&limit=20&type=comment"), now));

        // The view against the catalogue: a full first page of a title with many comments.
        Host host(QSize(1000, 800));
        host.view->setMovieId(1002);
        host.window.show();
        QVERIFY(settle(*host.view, 1));
        QCOMPARE(host.view->listSize(), 20);
        QTRY_VERIFY(host.view->listBody()->builtCount() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(host.view->listBody()->row(0)->avatar()->hasImage(), 10000);
        QTest::qWait(MyImageView::kFadeMs + 100);
        QVERIFY(save(host.window, QStringLiteral("detailcomments-demo.png")));
    }
};

// QTEST_MAIN creates the application and runs every private slot in order, calling init before
// each one and cleanup after.
QTEST_MAIN(TestDetailComments)
#include "tst_detailcomments.moc"
