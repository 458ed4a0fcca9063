// The title sections of the detail page, drawn offscreen against the fake service: the
// title panel, the side column, the parent-collection banner and the lines of related
// titles and collection members. Checks where things land at a wide and at the narrowest
// window, what is drawn, which record a tap hands on, and that long lines stay light.
#include "app/Consts.h"
#include "app/EventBus.h"
#include "detail/CardStrip.h"
#include "detail/DetailMetrics.h"
#include "detail/DetailPoster.h"
#include "detail/DetailSectionHeader.h"
#include "detail/DetailSideColumn.h"
#include "detail/DetailTitlePanel.h"
#include "detail/MemberCard.h"
#include "detail/MemberSection.h"
#include "detail/ParentBanner.h"
#include "detail/RelatedCard.h"
#include "detail/RelatedSection.h"
#include "detail/TitleFactsRow.h"
#include "support/Drawn.h"
#include "support/TestSupport.h"
#include "widgets/Colors.h"
#include "widgets/DetailStyle.h"
#include "widgets/FittedImage.h"
#include "widgets/Fonts.h"
#include "widgets/LineLimitedText.h"
#include "widgets/MyImageView.h"
#include "widgets/OneLineLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/SymbolView.h"
#include "widgets_fixtures.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>

using namespace WidgetFixtures;

namespace {

const QColor kPosterColor(200, 30, 40);
const QColor kBadgeColor(0, 255, 0);

// A window like the detail page's: the Bg2 background and the page's side padding.
class PageHost : public QWidget
{
public:
    explicit PageHost(int windowWidth, int height = 1000)
    {
        // The Bg2 window colour with auto-fill means any pixel no section covers shows Bg2 in a
        // grab. The rounded-corner check in the title panel test compares against exactly that
        // colour.
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, namedColor(QStringLiteral("Bg2")));
        setPalette(palette);
        setAutoFillBackground(true);
        m_layout = new QVBoxLayout(this);
        // The padding is rounded the same way here and in contentWidth, so the margin the layout
        // applies and the width tests expect always agree.
        const int pad = qRound(DetailMetrics::horizontalPadding());
        m_layout->setContentsMargins(pad, 22, pad, 22);
        m_layout->setSpacing(10);
        resize(windowWidth, height);
    }
    // Sections stack in the order they are added. The layout reparents each one to the host, so it
    // is destroyed with the host at the end of the test.
    void add(QWidget *section) { m_layout->addWidget(section); }
    // A trailing stretch takes the spare height, so every section keeps its own height at the top.
    // Call it once, after the last add; open already calls it.
    void finish() { m_layout->addStretch(1); }
    // Closes the column and shows the window; true once it is exposed.
    bool open()
    {
        finish();
        show();
        // Returns false if the window is not exposed within the QTest timeout, which is why tests
        // wrap open() in QVERIFY.
        return QTest::qWaitForWindowExposed(this);
    }
    // The width a full-width section should get: the window width minus the rounded padding on
    // both sides.
    int contentWidth() const { return width() - 2 * qRound(DetailMetrics::horizontalPadding()); }

private:
    QVBoxLayout *m_layout;
};

// Turns a size from the K − 3840 ÷ W formula into an expected pixel size: rounded, never below 1.
// At W 1920 the score gives 46 − 2 = 44. At W 1002 it gives 46 − 3.832 = 42.17, so 42.
int pixelSize(qreal points)
{
    return qMax(1, qRound(points));
}

// Writes a grab into TestSupport::outputDir() for inspection. The result of save() is ignored, so
// a failed write does not fail the test.
void save(QWidget *widget, const QString &name)
{
    widget->grab().save(TestSupport::outputDir() + QLatin1Char('/') + name);
}

} // namespace

class TestDetailPanels : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;

    // A title record with id 77 and type 1. Its poster path, its "hot" label and its rating icon
    // path are all answered by init. The detail text defaults to something short; tests pass
    // longText() to force a cut description.
    static DetailItem title(const QString &detail = QStringLiteral("قىسقا چۈشەندۈرۈش"))
    {
        DetailItem item;
        item.id = 77;
        item.type = 1;
        item.vPos = QStringLiteral("/movie/poster.png");
        item.labels = QStringLiteral("hot");
        item.score = QStringLiteral("8.6");
        item.name = QStringLiteral("قەھرىمان");
        item.catInfos = QStringLiteral("ھەرىكەت / سەرگۈزەشت");
        item.detail = detail;
        // The second field carries the rating icon path scripted in init; the facts row's icon is
        // loaded from it.
        item.movieRating = MovieRating{QString(), QStringLiteral("/cdn/rating/pg.svg")};
        return item;
    }

    // The poster path comes from the id, e.g. 1001 gives "/movie/v/1001.jpg". Any null name,
    // including an explicit QString(), gets the generated name. A test wanting an empty name must
    // clear it afterwards.
    static Related related(qint64 id, qint64 isToplam = 0, const QString &name = {})
    {
        Related item;
        item.id = id;
        item.vPos = QStringLiteral("/movie/v/%1.jpg").arg(id);
        item.labels = QStringLiteral("hot");
        item.name = name.isNull() ? QStringLiteral("فىلىم %1").arg(id) : name;
        item.isToplam = isToplam;
        item.score = QStringLiteral("7.5");
        return item;
    }

    // The name is built from sort, so each card's visible name and its part number follow
    // collectionSort. curSet and maxSet feed the member's status row.
    static Child member(qint64 id, qint64 curSet, qint64 maxSet, qint64 sort)
    {
        Child item;
        item.id = id;
        item.vPos = QStringLiteral("/movie/v/%1.jpg").arg(id);
        item.labels = QStringLiteral("hot");
        item.name = QStringLiteral("بۆلۈم %1").arg(sort);
        item.curSet = curSet;
        item.maxSet = maxSet;
        item.collectionSort = sort;
        return item;
    }

    // Sixty repeats of one phrase make a text long enough that the three-line description and the
    // two-line categories are cut at both window widths used here.
    static QString longText()
    {
        QString text;
        for (int i = 0; i < 60; ++i)
            text += QStringLiteral("بۇ بىر ئۇزۇن چۈشەندۈرۈش ");
        return text;
    }

    // A wide window and the narrowest one the app allows.
    static void windowWidthRows()
    {
        QTest::addColumn<double>("windowWidth");
        QTest::newRow("1920") << 1920.0;
        QTest::newRow("1002") << 1002.0;
    }

    // Sets the global screen size the widgets read for their text sizes, with the height fixed at
    // 900. Widgets built earlier only follow a change after the window_size_changed event, as
    // titlePanelFollowsTheSettledWindowWidth shows.
    void setWindowWidth(double width)
    {
        Consts::screenWidth = width;
        Consts::screenHeight = 900;
    }

private slots:
    // Every test starts from a reset app state and its own fake service. The label table and the
    // scripted images below are set after the reset, so each test sees them.
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        // Only the key "hot" has a badge source. A record whose labels name any other key gets no
        // badge, which serverTextIsPlainAndOddRecordsDrawSafely relies on.
        Consts::LABELS = QJsonObject{{"hot", QJsonObject{{"src", "/cdn/label/hot.svg"}, {"src_zh", ""}}}};
        // A badge twice as wide as high: its frame follows the picture's proportions.
        m_server->script(
            "/cdn/label/hot.svg",
            imageAnswer(QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" "
                                          "height=\"40\"><rect width=\"80\" height=\"40\" "
                                          "fill=\"#00ff00\"/></svg>"),
                        "image/svg+xml"));
        // A 200 × 300 picture has the same 2:3 proportions as the 300 × 450 poster frame, filled
        // with kPosterColor for the pixel checks.
        m_server->script("/movie/poster.png", png({200, 300}, kPosterColor));
        m_server->script("/cdn/rating/pg.svg", imageAnswer(svgBadge("#ffffff"), "image/svg+xml"));
        // The hook is replaced with an empty function for each test and set back to null in
        // cleanup, so nothing set here outlives the test function.
        MyImageView::setDisappearHook([] {});
    }
    void cleanup()
    {
        MyImageView::setDisappearHook(nullptr);
        // The widgets of a test live on its stack or under its host, so they are gone before the
        // fake service they loaded from is destroyed here.
        m_server.reset();
    }

    void titlePanelPlacesPosterAndInfoColumn_data() { windowWidthRows(); }
    void titlePanelPlacesPosterAndInfoColumn()
    {
        QFETCH(double, windowWidth);
        setWindowWidth(windowWidth);
        PageHost host{int(windowWidth)};
        // The action row is handed over before showTitle. 5400 is in seconds: the expected
        // duration text below shows 1 and 30, i.e. ninety minutes.
        auto *panel = new DetailTitlePanel;
        auto *actions = new QWidget;
        actions->setFixedSize(220, 60);
        panel->setActionRow(actions);
        panel->showTitle(title(longText()), 5400);
        host.add(panel);
        QVERIFY(host.open());

        // Poster first (left on this left-to-right window), 300 × 450.
        QCOMPARE(panel->height(), 450);
        QCOMPARE(panel->width(), host.contentWidth());
        QCOMPARE(panel->poster()->geometry(), QRect(0, 0, 300, 450));
        QCOMPARE(panel->poster()->image()->url(), m_server->baseUrl() + "/movie/poster.png?w=256");

        // The info column: 26 beyond the poster and the row's spacing, as high as the poster.
        QWidget *column = panel->infoColumn();
        // The column starts at 300 (poster) + 8 (row spacing) + 26 = 334 and is panel width − 334
        // wide, so its right edge meets the panel's.
        QCOMPARE(column->geometry(), QRect(300 + 8 + 26, 0, panel->width() - 334, 450));

        // Text sizes follow the window: K − 3840 ÷ W.
        const qreal cut = 3840 / windowWidth;
        QCOMPARE(panel->score()->font().pixelSize(), pixelSize(46 - cut));
        // The star's size is a qreal and is compared unrounded, unlike the font pixel sizes.
        QCOMPARE(panel->star()->symbolSize(), 36 - cut);
        QCOMPARE(panel->name()->font().pixelSize(), pixelSize(32 - cut));
        QCOMPARE(panel->description()->font().pixelSize(), pixelSize(32 - cut));
        QCOMPARE(panel->factsRow()->duration()->font().pixelSize(), pixelSize(26 - cut));
        QCOMPARE(panel->score()->text(), QStringLiteral("8.6"));

        // Score row: star and score at the leading end, name and accent bar at the trailing end.
        auto inColumn = [column](QWidget *w) { return QRect(w->mapTo(column, QPoint(0, 0)), w->size()); };
        QCOMPARE(inColumn(panel->star()).left(), 0);
        QVERIFY(inColumn(panel->score()).left() > inColumn(panel->star()).right());
        // QRect::right() is width − 1, so this puts the accent bar flush with the column's
        // trailing edge.
        QCOMPARE(inColumn(panel->accentBar()).right(), column->width() - 1);
        QVERIFY(inColumn(panel->name()).right() < inColumn(panel->accentBar()).left());
        QVERIFY(inColumn(panel->name()).left() > inColumn(panel->score()).right());

        // Facts: trailing, the icon last; duration and categories pulled toward the leading side.
        TitleFactsRow *facts = panel->factsRow();
        QVERIFY(facts);
        QCOMPARE(facts->duration()->text(), QStringLiteral("1 سائەت 30 مىنۇت "));
        QVERIFY(facts->ratingIcon());
        // QTRY waits for the icon's picture to arrive, since its size depends on the loaded
        // image's proportions.
        QTRY_VERIFY(facts->ratingIcon()->image()->hasImageAspect());
        const QRect icon = facts->ratingIcon()->geometry();
        QCOMPARE(icon.right(), facts->width() - 1);
        QCOMPARE(icon.height(), 24);
        const QRect duration = facts->duration()->geometry();
        // right() + 1 is the exclusive edge: the duration ends 18 px before the icon. The
        // categories end 38 px before the duration's left edge.
        QCOMPARE(duration.right() + 1, icon.left() - 8 - 10);
        QCOMPARE(facts->categories()->geometry().right() + 1, duration.left() + 10 - 8 - 40);
        // The facts row sits 16 px below the row that holds the score.
        QCOMPARE(inColumn(facts).top(), inColumn(panel->score()->parentWidget()).bottom() + 1 + 16);

        // Description: three lines, the last cut, at the top of the room left to it.
        LineLimitedText *description = panel->description();
        QCOMPARE(description->shownLines().size(), 3);
        QVERIFY(description->isElided());
        // U+2026 is the horizontal ellipsis the cut line ends with.
        QVERIFY(description->shownLines().last().endsWith(QChar(0x2026)));
        QCOMPARE(inColumn(description).top(), inColumn(facts).bottom() + 1 + 16);
        const qreal lineHeight = QFontMetricsF(description->font()).height();
        // Three lines plus two gaps of 26 between them, rounded up. For a line height of 40 that
        // is ceil(120 + 52) = 172.
        QCOMPARE(description->textRect().height(), qCeil(3 * lineHeight + 2 * 26));
        QCOMPARE(description->textRect().top(), 0);

        // The page's action row at the bottom, on the leading side.
        QCOMPARE(inColumn(actions), QRect(0, 450 - 60, 220, 60));
        // The description ends 16 px above the action row at y 390, so it fills the room between
        // the facts and the actions.
        QCOMPARE(inColumn(description).bottom() + 1 + 16, 450 - 60);

        // The badge, 112.5 high and twice as wide, in the poster's top-trailing corner.
        FittedImage *badge = panel->poster()->badge();
        QVERIFY(badge);
        QTRY_VERIFY(badge->hasImageAspect());
        // The badge is a quarter of the poster's height, 450 ÷ 4 = 112.5, and twice that wide,
        // 225. qRound(112.5) gives 113 rows, and x = 300 − 225 = 75.
        QCOMPARE(badge->geometry(), QRect(300 - 225, 0, 225, 113));

        // The poster's own pixels are drawn once it has faded in.
        QTRY_COMPARE(panel->poster()->image()->opacity(), 1.0);
        QTRY_COMPARE(badge->view()->opacity(), 1.0);
        const QImage shot = host.grab().toImage();
        // Point (60, 300) lies inside the poster but left of and below the badge (x 75–299, y
        // 0–112) and away from the rounded corners.
        const QPoint posterAt = panel->poster()->mapTo(&host, QPoint(60, 300));
        QCOMPARE(shot.pixelColor(posterAt), kPosterColor);
        // Point (100, 60) lies inside the 225 × 113 badge.
        const QPoint badgeAt = badge->mapTo(&host, QPoint(100, 60));
        QCOMPARE(shot.pixelColor(badgeAt), kBadgeColor);
        // Rounded corners: the very corner stays the page's background.
        QCOMPARE(shot.pixelColor(panel->poster()->mapTo(&host, QPoint(0, 449))), namedColor("Bg2"));
        save(&host, QStringLiteral("detail-title-panel-%1.png").arg(int(windowWidth)));
    }

    // A name of several words stays on one line while the row has room for it.
    void titleNameKeepsToOneLine_data() { windowWidthRows(); }
    void titleNameKeepsToOneLine()
    {
        QFETCH(double, windowWidth);
        setWindowWidth(windowWidth);
        PageHost host{int(windowWidth)};
        auto *panel = new DetailTitlePanel;
        DetailItem item = title(longText());
        item.name = QStringLiteral("ئاقسۇ دەرياسى");
        // A two-word name with a long description: the name must not be squeezed by the
        // description's length.
        panel->showTitle(item, 5400);
        host.add(panel);
        QVERIFY(host.open());
        QCOMPARE(panel->name()->shownLines(), QStringList{item.name});
        // heightForWidth(4000) is the height of one unwrapped line, so equal heights mean the name
        // lays out as a single line.
        QCOMPARE(panel->name()->height(), panel->name()->heightForWidth(4000));
    }

    // A Uyghur line ends on its left: its closing period or the ellipsis of a cut line is
    // drawn past its last word, and its first word keeps the right edge.
    void rightToLeftLineEndsOnTheLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("closing period") << QStringLiteral("ئالتۇن ئاچقۇچ بىر ئائىلىنىڭ ھېكايىسى.") << 700;
        QTest::newRow("elided line") << longText() << 500;
    }
    void rightToLeftLineEndsOnTheLeft()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        // Both draws below use the same font and width, so any pixel difference can only come from
        // the removed last character.
        const QFont font = UgElipbeFont(24);
        // Draws one string as a single trailing-aligned line of white on black and returns the
        // grab with the first shown line. If the window is not exposed it returns an empty pair,
        // and the check on the shown text then fails.
        const auto drawn = [&](const QString &shown) {
            QWidget host;
            host.setAutoFillBackground(true);
            host.setPalette(QPalette(Qt::black));
            auto *line = new LineLimitedText(shown, font, Qt::white, 1, 0, Qt::AlignTrailing | Qt::AlignVCenter,
                                             &host);
            // The widget is exactly as high as its text, so the grab holds nothing but that line.
            line->resize(width, line->heightForWidth(width));
            host.resize(line->size());
            host.show();
            if (!QTest::qWaitForWindowExposed(&host))
                return std::make_pair(QImage(), QString());
            return std::make_pair(host.grab().toImage(), line->shownLines().value(0));
        };
        // For the short row the shown line ends in the period. For the long row at width 500 it
        // ends in the ellipsis added by the cut.
        const auto [whole, shown] = drawn(text);
        QVERIFY(shown.endsWith(QLatin1Char('.')) || shown.endsWith(QChar(0x2026)));
        // The same line without its last mark: only the pixels left of its words may differ.
        QString words = shown;
        // The period and the ellipsis are each one QChar, so chop(1) removes just the mark.
        words.chop(1);
        const QImage bare = drawn(words).first;
        // Lightness above 100 separates the white glyphs from the black background.
        const auto lit = [](const QColor &c) { return c.lightness() > 100; };
        const QRect wordsInk = TestSupport::inkBounds(bare, bare.rect(), lit);
        QVERIFY(!wordsInk.isEmpty());
        // The rightmost ink is the same with or without the mark, so removing it does not move the
        // words off the right edge.
        QCOMPARE(wordsInk.right(), TestSupport::inkBounds(whole, whole.rect(), lit).right());
        QRect changed;
        // Builds the bounding box of every pixel that differs between the two draws, i.e. where
        // the mark was drawn.
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (whole.pixel(x, y) != bare.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        QVERIFY(!changed.isEmpty());
        // All changed pixels lie left of the words' ink, with 2 px allowed for antialiased
        // overlap, so the mark lies on the left end of the line.
        QVERIFY2(changed.right() < wordsInk.left() + 2,
                 qPrintable(QStringLiteral("mark drawn at %1..%2, words at %3..%4")
                                .arg(changed.left())
                                .arg(changed.right())
                                .arg(wordsInk.left())
                                .arg(wordsInk.right())));
    }

    void titlePanelFollowsTheSettledWindowWidth()
    {
        setWindowWidth(1920);
        DetailTitlePanel panel;
        auto *actions = new QWidget;
        panel.setActionRow(actions);
        // The panel is never shown. At 1920 the score is 46 − 2 = 44 px.
        panel.showTitle(title(), 600);
        QCOMPARE(panel.score()->font().pixelSize(), 44);
        setWindowWidth(1002);
        EventBus::post(QStringLiteral("window_size_changed"), QSizeF(1002, 700));
        // The comparison follows the post directly, so the panel is expected to restyle during the
        // post call. At 1002 that is 42 px.
        QCOMPARE(panel.score()->font().pixelSize(), pixelSize(46 - 3840 / 1002.0));
        // The page's row survives the redraw, still in the column.
        QCOMPARE(panel.actionRow(), actions);
        QVERIFY(panel.infoColumn()->isAncestorOf(actions));
    }

    void collectionPanelHasNoFactsRowAndNoBadge()
    {
        setWindowWidth(1920);
        Info info;
        info.vPos = QStringLiteral("/movie/poster.png");
        info.score = QStringLiteral("9.1");
        info.name = QStringLiteral("توپلام ئىسمى");
        info.detail = QStringLiteral("چۈشەندۈرۈش");
        PageHost host(1920);
        auto *panel = new DetailTitlePanel;
        // The panel first shows a title with facts and a badge, so the checks below prove
        // showCollection leaves nothing of it behind.
        panel->showTitle(title(), 5400); // a switch from a title to its collection
        panel->showCollection(info);
        host.add(panel);
        QVERIFY(host.open());
        QVERIFY(!panel->factsRow());
        QVERIFY(panel->findChildren<TitleFactsRow *>().isEmpty());
        // Exactly one poster: the title's poster was not kept next to the collection's.
        QCOMPARE(panel->findChildren<DetailPoster *>().size(), 1);
        QVERIFY(!panel->poster()->badge());
        QCOMPARE(panel->score()->text(), QStringLiteral("9.1"));
        QCOMPARE(panel->description()->shownLines(), QStringList{QStringLiteral("چۈشەندۈرۈش")});
        QVERIFY(!panel->description()->isElided());
        // A short description sits in the top-trailing corner of its room.
        const QRectF text = panel->description()->textRect();
        QCOMPARE(text.top(), 0);
        // The text rectangle's rounded right edge equals the widget's width, putting the short
        // text against the trailing side.
        QCOMPARE(qRound(text.right()), panel->description()->width());
        // The description comes right under the score row when there are no facts.
        QCOMPARE(panel->description()->y(), panel->score()->parentWidget()->geometry().bottom() + 1 + 16);
    }

    void serverTextIsPlainAndOddRecordsDrawSafely_data()
    {
        QTest::addColumn<QString>("text");
        // The rows are markup, a null string and five lines. Each is put into every text field of
        // an otherwise default record.
        QTest::newRow("markup") << QStringLiteral("<b>qalin</b> <img src=x>");
        QTest::newRow("empty") << QString();
        QTest::newRow("line breaks") << QStringLiteral("a\nb\nc\nd\ne");
    }
    void serverTextIsPlainAndOddRecordsDrawSafely()
    {
        QFETCH(QString, text);
        setWindowWidth(1002);
        DetailItem item;
        item.name = text;
        item.detail = text;
        item.score = text;
        item.catInfos = text;
        // A label key missing from Consts::LABELS. vPos stays default, and the poster is expected
        // not to be left waiting on a load.
        item.labels = QStringLiteral("unknown-key");
        PageHost host(1002);
        auto *panel = new DetailTitlePanel;
        // A zero duration here and a negative one for the side column: both must give an empty
        // duration text.
        panel->showTitle(item, 0);
        auto *side = new DetailSideColumn;
        side->showTitle(item, -5);
        host.add(panel);
        host.add(side);
        QVERIFY(host.open());
        QVERIFY(!panel->poster()->badge()); // a key the label table lacks
        QVERIFY(!panel->poster()->image()->isWaiting());
        QCOMPARE(panel->score()->textFormat(), Qt::PlainText);
        QCOMPARE(side->score()->textFormat(), Qt::PlainText);
        const QStringList lines = panel->description()->shownLines();
        QVERIFY(lines.size() <= 3);
        if (text.startsWith(QLatin1Char('<')))
            QVERIFY(lines.join(QLatin1Char(' ')).contains(QStringLiteral("<b>qalin</b>")));
        if (text.contains(QLatin1Char('\n')))
            QCOMPARE(lines, (QStringList{"a", "b", QStringLiteral("c") + QChar(0x2026)}));
        QCOMPARE(side->duration()->text(), QString());
        host.grab(); // draws without failing
    }

    void noBadgeAnywhereWhileVIsSet()
    {
        setWindowWidth(1920);
        // With Consts::V set, none of the four poster kinds may carry a badge, even though their
        // records have the "hot" label.
        Consts::V = true;
        DetailTitlePanel panel;
        panel.showTitle(title(), 600);
        DetailSideColumn side;
        side.showTitle(title(), 600);
        RelatedCard relatedCard(related(1001));
        MemberCard memberCard(member(1001, 1, 2, 4));
        QVERIFY(!panel.poster()->badge());
        QVERIFY(!side.poster()->badge());
        QVERIFY(!relatedCard.poster()->badge());
        QVERIFY(!memberCard.poster()->badge());
        QVERIFY(memberCard.partNumber()); // the part number stays
    }

    void sideColumnStacksPosterFactsAndPlay()
    {
        setWindowWidth(1002);
        DetailItem item = title();
        // Two hundred characters of the long text make a name that wraps. The categories are the
        // full long text, and without movieRating there is no rating icon.
        item.name = longText().left(200);
        item.catInfos = longText();
        item.movieRating.reset();
        // A 1400 px window leaves room for the whole column, so nothing here depends on scrolling.
        PageHost host(1002, 1400);
        auto *side = new DetailSideColumn;
        // 45 seconds is under a minute, so no duration text is shown.
        side->showTitle(item, 45);
        host.add(side);
        QVERIFY(host.open());

        QCOMPARE(side->width(), 300);
        QWidget *content = side->content();
        QCOMPARE(content->width(), 300);
        auto inContent = [content](QWidget *w) { return QRect(w->mapTo(content, QPoint(0, 0)), w->size()); };
        QCOMPARE(inContent(side->poster()), QRect(0, 0, 300, 450));
        // The column asks for its full width (300.0, lifted to 512).
        QCOMPARE(side->poster()->image()->url(), m_server->baseUrl() + "/movie/poster.png?w=512");
        QVERIFY(side->poster()->badge());

        // The name 22 + 8 under the poster, wrapping without a limit, 4 between lines.
        const QRect name = inContent(side->name());
        // 450 + 22 + 8 = 480.
        QCOMPARE(name.top(), 450 + 22 + 8);
        QCOMPARE(name.width(), 300);
        QVERIFY(side->name()->shownLines().size() > 1);
        QVERIFY(!side->name()->isElided());
        // Under a minute: no duration text; no rating: no icon.
        QCOMPARE(side->duration()->text(), QString());
        QVERIFY(!side->ratingIcon());
        QCOMPARE(side->score()->font().pixelSize(), 26);
        // The facts row starts 22 px under the name; the play button below keeps the same 22 px
        // gap under the categories.
        QCOMPARE(inContent(side->factsRow()).top(), name.bottom() + 1 + 22);
        // Categories: two lines at most, cut.
        QCOMPARE(side->categories()->shownLines().size(), 2);
        QVERIFY(side->categories()->isElided());
        // The play button spans the column, last.
        const QRect play = inContent(side->playButton());
        QCOMPARE(play.left(), 0);
        QCOMPARE(play.width(), 300);
        QCOMPARE(play.top(), inContent(side->categories()).bottom() + 1 + 22);

        // One click on the play button must emit playClicked exactly once.
        QSignalSpy played(side, &DetailSideColumn::playClicked);
        QTest::mouseClick(side->playButton(), Qt::LeftButton);
        QCOMPARE(played.count(), 1);

        QTRY_COMPARE(side->poster()->image()->opacity(), 1.0);
        const QImage shot = host.grab().toImage();
        QCOMPARE(shot.pixelColor(side->poster()->mapTo(&host, QPoint(150, 300))), kPosterColor);
        save(&host, QStringLiteral("detail-side-column.png"));
        const QRect button(side->playButton()->mapTo(&host, QPoint(0, 0)), side->playButton()->size());
        // The play button is saved three times enlarged for a closer look.
        host.grab(button)
            .scaled(button.size() * 3)
            .save(TestSupport::outputDir() + "/detail-play-button.png");
    }

    void sideColumnScrollsWhenTallerThanTheWindow()
    {
        setWindowWidth(1002);
        // At 500 px the window is shorter than the column, so the column must scroll.
        PageHost host(1002, 500);
        auto *side = new DetailSideColumn;
        DetailItem first = title();
        first.name = QStringLiteral("بىرىنچى");
        side->showTitle(first, 5400);
        side->showTitle(title(), 5400); // a switch of titles leaves nothing of the first
        // Runs pending deleteLater deletions. Widgets of the first title scheduled that way are
        // then gone, and findChildren can count what is really left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(side->content()->findChildren<DetailPoster *>().size(), 1);
        QCOMPARE(side->name()->text(), QStringLiteral("قەھرىمان"));
        host.add(side);
        // Shown without finish(), so no stretch follows the column.
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QScrollBar *bar = side->scrollArea()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // The bar is never shown yet still has a range, so the column scrolls without a visible
        // scroll bar.
        QCOMPARE(side->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        bar->setValue(bar->maximum());
        // After scrolling to the end, the play button's top lies inside the column's visible
        // height.
        QVERIFY(side->playButton()->mapTo(side, QPoint(0, 0)).y() < side->height());
    }

    void relatedCardsLineUpAndHandOnTheTappedTitle_data() { windowWidthRows(); }
    void relatedCardsLineUpAndHandOnTheTappedTitle()
    {
        QFETCH(double, windowWidth);
        setWindowWidth(windowWidth);
        PageHost host(int(windowWidth), 700);
        auto *section = new RelatedSection;
        // With the 40 added below there are 43 items with isToplam 0, 1 and 2 at the start. A name
        // passed as QString() still gets the generated name, so the next line clears it.
        QList<Related> items{related(1001), related(1002, 1), related(1003, 2, QString())};
        items[2].name = QString(); // an empty name still gives a card
        for (int i = 0; i < 40; ++i)
            items.append(related(1004 + i));
        section->setItems(items);
        host.add(section);
        QVERIFY(host.open());

        QCOMPARE(section->header()->title(), QStringLiteral("ياقتۇرىشىڭىز مۇمكىن"));
        CardStrip *strip = section->strip();
        // The strip starts 10 px below the section's header.
        QCOMPARE(strip->y(), section->header()->geometry().bottom() + 1 + 10);
        QCOMPARE(strip->width(), host.contentWidth());
        // Cards 240 wide, 16 apart, first at the leading end.
        for (int i = 0; i < 3; ++i) {
            QWidget *card = strip->card(i);
            QVERIFY(card);
            // Card i starts at i × 256: 0, 256, 512.
            QCOMPARE(card->geometry().topLeft(), QPoint(i * (240 + 16), 0));
            QCOMPARE(card->width(), 240);
        }
        // Each strip card is a PlaintButton whose label is the card widget; the casts rely on that
        // nesting.
        auto *first = static_cast<RelatedCard *>(static_cast<PlaintButton *>(strip->card(0))->label());
        QCOMPARE(first->poster()->geometry(), QRect(0, 0, 240, 360));
        QCOMPARE(first->poster()->image()->url(), m_server->baseUrl() + "/movie/v/1001.jpg?w=256");
        QVERIFY(first->poster()->badge());
        QTRY_VERIFY(first->poster()->badge()->hasImageAspect());
        // As on the title poster, the badge is a quarter of the poster's height, 360 ÷ 4 = 90, and
        // twice as wide, 180, at x 240 − 180 = 60.
        QCOMPARE(first->poster()->badge()->geometry(), QRect(240 - 180, 0, 180, 90));
        // 360 + 8 + 12 = 380.
        QCOMPARE(first->name()->y(), 360 + 8 + 12);
        // Only cards near the view exist.
        QVERIFY(strip->builtCount() < items.size());

        QSignalSpy opened(section, &RelatedSection::openRelated);
        // Clicking at (120, 100) hits the poster area of the card.
        QTest::mouseClick(strip->card(1), Qt::LeftButton, {}, QPoint(120, 100));
        QCOMPARE(opened.count(), 1);
        // The signal carries the whole record, and it must equal the tapped item, including the
        // card with an empty name.
        QCOMPARE(opened.first().first().value<Related>(), items.at(1));
        QTest::mouseClick(strip->card(2), Qt::LeftButton, {}, QPoint(120, 100));
        QCOMPARE(opened.last().first().value<Related>(), items.at(2));

        QTRY_COMPARE(first->poster()->image()->opacity(), 1.0);
        save(&host, QStringLiteral("detail-related-%1.png").arg(int(windowWidth)));

        // The page switches titles from inside the tap: the tapped card goes safely.
        connect(section, &RelatedSection::openRelated, section, [section] {
            section->setItems({related(2001), related(2002)});
        });
        QPointer<QWidget> tapped = strip->card(1);
        QTest::mouseClick(tapped, Qt::LeftButton, {}, QPoint(120, 100));
        // The strip reports the new count at once. The tapped card is destroyed only after the
        // click returns, which the QPointer and QTRY_VERIFY detect.
        QCOMPARE(strip->count(), 2);
        QTRY_VERIFY(!tapped);
        auto *now = static_cast<RelatedCard *>(static_cast<PlaintButton *>(strip->card(0))->label());
        QCOMPARE(now->item().id, qint64(2001));
    }

    void memberStatusRow_data()
    {
        QTest::addColumn<qint64>("curSet");
        QTest::addColumn<qint64>("maxSet");
        QTest::addColumn<QStringList>("texts");
        // A finished count shows one text, including the 0 of 0 case. A running count splits into
        // current, separator and total.
        QTest::newRow("complete") << qint64(12) << qint64(12) << QStringList{"12 قىسىم تامام"};
        QTest::newRow("running") << qint64(3) << qint64(12) << QStringList{"3-قىسىم", "/", "12"};
        QTest::newRow("nothing planned") << qint64(0) << qint64(0) << QStringList{"0 قىسىم تامام"};
    }
    void memberStatusRow()
    {
        QFETCH(qint64, curSet);
        QFETCH(qint64, maxSet);
        QFETCH(QStringList, texts);
        // Inside a button, as in the line: the texts keep their own colours.
        auto *cardPtr = new MemberCard(member(1001, curSet, maxSet, 7));
        PlaintButton button(cardPtr);
        button.resize(cardPtr->sizeHint());
        MemberCard &card = *cardPtr;
        QStringList shown;
        for (QLabel *label : card.statusTexts()) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
            shown.append(label->text());
        }
        QCOMPARE(shown, texts);
        const QImage shot = button.grab().toImage();
        const QRect status = card.statusRow()->geometry();
        // Counts pixels of lightness above 150 inside the status row's rectangle; more than 20
        // means the texts are drawn light.
        int bright = 0;
        for (int y = status.top(); y <= status.bottom(); ++y)
            for (int x = status.left(); x <= status.right(); ++x)
                bright += shot.pixelColor(x, y).lightness() > 150 ? 1 : 0;
        QVERIFY2(bright > 20, "the status texts are drawn light on the dark page");
        // For a running count, the current part uses the named blue at 80 % opacity.
        if (texts.size() == 3) {
            QColor blue = namedColor(QStringLiteral("blue"));
            blue.setAlphaF(0.8f);
            QCOMPARE(card.statusTexts().first()->palette().color(QPalette::WindowText), blue);
        }
    }

    void memberCardsShowPartNumberAndHandOnTheTappedMember()
    {
        setWindowWidth(1920);
        PageHost host(1920, 900);
        auto *section = new MemberSection;
        // Three members with sorts 5, 1 and 9.
        const QList<Child> items{member(1001, 3, 12, 5), member(1002, 12, 12, 1), member(1003, 1, 1, 9)};
        section->setItems(items);
        host.add(section);
        QVERIFY(host.open());

        QCOMPARE(section->header()->title(), QStringLiteral("توپلام"));
        CardStrip *strip = section->strip();
        QCOMPARE(strip->builtCount(), 3);
        QCOMPARE(strip->height(), MemberCard::cardHeight());
        auto cardAt = [strip](int i) {
            return static_cast<MemberCard *>(static_cast<PlaintButton *>(strip->card(i))->label());
        };
        // The second card starts at 300 + 16 = 316.
        QCOMPARE(strip->card(1)->geometry(), QRect(316, 0, 300, MemberCard::cardHeight()));
        MemberCard *card = cardAt(0);
        QCOMPARE(card->poster()->geometry(), QRect(0, 0, 300, 450));
        // A 300-wide member poster asks for w=512.
        QCOMPARE(card->poster()->image()->url(), m_server->baseUrl() + "/movie/v/1001.jpg?w=512");
        // The part number comes from the member's own sort number, bottom-leading.
        QWidget *part = card->partNumber();
        QCOMPARE(part->x(), 10);
        // Row 449 is the poster's last, so the part number sits on the poster's bottom edge, 10 px
        // in.
        QCOMPARE(part->geometry().bottom(), 449);
        QCOMPARE(card->name()->geometry(), QRect(0, 450 + 8 + 12, 300, 90));
        QCOMPARE(card->name()->maxLines(), 2);
        // Two lines of name take 90 px, and the status row follows 8 px below: 470 + 90 + 8 = 568.
        QCOMPARE(card->statusRow()->y(), 450 + 8 + 12 + 90 + 8);

        QSignalSpy opened(section, &MemberSection::openMember);
        QTest::mouseClick(strip->card(2), Qt::LeftButton, {}, QPoint(150, 200));
        QCOMPARE(opened.count(), 1);
        // The third card hands on items[2], the member with sort 9.
        QCOMPARE(opened.first().first().value<Child>(), items.at(2));

        // The digits are drawn on the dark disc over the poster.
        QTRY_COMPARE(card->poster()->image()->opacity(), 1.0);
        const QImage shot = host.grab().toImage();
        // A point 18 px below the part number's centre, meant to fall on the disc outside the
        // digits; its lightness must stay under 90.
        const QPoint discEdge = part->mapTo(&host, QPoint(part->width() / 2, part->height() / 2 + 18));
        const QColor disc = shot.pixelColor(discEdge);
        QVERIFY2(disc.lightness() < 90, qPrintable(disc.name()));
        save(&host, QStringLiteral("detail-members.png"));
    }

    void thousandsOfMembersBuildOnlyWhatIsNearTheView()
    {
        setWindowWidth(1920);
        PageHost host(1920, 900);
        auto *section = new MemberSection;
        QList<Child> items;
        // Ids repeat every 40 and curSet cycles 0–6, but each member's sort is unique: 1 to 3000.
        for (int i = 0; i < 3000; ++i)
            items.append(member(1001 + i % 40, i % 7, 6, i + 1));
        section->setItems(items);
        host.add(section);
        QVERIFY(host.open());

        CardStrip *strip = section->strip();
        // The number of cards that fit the viewport plus two, used as the bound for how many cards
        // may exist.
        const int perScreen = strip->viewport()->width() / (300 + 16) + 2;
        QVERIFY(strip->card(0));
        QVERIFY(strip->builtCount() <= 3 * perScreen);
        // The content is sized for all 3000 cards, built or not: 3000 × 300 + 2999 × 16 = 947984.
        QCOMPARE(strip->content()->width(), 3000 * 300 + 2999 * 16);

        // Cards built ahead of the view ask for no picture until they come into sight.
        auto posterOf = [strip](qsizetype i) {
            return static_cast<MemberCard *>(static_cast<PlaintButton *>(strip->card(i))->label())
                ->poster()
                ->image();
        };
        // The first index past the cards that fit the viewport; it is built but not yet visible.
        const qsizetype ahead = strip->viewport()->width() / (300 + 16) + 1;
        QVERIFY(strip->card(ahead));
        QTRY_VERIFY(posterOf(0)->hasImage());
        QVERIFY(!posterOf(ahead)->isOnScreen());
        QVERIFY(!posterOf(ahead)->isWaiting());
        QVERIFY(!posterOf(ahead)->hasImage());

        // Scrolling through the whole line keeps the count bounded and reaches the end.
        QScrollBar *bar = strip->horizontalScrollBar();
        // Steps of a fiftieth of the range, so cards are built and dropped along the way before
        // the final jump to the end.
        for (int value = 0; value <= bar->maximum(); value += bar->maximum() / 50)
            bar->setValue(value);
        bar->setValue(bar->maximum());
        QVERIFY(strip->builtCount() <= 8 * perScreen);
        // At the end the first card has been dropped and the last one built, and the last card's
        // slot closes the content exactly.
        QVERIFY(!strip->card(0));
        QVERIFY(strip->card(2999));
        QCOMPARE(strip->cardRect(2999).right(), strip->content()->width() - 1);
        QSignalSpy opened(section, &MemberSection::openMember);
        QTest::mouseClick(strip->card(2999), Qt::LeftButton, {}, QPoint(150, 200));
        // The last member was built with sort i + 1 = 3000.
        QCOMPARE(opened.first().first().value<Child>().collectionSort, qint64(3000));
    }

    void emptyListsTakeOnlyTheHeaderRow()
    {
        setWindowWidth(1002);
        PageHost host(1002, 600);
        auto *members = new MemberSection;
        members->setItems({});
        auto *relatedSection = new RelatedSection;
        relatedSection->setItems({related(1001)});
        // Clearing a section that had items must leave no cards behind.
        relatedSection->setItems({}); // a switch to a title without related titles
        host.add(members);
        host.add(relatedSection);
        QVERIFY(host.open());
        QVERIFY(!members->strip()->isVisible());
        // With no items the section is exactly as high as its header.
        QCOMPARE(members->height(), members->header()->height());
        QCOMPARE(relatedSection->strip()->builtCount(), 0);
        QCOMPARE(relatedSection->height(), relatedSection->header()->height());
    }

    void parentBannerSpansTheWidthAtTheWindowsSize_data()
    {
        QTest::addColumn<double>("windowWidth");
        QTest::addColumn<QString>("step");
        // The banner asks for width 1200 at 1920 and 1024 at 1002.
        QTest::newRow("1920") << 1920.0 << "1200";
        QTest::newRow("1002") << 1002.0 << "1024";
    }
    void parentBannerSpansTheWidthAtTheWindowsSize()
    {
        QFETCH(double, windowWidth);
        QFETCH(QString, step);
        setWindowWidth(windowWidth);
        PageHost host(int(windowWidth), 700);
        auto *banner = new ParentBanner;
        banner->setItem(ParentItem{1001, QStringLiteral("/cdn/banner/1001.jpg")});
        host.add(banner);
        QVERIFY(host.open());

        QCOMPARE(banner->header()->title(), QStringLiteral("توپلام"));
        QCOMPARE(banner->banner()->view()->url(), m_server->baseUrl() + "/cdn/banner/1001.jpg?w=" + step);
        // The demo banner is four times as wide as high; the button takes its proportions.
        QTRY_VERIFY(banner->banner()->hasImageAspect());
        const int width = host.contentWidth();
        // Taken before the QTRY below; it is only used for its width.
        const QRect button = banner->button()->geometry();
        QTRY_COMPARE(banner->button()->geometry(),
                     QRect(0, banner->header()->height() + 10, width, qRound(width / 4.0)));
        QCOMPARE(button.width(), width);

        QSignalSpy opened(banner, &ParentBanner::openParent);
        QTest::mouseClick(banner->button(), Qt::LeftButton);
        QCOMPARE(opened.count(), 1);
        // The signal carries the parent's id from the item.
        QCOMPARE(opened.first().first().toLongLong(), qint64(1001));

        QTRY_COMPARE(banner->banner()->view()->opacity(), 1.0);
        save(&host, QStringLiteral("detail-parent-banner-%1.png").arg(int(windowWidth)));
    }

    void bannerOfExtremeProportionsStaysAScreenTall()
    {
        // A few hundred bytes of picture, eighty times as high as wide.
        setWindowWidth(1002);
        // Setting the screen height to 642 fixes the upper bound the banner's height may reach.
        Consts::screenHeight = 642;
        // A 100 × 8000 picture, eighty times as high as wide, saved as PNG.
        QImage tall(100, 8000, QImage::Format_RGB32);
        tall.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(tall.save(&buffer, "PNG"));
        m_server->script("/cdn/banner/tall.png", imageAnswer(bytes, "image/png"));
        PageHost host(1002, 642);
        auto *banner = new ParentBanner;
        banner->setItem(ParentItem{1001, QStringLiteral("/cdn/banner/tall.png")});
        host.add(banner);
        QVERIFY(host.open());
        QTRY_VERIFY(banner->banner()->hasImageAspect());
        QTRY_COMPARE(banner->banner()->view()->opacity(), 1.0);
        QCOMPARE(banner->button()->width(), host.contentWidth());
        // At full width the picture's proportions would ask for far more than a screen; the button
        // stops at the screen height of 642.
        QCOMPARE(banner->button()->height(), 642);
        // heightForWidth reports the same capped height: header + 10 + 642.
        QCOMPARE(banner->heightForWidth(banner->width()), banner->header()->height() + 10 + 642);
        // Drawn fitted into that frame: red in the middle, nothing at the side.
        const QImage shot = banner->button()->grab().toImage();
        // A pixel counts as red when it is strongly red, nearly green-free and mostly opaque.
        const auto red = [](QColor c) { return c.red() > 200 && c.green() < 50 && c.alpha() > 200; };
        QVERIFY(red(shot.pixelColor(shot.width() / 2, shot.height() / 2)));
        // At x 10 nothing is drawn, so the picture is fitted into the frame's middle rather than
        // stretched across it.
        QVERIFY(!red(shot.pixelColor(10, shot.height() / 2)));
    }

    void wholeInformationTabScreenshot_data() { windowWidthRows(); }
    void wholeInformationTabScreenshot()
    {
        QFETCH(double, windowWidth);
        setWindowWidth(windowWidth);
        // Only the rating icon is scripted again. The poster, badge, banner and card paths are
        // left to the fake service's own answers, and the label table points at a different badge
        // path.
        m_server->clearScripts();
        m_server->script("/cdn/rating/pg.svg", imageAnswer(svgBadge("#ffffff"), "image/svg+xml"));
        Consts::LABELS = QJsonObject{{"hot", QJsonObject{{"src", "/cdn/labels/hot_ug.svg"}}}};
        PageHost host(int(windowWidth), 1700);
        auto *panel = new DetailTitlePanel;
        auto *actions = new QLabel(QStringLiteral("[action row]"));
        actions->setStyleSheet(QStringLiteral("color: white; background: #333; padding: 20px;"));
        panel->setActionRow(actions);
        DetailItem item = title(longText());
        item.vPos = QStringLiteral("/movie/v/1005.jpg");
        panel->showTitle(item, 5400);
        auto *banner = new ParentBanner;
        banner->setItem(ParentItem{1009, QStringLiteral("/cdn/banner/1009.jpg")});
        auto *relatedSection = new RelatedSection;
        QList<Related> relatedItems;
        for (int i = 0; i < 10; ++i)
            relatedItems.append(related(1010 + i));
        relatedSection->setItems(relatedItems);
        host.add(panel);
        host.add(banner);
        host.add(relatedSection);
        QVERIFY(host.open());
        // The screenshot is saved only after the poster, banner and first related card have fully
        // faded in.
        QTRY_COMPARE(panel->poster()->image()->opacity(), 1.0);
        QTRY_COMPARE(banner->banner()->view()->opacity(), 1.0);
        auto *first = static_cast<RelatedCard *>(
            static_cast<PlaintButton *>(relatedSection->strip()->card(0))->label());
        QTRY_COMPARE(first->poster()->image()->opacity(), 1.0);
        save(&host, QStringLiteral("detail-information-%1.png").arg(int(windowWidth)));
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDetailPanels)
#include "tst_detailpanels.moc"
