// The detail page against the fake service: loading a title or a collection, the
// episode groups and grids, the action row and its gates, switching titles in place,
// stale and bad replies, the overlays, and screenshots of each display.
#include "Catalogue.h"
#include "CommentsCatalogue.h"
#include "DemoTitles.h"
#include "DetailCatalogue.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/EventBus.h"
#include "app/Log.h"
#include "detail/ActionTile.h"
#include "detail/AllEpisodesBlock.h"
#include "detail/CommentsView.h"
#include "detail/DetailActionRow.h"
#include "detail/DetailSectionHeader.h"
#include "detail/DetailTabBar.h"
#include "detail/DetailTitlePanel.h"
#include "detail/DetailView.h"
#include "detail/EpisodeGrid.h"
#include "detail/EpisodeHeader.h"
#include "detail/EpisodeSection.h"
#include "detail/GroupTabs.h"
#include "detail/KisimGroups.h"
#include "detail/ParentBanner.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "models/UserModels.h"
#include "pages/TileTap.h"
#include "shell/Pages.h"
#include "support/HomeScreen.h"
#include "support/ServicePaths.h"
#include "support/TestSupport.h"
#include "widgets/CapsuleText.h"
#include "widgets/LineLimitedText.h"
#include "widgets/NavBar.h"
#include "widgets/PendingPage.h"
#include "widgets/PlaintButton.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

using namespace TestSupport::DetailPaths;

// Serializes data inside the service's reply envelope. code defaults to 1; tests pass 0 to build a
// reply the page must not accept, as in the "code 0" bad-reply row and the favourite tap that
// leaves the mark unchanged.
QByteArray envelope(const QJsonValue &data, int code = 1)
{
    return QJsonDocument(QJsonObject{{"code", code}, {"msg", "ok"}, {"data", data}, {"isJiami", 0}}).toJson();
}

// Builds one scripted fake-service answer with a JSON content type. delayMs holds the reply back,
// so a test can tap again or switch titles while the request is still out. status lets a test
// answer with HTTP 500.
DevServer::Answer answer(const QByteArray &body, int delayMs = 0, int status = 200)
{
    return DevServer::Answer{status, body, "application/json; charset=utf-8", delayMs};
}

// The demo catalogue's detail of a title, as a signed-out user sees it.
QJsonObject demoDetail(int id)
{
    return *DetailCatalogue::detailData(id, {});
}

QJsonArray episodes(int count, int firstIndex = 1, int membersFrom = 6)
{
    // Entry k gets index firstIndex + k and requires membership from index membersFrom on. With
    // the defaults, episodes(12) gives indexes 1 to 12: 1 to 5 free and 6 to 12 for members.
    // vFlag's badge checks rely on that split.
    QJsonArray out;
    for (int k = 0; k < count; ++k) {
        const int index = firstIndex + k;
        out.append(QJsonObject{{"et", 0},
                               {"yugao", 0},
                               {"require_vip", index >= membersFrom ? 1 : 0},
                               {"price", "0"},
                               {"want_see_count", 0},
                               {"vip_price", "0"},
                               {"st", 0},
                               {"index", index}});
    }
    return out;
}

// A series of count episodes, built on a demo title.
QJsonObject series(int count, int firstIndex = 1, std::optional<int> resume = std::nullopt)
{
    // Starts from a real demo reply so every other key parses, then replaces the episode list.
    // max_set and cur_set both follow count, so the episode header shows count on both sides of
    // its text.
    QJsonObject d = demoDetail(DemoTitles::kSeries45);
    d["set_list"] = episodes(count, firstIndex);
    d["max_set"] = count;
    d["cur_set"] = count;
    // recent_play is null without a resume. Otherwise it is an object with set_index and 600
    // seconds, and the groups rows use it to choose the selected group and the current episode.
    d["recent_play"] =
        resume ? QJsonValue(QJsonObject{{"cur_sec", 600}, {"set_index", *resume}}) : QJsonValue();
    return d;
}

// Returns the id of the first demo title whose toplam flag is set, or 0 when none has it. The
// collection tests verify the id is non-zero before they use it.
int firstCollection()
{
    for (const DemoTitle &t : DemoTitles::all()) {
        if (t.toplam)
            return t.id;
    }
    return 0;
}

// vip chooses the member flag, the catalogue's member or guest token, and one of two fixed ids.
std::shared_ptr<const UserData> user(bool vip)
{
    auto u = std::make_shared<UserData>();
    u->id = vip ? 880012 : 880347;
    u->isVip = vip;
    u->token = vip ? Catalogue::kMemberToken : Catalogue::kGuestToken;
    return u;
}

// Sets the global user and copies its token into the global token, so the two always agree for the
// page under test.
void signIn(bool vip)
{
    Consts::currentUser = user(vip);
    Consts::token = Consts::currentUser->token;
}

} // namespace

// Runs DetailView against a fake service that init starts fresh for each test. m_page owns the one
// page under test, and m_server records every request so tests can count and inspect what the page
// sent.
class TestDetailPage : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<DetailView> m_page;
    // Each page is bound to this flag. Tests check that it turns false when a close button, the
    // failed-load close or a signed-out favourite tap closes the page. init sets it back to true.
    bool m_show = true;

    // The global screen size is set to the window size before the page is built, and the page is
    // shown at once. Its first load starts without the test waiting; loadPage adds the wait.
    DetailView *makePage(qint64 id, bool isToplam = false, bool canSearch = true,
                         QSize size = QSize(1920, 1080))
    {
        Consts::screenWidth = size.width();
        Consts::screenHeight = size.height();
        PlayerData data = detailHandOff(id, isToplam);
        data.can_search = canSearch;
        // The groups and switchToRelated tests check that the detail request still asks for
        // set_index 1 despite this hand-off value.
        data.set_index = 7; // not where the page starts
        // Assigning m_page destroys any earlier page. A test that loads a second page must not use
        // pointers taken from the first one afterwards.
        m_page = std::make_unique<DetailView>(data, Binding<bool>::to(m_show));
        m_page->resize(size);
        m_page->show();
        return m_page.get();
    }
    // Shows a page and waits for its first load to end, well or not.
    DetailView *loadPage(qint64 id, bool isToplam = false, bool canSearch = true,
                         QSize size = QSize(1920, 1080))
    {
        DetailView *page = makePage(id, isToplam, canSearch, size);
        // loadFinished fires whether the load succeeds or fails. A timeout only logs a warning, so
        // the test's own checks report the failure.
        QSignalSpy finished(page, &DetailView::loadFinished);
        if (!finished.wait(10000))
            qWarning("the page did not finish loading");
        // Runs the events queued during the load so the test inspects widgets after those events.
        QCoreApplication::processEvents();
        return page;
    }
    // Every request the fake service recorded for one path since start or since the last
    // clearRequests, in order.
    QList<DevServer::Request> requests(const QString &path) const { return m_server->requestsTo(path); }

    // Checks that the widget exists and is visible before clicking, so a missing or hidden button
    // fails the test instead of silently taking the click.
    static void click(QWidget *widget)
    {
        QVERIFY(widget);
        QVERIFY(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // position counts cells in the grid from 0, not episode numbers. In group 21-40, position 6 is
    // episode 27.
    static void clickCell(EpisodeGrid *grid, int position)
    {
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(position).center());
    }
    // Each cell as drawn: the current episode's on the faint fill (gray at 0.3), every other
    // on full gray; a members' badge on the current cell at 0.7, on any other in full.
    static void checkCurrentCellDrawn(EpisodeGrid *grid, bool currentInGrid = true)
    {
        // grab returns device pixels, so the at() helper scales logical coordinates by the image's
        // device pixel ratio before reading a pixel.
        const QImage shot = grid->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        const auto at = [&](qreal x, qreal y) { return shot.pixelColor(int(x * dpr), int(y * dpr)); };
        int currentSeen = 0;
        for (int i = 0; i < grid->episodes().size(); ++i) {
            const bool current = grid->episodes().at(i).index == grid->currentIndex();
            currentSeen += current ? 1 : 0;
            const QRect cell = grid->cellRect(i);
            const QString where = QStringLiteral("cell %1 of episode %2").arg(i).arg(grid->episodes().at(i).index);
            // The fill is read 3 px inside the cell's left edge at mid-height. Red and blue must
            // be within 2 of 142 and 147. The alpha 77 expected for the current cell is 0.3 × 255
            // = 76.5 rounded, with a tolerance of 3.
            const QColor fill = at(cell.left() + 3, cell.center().y());
            QVERIFY2(qAbs(fill.red() - 142) <= 2 && qAbs(fill.blue() - 147) <= 2, qPrintable(where));
            QVERIFY2(qAbs(fill.alpha() - (current ? 77 : 255)) <= 3, qPrintable(where + QStringLiteral(": alpha %1").arg(fill.alpha())));
            if (!grid->hasBadge(i))
                continue;
            // The badge is read 3 px in from the right edge and 10 px below the top.
            const QColor badge = at(cell.right() - 3, cell.top() + 10);
            // Yellowish means red above 200, green above 160 and blue below 80. The expected alpha
            // of 201 for the current cell comes from coverage 0.7 + 0.3 × 0.3 = 0.79, and 0.79 ×
            // 255 ≈ 201, with a tolerance of 4.
            QVERIFY2(badge.red() > 200 && badge.green() > 160 && badge.blue() < 80, qPrintable(where));
            // Yellow at 0.7 over the faint fill: 0.7 + 0.3 x 0.3 covered.
            QVERIFY2(qAbs(badge.alpha() - (current ? 201 : 255)) <= 4, qPrintable(where + QStringLiteral(": badge alpha %1").arg(badge.alpha())));
        }
        // Exactly one cell is current when the current episode is in this grid, and none when it
        // lies in another group.
        QCOMPARE(currentSeen, currentInGrid ? 1 : 0);
    }
    // Processes pending events first so the latest layout and paint are in the grab, then writes
    // the PNG into the test output directory.
    void save(const QString &name)
    {
        QCoreApplication::processEvents();
        const QString file = QDir(TestSupport::outputDir()).filePath(name);
        QVERIFY(m_page->grab().save(file));
    }

private slots:
    void initTestCase() { TestSupport::resetAppState(); }

    // Each test gets fresh app state and a new fake service. Both overlay factories are cleared,
    // so pages fall back to the ones DetailView builds itself.
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        m_show = true;
        DetailView::setPlayerPageFactory({});
        DetailView::setSearchPageFactory({});
    }
    // The page is destroyed before the fake service. The user, token and V globals are cleared, so
    // the next test starts signed out with V off.
    void cleanup()
    {
        m_page.reset();
        m_server.reset();
        Consts::currentUser.reset();
        Consts::token.clear();
        Consts::V = false;
    }

    // ---- Grouping ----------------------------------------------------------------

    void chunking()
    {
        // The aggregate's last field is the episode index, here 1 to 45 in order.
        QList<SetList> sets;
        for (int i = 1; i <= 45; ++i)
            sets.append(SetList{0, 0, 0, "0", 0, "0", 0, i});
        // 45 sets in lengths of 20 give groups of 20, 20 and 5, so group 1 starts at index 21.
        const auto groups = KisimGroups::chunkSets(20, sets);
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.at(2).size(), 5);
        QCOMPARE(groups.at(1).first().index, 21);
        QVERIFY(KisimGroups::chunkSets(20, {}).isEmpty());
        QCOMPARE(KisimGroups::chunkSets(0, sets).size(), 45); // a length below 1 counts as 1
        QCOMPARE(KisimGroups::label(101, 120), QStringLiteral("101-120"));
        // Labels pad to two digits: 1 and 9 give "01-09", while three-digit bounds such as 101-120
        // are kept as they are.
        QCOMPARE(KisimGroups::label(1, 9), QStringLiteral("01-09"));
    }

    void groups_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstIndex");
        QTest::addColumn<int>("resume"); // 0: no recent play
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("selected");
        QTest::addColumn<qint64>("current");

        // With no episodes there are no labels, the first group stays selected and the current
        // episode stays 1.
        QTest::newRow("none") << 0 << 1 << 0 << QStringList{} << 0 << qint64(1);
        QTest::newRow("9") << 9 << 1 << 0 << QStringList{"01-09"} << 0 << qint64(1);
        QTest::newRow("20") << 20 << 1 << 0 << QStringList{"01-20"} << 0 << qint64(1);
        // 21 entries leave a second group of one entry, labelled "21-21".
        QTest::newRow("21") << 21 << 1 << 0 << QStringList{"01-20", "21-21"} << 0 << qint64(1);
        QTest::newRow("40") << 40 << 1 << 0 << QStringList{"01-20", "21-40"} << 0 << qint64(1);
        // Episode 25 falls in 21-40, so group 1 is selected and 25 is current.
        QTest::newRow("45 at 25") << 45 << 1 << 25 << QStringList{"01-20", "21-40", "41-45"} << 1
                                  << qint64(25);
        // Starts 1, 21, …, 221 give 12 labels. Episode 230 lies in 221-240, which is the last
        // group, index 11.
        QStringList many;
        for (int start = 1; start <= 240; start += 20)
            many << KisimGroups::label(start, start + 19);
        QTest::newRow("240 at 230") << 240 << 1 << 230 << many << 11 << qint64(230);
        // Positions, not the episodes' numbers: episode 25 is the 23rd entry.
        QTest::newRow("numbers from 3")
            << 45 << 3 << 25 << QStringList{"01-20", "21-40", "41-45"} << 1 << qint64(25);
        // A resume past the twelve entries still becomes the current episode, while the selected
        // group stays 0.
        QTest::newRow("resume past the end") << 12 << 1 << 35 << QStringList{"01-12"} << 0 << qint64(35);
    }
    void groups()
    {
        QFETCH(int, count);
        QFETCH(int, firstIndex);
        QFETCH(int, resume);
        QFETCH(QStringList, labels);
        QFETCH(int, selected);
        QFETCH(qint64, current);
        // A 0 in the table means no recent play, so series() writes null.
        const std::optional<int> recent = resume ? std::optional<int>(resume) : std::nullopt;
        m_server->script(kDetailPath, answer(envelope(series(count, firstIndex, recent))));
        DetailView *page = loadPage(DemoTitles::kSeries45);
        QVERIFY(page->detailItem());
        QCOMPARE(page->kisim_groups(), labels);
        QCOMPARE(page->kisim_group_list()->size(), labels.size());
        QCOMPARE(page->kisim_group_selected_index(), selected);
        QCOMPARE(page->current_set_index(), current);

        EpisodeSection *section = page->episodeSection();
        if (count == 0) {
            QVERIFY(!section); // no episode section
            return;
        }
        QVERIFY(section && section->isVisible());
        EpisodeGrid *grid = section->grid();
        QCOMPARE(grid->columns(), 10);
        QCOMPARE(grid->episodes(), page->kisim_group_list()->at(selected));
        // Drawn at full size: every row of the group, ten cells across the page's width.
        const int rows = int((grid->episodes().size() + 9) / 10);
        // Ten columns: e.g. 20 entries make 2 rows, so the height is 2 × cellHeight + 1 ×
        // kSpacing, and a group of 5 is one row with no spacing.
        QCOMPARE(grid->height(), rows * grid->cellHeight() + (rows - 1) * EpisodeGrid::kSpacing);
        QVERIFY(grid->width() > page->width() / 2);
        QVERIFY(grid->cellRect(0).width() > 40);
        // Group tabs exist only when there are two or more groups. The last tab's right edge must
        // stay inside the section.
        QCOMPARE(section->groupTabs() != nullptr, labels.size() >= 2);
        if (section->groupTabs()) {
            QCOMPARE(section->groupTabs()->labels(), labels);
            QCOMPARE(section->groupTabs()->selected(), selected);
            QVERIFY(section->groupTabs()->tabRect(int(labels.size() - 1)).right() <= section->width());
        }
        // The header shows the service's numbers.
        QCOMPARE(section->header()->text(), QStringLiteral("%1-قىسىم/%1").arg(count));
        // The first detail request asks for set_index 1 even though the hand-off carried 7.
        QCOMPARE(requests(kDetailPath).constFirst().query.queryItemValue("set_index"), QStringLiteral("1"));
    }

    void groupTabsAndTaps()
    {
        m_server->script(kDetailPath, answer(envelope(series(45))));
        DetailView *page = loadPage(DemoTitles::kSeries45);
        EpisodeSection *section = page->episodeSection();
        QVERIFY(section);
        GroupTabs *tabs = section->groupTabs();
        // Taps the center of the second tab, which holds episodes 21-40.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(page->kisim_group_selected_index(), 1);
        QCOMPARE(section->grid()->episodes().first().index, 21);
        QCOMPARE(page->current_set_index(), qint64(1)); // choosing a group plays nothing

        // Signed out, a tap makes the episode current and then asks for the sign-in page.
        QSignalSpy posted(&EventBus::instance(), &EventBus::posted);
        checkCurrentCellDrawn(section->grid(), false); // none of this group is current
        clickCell(section->grid(), 6); // episode 27
        QCOMPARE(page->current_set_index(), qint64(27));
        QCOMPARE(section->grid()->currentIndex(), qint64(27));
        checkCurrentCellDrawn(section->grid());
        // The tap posts exactly one event, whose second argument names the sign-in page.
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().at(1).toString(), QStringLiteral("login"));
        // The header still shows count/count; a tap does not change it.
        QCOMPARE(section->header()->text(), QStringLiteral("45-قىسىم/45"));
    }

    void episodesTab()
    {
        m_server->script(kDetailPath, answer(envelope(series(240))));
        DetailView *page = loadPage(DemoTitles::kSeries240);
        QVERIFY(!page->allEpisodesBlock()); // built only when the tab is first shown
        DetailTabBar *bar = page->tabBar();
        // Tab 2 is the episodes tab, whose block this click builds for the first time.
        click(bar->tabButton(2));
        QCOMPARE(page->selectedTab(), 2);
        AllEpisodesBlock *block = page->allEpisodesBlock();
        QVERIFY(block && block->isVisible());
        QCOMPARE(block->grid()->columns(), 8);
        QCOMPARE(block->grid()->episodes().size(), 240);
        // For a 1080-high page the scroll area is capped at 1080 − 100 = 980.
        QCOMPARE(block->scrollArea()->maximumHeight(), 1080 - 100);
        QVERIFY(block->scrollArea()->height() > 400);
        QVERIFY(block->grid()->height() > block->scrollArea()->height()); // it scrolls
        QVERIFY(page->sideColumn()->isVisible());
        // The selected tab's face has its own fill color; an unselected face is fully transparent.
        QCOMPARE(bar->tabFace(2)->fill(), QColor(0x2f, 0x7c, 0xf6));
        QCOMPARE(bar->tabFace(0)->fill().alpha(), 0);

        checkCurrentCellDrawn(block->grid());
        // A tap here moves the current episode in both grids, not the group.
        signIn(true);
        // Position 49 is episode 50, since the entries are numbered from 1.
        clickCell(block->grid(), 49);
        QCOMPARE(page->current_set_index(), qint64(50));
        checkCurrentCellDrawn(block->grid());
        QCOMPARE(page->kisim_group_selected_index(), 0);
        QVERIFY(page->showPlayerPage());
        QCOMPARE(page->playerData()->set_index, qint64(50));
        click(bar->tabButton(0));
        // Back on the information tab, its grid's current episode also moved to 50.
        QCOMPARE(page->episodeSection()->grid()->currentIndex(), qint64(50));
    }

    void tabBar_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("texts");
        // With one episode there is no episodes tab, only the counted text and the last tab. The
        // %1 placeholders are filled with the commit count below.
        QTest::newRow("one episode") << 1 << QStringList{QStringLiteral("ئىنكاسلار (%1)"), "ئۇچۇرى"};
        QTest::newRow("several") << 12
                                 << QStringList{"قىسىملار (30)", QStringLiteral("ئىنكاسلار (%1)"), "ئۇچۇرى"};
    }
    void tabBar()
    {
        QFETCH(int, count);
        QFETCH(QStringList, texts);
        QJsonObject d = series(count);
        d["max_set"] = 30; // the button shows the planned number, not the entries
        // The commit count of 17 is the number the counted tab text must show.
        d["commit"] = QJsonObject{{"enabled", true}, {"count", 17}};
        m_server->script(kDetailPath, answer(envelope(d)));
        DetailView *page = loadPage(DemoTitles::kSeries45);
        QStringList shown;
        for (const DetailTabBar::Tab &tab : page->tabBar()->tabs())
            shown << tab.text;
        // Fills each placeholder with 17, so the expected texts match the count sent in the reply.
        for (QString &text : texts) {
            if (text.contains(QLatin1String("%1")))
                text = text.arg(17);
        }
        QCOMPARE(shown, texts);
        QVERIFY(page->tabBar()->isVisible());
        // A title shows the tab bar and hides the nav bar; the collection test checks the reverse.
        QVERIFY(!page->navBar()->isVisible());
        // Closing clears the caller's flag.
        click(page->tabBar()->closeButton());
        QVERIFY(!m_show);
    }

    // ---- Loading ----------------------------------------------------------------

    void resume()
    {
        // Signed in as a member, so the play button plays without a gate.
        signIn(true);
        DetailView *page = loadPage(DetailCatalogue::kResumeTitle);
        QCOMPARE(page->current_set_index(), qint64(DetailCatalogue::kResumeEpisode));
        // The resume episode lies in the second group; switchToRelated finds 25 current for this
        // same title.
        QCOMPARE(page->kisim_group_selected_index(), 1);
        click(page->actionRow()->playButton());
        QCOMPARE(page->playerData()->set_index, qint64(DetailCatalogue::kResumeEpisode));
        QCOMPARE(page->playerData()->cur_sec, qint64(DetailCatalogue::kResumeSecond));
        // The play data carries the resume second, the page's duration, all 45 entries, no toplam
        // flag and the search flag from the hand-off.
        QCOMPARE(page->playerData()->duration, page->duration());
        QVERIFY(page->duration() > 0);
        QCOMPARE(page->playerData()->set_list.size(), 45);
        QVERIFY(!page->playerData()->is_toplam);
        QVERIFY(page->playerData()->can_search);
        // Another episode starts at 0; back to the resumed one, at its second again.
        page->tapEpisode(page->detailItem()->setList.at(4));
        QCOMPARE(page->playerData()->cur_sec, qint64(0));
        // Position 24 is episode 25, the resumed one, so its second comes back instead of 0.
        page->tapEpisode(page->detailItem()->setList.at(24));
        QCOMPARE(page->playerData()->cur_sec, qint64(DetailCatalogue::kResumeSecond));
    }

    void filmHasNoGroups()
    {
        // The test expects this id's reply to have type 1. With that type no groups and no episode
        // section are built even with three entries, the episodes tab stays, and there is no
        // subscribe tile.
        QJsonObject d = demoDetail(1001);
        d["set_list"] = episodes(3);
        m_server->script(kDetailPath, answer(envelope(d)));
        DetailView *page = loadPage(1001);
        QCOMPARE(page->detailItem()->type, qint64(1));
        QVERIFY(!page->kisim_group_list());
        QVERIFY(!page->episodeSection());
        QVERIFY(page->tabBar()->tabButton(2)); // the episodes tab still shows
        QVERIFY(!page->actionRow()->subscribeButton());
    }

    void vFlag_data()
    {
        QTest::addColumn<QJsonValue>("v");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::newRow("absent keeps it on") << QJsonValue(QJsonValue::Undefined) << true << true;
        QTest::newRow("false clears it") << QJsonValue(false) << true << false;
        QTest::newRow("true sets it") << QJsonValue(true) << false << true;
    }
    void vFlag()
    {
        QFETCH(QJsonValue, v);
        QFETCH(bool, before);
        QFETCH(bool, after);
        // Each row either removes "V" from the reply or sets it, then loads with the global set to
        // `before`, so the check shows what the reply did to it.
        QJsonObject d = series(12);
        if (v.isUndefined())
            d.remove("V");
        else
            d["V"] = v;
        m_server->script(kDetailPath, answer(envelope(d)));
        Consts::V = before;
        DetailView *page = loadPage(DemoTitles::kSeries45);
        QCOMPARE(Consts::V, after);

        // The information tab marks members' episodes, and none while V is set; the
        // episodes tab marks every cell either way.
        click(page->tabBar()->tabButton(2));
        EpisodeGrid *info = page->episodeSection()->grid();
        EpisodeGrid *all = page->allEpisodesBlock()->grid();
        for (int i = 0; i < info->episodes().size(); ++i) {
            const bool members = info->episodes().at(i).requireVip == 1;
            // The information grid badges an episode only when it requires membership and V ended
            // up off.
            QCOMPARE(info->hasBadge(i), members && !after);
        }
        for (int i = 0; i < all->episodes().size(); ++i)
            QCOMPARE(all->hasBadge(i), true);
        // As drawn: the first five are free, the rest are for members. The badge sits in
        // the cell's top-trailing corner.
        const auto yellowish = [](QColor c) { return c.red() > 200 && c.green() > 160 && c.blue() < 80; };
        // The badge sits in the trailing top corner, which is the left side in a right-to-left
        // layout and the right side otherwise.
        const auto badgeDrawn = [&](EpisodeGrid *grid, int position) {
            const QImage shot = grid->grab().toImage();
            const QRect cell = grid->cellRect(position);
            const int x = grid->isRightToLeft() ? cell.left() + 3 : cell.right() - 3;
            return yellowish(shot.pixelColor(x, cell.top() + 10));
        };
        // Position 0 is episode 1, which is free; position 6 is episode 7, which is for members
        // because members start at 6.
        for (const int position : {0, 6}) {
            QVERIFY(badgeDrawn(all, position));
            QCOMPARE(badgeDrawn(info, position), position == 6 && !after);
        }
    }

    // The episodes tab, opened first, sends nothing for the comments; they load when
    // their own tab comes on screen, once.
    void commentsLoadOnlyOnTheirOwnTab()
    {
        const QString commentsPath = QStringLiteral("/tvapi/MovieController/getCommentsV2");
        // Collects the log lines written from here to the end of the test.
        LogCapture log;
        DetailView *page = loadPage(DemoTitles::kSeries45);
        QVERIFY(page->tabBar()->tabButton(2));
        click(page->tabBar()->tabButton(2));
        QVERIFY(page->allEpisodesBlock()->isVisible());
        QVERIFY(!page->commentsView()->isVisible());
        // Long enough for a request sent on the click to reach the service and come back.
        QTest::qWait(500);
        QVERIFY(requests(commentsPath).isEmpty());
        // No line with that marker was logged while only the episodes tab had been shown.
        QVERIFY(!log.lines().join('\n').contains(QStringLiteral("评论数量")));

        click(page->tabBar()->tabButton(1));
        QVERIFY(page->commentsView()->isVisible());
        auto *comments = qobject_cast<CommentsView *>(page->commentsView());
        QVERIFY(comments);
        // Waits until a list has arrived and nothing is loading.
        QTRY_VERIFY_WITH_TIMEOUT(comments->commentList().has_value() && !comments->commentLoading(), 10000);
        const QList<DevServer::Request> asked = requests(commentsPath);
        QVERIFY(!asked.isEmpty());
        const QUrlQuery first = asked.first().query;
        QCOMPARE(first.queryItemValue("type"), QStringLiteral("comment"));
        QCOMPARE(first.queryItemValue("page"), QStringLiteral("1"));
        // Each matching request adds true as 1. Exactly one first-page comment request means
        // showing the tab did not fetch page 1 twice.
        int firstPages = 0;
        for (const DevServer::Request &r : asked)
            firstPages += r.query.queryItemValue("type") == "comment" && r.query.queryItemValue("page") == "1";
        QCOMPARE(firstPages, 1);
    }

    // The demo's comments tab counts what it lists: comments and bullet comments alike.
    void commentCountAgreesWithTheList_data()
    {
        QTest::addColumn<int>("titleId");
        // Titles whose lists come whole without scrolling: under a page of each kind.
        const auto first = [](const std::function<bool(const DemoTitle &, int, int)> &fits) {
            for (const DemoTitle &t : DemoTitles::all()) {
                const int comments = CommentsCatalogue::commentCount(t.id);
                const int danmu = CommentsCatalogue::danmuCount(t.id);
                if (!t.toplam && comments < 20 && danmu < 20 && fits(t, comments, danmu))
                    return t.id;
            }
            return 0;
        };
        QTest::newRow("a film with comments") << first([](const DemoTitle &t, int comments, int) {
            return t.kind == DemoTitles::Film && comments > 0;
        });
        QTest::newRow("a series with comments") << first([](const DemoTitle &t, int comments, int) {
            return t.kind == DemoTitles::Series && comments > 0;
        });
        QTest::newRow("only bullet comments")
            << first([](const DemoTitle &, int comments, int danmu) { return comments == 0 && danmu > 0; });
        QTest::newRow("none at all")
            << first([](const DemoTitle &, int comments, int danmu) { return comments == 0 && danmu == 0; });
    }
    void commentCountAgreesWithTheList()
    {
        QFETCH(int, titleId);
        QVERIFY(titleId);
        DetailView *page = loadPage(titleId);
        QVERIFY(page->detailItem());
        click(page->tabBar()->tabButton(1));
        auto *comments = qobject_cast<CommentsView *>(page->commentsView());
        QVERIFY(comments);
        // Waits until no further page is left and nothing is loading, so the whole list is in
        // before counting.
        QTRY_VERIFY_WITH_TIMEOUT(!comments->commentHasMore() && !comments->commentLoading(), 10000);
        // The comments tab text must carry exactly the number of entries the view lists.
        QCOMPARE(page->tabBar()->tabFace(1)->text(), QStringLiteral("ئىنكاسلار (%1)").arg(comments->listSize()));
    }

    void collection()
    {
        const int id = firstCollection();
        QVERIFY(id);
        signIn(false);
        // Loaded as a collection with search off, signed in as a non-member.
        DetailView *page = loadPage(id, true, false);
        QVERIFY(page->toplamInfo());
        QVERIFY(!page->detailItem());
        // The page lists exactly the catalogue's members for this collection.
        QCOMPARE(page->toplamInfo()->child.size(), DetailCatalogue::membersOf(id).size());
        QVERIFY(page->navBar()->isVisible());
        QVERIFY(!page->tabBar()->isVisible());
        QCOMPARE(page->selectedTab(), 0);
        QVERIFY(page->memberSection());
        QVERIFY(!page->episodeSection());
        DetailActionRow *row = page->actionRow();
        QVERIFY(row->isVisible());
        // In a collection the row holds only the favourite tile; play, subscribe and search are
        // absent.
        QVERIFY(!row->playButton());
        QVERIFY(!row->subscribeButton());
        QVERIFY(!row->searchButton());
        QVERIFY(row->favouriteButton()->isVisible());
        // The gap comes before the favourite tile.
        QVERIFY(row->favouriteButton()->x() >= DetailActionRow::kGap);
        // One favourite request goes out, with the collection's id as content_id and type 1.
        click(row->favouriteButton());
        QTRY_VERIFY(page->isCollect());
        const auto sent = requests(kFavouritePath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().query.queryItemValue("content_id"), QString::number(id));
        QCOMPARE(sent.first().query.queryItemValue("type"), QStringLiteral("1"));
        // The top bar's own close button closes the page.
        click(page->navBar()->closeButton());
        QVERIFY(!m_show);
    }

    void collectionReplySetsNoSubscription()
    {
        // Every detail request gets kComingOut's demo detail with is_subscribe set to true.
        m_server->script(kDetailPath, [](const DevServer::Request &) {
            QJsonObject d = demoDetail(DetailCatalogue::kComingOut);
            d["is_subscribe"] = true;
            return answer(envelope(d));
        });
        DetailView *page = loadPage(DetailCatalogue::kComingOut);
        QVERIFY(page->isSubscribe());
        QSignalSpy finished(page, &DetailView::loadFinished);
        page->openParentToplam(); // no parent: nothing happens
        // Switches in place to a collection. The collection path is not scripted, so the fake's
        // own reply is used, and the subscription flag ends up cleared.
        page->openMovie(detailHandOff(firstCollection(), true));
        QVERIFY(finished.wait(10000));
        QVERIFY(page->toplamInfo());
        QVERIFY(!page->isSubscribe());
    }

    // ---- Actions ----------------------------------------------------------------

    void playGate_data()
    {
        QTest::addColumn<int>("who"); // 0 signed out, 1 non-member, 2 member
        QTest::addColumn<bool>("v");
        QTest::addColumn<QString>("asked");
        // Signed out always asks for sign-in. A non-member is asked for the "vip" page unless V is
        // on. A member, or a non-member with V on, plays.
        QTest::newRow("signed out") << 0 << false << "login";
        QTest::newRow("signed out, V on") << 0 << true << "login";
        QTest::newRow("non-member") << 1 << false << "vip";
        QTest::newRow("non-member, V on") << 1 << true << "";
        QTest::newRow("member") << 2 << false << "";
    }
    void playGate()
    {
        QFETCH(int, who);
        QFETCH(bool, v);
        QFETCH(QString, asked);
        // Row 0 stays signed out, since cleanup cleared the user.
        if (who > 0)
            signIn(who == 2);
        QJsonObject d = series(12);
        // The reply carries V because loading sets the global from it, as vFlag shows.
        d["V"] = v;
        m_server->script(kDetailPath, answer(envelope(d)));
        DetailView *page = loadPage(DemoTitles::kSeries45);
        // The spy and the log capture start after the load, so only what the tap causes is
        // counted.
        QSignalSpy posted(&EventBus::instance(), &EventBus::posted);
        LogCapture log;
        click(page->actionRow()->playButton());
        // Whatever the gate decides, the tap logs exactly one line naming the movie id and index
        // 1.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("mid : %1  index : 1").arg(DemoTitles::kSeries45)});
        if (asked.isEmpty()) {
            QCOMPARE(posted.size(), 0);
            QVERIFY(page->showPlayerPage());
            // The player overlay covers the whole page once its geometry settles.
            QTRY_VERIFY(page->overlayPage() && page->overlayPage()->geometry() == page->rect());
            QCOMPARE(page->playerData()->movie_id, qint64(DemoTitles::kSeries45));
        } else {
            QCOMPARE(posted.size(), 1);
            QCOMPARE(posted.first().at(0).toString(), QStringLiteral("show_page"));
            QCOMPARE(posted.first().at(1).toString(), asked);
            QVERIFY(!page->showPlayerPage());
            QVERIFY(!page->playerData());
            QVERIFY(m_show); // the page stays under the page asked for
        }
    }

    void favourite()
    {
        // Signed in as a non-member, so the tap sends a request instead of asking for sign-in.
        signIn(false);
        DetailView *page = loadPage(DemoTitles::kSeries45);
        DetailActionRow *row = page->actionRow();
        QVERIFY(!page->isCollect());
        // Answered late, so the second tap lands while the first is out.
        m_server->script(kFavouritePath, answer(envelope(QJsonObject{{"is_collect", true}}), 300));
        click(row->favouriteButton());
        // The second tap lands while action_loading is set and sends nothing, so only one request
        // reaches the service.
        click(row->favouriteButton());
        QVERIFY(page->action_loading());
        // While the reply is out, the tile keeps the symbol it had before the tap.
        QCOMPARE(row->tile(row->favouriteButton())->symbol(), QStringLiteral("plus.circle.fill"));
        QTRY_VERIFY(!page->action_loading());
        QCOMPARE(requests(kFavouritePath).size(), 1);
        QVERIFY(page->isCollect());
        // After an accepted reply the tile switches to the checkmark symbol and its caption
        // changes.
        QCOMPARE(row->tile(row->favouriteButton())->symbol(), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(row->tile(row->favouriteButton())->caption(), QStringLiteral("قوشۇلدى"));

        // code 1 without the key: not collected; code 0: as it was.
        m_server->script(kFavouritePath, answer(envelope(QJsonObject{})));
        click(row->favouriteButton());
        QTRY_VERIFY(!page->isCollect());
        // Code 0 with is_collect true still leaves the page not collected.
        m_server->script(kFavouritePath, answer(envelope(QJsonObject{{"is_collect", true}}, 0)));
        click(row->favouriteButton());
        QTRY_VERIFY(!page->action_loading());
        QVERIFY(!page->isCollect());

        // No reply: one log line, the tile as it was, the next tap free.
        m_server->script(kFavouritePath, answer("{}", 0, 500));
        LogCapture log;
        click(row->favouriteButton());
        QTRY_VERIFY(!page->action_loading());
        // The failure is logged with the addList marker line, and action_loading is cleared, so a
        // later tap goes through.
        QVERIFY(log.contains(QStringLiteral("addList 请求失败!")));
        QVERIFY(!page->isCollect());
    }

    void subscribe()
    {
        signIn(false);
        DetailView *page = loadPage(DetailCatalogue::kComingOut);
        DetailActionRow *row = page->actionRow();
        QVERIFY(row->subscribeButton());
        QVERIFY(!page->isSubscribe());
        click(row->subscribeButton());
        click(row->favouriteButton()); // ignored while the subscribe request runs
        QTRY_VERIFY(page->isSubscribe());
        // The favourite tap made while the subscribe request ran sent nothing.
        QCOMPARE(requests(kFavouritePath).size(), 0);
        QCOMPARE(row->tile(row->subscribeButton())->symbol(),
                 QStringLiteral("rectangle.stack.badge.person.crop"));
        click(row->subscribeButton());
        QTRY_VERIFY(!page->isSubscribe());
        const auto sent = requests(kSubscribePath);
        // Two subscribe requests went out in order, "add" then "remove", each naming the title as
        // movie_id.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).query.queryItemValue("type"), QStringLiteral("add"));
        QCOMPARE(sent.at(1).query.queryItemValue("type"), QStringLiteral("remove"));
        QCOMPARE(sent.at(0).query.queryItemValue("movie_id"), QString::number(DetailCatalogue::kComingOut));

        // The fake keeps the mark per user: a new page of the same title shows it.
        click(row->subscribeButton());
        QTRY_VERIFY(page->isSubscribe());
        // loadPage replaces m_page, destroying the first page; the old row is not used after this.
        DetailView *again = loadPage(DetailCatalogue::kComingOut);
        QVERIFY(again->isSubscribe());
    }

    void signedOutFavouriteClosesThePage()
    {
        // Signed out, since init cleared the user.
        DetailView *page = loadPage(DetailCatalogue::kComingOut);
        QSignalSpy posted(&EventBus::instance(), &EventBus::posted);
        click(page->actionRow()->favouriteButton());
        // A signed-out favourite tap closes the page by clearing the bound flag, asks for sign-in
        // once and sends no request.
        QVERIFY(!m_show);
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().at(1).toString(), QStringLiteral("login"));
        QVERIFY(!page->action_loading());
        QCOMPARE(requests(kFavouritePath).size(), 0);
    }

    void searchTile()
    {
        // Search is allowed in the hand-off, so the row builds a search tile.
        DetailView *page = loadPage(DemoTitles::kSeries45, false, true);
        DetailActionRow *row = page->actionRow();
        QVERIFY(row->searchButton());
        // The search tile is the last element of the row.
        QVERIFY(row->searchButton()->x() > row->favouriteButton()->x());
        click(row->searchButton());
        QVERIFY(page->showSearch());
        QPointer<QWidget> search = page->overlayPage();
        // init cleared the search factory, and the test expects a PendingPage for the search
        // overlay.
        QVERIFY(qobject_cast<PendingPage *>(search));

        // With both flags set the player wins; when it closes, the search comes back.
        signIn(true);
        // As a member, playSet raises the player flag while the search flag stays set.
        page->playSet(3);
        QVERIFY(page->showPlayerPage() && page->showSearch());
        QPointer<QWidget> player = page->overlayPage();
        QVERIFY(player && player != search);
        // The search page is destroyed while the player covers it.
        QTRY_VERIFY(!search);
        // The first button found in the player page closes it.
        click(player->findChild<QAbstractButton *>());
        QVERIFY(!page->showPlayerPage());
        // Once the player closes, a new search page is built instead of the old one coming back.
        QTRY_VERIFY(page->overlayPage() && page->overlayPage() != player.data());
        QTRY_VERIFY(!player);
        // A new page at every opening.
        click(page->overlayPage()->findChild<QAbstractButton *>());
        QVERIFY(!page->showSearch());
        QTRY_VERIFY(!page->overlayPage());
    }

    void factoriesBuildTheOverlay()
    {
        int built = 0;
        PlayerData handed;
        // Counts each build and keeps the data handed over, so the test can check which episode
        // the player was given.
        DetailView::setPlayerPageFactory([&](const PlayerData &data, Binding<bool> show, QWidget *parent) {
            ++built;
            handed = data;
            auto *page = new PendingPage(show, parent);
            page->setObjectName("player");
            return page;
        });
        signIn(true);
        DetailView *page = loadPage(DemoTitles::kSeries45);
        page->playSet(2);
        QCOMPARE(built, 1);
        QCOMPARE(handed.set_index, qint64(2));
        QCOMPARE(page->overlayPage()->objectName(), QStringLiteral("player"));
        // Closing destroys the player, so the next playSet calls the factory again and the count
        // reaches 2.
        click(page->overlayPage()->findChild<QAbstractButton *>());
        page->playSet(2);
        QCOMPARE(built, 2);
    }

    // ---- Switching titles ---------------------------------------------------------

    void switchToRelated_data()
    {
        QTest::addColumn<bool>("canSearch");
        QTest::newRow("search hidden") << false;
        QTest::newRow("search shown") << true;
    }
    void switchToRelated()
    {
        QFETCH(bool, canSearch);
        // For kResumeTitle the resume makes 25 current before the switch.
        DetailView *page = loadPage(DetailCatalogue::kResumeTitle, false, canSearch);
        QCOMPARE(page->current_set_index(), qint64(25));
        const Related next = page->detailItem()->related.first();
        // Moves to tab 2 so the switch can be seen resetting it to 0.
        page->setSelectedTab(2);
        // Clears the recorded requests so only the switch's detail request is counted.
        m_server->clearRequests();
        QSignalSpy finished(page, &DetailView::loadFinished);
        page->openMovie(detailHandOff(next.id, next.isToplam == 1));
        // At once: the spinner, the first tab, a new page's episode state.
        QVERIFY(!page->detailItem());
        QVERIFY(page->spinner()->isVisible());
        QVERIFY(!page->spinnerClose()->isVisible());
        QCOMPARE(page->selectedTab(), 0);
        QCOMPARE(page->current_set_index(), qint64(1));
        QVERIFY(finished.wait(10000));
        const auto sent = requests(kDetailPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().query.queryItemValue("id"), QString::number(next.id));
        // The new title is asked for at episode 1, and the page's can_search keeps the value given
        // to the first page.
        QCOMPARE(sent.first().query.queryItemValue("set_index"), QStringLiteral("1"));
        QCOMPARE(page->detailItem()->id, next.id);
        QCOMPARE(page->movie_data().can_search, canSearch);
        QCOMPARE(bool(page->actionRow()->searchButton()), canSearch);
        QCOMPARE(page->kisim_group_selected_index(), 0);
        // The all-episodes block is dropped on a switch and is built again only when tab 2 is
        // shown.
        QVERIFY(!page->allEpisodesBlock());

        // To a collection and back through a member: the search choice holds.
        page->openMovie(detailHandOff(firstCollection(), true));
        QVERIFY(finished.wait(10000));
        QVERIFY(page->toplamInfo());
        // After moving to a collection the search tile follows the same choice.
        QCOMPARE(bool(page->actionRow()->searchButton()), canSearch);
    }

    void informationTabOrder()
    {
        // Adds a parent item with the first collection's id and a banner path, so the page builds
        // a parent banner.
        QJsonObject d = series(12);
        d["parent_item"] = QJsonObject{{"id", firstCollection()}, {"banner", "/cdn/banner/1004.jpg"}};
        m_server->script(kDetailPath, answer(envelope(d)));
        DetailView *page = loadPage(DemoTitles::kSeries45);
        // Each widget in the list must be visible and sit lower than the one before it.
        const QList<QWidget *> order{page->titlePanel(), page->episodeSection(), page->parentBanner(),
                                     page->relatedSection()};
        for (qsizetype i = 0; i < order.size(); ++i) {
            QVERIFY(order.at(i) && order.at(i)->isVisible());
            if (i > 0)
                QVERIFY(order.at(i)->y() > order.at(i - 1)->y());
        }
        // The collection's banner is drawn across the column, as wide as the title panel.
        auto *banner = static_cast<ParentBanner *>(page->parentBanner());
        // The banner sits at the title panel's x and has the panel's width.
        QCOMPARE(banner->x(), page->titlePanel()->x());
        QCOMPARE(banner->width(), page->titlePanel()->width());
        // Waits because the button's width is only set after layout; the button must also be
        // taller than the banner's header.
        QTRY_COMPARE(banner->button()->width(), page->titlePanel()->width());
        QVERIFY(banner->button()->isVisible());
        QVERIFY(banner->button()->height() > banner->header()->height());
        QVERIFY(!page->memberSection());
    }

    void parentCollection()
    {
        const int collectionId = firstCollection();
        // The collection's first member, whose reply has a parent item.
        const int member = DetailCatalogue::membersOf(collectionId).first();
        DetailView *page = loadPage(member);
        QVERIFY(page->detailItem()->parentItem);
        QVERIFY(page->parentBanner());
        QSignalSpy finished(page, &DetailView::loadFinished);
        // is_toplam turns on at once, before the collection reply arrives.
        page->openParentToplam();
        QVERIFY(page->is_toplam());
        QVERIFY(finished.wait(10000));
        QCOMPARE(page->toplamInfo()->info.id, qint64(collectionId));
        // The last collection request names the parent's id.
        QCOMPARE(requests(kCollectionPath).constLast().query.queryItemValue("id"),
                 QString::number(collectionId));
    }

    void staleRepliesAreDropped()
    {
        // static constexpr lets the lambda below read it without capturing anything.
        static constexpr int first = DemoTitles::kSeries240;
        const int second = DemoTitles::kSeries9;
        // The first title's detail is held back; the second answers at once.
        m_server->script(kDetailPath, [](const DevServer::Request &r) {
            const int id = r.query.queryItemValue("id").toInt();
            // The first title's reply is held 700 ms; the second title's comes at once.
            return answer(envelope(demoDetail(id)), id == first ? 700 : 0);
        });
        DetailView *page = makePage(first);
        // Waits until the first request is out before switching titles.
        QTRY_COMPARE(requests(kDetailPath).size(), 1);
        QSignalSpy finished(page, &DetailView::loadFinished);
        page->openMovie(detailHandOff(second, false));
        QVERIFY(finished.wait(10000));
        QCOMPARE(page->detailItem()->id, qint64(second));
        // The held-back reply arrives and changes nothing.
        QTest::qWait(1000);
        // After 1000 ms the 700 ms reply has arrived, yet loadFinished fired only once and the
        // page still shows the second title.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(page->detailItem()->id, qint64(second));
        // The second title has 9 episodes in one group, and the late reply did not replace them.
        QCOMPARE(page->kisim_groups(), QStringList{"01-09"});
        QCOMPARE(page->detailItem()->setList.size(), 9);

        // A favourite answer for the old title does not mark the new one.
        signIn(true);
        // The favourite reply is held 1200 ms, long enough to arrive after the switch has loaded.
        m_server->script(kFavouritePath, answer(envelope(QJsonObject{{"is_collect", true}}), 1200));
        // addList is called on the second title, which is still shown.
        page->addList();
        page->openMovie(detailHandOff(first, false));
        QVERIFY(finished.wait(10000));
        QTRY_VERIFY(!page->action_loading());
        QCOMPARE(page->detailItem()->id, qint64(first));
        QVERIFY(!page->isCollect());

        // A closed page gets nothing.
        page->openMovie(detailHandOff(second, false));
        // The page is destroyed while its detail request is out; waiting 800 ms lets the reply
        // arrive with no page left to receive it.
        m_page.reset();
        QTest::qWait(800);
    }

    // ---- Bad replies --------------------------------------------------------------

    void badReplies_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("logStart"); // of the one line logged; empty: none

        // Each variant starts from a full demo reply and changes one thing: drops set_list, makes
        // id a string, empties the lists and drops commit, or sets 5000 episodes.
        QJsonObject noSets = demoDetail(DemoTitles::kSeries45);
        noSets.remove("set_list");
        QJsonObject badId = demoDetail(DemoTitles::kSeries45);
        badId["id"] = "x";
        QJsonObject empty = demoDetail(DemoTitles::kSeries45);
        empty["set_list"] = QJsonArray();
        empty["related"] = QJsonArray();
        empty["url_info"] = QJsonArray();
        empty.remove("commit");
        QJsonObject manyEpisodes = demoDetail(DemoTitles::kSeries45);
        manyEpisodes["set_list"] = episodes(5000);

        // 5000 copies of the first member, each with id 50000 + i and collection_sort 1 to 5000.
        QJsonObject crowd = *DetailCatalogue::collectionData(firstCollection(), {});
        QJsonArray members;
        const QJsonObject one = crowd["child"].toArray().first().toObject();
        for (int i = 0; i < 5000; ++i) {
            QJsonObject m = one;
            m["id"] = 50000 + i;
            m["collection_sort"] = i + 1;
            members.append(m);
        }
        crowd["child"] = members;
        QJsonObject noInfo = *DetailCatalogue::collectionData(firstCollection(), {});
        noInfo.remove("info");

        // Rows that fail to parse log one "to model err : " line. A null or list data field, and
        // code 0, fail without logging.
        QTest::newRow("missing key") << false << 200 << envelope(noSets) << false << "to model err : ";
        QTest::newRow("wrong type") << false << 200 << envelope(badId) << false << "to model err : ";
        QTest::newRow("empty lists") << false << 200 << envelope(empty) << true << "";
        QTest::newRow("5000 episodes") << false << 200 << envelope(manyEpisodes) << true << "";
        QTest::newRow("data null") << false << 200 << envelope(QJsonValue()) << false << "";
        QTest::newRow("data a list") << false << 200 << envelope(QJsonArray{1}) << false << "";
        QTest::newRow("code 0") << false << 200 << envelope(demoDetail(DemoTitles::kSeries45), 0) << false
                                << "";
        // A body that is not JSON, or HTTP 500, logs the Detail failure line.
        QTest::newRow("not JSON") << false << 200 << QByteArray("<html>") << false << "Detail 请求失败!";
        QTest::newRow("HTTP 500") << false << 500 << QByteArray("{}") << false << "Detail 请求失败!";
        QTest::newRow("5000 members") << true << 200 << envelope(crowd) << true << "";
        QTest::newRow("collection without info")
            << true << 200 << envelope(noInfo) << false << "to model err : ";
        QTest::newRow("collection not JSON")
            << true << 200 << QByteArray("nope") << false << "getToplamInfo 请求失败!";
    }
    void badReplies()
    {
        QFETCH(bool, collection);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, loads);
        QFETCH(QString, logStart);
        // Collection rows script the collection path and load as a collection; the others script
        // the detail path.
        m_server->script(collection ? kCollectionPath : kDetailPath, answer(body, 0, status));
        LogCapture log;
        DetailView *page = loadPage(collection ? firstCollection() : DemoTitles::kSeries45, collection);
        QStringList lines = log.lines();
        // The HTTP client's own lines about the failed request are not the page's.
        lines.removeIf([](const QString &l) {
            return l.startsWith(QLatin1String("Error")) || l.startsWith(QStringLiteral("异常请求"));
        });
        if (logStart.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
        } else {
            // Exactly one page line is logged, and it must begin with the row's text.
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().startsWith(logStart), qPrintable(lines.first()));
        }
        if (loads) {
            QVERIFY(page->detailItem() || page->toplamInfo());
            QVERIFY(!page->spinner()->isVisible());
            QVERIFY(page->actionRow()->isVisible());
            // An empty episode list gives no section, a duration of 0 and only two tabs.
            if (page->detailItem() && page->detailItem()->setList.isEmpty()) {
                QVERIFY(!page->episodeSection());
                QCOMPARE(page->duration(), qint64(0));
                QCOMPARE(page->tabBar()->tabs().size(), 2);
            }
            return;
        }
        // A failed load leaves no data and sets loadFailed. The spinner stays with its close
        // button shown, and that button clears the bound flag.
        QVERIFY(!page->detailItem() && !page->toplamInfo());
        QVERIFY(page->loadFailed());
        QVERIFY(page->spinner()->isVisible());
        QVERIFY(page->spinnerClose()->isVisible());
        click(page->spinnerClose());
        QVERIFY(!m_show);
    }

    void noCloseWhileLoading()
    {
        // The reply is held 500 ms so the test sees the page while it loads.
        m_server->script(kDetailPath, answer(envelope(demoDetail(DemoTitles::kSeries45)), 500));
        DetailView *page = makePage(DemoTitles::kSeries45);
        // While the request is out the spinner shows without its close button, and the tab bar
        // stays hidden.
        QTRY_COMPARE(requests(kDetailPath).size(), 1);
        QVERIFY(page->spinner()->isVisible());
        QVERIFY(!page->spinnerClose()->isVisible());
        QVERIFY(!page->tabBar()->isVisible());
        QTRY_VERIFY(page->detailItem());
    }

    void plainText()
    {
        QJsonObject d = series(3);
        // The name carries markup, so the check below sees whether any label would render it.
        d["name"] = "<b>bold</b>";
        m_server->script(kDetailPath, answer(envelope(d)));
        DetailView *page = loadPage(DemoTitles::kSeries45);
        // Every label on the page uses plain text, so the tags show as written instead of being
        // rendered.
        for (QLabel *label : page->findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void sizesFollowTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("tile");
        // The tile width is 126 − 3840 / width: 1920 gives 126 − 2 = 124, and 1002 gives about
        // 122.17.
        QTest::newRow("1002") << 1002 << 126 - 3840 / 1002.0;
        QTest::newRow("1920") << 1920 << 124.0;
    }
    void sizesFollowTheWindow()
    {
        QFETCH(int, width);
        QFETCH(qreal, tile);
        DetailView *page = loadPage(DemoTitles::kSeries45, false, true, QSize(width, 800));
        QCOMPARE(ActionTile::tileWidth(450, width), tile);
        // The button width is the tile rounded, 122 at 1002, and its height is the tile plus 10,
        // rounded, 132.
        QCOMPARE(page->actionRow()->playButton()->width(), qRound(tile));
        QCOMPARE(page->actionRow()->playButton()->height(), qRound(tile + 10));
        // The padding is 36 − 3840 / width, rounded: 34 at 1920 and 32 at 1002.
        const int pad = qRound(36 - 3840.0 / width);
        QCOMPARE(page->tabBar()->parentWidget()->mapTo(page, QPoint(0, 0)).x(), pad);

        // A settled window resize reaches the page through the event bus.
        Consts::screenWidth = 2560;
        // The global width is set before the post. The new tile width, 126 − 1.5 = 124.5, rounds
        // to 125 and is checked at once. The padding, 34.5, rounds to 35 and is waited for.
        EventBus::post(QStringLiteral("window_size_changed"), QSizeF(2560, 1440));
        QCOMPARE(page->actionRow()->playButton()->width(), qRound(ActionTile::tileWidth(450, 2560)));
        QTRY_COMPARE(page->tabBar()->parentWidget()->mapTo(page, QPoint(0, 0)).x(),
                     qRound(36 - 3840.0 / 2560));
    }

    // At the narrowest window every group tab of a long series stays on screen and
    // answers its tap, and nothing on the page runs past the edge of its parent.
    void narrowestWindow()
    {
        DetailView *page = loadPage(DemoTitles::kSeries240, false, true, QSize(1002, 642));
        GroupTabs *tabs = page->episodeSection()->groupTabs();
        QVERIFY(tabs && tabs->isVisible());
        // 240 episodes in groups of 20 make 12 tabs.
        QCOMPARE(tabs->labels().size(), 12);
        const QRect viewport = page->infoScroll()->viewport()->rect();
        for (int i = 0; i < tabs->labels().size(); ++i) {
            const QRect tab = tabs->tabRect(i);
            QVERIFY2(tabs->rect().contains(tab), qPrintable(QStringLiteral("%1: %2+%3 in %4")
                                                                .arg(i)
                                                                .arg(tab.x())
                                                                .arg(tab.width())
                                                                .arg(tabs->width())));
            // Each tab's rectangle is mapped into the scroll viewport and must lie within it
            // horizontally, so no tab is cut off.
            const QRect onViewport(tabs->mapTo(page->infoScroll()->viewport(), tab.topLeft()), tab.size());
            QVERIFY2(viewport.left() <= onViewport.left() && onViewport.right() <= viewport.right(),
                     qPrintable(QString::number(i)));
        }
        QSignalSpy groups(page->episodeSection(), &EpisodeSection::groupClicked);
        // A tap on the last tab selects group 11.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(11).center());
        QCOMPARE(page->kisim_group_selected_index(), 11);
        // The section is rendered onto a dark fill, since the RGB32 image has no alpha.
        QImage shot(page->episodeSection()->size(), QImage::Format_RGB32);
        shot.fill(QColor(0x14, 0x15, 0x1a));
        page->episodeSection()->render(&shot, {}, {}, QWidget::DrawChildren);
        QVERIFY(shot.save(QDir(TestSupport::outputDir()).filePath("detail-series240-groups-1002x642.png")));

        // Shows the episodes tab, then the comments tab, and checks every widget on each.
        for (int tab : {2, 1}) {
            click(page->tabBar()->tabButton(tab));
            QTest::qWait(300);
            const QList<QWidget *> all = page->findChildren<QWidget *>();
            for (QWidget *w : all) {
                // Skips hidden widgets, parentless ones and windows.
                if (!w->isVisibleTo(page) || !w->parentWidget() || w->isWindow())
                    continue;
                if (qobject_cast<QScrollArea *>(w->parentWidget()->parentWidget()))
                    continue; // a scroll area's content may be taller and wider than its view
                const QRect r = w->geometry();
                // right() is left + width − 1, so this lets a widget's right edge reach at most
                // one pixel past its parent's width.
                QVERIFY2(r.left() >= 0 && r.right() < w->parentWidget()->width() + 1,
                         qPrintable(QStringLiteral("%1 %2 in %3 %4")
                                        .arg(w->metaObject()->className(), w->objectName(),
                                             w->parentWidget()->metaObject()->className())
                                        .arg(w->parentWidget()->width())));
            }
            save(QStringLiteral("detail-series240-tab%1-1002x642.png").arg(tab));
        }
    }

    // ---- In the app ---------------------------------------------------------------

    void everyPosterOpensIt()
    {
        // Installs the app's page factories so the home screen's overlay can build a DetailView.
        installPages();
        TestSupport::HomeScreen screen(QSize(1280, 800));
        QVERIFY(screen.show());
        HomeView &home = screen.home;
        home.openDetail(detailHandOff(DemoTitles::kSeries20, false));
        // The first overlay page must be a DetailView loading the title.
        auto *page = qobject_cast<DetailView *>(home.overlay()->page(0));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->detailItem(), 10000);
        QCOMPARE(page->kisim_groups(), QStringList{"01-20"});
        click(page->tabBar()->closeButton());
        QVERIFY(!home.showDetail());
        // Clears the factories so later tests do not build the app's pages.
        PageOverlay::clearFactories();
    }

    // ---- Screenshots --------------------------------------------------------------

    void screenshots_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void screenshots()
    {
        QFETCH(QSize, window);
        const QString size = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());
        // Shadows the member save and fills %1 in each file name with the window size.
        auto save = [this, &size](const char *name) { this->save(QString::fromLatin1(name).arg(size)); };
        // Holds the log lines from here, keeping them out of the test output.
        LogCapture quiet;
        DetailView *page = loadPage(DetailCatalogue::kResumeTitle, false, true, window);
        QVERIFY(page->titlePanel()->isVisible());
        // The name, two words, on one line beside the score.
        auto *panel = qobject_cast<DetailTitlePanel *>(page->titlePanel());
        QVERIFY(panel);
        // The title panel shows the name on one line.
        QCOMPARE(panel->name()->shownLines().size(), 1);
        QVERIFY(page->actionRow()->isVisible());
        QVERIFY(page->episodeSection()->isVisible());
        QVERIFY(!page->episodeSection()->grid()->episodes().isEmpty());
        QVERIFY(page->episodeSection()->groupTabs()->isVisible());
        QVERIFY(page->relatedSection());
        // Gives the page time before each grab.
        QTest::qWait(700);
        save("detail-series-info-%1.png");

        click(page->tabBar()->tabButton(2));
        QVERIFY(page->allEpisodesBlock()->grid()->height() > 0);
        QTest::qWait(700);
        save("detail-series-episodes-%1.png");

        click(page->tabBar()->tabButton(1));
        QVERIFY(page->commentsView()->isVisible());
        QVERIFY(page->sideColumn()->isVisible());
        QTest::qWait(1200);
        save("detail-series-comments-%1.png");

        // Loading the collection replaces m_page; the title page is destroyed.
        page = loadPage(firstCollection(), true, true, window);
        QVERIFY(page->navBar()->isVisible());
        QVERIFY(page->memberSection()->isVisible());
        QTest::qWait(700);
        save("detail-collection-%1.png");

        // HTTP 500 makes the next load fail, so the last shot shows the spinner with its close
        // button.
        m_server->script(kDetailPath, answer("{}", 0, 500));
        page = loadPage(DemoTitles::kSeries45, false, true, window);
        QVERIFY(page->spinnerClose()->isVisible());
        save("detail-failed-%1.png");
    }
};

QTEST_MAIN(TestDetailPage)
#include "tst_detailpage.moc"
