// The search page against the fake service: the query as the service receives it,
// submitting, paging, failed and stale replies, the sizes of its grids, what it draws,
// the detail page it opens, and its place in the home screen and the detail page.
#include "Catalogue.h"
#include "SearchCatalogue.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "browse/FilterCell.h"
#include "browse/FilterGrid.h"
#include "browse/SearchPage.h"
#include "browse/SearchSizes.h"
#include "detail/DetailActionRow.h"
#include "detail/DetailView.h"
#include "home/HeaderBar.h"
#include "home/HeaderChip.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "shell/Pages.h"
#include "support/BrowsePages.h"
#include "support/Drawn.h"
#include "support/HomeScreen.h"
#include "support/ListTop.h"
#include "support/ServicePaths.h"
#include "support/TestSupport.h"
#include "widgets/MyTextField.h"
#include "widgets/PendingPage.h"
#include "widgets/PlaintButton.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace TestSupport;

namespace {

using namespace TestSupport::SearchPaths;

// Builds one search hit. Its id sets both the poster path and the name, so hits stay apart. The
// labels default to an empty string. type, cur_set and max_set are all 1 in every hit, which
// openingATitle relies on when it expects type 1 and set index 1.
QJsonObject hit(qint64 id, const QString &labels = QString())
{
    return QJsonObject{{"id", id},
                       {"type", 1},
                       {"cur_set", 1},
                       {"max_set", 1},
                       {"h_pos", QStringLiteral("/movie/h/%1.jpg").arg(id)},
                       {"labels", labels},
                       {"label_img", ""},
                       {"name", QStringLiteral("فىلىم %1").arg(id)}};
}

// Returns count hits with consecutive ids from firstId. For example, hits(200, 24) gives ids 200
// through 223, which is how the default script gives page p the ids 100·p up to 100·p + 23.
QJsonArray hits(qint64 firstId, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(hit(firstId + i));
    return out;
}

// Wraps a list in a paging object whose totals never change: total 100, last_page 5, per_page 24,
// whatever the list holds. The page must therefore find the end of a list from an empty data
// array, not from last_page, as pagingOneTwoThree shows by stopping at page 3.
QByteArray resultPage(const QJsonArray &data, int currentPage)
{
    return envelope(QJsonObject{
        {"total", 100}, {"last_page", 5}, {"current_page", currentPage}, {"per_page", 24}, {"data", data}});
}

// A hit carrying an is_toplam flag, as the suggestion tiles are sent; openingATitle expects a flag
// of 1 to open as a collection.
QJsonObject tile(qint64 id, int isToplam)
{
    QJsonObject t = hit(id);
    t.insert("is_toplam", isToplam);
    return t;
}

// Suggestions reply with two titled sections of three tiles and one tile. Tile 2 is the only
// collection. suggestionReplies counts two section grids from this body.
QByteArray sections()
{
    const QJsonArray list{
        QJsonObject{{"title", "كۆپ ئىزدەلگەنلەر"}, {"data", QJsonArray{tile(1, 0), tile(2, 1), tile(3, 0)}}},
        QJsonObject{{"title", "يېڭى كىنولار"}, {"data", QJsonArray{tile(4, 0)}}},
    };
    return envelope(QJsonObject{{"data", list}});
}

} // namespace

class TestSearchPage : public QObject, protected OverlaidPageCase<SearchPage>
{
    Q_OBJECT
    SearchPage *makePage(QSize size = QSize(1280, 800))
    {
        // The global screen size is set before the page is built, so anything derived from it
        // while the page is being built matches the size the page is resized to below.
        Consts::screenWidth = size.width();
        Consts::screenHeight = size.height();
        // Assigning m_page destroys any page an earlier call built. The new page is bound to the
        // case's m_show flag.
        m_page = std::make_unique<SearchPage>(Binding<bool>::to(m_show));
        m_page->resize(size);
        m_page->show();
        return m_page.get();
    }
    // A shown page whose suggestions are in.
    SearchPage *readyPage(QSize size = QSize(1280, 800))
    {
        SearchPage *page = makePage(size);
        // Waits up to ten seconds for the suggestions to arrive and loading to end. It returns
        // null on timeout, which is why every caller checks the page with QVERIFY first.
        if (!QTest::qWaitFor([page] { return page->searchInfo().has_value() && !page->loading(); }, 10000))
            return nullptr;
        return page;
    }
    static void submit(SearchPage *page, const QString &text)
    {
        // Submits as Return in the field would, without waiting for any reply; callers use settled
        // for that.
        page->setSearchText(text);
        page->searchDone();
    }
    static bool settled(SearchPage *page)
    {
        // True once a result list exists and no load is running, that is, once a first page has
        // been taken in.
        return QTest::qWaitFor([page] { return page->list().has_value() && !page->loading(); }, 10000);
    }
    // Counts every request the fake has recorded on the search path, repeated pages included.
    int searches() const { return int(m_server->requestsTo(kSearchPath).size()); }
    int askedPage(int index) const
    {
        // Reads the page number of the index-th search request; at() asserts that such a request
        // exists.
        return m_server->requestsTo(kSearchPath).at(index).query.queryItemValue("page").toInt();
    }

private slots:
    void init()
    {
        // Each test starts fresh. By default the suggestions reply with the two sections. Pages 1
        // and 2 of any search are full (24 hits each) and later pages are empty, so a search that
        // pages to the end asks exactly three times.
        setUpCase();
        m_server->script(kInfoPath, answer(sections()));
        m_server->script(kSearchPath, [](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            return answer(page <= 2 ? resultPage(hits(100 * page, 24), page) : resultPage({}, page));
        });
    }
    void cleanup()
    {
        // Both factories are reset to empty so a factory set during one test does not carry into
        // the next.
        tearDownCase();
        DetailOverlay::setFactory({});
        DetailView::setSearchPageFactory({});
    }

    // A second search after scrolling down the first one's results: its results open at
    // their first title, drawn at the top of the view.
    void secondSearchOpensAtTheTop()
    {
        // Six full pages here, so the first search has enough results to scroll three screens
        // down.
        m_server->script(kSearchPath, [](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            return answer(page <= 6 ? resultPage(hits(100 * page, 24), page) : resultPage({}, page));
        });
        SearchPage *page = readyPage();
        QVERIFY(page);
        submit(page, QStringLiteral("x"));
        QVERIFY(settled(page));
        // The helper scrolls screen by screen and waits for loading to end between steps, so later
        // pages may arrive while it scrolls.
        QVERIFY(TestSupport::scrollDownScreens(page->contentScroll(), 3, [page] { return !page->loading(); }));
        submit(page, QStringLiteral("y"));
        QVERIFY(settled(page));
        QCOMPARE(page->finalText(), QStringLiteral("y"));
        // The helper's result must become an empty string once the new first cell is drawn at the
        // top of the view.
        QTRY_COMPARE(TestSupport::notDrawnAtTop(page->contentScroll(), page->grid()->cellButton(0)), QString());
    }

    // The suggestions: sections of tiles under their headings, or nothing but the field.
    void suggestionReplies_data()
    {
        // Each row gives the reply body, its HTTP status, the expected number of section grids and
        // a log prefix to look for; an empty prefix means the log is not checked.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("sections");
        QTest::addColumn<QString>("logged");
        QTest::newRow("two sections") << sections() << 200 << 2 << "";
        QTest::newRow("server error") << QByteArray("x") << 500 << 0 << "getSearchInfo 请求失败!";
        // The second argument of envelope sets the reply code; code 0 leaves no sections.
        QTest::newRow("code 0") << envelope(QJsonObject{{"data", QJsonArray{}}}, 0) << 200 << 0 << "";
        QTest::newRow("no list inside") << envelope(QJsonObject{}) << 200 << 0 << "";
        // Numbers where tile objects belong make the conversion to the model fail, and that
        // failure is logged.
        QTest::newRow("a list of the wrong shape")
            << envelope(QJsonObject{{"data", QJsonArray{1, 2}}}) << 200 << 0 << "to model err : ";
    }
    void suggestionReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, sections);
        QFETCH(QString, logged);
        // The status goes in as the third argument; the second, 0, sends the reply without delay
        // (staleReplies uses it to delay replies).
        m_server->script(kInfoPath, answer(body, 0, status));
        // The capture starts before the page is built, so the lines logged about the suggestions
        // request are caught.
        LogCapture log;
        SearchPage *page = makePage();
        // The spinner shows from construction until the suggestions reply is handled.
        QVERIFY(page->spinner()->isVisibleTo(page));
        QTRY_COMPARE(m_server->requestsTo(kInfoPath).size(), 1);
        QTRY_VERIFY(!page->loading());
        QCOMPARE(page->sectionGrids().size(), sections);
        QVERIFY(!page->spinner()->isVisibleTo(page));
        // Matched by prefix, since a line such as the model error carries details after its fixed
        // start.
        if (!logged.isEmpty()) {
            QVERIFY(std::any_of(log.lines().cbegin(), log.lines().cend(),
                                [&](const QString &l) { return l.startsWith(logged); }));
        }
        if (sections > 0) {
            // Headings at the trailing (right) edge, above their tiles.
            QWidget *heading = page->sectionHeadings().constFirst();
            QTRY_VERIFY(page->sectionGrids().constFirst()->cellButton(0));
            // White pixels in the heading's area are measured on a grab of the page. Ink reaching
            // past three quarters of the width shows the heading is set at the right.
            const QImage shot = page->grab().toImage();
            const QRect area = inWindow(heading);
            const QRect ink = inkBounds(shot, area, isWhite);
            QVERIFY(!ink.isEmpty());
            QVERIFY(ink.right() > page->width() * 3 / 4);
            QVERIFY(area.bottom() < inWindow(page->sectionGrids().constFirst()->cellButton(0)).top());
        }
        // The field works either way.
        page->setSearchText(QStringLiteral("x"));
        page->searchDone();
        // Even with no suggestions drawn, submitting sends exactly one search.
        QTRY_COMPARE(m_server->requestsTo(kSearchPath).size(), 1);
    }

    // Whatever it holds, the query reaches the service as one value, exactly as typed.
    void queryReachesTheServiceAsTyped_data()
    {
        // The rows hold spaces, letters outside Latin, URL syntax characters (&, =, +, ?, #, %),
        // control characters, and a 3000-character text.
        QTest::addColumn<QString>("text");
        QTest::newRow("spaces") << QStringLiteral("قەشقەر كېچىلىرى 2");
        QTest::newRow("Uyghur letters") << QStringLiteral("تەڭرىتاغ");
        // If this text were not encoded, it would add page and limit items of its own to the
        // query.
        QTest::newRow("ampersand and equals") << QStringLiteral("a&page=9&limit=1");
        QTest::newRow("plus, question mark, hash, percent") << QStringLiteral("c++?x=1#top %20 100%");
        QTest::newRow("control characters") << QStringLiteral("a\tb\nc\x01");
        QTest::newRow("thousands of characters") << QString(3000, QChar(0x0642));
    }
    void queryReachesTheServiceAsTyped()
    {
        QFETCH(QString, text);
        SearchPage *page = readyPage();
        QVERIFY(page);
        submit(page, text);
        QVERIFY(settled(page));
        QCOMPARE(searches(), 1);
        const DevServer::Request request = m_server->requestsTo(kSearchPath).constFirst();
        // Decoded fully so the value compares with the raw text. Exactly three items, in the order
        // page, limit, text, proves nothing typed split into extra items.
        const auto items = request.query.queryItems(QUrl::FullyDecoded);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0), qMakePair(QStringLiteral("page"), QStringLiteral("1")));
        QCOMPARE(items.at(1), qMakePair(QStringLiteral("limit"), QStringLiteral("24")));
        QCOMPARE(items.at(2).first, QStringLiteral("text"));
        QCOMPARE(items.at(2).second, text);
        QCOMPARE(page->finalText(), text);
        // Page 1 of the default script holds 24 hits.
        QCOMPARE(page->list()->size(), 24);
    }

    // Nothing to submit, or nothing new: the focus drops and no request leaves.
    void submittingNothingNew()
    {
        SearchPage *page = readyPage();
        QVERIFY(page);
        {
            LogCapture log;
            // The field is focused first, so the empty submit has a focus to drop. The only line
            // logged is cancelFocus with the empty text.
            page->field()->setFocusState(true);
            submit(page, QString());
            QCOMPARE(log.lines(), QStringList{QStringLiteral("cancelFocus : ")});
        }
        QVERIFY(!page->searchFocus());
        // No list, no request, and the suggestions stay in view.
        QVERIFY(!page->list());
        QCOMPARE(searches(), 0);
        QVERIFY(page->suggestions()->isVisibleTo(page));

        submit(page, QStringLiteral("abc"));
        QVERIFY(settled(page));
        QCOMPARE(searches(), 1);
        {
            LogCapture log;
            // Submitting the query that already settled only drops the focus, logging its text;
            // the request count stays at one.
            submit(page, QStringLiteral("abc"));
            QCOMPARE(log.lines(), QStringList{QStringLiteral("cancelFocus : abc")});
        }
        QCOMPARE(searches(), 1);
        // Emptying the field and clicking beside it clears the results; the same query
        // again is still the last one submitted.
        page->setSearchText(QString());
        // A click on the page near its bottom, away from the field, cancels the focus. With the
        // field empty, this clears the list and resets the page counter to 1.
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() / 2, page->height() - 5));
        QVERIFY(!page->list());
        QCOMPARE(page->page(), 1);
        QVERIFY(page->suggestions()->isVisibleTo(page));
        // The query still matches the last one submitted, so no request leaves and the list stays
        // cleared.
        submit(page, QStringLiteral("abc"));
        QCOMPARE(searches(), 1);
        QVERIFY(!page->list());
    }

    // Return sends the query and gives the focus up, the query still drawn in the field; a
    // click puts the caret back, and the next keys extend the same query.
    void returnSendsAndDropsTheFocus()
    {
        SearchPage *page = readyPage();
        QVERIFY(page);
        // Real key events reach the field only once the window is active.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page));
        QLineEdit *edit = page->field()->lineEdit();
        // A click into the edit gives it focus before the keys are typed.
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(settled(page));
        QCOMPARE(searches(), 1);
        QVERIFY(!edit->hasFocus());
        QVERIFY(!page->searchFocus());
        // Measures the width of white pixels in the edit's area, that is, how much of the query is
        // drawn there.
        auto inkWidth = [page, edit] {
            const QImage shot = page->grab().toImage();
            return inkBounds(shot, inWindow(edit), isWhite).width();
        };
        const int before = inkWidth();
        QVERIFY(before > 0);

        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QTRY_VERIFY(edit->hasFocus());
        // End moves the caret past the text, so the new keys append. The click at the centre might
        // otherwise place the caret inside the text.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral("de"));
        QCOMPARE(page->searchText(), QStringLiteral("abcde"));
        QVERIFY(inkWidth() > before);
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(searches(), 2);
        // The second request carries the extended query, not only the added keys.
        QCOMPARE(m_server->requestsTo(kSearchPath).last().query.queryItemValue("text"), QStringLiteral("abcde"));
        QVERIFY(!edit->hasFocus());
    }

    // Pages follow one another as the loading row comes into view, until an empty one.
    void pagingOneTwoThree()
    {
        SearchPage *page = readyPage(QSize(1280, 700));
        QVERIFY(page);
        LogCapture log;
        submit(page, QStringLiteral("فىلىم"));
        QVERIFY(settled(page));
        QCOMPARE(searches(), 1);
        QVERIFY(page->loadingRow()->isVisibleTo(page));
        QScrollBar *bar = page->contentScroll()->verticalScrollBar();
        // For pages 2 and 3, the scroll bar is set to its maximum again on each retry, since the
        // maximum grows as the laid-out list does. The retry stops once the expected request count
        // is reached, and then waits for that load to finish.
        for (int expected = 2; expected <= 3; ++expected) {
            // The reader scrolls to the end, as far as the laid-out list reaches.
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    bar->setValue(bar->maximum());
                    return searches() == expected;
                }(),
                20000);
            QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), 20000);
        }
        // The short wait gives any fourth request time to appear before the count is checked.
        QTest::qWait(100); // nothing more follows
        QCOMPARE(searches(), 3);
        // Pages were asked for in order, each once.
        QCOMPARE((QList<int>{askedPage(0), askedPage(1), askedPage(2)}), (QList<int>{1, 2, 3}));
        // Pages 1 and 2 gave 24 each and page 3 none, so there are 48. Index 24 is the first hit
        // of page 2, id 200.
        QCOMPARE(page->list()->size(), 48);
        QCOMPARE(ids(page->list()).at(24), 200);
        // The empty page 3 ends the list: nothing more to load, the counter left at 3, the end
        // text shown and the loading row hidden.
        QVERIFY(!page->hasMore());
        QCOMPARE(page->page(), 3);
        QVERIFY(page->endText()->isVisibleTo(page));
        QVERIFY(!page->loadingRow()->isVisibleTo(page));
        QVERIFY(log.contains(QStringLiteral("loaded : 2")));
        QVERIFY(log.contains(QStringLiteral("Search 所有数据读取完毕! 3!")));
        // Once the list has ended, loadMore sends nothing.
        page->loadMore(); // the list has ended
        QTest::qWait(50);
        QCOMPARE(searches(), 3);
    }

    // A new search pages as the first did: its footer is drawn under its results, and its
    // next page comes once the end is scrolled into view, not before.
    void pagingAfterANewSearch()
    {
        SearchPage *page = readyPage(QSize(1280, 700));
        QVERIFY(page);
        submit(page, QStringLiteral("فىلىم"));
        QVERIFY(settled(page));
        // A second query replaces the first. Each query has asked for one page so far, hence two
        // requests.
        submit(page, QStringLiteral("كىنو"));
        QVERIFY(settled(page));
        QTest::qWait(100);
        QCOMPARE(searches(), 2);
        QVERIFY(page->loadingRow()->isVisibleTo(page));
        // The loading row sits under the results grid, not over it.
        QVERIFY(inWindow(page->loadingRow()).top() >= inWindow(page->grid()).bottom());
        QScrollBar *bar = page->contentScroll()->verticalScrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                bar->setValue(bar->maximum());
                return searches() == 3;
            }(),
            10000);
        // The third request is page 2 of the new query, so the page counter restarted with the new
        // search.
        QCOMPARE(askedPage(2), 2);
        QCOMPARE(m_server->requestsTo(kSearchPath).at(2).query.queryItemValue("text", QUrl::FullyDecoded),
                 QStringLiteral("كىنو"));
        // The new query's pages 1 and 2 make 48.
        QTRY_COMPARE(page->list()->size(), 48);
    }

    // What a first page's reply leaves: results, the empty view, or the suggestions again.
    void firstPageOutcomes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // Exactly one of the three views is expected to show; the test compares each view's
        // visibility with this value.
        QTest::addColumn<QString>("shown"); // "results", "empty" or "suggestions"
        QTest::addColumn<QString>("logged");
        QTest::newRow("titles") << resultPage(hits(1, 5), 1) << 200 << "results" << "loaded : 1";
        // An empty first page shows the empty view and logs the end of the list at page 1.
        QTest::newRow("an empty first page") << resultPage({}, 1) << 200 << "empty"
                                             << "Search 所有数据读取完毕! 1!";
        // A null data value also leads to the empty view.
        QTest::newRow("no data object") << envelope(QJsonValue()) << 200 << "empty" << "";
        // A paging object without its list counts as a failure: the suggestions come back and
        // "Data is nil" is logged.
        QTest::newRow("a page without its list")
            << envelope(QJsonObject{{"total", 0}, {"last_page", 1}, {"current_page", 1}, {"per_page", 24}}) << 200
            << "suggestions" << "Search 请求失败 , Data is nil !";
        QTest::newRow("code 0") << envelope(QJsonObject{}, 0) << 200 << "suggestions" << "";
        QTest::newRow("server error") << QByteArray("oops") << 500 << "suggestions" << "Search 请求失败!";
        // A body with no code counts as a failed request.
        QTest::newRow("no code") << QByteArray(R"({"msg":"x","isJiami":0})") << 200 << "suggestions"
                                 << "Search 请求失败!";
        // A string id cannot become a title, so the page falls back to the suggestions.
        QTest::newRow("a title of the wrong shape")
            << resultPage(QJsonArray{QJsonObject{{"id", "x"}}}, 1) << 200 << "suggestions" << "";
        QTest::newRow("not JSON") << QByteArray("[1,2") << 200 << "suggestions" << "Search 请求失败!";
    }
    void firstPageOutcomes()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, shown);
        QFETCH(QString, logged);
        // Only the first page carries the case; later ones are empty, as a real list ends,
        // so a short first page that asks for more does not ask forever.
        m_server->script(kSearchPath, [body, status](const DevServer::Request &r) {
            const int asked = r.query.queryItemValue("page").toInt();
            return asked <= 1 ? answer(body, 0, status) : answer(resultPage({}, asked));
        });
        SearchPage *page = readyPage();
        QVERIFY(page);
        LogCapture log;
        submit(page, QStringLiteral("x"));
        // Loading must end, then a short wait lets any follow-up request or redraw happen before
        // the views are checked.
        QTRY_VERIFY(!page->loading());
        QTest::qWait(20);
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(log.lines().join('|')));
        QCOMPARE(page->suggestions()->isVisibleTo(page), shown == "suggestions");
        QCOMPARE(page->emptyState()->isVisibleTo(page), shown == "empty");
        QCOMPARE(page->grid()->isVisibleTo(page), shown == "results");
        QVERIFY(!page->spinner()->isVisibleTo(page));
        // The submitted text is kept as the final text whatever the reply was.
        QCOMPARE(page->finalText(), QStringLiteral("x"));
        if (shown == "empty") {
            // The empty view is drawn: its white picture and text in the middle of the page.
            const QImage shot = page->grab().toImage();
            // Only the area below the field is searched, so the field's own drawing is left out.
            const int below = inWindow(page->field()).bottom() + 10;
            // White at 0.8 over the dark page.
            auto light = [](const QColor &c) { return c.lightness() > 150; };
            // Lightness above 150 picks out the light drawing against the dark page.
            const QRect ink = inkBounds(shot, QRect(0, below, shot.width(), shot.height() - below), light);
            QVERIFY(!ink.isEmpty());
            // The ink lies within 40 pixels of the horizontal centre and below the top quarter of
            // the page.
            QVERIFY(qAbs(ink.center().x() - page->width() / 2) < 40);
            QVERIFY(ink.top() > page->height() / 4);
        }
    }

    // Only the latest query fills the list; a page that arrives after the list was
    // cleared is dropped; one load-more at a time.
    void staleReplies()
    {
        m_server->script(kSearchPath, [](const DevServer::Request &r) {
            const QString text = r.query.queryItemValue("text", QUrl::FullyDecoded);
            const int page = r.query.queryItemValue("page").toInt();
            // "old" gives ids from 600 on its page 1 and the other query from 1000 on. Replies for
            // "old", and for any page after 1, arrive 300 ms late, while the new query's page 1
            // comes at once. The stale reply therefore lands after the fresh one.
            const int first = text == "old" ? 500 : 900;
            return answer(resultPage(hits(first + 100 * page, 24), page), text == "old" || page > 1 ? 300 : 0);
        });
        SearchPage *page = readyPage();
        QVERIFY(page);
        submit(page, QStringLiteral("old"));
        submit(page, QStringLiteral("new"));
        QVERIFY(settled(page));
        // 450 ms outlasts the 300 ms delay, so the stale reply has been handled.
        QTest::qWait(450); // the old reply has come and gone
        QCOMPARE(searches(), 2);
        // A first id of 1000 shows the new query's page stayed in place after the old reply
        // arrived.
        QCOMPARE(ids(page->list()).first(), 1000);
        QCOMPARE(page->list()->size(), 24);

        page->loadMore();
        // The second call while page 2 is in flight must not send another request.
        page->loadMore(); // the row seen again while page 2 travels
        QVERIFY(page->loading());
        page->setSearchText(QString());
        // The list is cleared while page 2 is still on its way. Page 2 arrives within the next
        // wait and must be dropped.
        page->cancelFocus(); // the field emptied: the results go
        QTest::qWait(450);
        // Three requests: old, new, and a single page 2.
        QCOMPARE(searches(), 3);
        QVERIFY(!page->list());
        QCOMPARE(page->page(), 1);
        QVERIFY(page->suggestions()->isVisibleTo(page));
    }

    // A failed later page leaves the list as it was and is asked for again.
    void failedLaterPageIsAskedAgain()
    {
        // Captured by reference, so clearing the flag later makes the same script succeed. Page 2
        // fails with status 500 until then.
        bool fail = true;
        m_server->script(kSearchPath, [&fail](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            if (page == 2 && fail)
                return answer("x", 0, 500);
            return answer(resultPage(hits(100 * page, 24), page));
        });
        SearchPage *page = readyPage();
        QVERIFY(page);
        submit(page, QStringLiteral("x"));
        QVERIFY(settled(page));
        page->loadMore();
        QTRY_VERIFY(!page->loading());
        // The failed page leaves the 24 titles and keeps more to load, so the page counter did not
        // move on.
        QCOMPARE(page->list()->size(), 24);
        QVERIFY(page->hasMore());
        fail = false;
        page->loadMore();
        QTRY_VERIFY(!page->loading());
        // Request index 2 is the retry, again for page 2.
        QCOMPARE(askedPage(2), 2);
        QCOMPARE(page->list()->size(), 48);
    }

    void sizes_data()
    {
        // Columns: the screen width, the body width given to compute, the expected column count,
        // the grid item size, and the size of a suggestion tile (three per row).
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QSizeF>("item");
        QTest::addColumn<QSizeF>("three");
        // In every row each height is 0.565 of its width; for example, 250 × 0.565 = 141.25 and
        // 606.667 × 0.565 = 342.767.
        QTest::newRow("1920") << 1920.0 << 1852.0 << 7 << QSizeF(250, 141.25) << QSizeF(606.667, 342.767);
        QTest::newRow("1002") << 1002.0 << 937.66 << 3 << QSizeF(303, 171.195) << QSizeF(303.1, 171.252);
        // A body narrower than one column gets a single column as wide as the body: 200 wide, 113
        // high.
        QTest::newRow("narrower than a column") << 1002.0 << 200.0 << 1 << QSizeF(200, 113) << QSizeF(57.221, 32.33);
        // A zero-width body still reports one column, with zero-sized items.
        QTest::newRow("no width") << 1002.0 << 0.0 << 1 << QSizeF(0, 0) << QSizeF(0, 0);
    }
    void sizes()
    {
        QFETCH(double, screen);
        QFETCH(double, x);
        QFETCH(int, columns);
        QFETCH(QSizeF, item);
        QFETCH(QSizeF, three);
        // The body width comes first, then the screen width.
        const SearchSizes s = SearchSizes::compute(x, screen);
        QCOMPARE(s.columns, columns);
        // The sizes are fractional, so they are compared within 0.01.
        QVERIFY(qAbs(s.itemSize.width() - item.width()) < 0.01);
        QVERIFY(qAbs(s.itemSize.height() - item.height()) < 0.01);
        QVERIFY(qAbs(s.threeItemSize.width() - three.width()) < 0.01);
        QVERIFY(qAbs(s.threeItemSize.height() - three.height()) < 0.01);
    }

    // The grids as drawn at a window width: columns side by side in the body, the badge a
    // third of the poster's height.
    void drawnGrids_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("cellW");
        // These column counts and cell widths are the ones the sizes rows give for the same screen
        // widths.
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 7 << 250;
        QTest::newRow("1002x642") << QSize(1002, 642) << 3 << 303;
    }
    void drawnGrids()
    {
        QFETCH(QSize, window);
        QFETCH(int, columns);
        QFETCH(int, cellW);
        // One full page of 24 hits is enough for a second row at up to seven columns.
        m_server->script(kSearchPath, answer(resultPage(hits(1, 24), 1)));
        SearchPage *page = readyPage(window);
        QVERIFY(page);
        // Three suggestion tiles a row, each a third of the body less the spacing.
        FilterGrid *section = page->sectionGrids().constFirst();
        QTRY_VERIFY(section->cellButton(2));
        const QRect a = inWindow(section->cellButton(0));
        const QRect c = inWindow(section->cellButton(2));
        QCOMPARE(a.top(), c.top());
        // The drawn width is the tile width truncated to an integer.
        QCOMPARE(a.width(), int(page->threeItemSize().width()));
        // A 30 px margin is kept at the right edge.
        QVERIFY(c.right() <= page->width() - 30);

        submit(page, QStringLiteral("x"));
        QVERIFY(settled(page));
        FilterGrid *grid = page->grid();
        // The cell at index columns is the first of the second row, so waiting for it means a full
        // row is laid out.
        QTRY_VERIFY(grid->cellButton(columns));
        QCOMPARE(page->columns(), columns);
        const QRect first = inWindow(grid->cellButton(0));
        const QRect last = inWindow(grid->cellButton(columns - 1));
        const QRect below = inWindow(grid->cellButton(columns));
        QCOMPARE(first.width(), cellW);
        QCOMPARE(last.top(), first.top());
        // The second row starts at least the line spacing below the first.
        QVERIFY(below.top() >= first.bottom() + SearchPage::kLineSpacing);
        QVERIFY(first.left() >= 30 && last.right() <= page->width() - 30);
        FilterCell *cell = grid->cell(0);
        QVERIFY(cell);
        QCOMPARE(cell->poster()->width(), cellW);
        // The poster's height may differ from the item height by one pixel, from rounding.
        QVERIFY(qAbs(cell->poster()->height() - page->itemSize().height()) <= 1);

        // A narrower window: the columns and cells follow at once.
        page->resize(window.width() / 2, window.height());
        const SearchSizes narrower = SearchSizes::compute(SearchPage::bodyWidth(window.width() / 2), window.width());
        QCOMPARE(page->columns(), narrower.columns);
        QTRY_VERIFY(grid->cellButton(0));
        QCOMPARE(inWindow(grid->cellButton(0)).width(), int(narrower.itemSize.width()));
    }

    // A tile or a result opens the title above the page, with no search link there.
    void openingATitle_data()
    {
        QTest::addColumn<bool>("suggestion");
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("toplam");
        // Tiles 0 and 1 of the first section carry ids 1 and 2, with only tile 2 a collection.
        // Result 0 is the first hit of page 1, id 100.
        QTest::newRow("a suggestion") << true << 0 << qint64(1) << false;
        QTest::newRow("a collection suggestion") << true << 1 << qint64(2) << true;
        QTest::newRow("a result") << false << 0 << qint64(100) << false;
    }
    void openingATitle()
    {
        QFETCH(bool, suggestion);
        QFETCH(int, index);
        QFETCH(qint64, id);
        QFETCH(bool, toplam);
        SearchPage *page = readyPage();
        QVERIFY(page);
        FilterGrid *grid = page->sectionGrids().constFirst();
        if (!suggestion) {
            submit(page, QStringLiteral("x"));
            QVERIFY(settled(page));
            grid = page->grid();
        }
        QTRY_VERIFY(grid->cellButton(index));
        QTest::mouseClick(grid->cellButton(index), Qt::LeftButton);
        // The click opens the detail at once, and its data leaves the search link off.
        QVERIFY(page->showDetail());
        const PlayerData &data = *page->detailData();
        QCOMPARE(data.movie_id, id);
        QCOMPARE(data.is_toplam, toplam);
        QVERIFY(!data.can_search);
        // Set index and type are both 1 here, as cur_set and type are in every hit.
        QCOMPARE(data.set_index, 1);
        QCOMPARE(data.type, 1);
        // With no pages installed, the detail is a pending page. QPointer lets the test see it
        // destroyed.
        QPointer<PendingPage> detail = qobject_cast<PendingPage *>(page->detailPage());
        QVERIFY(detail);
        QTRY_COMPARE(detail->geometry(), page->rect());
        // Clicking the pending page's button closes the detail and deletes the widget.
        QTest::mouseClick(detail->findChild<QAbstractButton *>(), Qt::LeftButton);
        QVERIFY(!page->showDetail());
        QTRY_VERIFY(!detail);
    }

    // With the real detail page: it draws no search tile when opened from search.
    void detailPageFromSearchHasNoSearchTile()
    {
        // Installed pages make the real detail page open in place of the pending one.
        installPages();
        m_server->clearScripts(); // the demo catalogue: a real title behind each hit
        SearchPage *page = readyPage(QSize(1280, 800));
        QVERIFY(page);
        submit(page, QStringLiteral("q"));
        QVERIFY(settled(page));
        QVERIFY(!page->list()->isEmpty());
        QTest::mouseClick(page->grid()->cellButton(0), Qt::LeftButton);
        auto *detail = qobject_cast<DetailView *>(page->detailPage());
        QVERIFY(detail);
        QVERIFY(!detail->movie_data().can_search);
        // The action row may take up to ten seconds to appear. When it does, it has a favourite
        // button but no search button, since can_search was false.
        QTRY_VERIFY_WITH_TIMEOUT(detail->actionRow(), 10000);
        QVERIFY(detail->actionRow()->favouriteButton());
        QVERIFY(!detail->actionRow()->searchButton());
    }

    // The fake's matching: by Uyghur name and by Latin initials, over several pages.
    void catalogueMatches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("some");
        QTest::newRow("a Uyghur word") << QStringLiteral("قەشقەر") << true;
        QTest::newRow("Latin initials") << QStringLiteral("qk") << true;
        QTest::newRow("nothing like it") << QStringLiteral("zzzzqqq") << false;
    }
    void catalogueMatches()
    {
        QFETCH(QString, text);
        QFETCH(bool, some);
        QUrlQuery query;
        query.addQueryItem("page", "1");
        query.addQueryItem("limit", "24");
        query.addQueryItem("text", text);
        // The fake's search is called directly, with a query shaped like the page's. Its list is
        // empty exactly when nothing matches.
        const auto data = SearchCatalogue::searchData(query);
        QVERIFY(data);
        QCOMPARE(data->value("data").toArray().isEmpty(), !some);
        // Two-word names give two Latin letters, the form the Latin row searches by.
        QCOMPARE(SearchCatalogue::initials(QStringLiteral("قەشقەر كېچىلىرى")), QStringLiteral("qk"));
        QCOMPARE(SearchCatalogue::initials(QStringLiteral("ئالتۇن كارۋان")), QStringLiteral("ak"));
    }

    // The router's search layer from the header, and the detail page's search link.
    void bothCallersShowIt()
    {
        installPages();
        // The header's search chip puts a search page on top of the home overlay, as page 0. Its
        // close button takes it down again.
        HomeScreen screen(QSize(1280, 800));
        QVERIFY(screen.show());
        HomeView &home = screen.home;
        QTest::mouseClick(home.header()->searchChip(), Qt::LeftButton);
        auto *page = qobject_cast<SearchPage *>(home.overlay()->page(0));
        QVERIFY(page);
        QTest::mouseClick(page->closeButton(), Qt::LeftButton);
        QVERIFY(!home.showSearch());

        PlayerData data;
        // A detail page whose data allows search puts a search page in its overlay when openSearch
        // is called.
        data.movie_id = 1001;
        data.can_search = true;
        bool shown = true;
        DetailView detail(data, Binding<bool>::to(shown));
        detail.resize(1280, 800);
        detail.show();
        detail.openSearch();
        QVERIFY(qobject_cast<SearchPage *>(detail.overlayPage()));
    }

    // Screenshots for a person to look at: suggestions, results and no result.
    void screenshots()
    {
        installPages();
        m_server->clearScripts();
        Application app;
        // A demo config loaded into a real application lets real posters load for the shots.
        QVERIFY(loadDemoConfig(app, this));
        const QSize window(1920, 1080);
        SearchPage *page = readyPage(window);
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(postersInSightArrived(page), 15000);
        // Waiting past the fade time keeps the shot from catching posters mid-fade.
        QTest::qWait(MyImageView::kFadeMs + 100);
        QVERIFY(!saveShot(page, QStringLiteral("search-suggestions-1920x1080")).isNull());

        submit(page, QStringLiteral("ق"));
        QVERIFY(settled(page));
        // More than seven results means more than one row at this width's seven columns.
        QVERIFY(page->list()->size() > 7);
        QTRY_VERIFY_WITH_TIMEOUT(postersInSightArrived(page), 15000);
        QTest::qWait(MyImageView::kFadeMs + 100);
        QVERIFY(!saveShot(page, QStringLiteral("search-results-1920x1080")).isNull());

        // A query matching nothing settles with an empty list, which gives the no-result shot.
        submit(page, QStringLiteral("zzzzqqq"));
        QVERIFY(settled(page));
        QVERIFY(page->list()->isEmpty());
        QVERIFY(!saveShot(page, QStringLiteral("search-noresult-1920x1080")).isNull());
    }
};

// Runs every private slot as a test, each wrapped in init and cleanup. The moc include is needed
// because Q_OBJECT sits in this source file.
QTEST_MAIN(TestSearchPage)
#include "tst_searchpage.moc"
