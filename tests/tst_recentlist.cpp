// The history and favourites panel against the fake service: its requests, paging, the
// type tabs and their rules, stale replies, failures of every shape, the empty view, and
// a title opened from the grid.
#include "Catalogue.h"
#include "DemoTitles.h"
#include "UserCatalogue.h"
#include "account/RecentAndList.h"
#include "account/RecentGrid.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "models/UserModels.h"
#include "net/ToModel.h"
#include "support/Drawn.h"
#include "support/ListTop.h"
#include "support/ScreenWindow.h"
#include "support/ServicePaths.h"
#include "support/SignedIn.h"
#include "support/TestSupport.h"
#include "widgets/MovieCard.h"
#include "widgets/MyImageView.h"
#include "widgets/PendingPage.h"
#include "widgets/PlaintButton.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using TestSupport::inWindow;

using TestSupport::signInAs;

namespace {

using namespace TestSupport::HistoryPaths;
const QSize kWindow(1920, 1080);

QJsonObject item(qint64 id, const QJsonValue &movieId = QJsonValue(), const QJsonValue &isToplam = QJsonValue())
{
    QJsonObject out{{"h_pos", QStringLiteral("/movie/h/%1.jpg").arg(id)},
                    {"id", id},
                    {"score", "8.1"},
                    {"name", QStringLiteral("فىلىم %1").arg(id)},
                    {"labels", ""}};
    if (!movieId.isUndefined())
        out.insert("movie_id", movieId);
    if (!isToplam.isUndefined())
        out.insert("is_toplam", isToplam);
    return out;
}

QJsonObject listData(int currentPage, qint64 firstId, int count)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i)
        data.append(item(firstId + i, firstId + i));
    return QJsonObject{{"total", 100}, {"last_page", 5}, {"current_page", currentPage}, {"per_page", 20}, {"data", data}};
}

DevServer::Answer answer(const QJsonValue &data, int code = 1, int delayMs = 0)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{"code", code}, {"msg", "ok"}, {"data", data}, {"isJiami", 0}}).toJson();
    return DevServer::Answer{200, body, "application/json; charset=utf-8", delayMs};
}

} // namespace

class TestRecentList : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<RecentAndList> m_panel;
    bool m_show = true;
    QList<PlayerData> m_opened;

    RecentAndList *makePanel(const QString &type)
    {
        return TestSupport::showAt(m_panel, kWindow, [this, &type] {
            return std::make_unique<RecentAndList>(Binding<bool>::to(m_show), type);
        });
    }
    static bool settled(RecentAndList *panel)
    {
        return QTest::qWaitFor([panel] { return panel->list().has_value() && !panel->loading(); }, 10000);
    }
    // path answers pages 1 to last of 20 titles each, then an empty page; with drawnPosters,
    // every title has a poster the fake draws.
    void servePages(const QString &path, int last, bool drawnPosters = false)
    {
        m_server->script(path, [last, drawnPosters](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            QJsonObject data = page <= last ? listData(page, 100 * page, 20) : listData(page, 0, 0);
            if (drawnPosters) {
                QJsonArray items = data.value("data").toArray();
                for (qsizetype i = 0; i < items.size(); ++i) {
                    QJsonObject item = items.at(i).toObject();
                    item.insert("h_pos", "/movie/h/1001.jpg");
                    items.replace(i, item);
                }
                data.insert("data", items);
            }
            return answer(data);
        });
    }
    QList<DevServer::Request> requests(const QString &path) const { return m_server->requestsTo(path); }
    QList<qint64> ids() const
    {
        QList<qint64> out;
        for (const MovieListItem &i : m_panel->list().value_or(QList<MovieListItem>{}))
            out << i.id;
        return out;
    }
    static QList<qint64> range(qint64 first, int count)
    {
        QList<qint64> out;
        for (int i = 0; i < count; ++i)
            out << first + i;
        return out;
    }

private slots:
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        signInAs(Catalogue::memberUser());
        m_show = true;
        m_opened.clear();
        RecentAndList::setDetailPageFactory([this](const PlayerData &data, Binding<bool> show, QWidget *parent) {
            m_opened << data;
            return new PendingPage(std::move(show), parent);
        });
    }
    void cleanup()
    {
        m_panel.reset();
        m_server.reset();
        RecentAndList::setDetailPageFactory({});
    }

    // The member's whole history through the fake, page by page, to the end.
    void pagesToTheEnd_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("history") << "recent" << kRecentPath << QStringLiteral("كۆرگەنلىرىم");
        QTest::newRow("favourites") << "collect" << kCollectPath << QStringLiteral("تىزىملىكىم");
    }
    void pagesToTheEnd()
    {
        QFETCH(QString, type);
        QFETCH(QString, path);
        QFETCH(QString, title);
        LogCapture log;
        RecentAndList *panel = makePanel(type);
        QVERIFY(panel);
        QCOMPARE(panel->titleLabel()->text(), title);
        QVERIFY(settled(panel));
        const auto first = requests(path).constFirst();
        QCOMPARE(first.rawQuery, QStringLiteral("limit=20&page=1&type=-1"));
        const int expectedTotal = int(UserCatalogue::listOf(Catalogue::kMemberToken, type).size());
        QCOMPARE(panel->list()->size(), qMin(20, expectedTotal));
        QVERIFY(panel->hasMore());
        // Each time the loading row comes into view, one more page.
        while (panel->hasMore()) {
            const int before = int(requests(path).size());
            QScrollBar *bar = panel->scroll()->verticalScrollBar();
            // Up first, so the row is seen to leave the screen and come back.
            bar->setValue(0);
            QTest::qWait(20);
            // Scrolled to the end once the grown grid is laid out (its layouts climb one
            // widget a round), once: that step asks for the page.
            for (int round = 0; round < 4; ++round)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            bar->setValue(bar->maximum());
            QTRY_VERIFY_WITH_TIMEOUT(int(requests(path).size()) > before && !panel->loading(), 10000);
            QCOMPARE(int(requests(path).size()), before + 1); // one at a time
        }
        QCOMPARE(panel->list()->size(), expectedTotal);
        const int pages = int(requests(path).size());
        QCOMPARE(requests(path).constLast().query.queryItemValue("page"), QString::number(pages));
        QCOMPARE(panel->page(), pages);
        QVERIFY(panel->endText()->isVisible());
        QVERIFY(!panel->loadingRow()->isVisible());
        QVERIFY(log.contains(QStringLiteral("Recent 所有数据读取完毕! %1!").arg(pages)));
        // The log gives counts, never the titles of someone's history.
        QVERIFY(log.contains(QStringLiteral("Recent %1 page 1: 20 items").arg(type)));
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(panel->list()->first().name), qPrintable(line));
    }

    // The strip: five tabs, "all" at the right end and chosen; a tab's query; the rules.
    void tabs()
    {
        RecentAndList *panel = makePanel("recent");
        QVERIFY(panel);
        QVERIFY(settled(panel));
        const QList<PlaintButton *> buttons = panel->tabButtons();
        QCOMPARE(buttons.size(), 5);
        QStringList texts;
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            texts << buttons.at(i)->accessibleName();
            if (i > 0)
                QVERIFY(inWindow(buttons.at(i)).left() > inWindow(buttons.at(i - 1)).left());
        }
        QCOMPARE(texts, (QStringList{"كارتون", "پروگرامما", "تىياتىر", "كىنو", "بارلىق"}));
        QCOMPARE(panel->selectedTabId(), -1);
        // The chosen tab is drawn on the blue capsule; the others are not.
        const QImage image = panel->grab().toImage();
        auto blueIn = [&image](QWidget *w) {
            const QRect r = inWindow(w);
            return image.pixelColor(r.left() + 8, r.center().y()).blue() > 200;
        };
        QVERIFY(blueIn(buttons.at(4)));
        QVERIFY(!blueIn(buttons.at(1)));

        // A tab asks for its type's page 1, from the spinner.
        const qsizetype sent = requests(kRecentPath).size();
        QTest::mouseClick(buttons.at(1), Qt::LeftButton);
        QCOMPARE(panel->selectedTabId(), 3);
        QVERIFY(!panel->list());
        QVERIFY(panel->spinner()->isVisible());
        QVERIFY(settled(panel));
        QCOMPARE(requests(kRecentPath).at(sent).rawQuery, QStringLiteral("limit=20&page=1&type=3"));
        // Four lines of posters: the loading row is out of sight, so no next page yet.
        QVERIFY(panel->list()->size() > 12);
        QTest::qWait(300);
        QCOMPARE(requests(kRecentPath).size(), sent + 1);
        for (const MovieListItem &i : *panel->list())
            QVERIFY(i.movieID);

        // A click while a request runs is refused; the chosen tab reloads when clicked.
        m_server->script(kRecentPath, answer(listData(1, 500, 3), 1, 300));
        const qsizetype reloadAt = requests(kRecentPath).size();
        QTest::mouseClick(buttons.at(1), Qt::LeftButton);
        QVERIFY(panel->loading());
        QVERIFY(!panel->list());
        QTest::mouseClick(buttons.at(0), Qt::LeftButton);
        QCOMPARE(panel->selectedTabId(), 3);
        QVERIFY(settled(panel));
        QCOMPARE(ids(), range(500, 3));
        QCOMPARE(requests(kRecentPath).at(reloadAt).rawQuery, QStringLiteral("limit=20&page=1&type=3"));
    }

    // The scroll step that brings the loading row into sight asks for the next page then
    // and there. Waiting for the on-screen check instead loses the page when one lands
    // while the list is scrolled: its rows push the row out of sight and the next step
    // brings it back before that check has seen it go, and the list stops at its end.
    void scrollIntoTheLoadingRowAsksAtOnce()
    {
        servePages(kRecentPath, 3);
        RecentAndList *panel = makePanel("recent");
        QVERIFY(panel);
        QVERIFY(settled(panel));
        QScrollBar *bar = panel->scroll()->verticalScrollBar();
        for (int page = 2; page <= 3; ++page) {
            // Laid out, and the on-screen check has had its turn.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QTest::qWait(50);
            QVERIFY(!panel->loading());
            bar->setValue(bar->maximum());
            QVERIFY2(panel->loading(), qPrintable(QStringLiteral("page %1 not asked for").arg(page)));
            QVERIFY(settled(panel));
            QCOMPARE(panel->list()->size(), 20 * page);
        }
    }

    // After a tab change the grid pages as before: its footer is drawn under the new
    // posters, and page 2 of the tab comes once the end is scrolled into view.
    void pagingAfterATabChange()
    {
        servePages(kRecentPath, 2);
        RecentAndList *panel = makePanel("recent");
        QVERIFY(panel);
        QVERIFY(settled(panel));
        const qsizetype sent = requests(kRecentPath).size();
        QTest::mouseClick(panel->tabButtons().at(1), Qt::LeftButton);
        QVERIFY(settled(panel));
        QTest::qWait(100);
        QCOMPARE(requests(kRecentPath).size(), sent + 1);
        QVERIFY(panel->loadingRow()->isVisibleTo(panel));
        QVERIFY(inWindow(panel->loadingRow()).top() >= inWindow(panel->grid()).bottom());
        QScrollBar *bar = panel->scroll()->verticalScrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                bar->setValue(bar->maximum());
                return requests(kRecentPath).size() == sent + 2;
            }(),
            10000);
        QCOMPARE(requests(kRecentPath).at(sent + 1).rawQuery, QStringLiteral("limit=20&page=2&type=3"));
        QTRY_COMPARE(panel->list()->size(), 40);
    }

    // A type tab chosen after scrolling a few screens down: the new list opens at its
    // first title, drawn at the top of the view.
    void newTabOpensAtTheTop_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("path");
        QTest::newRow("history") << "recent" << kRecentPath;
        QTest::newRow("favourites") << "collect" << kCollectPath;
    }
    void newTabOpensAtTheTop()
    {
        QFETCH(QString, type);
        QFETCH(QString, path);
        servePages(path, 6, true); // the first title is seen drawn
        RecentAndList *panel = makePanel(type);
        QVERIFY(panel);
        QVERIFY(settled(panel));
        QVERIFY(TestSupport::scrollDownScreens(panel->scroll(), 3, [panel] { return !panel->loading(); }));
        QTest::mouseClick(panel->tabButtons().at(1), Qt::LeftButton);
        QVERIFY(settled(panel));
        QCOMPARE(panel->selectedTabId(), 3);
        QTRY_COMPARE(TestSupport::notDrawnAtTop(panel->scroll(), panel->grid()->card(0)), QString());
    }

    // Replies that belong to a list no longer shown are dropped.
    void staleReplies()
    {
        // type=1 answers late; every other type at once.
        m_server->script(kRecentPath, [](const DevServer::Request &r) {
            const int type = r.query.queryItemValue("type").toInt();
            const int page = r.query.queryItemValue("page").toInt();
            return answer(listData(page, type * 1000 + page * 100, 20), 1, type == 1 ? 400 : 0);
        });
        RecentAndList *panel = makePanel("recent");
        QVERIFY(panel);
        QVERIFY(settled(panel));
        const QList<TopTabItem> tabs = RecentAndList::builtTabs();
        // Two quick tab changes: the later one's reply fills the grid, whatever came first.
        panel->changeTab(tabs.at(1)); // type=1, late
        panel->changeTab(tabs.at(2)); // type=2, at once
        QVERIFY(settled(panel));
        QCOMPARE(ids(), range(2100, 20));
        QTest::qWait(600);
        QCOMPARE(ids(), range(2100, 20));
        QCOMPARE(panel->selectedTabId(), 2);

        // A next page asked for under one tab is not added to another tab's list.
        panel->changeTab(tabs.at(1));
        QVERIFY(settled(panel));
        panel->nextPage(); // type=1 page 2, late
        QVERIFY(panel->loading());
        panel->nextPage(); // one load-more at a time
        QCOMPARE(panel->page(), 2);
        panel->changeTab(tabs.at(3));
        QVERIFY(settled(panel));
        QTest::qWait(600);
        QCOMPARE(ids(), range(3100, 20));
        QCOMPARE(panel->page(), 1);
        QVERIFY(!panel->loading());
    }

    // Every reply shape: the panel's outcome, at most one log line, never a crash.
    void replyShapes_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("onPage");  // 1: the first page; 2: a later one
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("logLine"); // "" for none; a prefix otherwise
        QTest::newRow("HTTP 500 closes") << "500" << 1 << true << "Recent 请求失败!";
        QTest::newRow("not JSON closes") << "garbage" << 1 << true << "Recent 请求失败!";
        QTest::newRow("code 1 without data closes") << "nodata" << 1 << true << "Recent 请求失败!";
        QTest::newRow("data a list closes") << "datalist" << 1 << true << "Recent 请求失败!";
        QTest::newRow("code 0: the spinner stays") << "code0" << 1 << false << "";
        QTest::newRow("undecodable: the spinner stays") << "baditem" << 1 << false << "to model err";
        QTest::newRow("later page code 0 keeps the page") << "code0" << 2 << false << "";
        QTest::newRow("later page undecodable") << "baditem" << 2 << false << "to model err";
        QTest::newRow("later page fails: closes") << "500" << 2 << true << "Recent 请求失败!";
        QTest::newRow("a page 3 first starts the list") << "page3" << 1 << false << "Recent recent page 3";
        QTest::newRow("huge current_page") << "hugepage" << 1 << false << "Recent recent page";
    }
    void replyShapes()
    {
        QFETCH(QString, shape);
        QFETCH(int, onPage);
        QFETCH(bool, closes);
        QFETCH(QString, logLine);
        DevServer::Answer bad;
        if (shape == "500")
            bad = DevServer::Answer{500, "oops"};
        else if (shape == "garbage")
            bad = DevServer::Answer{200, "[1, 2"};
        else if (shape == "nodata")
            bad = answer(QJsonValue(QJsonValue::Undefined));
        else if (shape == "datalist")
            bad = answer(QJsonArray{1, 2});
        else if (shape == "code0")
            bad = answer(listData(1, 1, 20), 0);
        else if (shape == "baditem") {
            QJsonObject data = listData(onPage, 1, 3);
            QJsonArray list = data.value("data").toArray();
            list.append(QJsonObject{{"id", "seven"}});
            data.insert("data", list);
            bad = answer(data);
        } else if (shape == "page3")
            bad = answer(listData(3, 300, 20));
        else if (shape == "hugepage") {
            QJsonObject data = listData(1, 1, 20);
            data.insert("current_page", 9e15);
            bad = answer(data);
        }
        if (onPage == 1)
            m_server->script(kRecentPath, bad);
        LogCapture log;
        RecentAndList *panel = makePanel("recent");
        QVERIFY(panel);
        log.clear();
        if (onPage == 2) {
            QVERIFY(settled(panel));
            log.clear();
            m_server->script(kRecentPath, bad);
            panel->nextPage();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!requests(kRecentPath).isEmpty() && !panel->loading(), 10000);
        QTest::qWait(50);
        QCOMPARE(!m_show, closes);
        // The HTTP client logs a failed request itself; the panel adds at most one line.
        QStringList lines = log.lines();
        lines.removeIf([](const QString &l) { return l == "Error" || l.startsWith("异常请求"); });
        QVERIFY2(lines.size() <= 1, qPrintable(lines.join('\n')));
        if (logLine.isEmpty())
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
        else
            QVERIFY2(!lines.isEmpty() && lines.first().startsWith(logLine), qPrintable(lines.join('\n')));
        if (closes)
            return;
        if (shape == "page3" || shape == "hugepage") {
            QCOMPARE(panel->list()->size(), 20);
            return;
        }
        if (onPage == 1) {
            QVERIFY(!panel->list());
            QVERIFY(panel->spinner()->isVisible());
        } else {
            // The next try asks for the page that failed, not the one after it.
            QCOMPARE(panel->page(), 1);
            QCOMPARE(panel->list()->size(), 20);
            m_server->clearScripts();
            panel->nextPage();
            QTRY_COMPARE(requests(kRecentPath).constLast().query.queryItemValue("page"), QStringLiteral("2"));
        }
    }

    // A signed-out token, an empty list, a short list.
    void emptyAndShortLists_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("count"); // -1: the panel closes
        QTest::newRow("guest favourites: empty") << "guest" << "collect" << 0;
        QTest::newRow("guest history: one short page") << "guest" << "recent" << 7;
        QTest::newRow("deleted token: closed, signed out") << "stale" << "recent" << -1;
    }
    void emptyAndShortLists()
    {
        QFETCH(QString, who);
        QFETCH(QString, type);
        QFETCH(int, count);
        Application::signOut();
        signInAs(Catalogue::guestUser());
        if (who == "stale")
            m_server->removeUser(Catalogue::kGuestToken);
        LogCapture log;
        RecentAndList *panel = makePanel(type);
        QVERIFY(panel);
        if (count < 0) {
            QTRY_VERIFY(!m_show);
            QVERIFY(log.contains(QStringLiteral("Recent 请求失败!")));
            QVERIFY(!Consts::currentUser);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(panel->list() && !panel->hasMore(), 10000);
        QCOMPARE(panel->list()->size(), count);
        if (count > 0) {
            // A short page keeps asking; the empty page after it ends the list.
            QCOMPARE(requests(kRecentPath).size(), 2);
            QVERIFY(panel->endText()->isVisible());
            return;
        }
        QVERIFY(log.contains(QStringLiteral("Recent 所有数据读取完毕! 1!")));
        QVERIFY(panel->emptyView()->isVisible());
        // Drawn: the white picture and the text, centred under the header.
        const QImage image = panel->grab().toImage();
        const QRect area = inWindow(panel->emptyView());
        const QRect ink = TestSupport::inkBounds(image, area, [](const QColor &c) { return c.lightness() > 150; });
        QVERIFY(!ink.isEmpty());
        QVERIFY(qAbs(ink.center().x() - area.center().x()) < 20);
        QVERIFY(ink.height() > 120);
        QStringList texts;
        for (QLabel *l : panel->emptyView()->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("مەزمۇن يوق ~ ")));
    }

    // A cell opens its title's detail page over the panel; the grid is drawn in four columns.
    void grid_data()
    {
        QTest::addColumn<QJsonValue>("movieId");
        QTest::addColumn<QJsonValue>("isToplam");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("toplam");
        QTest::newRow("a film") << QJsonValue(4242) << QJsonValue(0) << true << false;
        QTest::newRow("a collection") << QJsonValue(4242) << QJsonValue(1) << true << true;
        QTest::newRow("is_toplam absent") << QJsonValue(4242) << QJsonValue(QJsonValue::Undefined) << true << false;
        QTest::newRow("is_toplam 2") << QJsonValue(4242) << QJsonValue(2) << true << false;
        QTest::newRow("no movie_id: nothing") << QJsonValue(QJsonValue::Undefined) << QJsonValue(1) << false << false;
    }
    void grid()
    {
        QFETCH(QJsonValue, movieId);
        QFETCH(QJsonValue, isToplam);
        QFETCH(bool, opens);
        QFETCH(bool, toplam);
        QJsonObject data = listData(1, 1001, 9);
        QJsonArray list = data.value("data").toArray();
        list.replace(5, item(77, movieId, isToplam)); // second line, second column
        data.insert("data", list);
        m_server->script(kRecentPath, [data](const DevServer::Request &r) {
            return r.query.queryItemValue("page") == "1" ? answer(data) : answer(listData(2, 0, 0));
        });
        RecentAndList *panel = makePanel("recent");
        QVERIFY(panel);
        QTRY_VERIFY_WITH_TIMEOUT(panel->list() && !panel->hasMore(), 10000);
        RecentGrid *grid = panel->grid();
        const QSizeF item = RecentAndList::itemSizeFor(1920);
        QCOMPARE(item.width(), (1920 - 78 - 72) / 4.0);
        QCOMPARE(item.height(), 0.5625 * item.width());
        // Four columns 26 apart, lines 26 apart, 36 in from the sides.
        QCOMPARE(inWindow(grid->cellButton(0)).left(), 36);
        QCOMPARE(inWindow(grid->cellButton(3)).right(), 1920 - 36 - 1);
        // Cards are whole pixels on columns of 442.5: a pixel either way.
        QVERIFY(qAbs(inWindow(grid->cellButton(1)).left() - inWindow(grid->cellButton(0)).right() - 1 - 26) <= 1);
        QVERIFY(qAbs(inWindow(grid->cellButton(4)).top() - inWindow(grid->cellButton(0)).top() -
                     (item.height() + 26)) <= 1);
        QCOMPARE(inWindow(grid->cellButton(8)).left(), 36);
        QVERIFY(!grid->cellButton(9));
        QCOMPARE(grid->card(5)->nameIsBottom(), false);
        if (QTest::currentDataTag() == QByteArray("a film")) {
            QTRY_VERIFY_WITH_TIMEOUT(grid->card(0)->poster()->hasImage() && grid->card(0)->poster()->opacity() >= 1,
                                     10000);
            const QImage shot = panel->grab().toImage();
            shot.save(QDir(TestSupport::outputDir()).filePath("recentlist-grid-1920x1080.png"));
            // The poster is drawn where its cell is.
            const QRect cell = inWindow(grid->cellButton(0));
            QVERIFY(shot.pixelColor(cell.center()) != shot.pixelColor(5, 1075));
        }
        QTest::mouseClick(grid->cellButton(5), Qt::LeftButton);
        QCOMPARE(panel->showDetail(), opens);
        QCOMPARE(m_opened.size(), opens ? 1 : 0);
        if (!opens)
            return;
        const PlayerData &d = m_opened.first();
        QCOMPARE(d.movie_id, 4242);
        QCOMPARE(d.is_toplam, toplam);
        QCOMPARE(d.set_index, 1);
        QCOMPARE(d.type, 1);
        QVERIFY(d.can_search);
        QTRY_COMPARE(inWindow(panel->detailPage()), QRect(QPoint(0, 0), kWindow));
        // The detail page closes itself; the panel beneath keeps its list.
        panel->detailPage()->findChild<QAbstractButton *>()->click();
        QVERIFY(!panel->showDetail());
        QCOMPARE(panel->list()->size(), 9);
    }

    void closeButton()
    {
        RecentAndList *panel = makePanel("collect");
        QVERIFY(panel);
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        QVERIFY(!m_show);
    }
};

QTEST_MAIN(TestRecentList)
#include "tst_recentlist.moc"
