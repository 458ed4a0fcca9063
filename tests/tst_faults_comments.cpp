// The detail page's comments against a failing service: a title's first page, a later
// page, and the first page of bullet comments, each meeting every way a reply can go
// wrong; afterwards the list still works. Whatever numbers the service gives its pages,
// the list ends for good.
#include "Catalogue.h"
#include "app/Consts.h"
#include "detail/CommentListBody.h"
#include "detail/CommentRow.h"
#include "detail/CommentsView.h"
#include "net/Http.h"
#include "pages/ListPaging.h"
#include "support/FaultCase.h"
#include "support/FaultScreens.h"
#include "support/SignedIn.h"
#include "support/TestSupport.h"
#include "widgets/OnScreenTracker.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using TestSupport::FaultCase;
using TestSupport::onScreen;

namespace {

const QString kPath = QStringLiteral("/tvapi/MovieController/getCommentsV2");
constexpr qint64 kFirstTitle = 1001;
constexpr qint64 kSecondTitle = 1002;

QJsonObject comment(qint64 id)
{
    return QJsonObject{{"id", id},
                       {"mid", 1001},
                       {"uid", 880100 + id % 50},
                       {"name", QStringLiteral("ئابدۇۋەلى %1").arg(id)},
                       {"time", QString::number(QDateTime::currentSecsSinceEpoch() - 7200)},
                       {"is_like", false},
                       {"type", "comment"},
                       {"is_vip", 0},
                       {"avatar", ""},
                       {"zan", 3},
                       {"status", 1},
                       {"content", QStringLiteral("ياخشى فىلىم ئىكەن %1").arg(id)}};
}

DevServer::Answer pageOf(qint64 firstId, int count, qint64 currentPage, int lastPage)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(comment(firstId + i));
    const QJsonObject data{{"total", 100},
                           {"last_page", lastPage},
                           {"current_page", currentPage},
                           {"per_page", 20},
                           {"data", items}};
    return DevServer::Answer{
        200, QJsonDocument(QJsonObject{{"code", 1}, {"msg", "ok"}, {"data", data}, {"isJiami", 0}}).toJson()};
}

// Full pages of comments (ids by title and page) while commentPages last, then an empty
// one; bullet comments come in short pages, the second past the last. sent, when given,
// counts the items answered.
DevServer::Handler catalogue(int commentPages, std::shared_ptr<qsizetype> sent = {})
{
    return [commentPages, sent](const DevServer::Request &r) {
        const qint64 asked = r.query.queryItemValue("page").toLongLong();
        const qint64 title = r.query.queryItemValue("movie_id").toLongLong();
        const bool danmu = r.query.queryItemValue("type") == QLatin1String("danmu");
        const int count = danmu ? 5 : (asked > commentPages ? 0 : 20);
        if (sent)
            *sent += count;
        if (danmu)
            return pageOf(title * 1000 + 900 + asked * 10, count, asked, 1);
        return pageOf(title * 1000 + asked * 20, count, asked, count ? commentPages + 1 : commentPages);
    };
}

// A window holding the list, as the comments tab holds it.
struct Host
{
    QWidget window;
    CommentsView *view = nullptr;

    Host()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new CommentsView(&window);
        layout->addWidget(view);
        window.resize(1000, 700);
    }
};

// The comments list as the shared end-of-list check reads a paged list.
struct CommentsList
{
    CommentsView *view = nullptr;

    bool hasMore() const { return view->commentHasMore(); }
    bool loading() const { return view->commentLoading(); }
    QScrollArea *contentScroll() const { return view->scrollArea(); }
    QWidget *loadingRow() const { return view->listBody()->loadingRow(); }
    QWidget *endText() const { return view->listBody()->endLine(); }
};

// The list's rows are drawn, from the top.
bool rowsDrawn(const CommentsView *view)
{
    return onScreen(view->scrollArea()) && view->listBody()->count() > 0 && onScreen(view->listBody()->row(0));
}

} // namespace

class TestFaultsComments : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;

    QStringList kindsAndPages() const
    {
        QStringList out;
        for (const DevServer::Request &r : m_server->requestsTo(kPath))
            out.append(r.query.queryItemValue("type") + ':' + r.query.queryItemValue("page"));
        return out;
    }
    // Scrolls the list to its end, after taking it to the top first, so that the loading
    // row comes into view afresh.
    static void scrollToTheEnd(CommentsView *view)
    {
        QScrollBar *bar = view->scrollArea()->verticalScrollBar();
        bar->setValue(0);
        QVERIFY(QTest::qWaitFor([view] { return !OnScreenTracker::isOnScreen(view->listBody()->loadingRow()); },
                                FaultCase::settleMs()));
        OnScreenTracker::instance().checkNow(); // the row is seen leaving before it comes back
        bar->setValue(bar->maximum());
    }

private slots:
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        QVERIFY(TestSupport::signInAs(Catalogue::memberUser()));
        Consts::screenWidth = 1920;
    }
    void cleanup() { m_server.reset(); }

    // One title's comments are drawn; the page switches to another title, whose first
    // page meets the fault. The spinner stays and none of the first title's rows show;
    // the tab coming on screen again fetches the page.
    void firstPage_data()
    {
        FaultCase::addRows({{QStringLiteral("first"), kPath}});
    }
    void firstPage()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        m_server->script(kPath, catalogue(3));
        Host host;
        CommentsView *view = host.view;
        view->setMovieId(kFirstTitle);
        host.window.show();
        QTRY_VERIFY_WITH_TIMEOUT(rowsDrawn(view) && !view->commentLoading(), FaultCase::settleMs());
        {
            FaultCase c(*m_server, path, fault);
            c.watchFromHere();
            view->setMovieId(kSecondTitle);
            view->loadCommentsIfNeeded();
            QVERIFY(view->commentLoading());
            QTRY_VERIFY_WITH_TIMEOUT(!view->commentLoading(), FaultCase::settleMs());
            if (c.endsInReply()) {
                QTRY_VERIFY_WITH_TIMEOUT(rowsDrawn(view), FaultCase::settleMs());
                QCOMPARE(view->commentList()->constFirst().id, kSecondTitle * 1000 + 20);
            } else {
                QVERIFY(!view->commentList().has_value());
                QCOMPARE(view->listBody()->count(), 0);
                QVERIFY(onScreen(view->spinner()));
                QVERIFY(!onScreen(view->scrollArea()));
                QCOMPARE(kindsAndPages().constLast(), QStringLiteral("comment:1"));
            }
            QVERIFY(TestSupport::sessionAfter(fault, Catalogue::kMemberToken));
            const QString problems = c.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
        // Leaving the tab and coming back asks again (nothing when the page came).
        view->hide();
        view->show();
        QTRY_VERIFY_WITH_TIMEOUT(rowsDrawn(view) && !view->commentLoading(), FaultCase::settleMs());
        QCOMPARE(view->commentList()->constFirst().id, kSecondTitle * 1000 + 20);
        QCOMPARE(view->listSize(), 20);
    }

    // A full first page is drawn; the next page (of comments, or the first of bullet
    // comments once the comments have ended) meets the fault. The rows stay, the loading
    // row stays, and its next coming into view asks for the page that failed again.
    void laterPage_data()
    {
        FaultCase::addRows({{QStringLiteral("more"), kPath}});
        for (const DevServer::Fault fault : DevServer::allFaults())
            QTest::newRow(qPrintable(QStringLiteral("bullet/") + DevServer::faultName(fault))) << kPath << fault;
    }
    void laterPage()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        const bool bullet = QByteArray(QTest::currentDataTag()).startsWith("bullet");
        // One page of comments before the bullet comments, or more than enough.
        m_server->script(kPath, catalogue(bullet ? 1 : 4));
        Host host;
        CommentsView *view = host.view;
        view->setMovieId(kFirstTitle);
        host.window.show();
        QTRY_VERIFY_WITH_TIMEOUT(rowsDrawn(view) && !view->commentLoading(), FaultCase::settleMs());
        QCOMPARE(view->listSize(), 20);
        const QString faultyRequest = bullet ? QStringLiteral("danmu:1") : QStringLiteral("comment:2");
        std::unique_ptr<FaultCase> c;
        if (bullet) {
            // The fault case lowers the time-out and the deadline only once the request is
            // on its way.
            Http::setTimeoutMs(FaultCase::kTimeoutMs);
            Http::setDeadlineMs(FaultCase::kDeadlineMs);
            // The fault is in place from the first bullet-comment request on: the comments
            // page before it is answered as usual.
            connect(m_server.get(), &DevServer::requestReceived, this,
                    [&](const DevServer::Request &r) {
                        if (!c && r.query.queryItemValue("type") == QLatin1String("danmu"))
                            c = std::make_unique<FaultCase>(*m_server, path, fault);
                    });
        } else {
            c = std::make_unique<FaultCase>(*m_server, path, fault);
        }
        QScrollBar *bar = view->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY_WITH_TIMEOUT(kindsAndPages().contains(faultyRequest), FaultCase::settleMs());
        disconnect(m_server.get(), &DevServer::requestReceived, this, nullptr);
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(!view->commentLoading(), FaultCase::settleMs());
        if (c->endsInReply()) {
            QTRY_VERIFY_WITH_TIMEOUT(view->listSize() > 20 && view->listBody()->count() > 20, FaultCase::settleMs());
        } else {
            QCOMPARE(kindsAndPages().constLast(), faultyRequest);
            QCOMPARE(view->listSize(), 20);
            QCOMPARE(view->listBody()->count(), 20);
            QVERIFY(view->commentHasMore());
            QCOMPARE(view->commentType(), bullet ? QStringLiteral("danmu") : QStringLiteral("comment"));
            QVERIFY(onScreen(view->scrollArea()));
            QVERIFY(OnScreenTracker::isOnScreen(view->listBody()->loadingRow()));
        }
        QVERIFY(TestSupport::sessionAfter(fault, Catalogue::kMemberToken));
        const QString problems = c->problems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        const qsizetype held = view->listSize();
        const bool came = c->endsInReply();
        c.reset();
        Http::setTimeoutMs(Http::kTimeoutMs);
        Http::setDeadlineMs(Http::kDeadlineMs);
        if (!view->commentHasMore()) {
            // The slow bullet comments came whole and ended the list: its end is drawn.
            bar->setValue(bar->maximum());
            QTRY_VERIFY_WITH_TIMEOUT(OnScreenTracker::isOnScreen(view->listBody()->endLine()), FaultCase::settleMs());
            return;
        }

        // The loading row coming into view again asks for the failed page, not the one after.
        const qsizetype asked = kindsAndPages().size();
        scrollToTheEnd(view);
        QTRY_VERIFY2_WITH_TIMEOUT(view->listSize() > held && !view->commentLoading(),
                                  qPrintable(kindsAndPages().join(' ')), FaultCase::settleMs());
        if (!came)
            QCOMPARE(kindsAndPages().value(asked), faultyRequest);
        QCOMPARE(view->listBody()->count(), view->listSize());
        // The new rows are drawn at the end of the list.
        const auto lastRowDrawn = [view, bar] {
            bar->setValue(bar->maximum());
            return onScreen(view->listBody()->row(view->listSize() - 1));
        };
        QTRY_VERIFY_WITH_TIMEOUT(lastRowDrawn(), FaultCase::settleMs());
    }

    void pageNumbers_data()
    {
        FaultCase::addRows({{QStringLiteral("comments"), kPath}}, DevServer::pageFaults());
    }
    // Whatever numbers the service gives its pages, each kind asks only for pages there are,
    // never as fast as the service answers, and the list ends with its closing line on
    // screen, holding every item that came once.
    void pageNumbers()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        auto sent = std::make_shared<qsizetype>(0);
        m_server->script(kPath, catalogue(4, sent));
        FaultCase c(*m_server, path, fault);
        TestSupport::PageAsks asks(*m_server, path, QStringLiteral("type"));
        Host host;
        CommentsList list{host.view};
        list.view->setMovieId(kFirstTitle);
        host.window.show();
        QTRY_VERIFY_WITH_TIMEOUT(rowsDrawn(list.view) && !list.view->commentLoading(), FaultCase::settleMs());
        c.watchFromHere();
        // A service that never moves on is asked, for the comments and then for the bullet
        // comments, for the first page, then the page after it a few times.
        const qsizetype stuckAsks =
            fault == DevServer::Fault::PageStuck ? 2 * (1 + ListPaging::kStallTries) : -1;
        const QString ends = TestSupport::endsForGood(&list, asks, stuckAsks);
        QVERIFY2(ends.isEmpty(), qPrintable(ends));
        QCOMPARE(list.view->commentType(), QStringLiteral("danmu"));
        QCOMPARE(list.view->listSize(), *sent);
        QCOMPARE(list.view->listBody()->count(), *sent);
        const QString problems = c.problems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // A 401 that comes back after someone else has signed in refuses the old token only.
    void lateRefusalLeavesTheNewSession()
    {
        m_server->script(kPath, DevServer::Answer{401, "{}", "application/json", 1500});
        Host host;
        host.view->setMovieId(kFirstTitle);
        host.window.show();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(kPath).size(), 1, FaultCase::settleMs());
        QCOMPARE(m_server->requestsTo(kPath).constFirst().header("token"), Catalogue::kMemberToken.toUtf8());
        QVERIFY(TestSupport::signInAs(Catalogue::guestUser()));
        QTRY_VERIFY_WITH_TIMEOUT(!host.view->commentLoading(), FaultCase::settleMs());
        QVERIFY(onScreen(host.view->spinner()));
        QCOMPARE(Consts::token, Catalogue::kGuestToken);
        QVERIFY(Consts::currentUser);
    }
};

QTEST_MAIN(TestFaultsComments)
#include "tst_faults_comments.moc"
