// The home feed's shortcut, banner and grid rows: how the long grids fold into a "more"
// tile, their sizes on a 1920-wide window, what a tap hands on, the carousel's turning
// and timing, and how each row looks when drawn.
#include "DemoTitles.h"
#include "HomeFeed.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "home/CatViewType.h"
#include "home/LineView.h"
#include "home/MoreMosaic.h"
#include "home/PageModel.h"
#include "home/PagingView.h"
#include "home/RowBuilder.h"
#include "home/TileButton.h"
#include "home/ViewType1.h"
#include "home/ViewType12.h"
#include "home/ViewType14.h"
#include "home/ViewType2.h"
#include "home/ViewType20.h"
#include "home/ViewType4.h"
#include "home/ViewType7.h"
#include "net/ToModel.h"
#include "pages/ObserverdParam.h"
#include "support/TestSupport.h"
#include "widgets/Colors.h"
#include "widgets/LazyColumn.h"
#include "widgets/MovieCard.h"
#include "widgets/MyImageView.h"
#include "widgets/OnScreenTracker.h"
#include "widgets/PlaintButton.h"
#include "widgets/SymbolView.h"
#include "widgets_fixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

namespace {

// Builds one tile whose name and poster path both carry its id, so the tiles of a row differ.
// gridFolds relies on these distinct poster paths when it counts four different mosaic images.
ChildItem tile(qint64 id, std::optional<qint64> mid = std::nullopt,
               std::optional<QString> params = std::nullopt, std::optional<qint64> isToplam = std::nullopt)
{
    ChildItem t;
    t.id = id;
    t.mid = mid;
    t.params = params;
    t.isToplam = isToplam;
    t.name = QStringLiteral("فىلىم %1").arg(id);
    t.src1 = QStringLiteral("/movie/poster/%1.jpg").arg(id);
    return t;
}

// Builds a row of the given ui_type holding tiles numbered 1 to n, each with mid equal to its id.
// The row's id is 500 plus the type, for example 504 for type 4. With tiles 0 the data list is
// present but empty.
HomeItem row(qint64 uiType, int tiles)
{
    HomeItem r;
    r.uiType = uiType;
    r.id = 500 + uiType;
    QList<ChildItem> data;
    for (int i = 0; i < tiles; ++i)
        data.append(tile(i + 1, i + 1));
    r.data = data;
    return r;
}

// Builds the grid row of a ui_type the way the row builder does.
GridRow *gridRow(qint64 uiType, const HomeItem &r, qreal feedWidth, OpenDetail openDetail)
{
    // The height of 900 is only a feed height handed to the constructors; type 20 takes the width
    // alone.
    const QSizeF size(feedWidth, 900);
    switch (uiType) {
    case 2:
        return new ViewType2(r, size, std::move(openDetail));
    case 4:
        return new ViewType4(r, size, std::move(openDetail));
    case 12:
        return new ViewType12(r, size, std::move(openDetail));
    case 20:
        return new ViewType20(r, feedWidth, std::move(openDetail));
    }
    // Any other type gives null; the callers here pass only 2, 4, 12 and 20.
    return nullptr;
}

// A timer the test turns by hand: no real waiting.
class FakeTimer : public ViewType1::Timer
{
public:
    // Records the period and the callback and restarts the count from zero. A restart in the
    // middle of a period, as after a chevron press, therefore delays the next tick by a whole
    // period. starts counts these restarts.
    void start(int intervalMs, std::function<void()> tick) override
    {
        m_interval = intervalMs;
        m_tick = std::move(tick);
        m_elapsed = 0;
        m_active = true;
        ++starts;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const { return m_interval; }

    // Spends ms in steps that end on period boundaries and calls the tick at each one. With a 3000
    // period, advance(2999) leaves elapsed at 2999 with no tick; advance(1) then reaches 3000,
    // resets to 0 and ticks once. If the tick stops the timer, the loop ends and the rest of ms is
    // dropped.
    void advance(int ms)
    {
        while (m_active && ms > 0) {
            // A step never crosses a boundary, so several periods in one call give one tick per
            // period: 9000 ms over a 3000 period gives three.
            const int step = qMin(ms, m_interval - m_elapsed);
            m_elapsed += step;
            ms -= step;
            if (m_elapsed >= m_interval) {
                m_elapsed = 0;
                m_tick();
            }
        }
    }

    // Public so that a test can check whether a drag restarted the timer's period.
    int starts = 0;

private:
    // stop only clears this flag, and advance checks it before every step, so a stopped timer
    // never ticks.
    bool m_active = false;
    int m_interval = 0;
    int m_elapsed = 0;
    std::function<void()> m_tick;
};

// A pointer held down on target and moved: every event goes to target (the widget that
// took the press keeps the mouse), at a fixed place on the screen however target moves.
class Pointer
{
public:
    // The press goes out at once, so the target holds the button from construction. The screen
    // point is fixed here and only moveBy shifts it.
    Pointer(QWidget *target, QPoint local) : m_target(target), m_global(target->mapToGlobal(local))
    {
        send(QEvent::MouseButtonPress, Qt::LeftButton);
    }
    // Moves the fixed screen point horizontally and advances the event clock by ms. At the default
    // 5 ms per move, ten moves of 60 pixels take 50 ms.
    void moveBy(int dx, int ms = 5)
    {
        m_global.rx() += dx;
        m_time += ms;
        send(QEvent::MouseMove, Qt::LeftButton);
    }
    // The gap before release decides whether the view sees a flick. Tests pass 150 to mean the
    // pointer held still and 10 for a fast flick.
    void release(int ms)
    {
        m_time += ms;
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }

private:
    void send(QEvent::Type type, Qt::MouseButtons buttons)
    {
        // The local position is recomputed from the screen point for every event. If the target
        // slides under the pointer, its local coordinates change while the screen point stays put.
        QMouseEvent event(type, m_target->mapFromGlobal(QPointF(m_global)), QPointF(m_global), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        // Timestamps start at 1000 and grow only by the given milliseconds, so any speed the view
        // derives from them is reproducible.
        event.setTimestamp(m_time);
        QApplication::sendEvent(m_target, &event);
    }

    QWidget *m_target;
    QPoint m_global;
    quint64 m_time = 1000;
};

// Lets queued events run, then makes the on-screen tracker check at once. Anything that depends on
// being on screen, such as the banner timer, is then in its final state before the next assertion.
void settle()
{
    QCoreApplication::processEvents();
    OnScreenTracker::instance().checkNow();
}

// Puts a banner row on screen with a timer the test drives, and lets it settle.
FakeTimer *showOnScreen(ViewType1 &banner)
{
    // The timer is handed to the banner before it is shown, so only this hand-driven timer is ever
    // started.
    auto *timer = new FakeTimer;
    banner.setTimer(std::unique_ptr<ViewType1::Timer>(timer));
    banner.resize(banner.sizeHint());
    banner.show();
    // A warning instead of QVERIFY, because QVERIFY returns without a value and cannot be used in
    // a function that returns a pointer.
    if (!QTest::qWaitForWindowExposed(&banner))
        qWarning("the banner was not exposed");
    settle();
    return timer;
}

// Every image view under root that has something to fetch has it, fully faded in.
bool imagesIn(QWidget *root)
{
    // Views that are hidden, off screen or whose address asks for no request are skipped. Any
    // other view that has no image or is not fully opaque makes the check false, so QTRY polling
    // waits for both loads and fades.
    for (MyImageView *view : root->findChildren<MyImageView *>()) {
        if (!view->isVisible() || !view->isOnScreen() || !MyImageView::wantsRequest(view->url()))
            continue;
        if (!view->hasImage() || view->opacity() < 1)
            return false;
    }
    return true;
}

// The stage a row is shown on: the home screen's dark gradient, with the feed's side margins.
class Stage : public QWidget
{
public:
    // Side margins of 60 leave 1800 of a 1920 stage for the row, the feed width most rows here are
    // built for. There are 40 pixels above, below and between rows.
    explicit Stage(int width)
    {
        setFixedWidth(width);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(60, 40, 60, 40);
        layout->setSpacing(40);
    }
    // Relies on the layout made in the constructor still being the stage's layout.
    void add(QWidget *row) { static_cast<QVBoxLayout *>(this->layout())->addWidget(row); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Paints the gradient behind the rows, so screenshots show the rows on the home screen's
        // colours instead of the default window ground.
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor("#1F2A5A"));
        gradient.setColorAt(0.35, namedColor(QStringLiteral("Bg2")));
        gradient.setColorAt(1, namedColor(QStringLiteral("Bg2")));
        painter.fillRect(rect(), gradient);
    }
};

} // namespace

// m_server holds an optional fake service that a test may start and cleanup always drops.
class TestHomeRows : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;

    // Replaces the whole label table with a badge for each of five keys, each with a src and a
    // src_zh image address. A label missing from the table, like "nosuch" below, gets no badge.
    void useDemoLabels()
    {
        QJsonObject labels;
        for (const char *key : {"vip", "new", "hot", "free", "toplam"}) {
            const QString name = QString::fromLatin1(key);
            labels.insert(name, QJsonObject{{"src", DemoTitles::labelBadge(name, false)},
                                            {"src_zh", DemoTitles::labelBadge(name, true)}});
        }
        Consts::LABELS = labels;
    }

    // The first page of the demo catalogue's first category, as the feed decodes it.
    QList<HomeItem> demoRows()
    {
        // Reads the demo catalogue's tab data and serialises its data array back to compact JSON
        // text. It then decodes that text with the feed's own decoder, so the rows come out as
        // they would from the network. A failed decode gives an empty list, which callers check.
        const QJsonObject data = HomeFeed::tabData(1, 1, 0);
        const QString text =
            QString::fromUtf8(QJsonDocument(data.value("data").toArray()).toJson(QJsonDocument::Compact));
        const auto rows = toModelList<HomeItem>(text);
        return rows.value_or(QList<HomeItem>());
    }

    // Shows one row on a 1920 stage and waits up to 20 s for every needed image to load and fade
    // in. It then writes a PNG named after the row to the output folder. The row is taken off the
    // stage and deleted here, before the stage on the stack goes away.
    void saveRow(QWidget *rowWidget, const QString &name)
    {
        Stage stage(1920);
        stage.add(rowWidget);
        stage.adjustSize();
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        settle();
        QTRY_VERIFY_WITH_TIMEOUT(imagesIn(&stage), 20000);
        const QString path = TestSupport::outputDir() + "/homerows-" + name + ".png";
        QVERIFY(stage.grab().save(path));
        qInfo("wrote %s", qPrintable(path));
        rowWidget->setParent(nullptr);
        delete rowWidget;
    }

private slots:
    // Each test starts from reset application state and a 1920 screen width, with the image
    // disappear hook replaced by a function that does nothing.
    void init()
    {
        TestSupport::resetAppState();
        Consts::screenWidth = 1920;
        MyImageView::setDisappearHook([] {});
    }
    // Clears the hook set in init and stops any fake service the test started.
    void cleanup()
    {
        MyImageView::setDisappearHook(nullptr);
        m_server.reset();
    }

    // ---- grid rows ------------------------------------------------------------------

    void foldCounts_data()
    {
        // Each row gives the tile count, the grid's columns, the tile count from which folding
        // starts (0 for none) and how many tiles must fold into the "more" tile. Tracing four
        // columns: 21 tiles fold 6, leaving 15 cards, and 15 plus the "more" tile make 16, four
        // full lines. 23 tiles fold 4, leaving 19 plus one, 20. Each nonzero count makes the cards
        // plus one a multiple of the columns and leaves at least four folded tiles.
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("folded");
        QTest::newRow("4 cols, 20 tiles: below the threshold") << 20 << 4 << 21 << 0;
        QTest::newRow("4 cols, 21 (mod 1)") << 21 << 4 << 21 << 6;
        QTest::newRow("4 cols, 22 (mod 2)") << 22 << 4 << 21 << 7;
        QTest::newRow("4 cols, 23 (mod 3)") << 23 << 4 << 21 << 4;
        QTest::newRow("4 cols, 24 (mod 0)") << 24 << 4 << 21 << 5;
        QTest::newRow("6 cols, 8 tiles: below") << 8 << 6 << 9 << 0;
        QTest::newRow("6 cols, 9 (mod 3)") << 9 << 6 << 9 << 4;
        QTest::newRow("6 cols, 10 (mod 4)") << 10 << 6 << 9 << 5;
        QTest::newRow("6 cols, 11 (mod 5)") << 11 << 6 << 9 << 6;
        QTest::newRow("6 cols, 12 (mod 0)") << 12 << 6 << 9 << 7;
        QTest::newRow("6 cols, 13 (mod 1)") << 13 << 6 << 9 << 8;
        QTest::newRow("6 cols, 14 (mod 2)") << 14 << 6 << 9 << 9;
        QTest::newRow("no threshold: never") << 40 << 4 << 0 << 0;
    }
    void foldCounts()
    {
        QFETCH(int, tiles);
        QFETCH(int, columns);
        QFETCH(int, from);
        QFETCH(int, folded);
        QCOMPARE(GridRow::foldCount(tiles, columns, from), folded);
    }

    void gridFolds_data()
    {
        // The expected counts follow from foldCount if type 4 is a four-column grid folding from
        // 21 and type 12 a six-column grid folding from 9. For example, 15 tiles of type 12 fold 4
        // and keep 11 cards. Lines include the "more" tile: 15 cards and the tile make 16, four
        // lines of four. Type 2 lays 25 tiles in 13 lines, two columns, and type 20 in 7 lines,
        // four columns.
        QTest::addColumn<int>("uiType");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("more");
        QTest::addColumn<int>("lines");
        QTest::newRow("type 4, 20 tiles") << 4 << 20 << 20 << false << 5;
        QTest::newRow("type 4, 21 tiles") << 4 << 21 << 15 << true << 4;
        QTest::newRow("type 4, 23 tiles") << 4 << 23 << 19 << true << 5;
        QTest::newRow("type 4, 24 tiles") << 4 << 24 << 19 << true << 5;
        QTest::newRow("type 12, 8 tiles") << 12 << 8 << 8 << false << 2;
        QTest::newRow("type 12, 9 tiles") << 12 << 9 << 5 << true << 1;
        QTest::newRow("type 12, 12 tiles") << 12 << 12 << 5 << true << 1;
        QTest::newRow("type 12, 14 tiles") << 12 << 14 << 5 << true << 1;
        QTest::newRow("type 12, 15 tiles") << 12 << 15 << 11 << true << 2;
        QTest::newRow("type 2 never folds") << 2 << 25 << 25 << false << 13;
        QTest::newRow("type 20 never folds") << 20 << 25 << 25 << false << 7;
    }
    void gridFolds()
    {
        QFETCH(int, uiType);
        QFETCH(int, tiles);
        QFETCH(int, cards);
        QFETCH(bool, more);
        QFETCH(int, lines);
        const HomeItem r = row(uiType, tiles);
        std::unique_ptr<GridRow> grid(gridRow(uiType, r, 1920, {}));

        // dataList holds only the kept tiles, and there is one card button for each of them.
        QCOMPARE(grid->dataList().size(), cards);
        QCOMPARE(grid->cardButtons().size(), cards);
        QCOMPARE(grid->moreTile() != nullptr, more);
        QCOMPARE(grid->lineCount(), lines);
        // The cards are the first tiles, in server order.
        for (int i = 0; i < cards; ++i)
            QVERIFY(grid->dataList().at(i) == r.data->at(i));
        // Without folding, the mosaic's image list must be empty.
        if (!more) {
            QVERIFY(grid->dataListEnd().isEmpty());
            return;
        }
        // The "more" tile completes the last line.
        QCOMPARE((cards + 1) % grid->columns(), 0);
        // Four images, each from a different folded tile.
        QSet<QString> folded;
        // Collects the poster paths of the folded tiles, those after the kept cards, so each
        // mosaic image can be traced to one of them.
        for (int i = cards; i < tiles; ++i)
            folded.insert(*r.data->at(i).src1);
        const QStringList images = grid->dataListEnd();
        QCOMPARE(images.size(), 4);
        QCOMPARE(QSet<QString>(images.begin(), images.end()).size(), 4);
        for (const QString &image : images)
            QVERIFY2(folded.contains(image), qPrintable(image));
        // The mosaic widget inside the "more" tile shows four image views as well.
        auto *mosaic = grid->moreTile()->findChild<MoreMosaic *>();
        QVERIFY(mosaic);
        QCOMPARE(mosaic->images().size(), 4);
    }

    void mosaicIsChosenAfreshForEachRowAndKeptOnRedraw()
    {
        const HomeItem r = row(4, 24); // five folded tiles: five ways to leave one out
        QSet<QString> choices;
        // Each build draws its own choice of four images, so forty builds from the same data are
        // expected to give more than one set.
        for (int i = 0; i < 40; ++i) {
            ViewType4 grid(r, QSizeF(1920, 900), {});
            choices.insert(grid.dataListEnd().join('|'));
        }
        QVERIFY2(choices.size() > 1, "the mosaic is shuffled when a row is made");

        // After a resize to 1600 the same four images stay in the same order, and the mosaic still
        // holds four views.
        ViewType4 grid(r, QSizeF(1920, 900), {});
        const QStringList before = grid.dataListEnd();
        grid.setFeedSize(QSizeF(1600, 900));
        QCOMPARE(grid.dataListEnd(), before);
        QCOMPARE(grid.moreTile()->findChild<MoreMosaic *>()->images().size(), 4);
    }

    void mosaicTileWithoutPosterStillHasFourImages()
    {
        // Nine tiles of type 12 keep five cards, so tiles 5 to 8 are the four folded ones.
        // Removing their posters leaves the mosaic four empty addresses.
        HomeItem r = row(12, 9);
        for (int i = 5; i < 9; ++i)
            (*r.data)[i].src1.reset();
        ViewType12 grid(r, QSizeF(1920, 900), {});
        QCOMPARE(grid.dataListEnd(), QStringList(4, QString()));
        const auto images = grid.moreTile()->findChild<MoreMosaic *>()->images();
        QCOMPARE(images.size(), 4);
        for (MyImageView *image : images)
            QVERIFY(!MyImageView::wantsRequest(image->url())); // an empty picture, nothing asked
    }

    void gridSizesAt1920_data()
    {
        // Each expected width is the feed width less the column gaps, shared by the columns: type
        // 2 (1920 - 16) / 2 = 952, type 20 (1920 - 3 x 36) / 4 = 453, type 4 (1920 - 3 x 14) / 4 =
        // 469.5 and type 12 (1920 - 5 x 36) / 6 = 290.
        QTest::addColumn<int>("uiType");
        QTest::addColumn<QSizeF>("child");
        QTest::addColumn<qreal>("columnSpacing");
        QTest::addColumn<qreal>("lineSpacing");
        QTest::newRow("type 2") << 2 << QSizeF(952, 537.88) << 16.0 << 36.0;
        QTest::newRow("type 20") << 20 << QSizeF(453, 254.8125) << 36.0 << 36.0;
        QTest::newRow("type 4") << 4 << QSizeF(469.5, 264.09375) << 14.0 << 14.0;
        QTest::newRow("type 12") << 12 << QSizeF(290, 435.9454) << 36.0 << 36.0;
    }
    void gridSizesAt1920()
    {
        QFETCH(int, uiType);
        QFETCH(QSizeF, child);
        QFETCH(qreal, columnSpacing);
        QFETCH(qreal, lineSpacing);
        std::unique_ptr<GridRow> grid(gridRow(uiType, row(uiType, 24), 1920, {}));
        // Widths are compared to 1e-9 and heights to 1e-4; on failure the actual height is printed
        // to twelve digits.
        QVERIFY(qAbs(grid->childSize().width() - child.width()) < 1e-9);
        QVERIFY2(qAbs(grid->childSize().height() - child.height()) < 1e-4,
                 qPrintable(QString::number(grid->childSize().height(), 'g', 12)));
        QCOMPARE(grid->columnSpacing(), columnSpacing);
        QCOMPARE(grid->lineSpacing(), lineSpacing);
        // Each card's image takes exactly the grid's child size.
        QCOMPARE(grid->card(0)->imageSize(), grid->childSize());

        // Laid out right to left, the first card must stand at the right edge.
        grid->setLayoutDirection(Qt::RightToLeft);
        grid->resize(1920, grid->height());
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        // The first card on the right, the next one column to its left; lines one line
        // height plus the spacing apart.
        const QRect first = grid->cardButtons().at(0)->geometry();
        const QRect second = grid->cardButtons().at(1)->geometry();
        // The first card reaches at least to x 1918 of a 1920-wide row, which allows for rounding.
        QVERIFY(first.right() >= 1918);
        QVERIFY(second.right() < first.left());
        // QRect::right is left plus width minus one, so the gap between the two cards is
        // first.left - second.right - 1.
        QVERIFY(qAbs((first.left() - second.right() - 1) - columnSpacing) <= 1 ||
                uiType == 12); // name-below cards span their column
        const int columns = grid->columns();
        // The card at index columns opens the second line, so its top is one card height plus the
        // rounded line spacing.
        const QRect nextLine = grid->cardButtons().at(columns)->geometry();
        QCOMPARE(nextLine.top(), first.height() + qRound(lineSpacing));
        // The row's height follows from the lines.
        const int lines = grid->lineCount();
        QVERIFY(grid->height() >= lines * first.height() + (lines - 1) * qRound(lineSpacing));
        // A fixed vertical policy keeps the feed's layout from stretching or squeezing the grid.
        QCOMPARE(grid->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }

    void type4MosaicImagesAt1920()
    {
        // Twenty-one tiles give a "more" tile with its mosaic.
        ViewType4 grid(row(4, 21), QSizeF(1920, 900), {});
        QCOMPARE(grid.space(), 14.0);
        auto *mosaic = grid.moreTile()->findChild<MoreMosaic *>();
        QVERIFY(mosaic);
        QCOMPARE(MoreMosaic::imageSize(grid.childSize()), QSizeF(222.25, 119.546875));
        QCOMPARE(MoreMosaic::imageUrl("/movie/a.jpg", grid.childSize()),
                 Consts::fullUrl("/movie/a.jpg") + "?w=256"); // w=234.75 asked at its step
        // Every image view in the mosaic carries the same w=256 request that imageUrl gives for
        // this child size.
        for (MyImageView *image : mosaic->images())
            QVERIFY2(image->url().endsWith("?w=256"), qPrintable(image->url()));
        // The four-column tile draws its words over the mosaic. The tall type 12 tile below has a
        // larger chevron and no caption rect.
        QCOMPARE(mosaic->chevronSize(), 50.0);
        QCOMPARE(mosaic->captionSize(), 24.0);
        // The words sit on the tile's bottom edge, padded 16.
        const QRectF caption = mosaic->captionRect();
        QVERIFY(!caption.isEmpty());
        QCOMPARE(caption.bottom(), mosaic->height() - 16.0);

        ViewType12 tall(row(12, 9), QSizeF(1920, 900), {});
        auto *tallMosaic = tall.moreTile()->findChild<MoreMosaic *>();
        QCOMPARE(tallMosaic->chevronSize(), 86.0);
        QVERIFY(tallMosaic->captionRect().isEmpty()); // the words stand below this one
    }

    void resizeFollowsTheNewWidthExceptType20()
    {
        // Types 2, 4 and 12 recompute their child size from the new width through their own
        // childSizeFor. They pass it on to the card images or to the mosaic tile.
        ViewType2 two(row(2, 4), QSizeF(1920, 900), {});
        two.setFeedSize(QSizeF(1600, 900));
        QCOMPARE(two.childSize(), ViewType2::childSizeFor(1600));
        QCOMPARE(two.card(0)->imageSize(), two.childSize());

        ViewType4 four(row(4, 24), QSizeF(1920, 900), {});
        four.setFeedSize(QSizeF(1600, 900));
        QCOMPARE(four.childSize(), ViewType4::childSizeFor(1600, 14));
        QCOMPARE(four.moreTile()->findChild<MoreMosaic *>()->tileSize(), four.childSize());

        ViewType12 twelve(row(12, 15), QSizeF(1920, 900), {});
        twelve.setFeedSize(QSizeF(1600, 900));
        QCOMPARE(twelve.childSize(), ViewType12::childSizeFor(1600));

        // Type 20 keeps its card size; its columns follow the width it is given.
        ViewType20 twenty(row(20, 8), 1920, {});
        // Laid out left to right, so a narrower width must move the second card to the left.
        twenty.setLayoutDirection(Qt::LeftToRight);
        twenty.resize(1920, twenty.height());
        twenty.show();
        QVERIFY(QTest::qWaitForWindowExposed(&twenty));
        const QRect before = twenty.cardButtons().at(1)->geometry();
        twenty.resize(1600, twenty.height());
        // After the resize the child size still equals the one for 1920. The second card keeps its
        // size while its left edge moves left.
        QCOMPARE(twenty.childSize(), ViewType20::childSizeFor(1920));
        const QRect after = twenty.cardButtons().at(1)->geometry();
        QCOMPARE(after.size(), before.size());
        QVERIFY(after.left() < before.left());
    }

    void cardTapOpensTheTile_data()
    {
        // Each row gives a type, the tile's mid, params and is_toplam as a server might send them,
        // and the movie id and collection flag the opened PlayerData must carry. Traced: mid 0 is
        // taken even beside params "id=44", so the id is 0. Without mid, the id is read from
        // params, 981 from "type=2&id=981". With neither, the id is 0. Only is_toplam 1 counts as
        // a collection; 2 does not.
        QTest::addColumn<int>("uiType");
        QTest::addColumn<std::optional<qint64>>("mid");
        QTest::addColumn<std::optional<QString>>("params");
        QTest::addColumn<std::optional<qint64>>("isToplam");
        QTest::addColumn<qint64>("movieId");
        QTest::addColumn<bool>("toplam");
        using OI = std::optional<qint64>;
        using OS = std::optional<QString>;
        for (int type : {2, 4, 12, 20}) {
            const QByteArray t = QByteArray::number(type);
            QTest::newRow(t + ": mid 0 wins over params")
                << type << OI(0) << OS("id=44") << OI() << qint64(0) << false;
            QTest::newRow(t + ": no mid, params id")
                << type << OI() << OS("type=2&id=981") << OI() << qint64(981) << false;
            QTest::newRow(t + ": neither") << type << OI() << OS() << OI() << qint64(0) << false;
            QTest::newRow(t + ": collection") << type << OI(7) << OS() << OI(1) << qint64(7) << true;
            QTest::newRow(t + ": is_toplam 2 is no collection")
                << type << OI(8) << OS() << OI(2) << qint64(8) << false;
        }
    }
    void cardTapOpensTheTile()
    {
        QFETCH(int, uiType);
        QFETCH(std::optional<qint64>, mid);
        QFETCH(std::optional<QString>, params);
        QFETCH(std::optional<qint64>, isToplam);
        QFETCH(qint64, movieId);
        QFETCH(bool, toplam);
        // Types 4 and 12 get 21 and 9 tiles so that a "more" tile exists to be tapped at the end;
        // other types get 3. Tile 1 stays a kept card in every case.
        HomeItem r = row(uiType, uiType == 4 ? 21 : uiType == 12 ? 9 : 3);
        (*r.data)[1] = tile(900, mid, params, isToplam);
        QList<PlayerData> opened;
        std::unique_ptr<GridRow> grid(
            gridRow(uiType, r, 1920, [&](const PlayerData &d) { opened.append(d); }));
        grid->resize(1920, grid->height());
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));

        MovieCard *button = grid->cardButtons().at(1);
        // Dimmed while held down, as drawn: its white name goes grey.
        auto brightest = [&] {
            const QImage shot = grid->grab(button->geometry()).toImage();
            int most = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    most = qMax(most, qGray(shot.pixel(x, y)));
            return most;
        };
        const int up = brightest();
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        const int down = brightest();
        // Released, the card must be brighter than 200; pressed, below 70 percent of that.
        QVERIFY2(up > 200 && down < up * 0.7, qPrintable(QStringLiteral("%1 -> %2").arg(up).arg(down)));
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        // After release the card draws as before, and the tap opened exactly one tile.
        QCOMPARE(brightest(), up);
        QCOMPARE(opened.size(), 1);
        // A button to the keyboard and to assistive tools too: reached by tab, pressed by
        // space, read out by its title's name.
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(button);
        QVERIFY(read);
        QCOMPARE(read->role(), QAccessible::Button);
        QCOMPARE(read->text(QAccessible::Name), r.data->at(1).name);
        // Space on the card opens it a second time. That copy is dropped, so the checks below read
        // the PlayerData from the tap.
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(opened.size(), 2);
        opened.removeLast();
        const PlayerData &d = opened.first();
        // Apart from the id and the collection flag, a tap always opens the first set at second
        // zero, with no title, type 1, searching allowed, no set list and no duration.
        QCOMPARE(d.movie_id, movieId);
        QCOMPARE(d.is_toplam, toplam);
        QCOMPARE(d.set_index, qint64(1));
        QCOMPARE(d.cur_sec, qint64(0));
        QCOMPARE(d.title, QString());
        QCOMPARE(d.type, qint64(1));
        QVERIFY(d.can_search);
        QVERIFY(d.set_list.isEmpty());
        QCOMPARE(d.duration, qint64(0));

        // The "more" tile answers with nothing.
        if (PlaintButton *more = grid->moreTile()) {
            // The count stays at the one left above, so the "more" tile never calls openDetail.
            QTest::mouseClick(more, Qt::LeftButton, {}, more->rect().center());
            QCOMPARE(opened.size(), 1);
        }
    }

    void rowWithoutTilesIsEmpty()
    {
        // With the data absent, not merely empty, the grid has no cards and no height.
        HomeItem r = row(4, 0);
        r.data.reset();
        ViewType4 grid(r, QSizeF(1920, 900), {});
        QCOMPARE(grid.cardButtons().size(), 0);
        QCOMPARE(grid.height(), 0);
    }

    // ---- strip rows -----------------------------------------------------------------

    void lineRowImageFillsTheRow()
    {
        // The fake service answers the strip's address with a red 400 x 10 PNG.
        m_server = TestSupport::startFakeService();
        m_server->script("/line/strip.png", WidgetFixtures::png({400, 10}, QColor(220, 30, 40)));
        HomeItem r = row(11, 0);
        r.src = QStringLiteral("/line/strip.png");
        Stage stage(1280);
        // Zero side margins let the line row take the full 1280 width.
        stage.layout()->setContentsMargins(0, 40, 0, 40);
        // rowView from the row builder picks the view for ui_type 11; its result is cast to
        // LineView below.
        QWidget *line = rowView(r, FeedContext{QSizeF(1280, 800), {}, {}, nullptr}, nullptr);
        stage.add(line);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        settle();
        // The row is 0.036488 of the feed width high, and its image view takes all of it.
        QCOMPARE(line->size(), QSize(1280, qRound(0.036488 * 1280)));
        auto *image = static_cast<LineView *>(line)->image();
        // The image view's rectangle in stage coordinates must equal the row's, starting at the
        // 40-pixel top margin.
        QCOMPARE(QRect(image->mapTo(&stage, QPoint(0, 0)), image->size()),
                 QRect(QPoint(0, 40), line->size()));
        QTRY_VERIFY(image->hasImage());
        QTRY_COMPARE(image->opacity(), 1.0);
        // The strip is drawn fitted in the middle of the row.
        const QImage shot = stage.grab().toImage();
        // The pixel at the row's vertical middle and the stage's centre must be the strip's red. y
        // 20 lies in the margin above and must not be red.
        const QColor middle = shot.pixelColor(640, 40 + line->height() / 2);
        QVERIFY2(middle.red() > 200 && middle.green() < 60, qPrintable(middle.name()));
        const QColor above = shot.pixelColor(640, 20);
        QVERIFY2(above.red() < 100, qPrintable(above.name()));
    }

    void posterLineSitsInTheMiddle_data()
    {
        // The poster line is checked in both directions, since right to left mirrors the layout.
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void posterLineSitsInTheMiddle()
    {
        QFETCH(Qt::LayoutDirection, direction);
        Stage stage(1280);
        stage.setLayoutDirection(direction);
        // With no margins, the cards' drawn extent is measured against the full 1280.
        stage.layout()->setContentsMargins(0, 0, 0, 0);
        QWidget *rowWidget = rowView(row(7, 4), FeedContext{QSizeF(1280, 800), {}, {}, nullptr}, nullptr);
        stage.add(rowWidget);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        settle();
        auto *line = qobject_cast<ViewType7 *>(rowWidget);
        QVERIFY(line);
        const QList<MovieCard *> cards = line->findChildren<MovieCard *>();
        QCOMPARE(cards.size(), 4);
        // left starts at the stage width and right at zero, and the loop narrows them to the
        // cards' drawn extent. The space left on each side must be 36 within one pixel.
        int left = stage.width();
        int right = 0;
        for (MovieCard *card : cards) {
            // Maps each card's image rectangle into stage coordinates, so the extent measured is
            // what is drawn, not the card's own bounds.
            const QRect drawn(card->mapTo(&stage, card->imageRect().topLeft()), card->imageRect().size());
            left = qMin(left, drawn.left());
            right = qMax(right, drawn.right() + 1);
        }
        // One wide card and three others, 36 apart, leave 72 of the 1280: half on each side.
        QVERIFY2(qAbs(left - 36) <= 1 && qAbs((stage.width() - right) - 36) <= 1,
                 qPrintable(QStringLiteral("%1 .. %2").arg(left).arg(right)));
    }

    // A tap on a card of the poster line opens its title; the card, which draws its name,
    // gives that name to assistive tools.
    void posterLineTapOpensItsTile()
    {
        Stage stage(1280);
        stage.layout()->setContentsMargins(0, 0, 0, 0);
        QList<PlayerData> opened;
        const HomeItem r = row(7, 4);
        // A ViewType7 built directly at 1280 wide, with openDetail recording each PlayerData.
        auto *line = new ViewType7(r, 1280, [&](const PlayerData &d) { opened.append(d); });
        stage.add(line);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        settle();
        QList<MovieCard *> cards = line->findChildren<MovieCard *>();
        // findChildren gives no geometric order, so the cards are sorted by x to pick the third
        // from the left.
        std::sort(cards.begin(), cards.end(), [](MovieCard *a, MovieCard *b) { return a->x() < b->x(); });
        QCOMPARE(cards.size(), 4);
        // Where the third card's poster is drawn in the window, a click opens the third title.
        MovieCard *third = cards.at(2);
        const QPoint at = third->mapTo(&stage, third->imageRect().center());
        // childAt must find the card itself under its poster's centre, not a child widget on top
        // of it or a neighbouring card.
        QWidget *hit = stage.childAt(at);
        QCOMPARE(hit, third);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&stage, at));
        QCOMPARE(opened.size(), 1);
        // The opened id must equal what tilePlayerData derives from the same tile.
        QCOMPARE(opened.first().movie_id, tilePlayerData(r.data->at(2)).movie_id);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(third);
        QVERIFY(read);
        QCOMPARE(read->text(QAccessible::Name), r.data->at(2).name);
    }

    // The studio strip: round avatars side by side at their full size, wider together than
    // the row, so the strip scrolls sideways instead of squeezing them; a tap opens its studio.
    void studioAvatarsKeepTheirSizeAndOpenTheirStudio()
    {
        QList<ChildItem> opened;
        const HomeItem r = row(14, 8);
        ViewType14 strip(r, QSizeF(1280, 800), [&](const ChildItem &t) { opened.append(t); });
        // Resized to exactly one avatar high, so the strip shows a single row.
        strip.resize(1280, ViewType14::kAvatarSide);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        settle();
        const QList<TileButton *> buttons = strip.widget()->findChildren<TileButton *>();
        QCOMPARE(buttons.size(), 8);
        const int side = ViewType14::kAvatarSide;
        for (int i = 0; i < buttons.size(); ++i) {
            // Avatar i starts at i x (side + 8): squares side by side with 8 pixels between them,
            // each tile filling its button.
            QCOMPARE(buttons.at(i)->geometry(), QRect(i * (side + 8), 0, side, side));
            QCOMPARE(buttons.at(i)->tile()->geometry(), QRect(0, 0, side, side));
        }
        // Eight avatars and seven gaps make the content width. The horizontal scroll bar's maximum
        // is that width less the 1280 viewport.
        QCOMPARE(strip.horizontalScrollBar()->maximum(), 8 * side + 7 * 8 - 1280);
        // Where the second avatar is drawn in the window, a click opens the second studio.
        const QPoint at = buttons.at(1)->mapTo(&strip, buttons.at(1)->rect().center());
        // The second avatar's centre must lie inside the visible viewport, so the click lands on
        // an avatar that is shown.
        QVERIFY(strip.viewport()->rect().contains(strip.viewport()->mapFrom(&strip, at)));
        QTest::mouseClick(buttons.at(1), Qt::LeftButton, {}, buttons.at(1)->rect().center());
        QCOMPARE(opened.size(), 1);
        // The callback receives the tile itself, matched here by its id.
        QCOMPARE(opened.first().id, r.data->at(1).id);
    }

    void shadowsHaveRoomInTheFeed()
    {
        // Two wide posters with their names over the images, an empty line row, then the
        // shortcut tiles, in the feed's column on a plain grey ground.
        m_server = TestSupport::startFakeService();
        // Light posters for tiles 1 and 2 of the type 2 row, so both cards can finish loading and
        // fading before the grab.
        for (int id : {1, 2})
            m_server->script(QStringLiteral("/movie/poster/%1.jpg").arg(id),
                             WidgetFixtures::png({400, 226}, QColor(240, 240, 240)));
        ObserverdParam param;
        const QList<HomeItem> rows{row(2, 2), row(11, 0), row(13, 4)};
        // The context carries the 1280 x 800 feed size and the shared param the shortcut row uses.
        const FeedContext context{QSizeF(1280, 800), {}, {}, &param};
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        const QColor ground(128, 128, 128);
        pal.setColor(QPalette::Window, ground);
        window.setPalette(pal);
        window.resize(1280, 800);
        // The column builds each row lazily through rowView, and it sizes rows it has not built
        // yet from rowHeightEstimate.
        auto *column =
            new LazyColumn([&](qsizetype i, QWidget *parent) { return rowView(rows.at(i), context, parent); },
                           [&](qsizetype i) { return rowHeightEstimate(rows.at(i), 1280); }, &window);
        column->setFixedWidth(1280);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Rows are appended only after the window is exposed.
        column->append(rows.size());
        settle();
        auto *grid = qobject_cast<ViewType2 *>(column->row(0));
        auto *shortcuts = qobject_cast<CatViewType *>(column->row(2));
        QVERIFY(shortcuts && grid);
        // Each row takes its place, one under the other; the shadows reach beyond.
        QCOMPARE(column->rowRect(2).height(), qRound(0.136 * 1280));
        QCOMPARE(column->rowRect(1).top(), column->rowRect(0).bottom() + 1);
        QCOMPARE(column->rowRect(2).top(), column->rowRect(1).bottom() + 1);
        QTRY_VERIFY(grid->card(0)->poster()->hasImage());
        QTRY_COMPARE(grid->card(0)->poster()->opacity(), 1.0);
        QTRY_COMPARE(grid->card(1)->poster()->opacity(), 1.0);

        const QImage shot = window.grab().toImage();
        // A pixel counts as shadow when both its red and its green are more than 12 below the
        // ground's 128.
        auto darker = [&shot, ground](QPoint at) {
            const QColor c = shot.pixelColor(at);
            return c.red() < ground.red() - 12 && c.green() < ground.green() - 12;
        };
        QVERIFY(!darker(QPoint(640, 790))); // far from everything: the ground
        // Under each shortcut tile, its shadow.
        for (int i = 0; i < 4; ++i) {
            const QRectF tile = shortcuts->tileRect(i);
            // The point four pixels under the middle of each shortcut tile's bottom edge, mapped
            // into window coordinates.
            const QPoint below =
                shortcuts->mapTo(&window, QPointF(tile.center().x(), tile.bottom() + 4).toPoint());
            QVERIFY2(darker(below), qPrintable(QStringLiteral("tile %1 at %2,%3: %4")
                                                   .arg(i)
                                                   .arg(below.x())
                                                   .arg(below.y())
                                                   .arg(shot.pixelColor(below).name())));
        }
        // Under each poster, whose name sits over its image, its shadow.
        for (int i = 0; i < 2; ++i) {
            MovieCard *card = grid->card(i);
            const QRect image = card->imageRect();
            // The point five pixels under the middle of each poster image, mapped into window
            // coordinates.
            const QPoint below = card->mapTo(&window, QPoint(image.center().x(), image.bottom() + 5));
            QVERIFY2(darker(below),
                     qPrintable(QStringLiteral("poster %1: %2").arg(i).arg(shot.pixelColor(below).name())));
        }
        // The shot is kept in the output folder for viewing.
        QVERIFY(shot.save(TestSupport::outputDir() + "/homerows-shadows.png"));
    }

    // ---- shortcut row ---------------------------------------------------------------

    void shortcutSizes_data()
    {
        // The logged line records the item width computed at construction: (1800 - 3 x 14) / 4 =
        // 439.5 and (1862 - 42) / 4 = 455.
        QTest::addColumn<qreal>("feedWidth");
        QTest::addColumn<QString>("logged");
        QTest::newRow("F 1800") << 1800.0 << "catType  init 439.5";
        QTest::newRow("F 1862: a whole width keeps its fraction") << 1862.0 << "catType  init 455.0";
    }
    void shortcutSizes()
    {
        QFETCH(qreal, feedWidth);
        QFETCH(QString, logged);
        ObserverdParam param;
        // LogCapture collects lines logged while it lives; building the row must log exactly one.
        LogCapture log;
        CatViewType shortcut(row(13, 4), QSizeF(feedWidth, 900), &param);
        QCOMPARE(log.lines(), QStringList{logged});
        QCOMPARE(shortcut.s(), 14.0);
        QCOMPARE(shortcut.cornerRadius(), 14.0);
        QCOMPARE(shortcut.nameSize(), 26.0);
        if (feedWidth != 1800)
            return;
        // Only the 1800 case checks derived sizes. The item height 246.12 is 0.56 of 439.5, the
        // icon box 82.04 is a third of that, and the icon size 61.53 is three quarters of the box.
        QCOMPARE(shortcut.itemW(), 439.5);
        QVERIFY(qAbs(shortcut.itemH() - 246.12) < 1e-9);
        QVERIFY(qAbs(shortcut.iconBox() - 82.04) < 1e-9);
        QVERIFY(qAbs(shortcut.iconSize() - 61.53) < 1e-9);
        // The row builder frames the row 0.136 F high: 244.8. Around that place the row
        // keeps room for the tiles' shadows.
        const QMargins room = shortcut.contentsMargins();
        // Without its margins the hint is 1800 x 245, the builder's 244.8 rounded.
        QCOMPARE(shortcut.sizeHint().shrunkBy(room), QSize(1800, 245));

        shortcut.setLayoutDirection(Qt::RightToLeft);
        shortcut.resize(shortcut.sizeHint());
        shortcut.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shortcut));
        // Tile rectangles are made relative to the contents rect, so the margins kept for shadows
        // do not count.
        const QPointF place = shortcut.contentsRect().topLeft();
        auto tileRect = [&shortcut, place](int i) { return shortcut.tileRect(i).translated(-place); };
        for (int i = 0; i < 4; ++i) {
            const QRectF tileArea = tileRect(i);
            QVERIFY(qAbs(tileArea.width() - 439.5) < 1e-9);
            // Each tile is 439.5 wide and centred at half of the 245 height.
            QVERIFY(qAbs(tileArea.center().y() - 122.5) < 1e-9);
        }
        // Reading right to left, the first tile is on the right; s apart.
        QVERIFY(tileRect(0).right() > 1799);
        // Neighbouring tiles are s = 14 apart, and the fourth tile reaches the left edge.
        QVERIFY(qAbs(tileRect(0).left() - tileRect(1).right() - 14) <= 1);
        QVERIFY(tileRect(3).left() < 1);
    }

    void shortcutTilesAreFixed()
    {
        // Six server tiles, yet the row shows its own four fixed items.
        HomeItem r = row(13, 6); // whatever the server put in the row
        ObserverdParam param;
        CatViewType shortcut(r, QSizeF(1800, 900), &param);
        const QList<CatViewType::Item> items = shortcut.items();
        QCOMPARE(items.size(), 4);
        QCOMPARE(shortcut.buttons().size(), 4);
        // The expected items in order: id, type, name, colour and icon. Each button's accessible
        // name must be its item's name.
        const QStringList ids = {"1", "2", "3", "4"};
        const QStringList types = {"today", "recommend", "rank", "filter"};
        const QStringList names = {"بۈگۈن", "تەۋسىيەلەر", "ئەڭلەر", "تۈرلەر"};
        const QStringList colors = {"#0062FB", "#00D75A", "#F89B32", "#FF416A"};
        const QStringList icons = {"calendar", "lightbulb.fill", "flame.fill", "command"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(items[i].value("id"), ids[i]);
            QCOMPARE(items[i].value("type"), types[i]);
            QCOMPARE(items[i].value("name"), names[i]);
            QCOMPARE(items[i].value("color"), colors[i]);
            QCOMPARE(items[i].value("icon"), icons[i]);
            QCOMPARE(shortcut.buttons()[i]->accessibleName(), names[i]);
        }
        // A row with no tiles gives the same four items.
        QCOMPARE(CatViewType(row(13, 0), QSizeF(1800, 900), &param).items(), items);
    }

    void shortcutTapSetsParamBeforeShow_data()
    {
        // Each row gives the tapped index, the param's value before the tap and the kind the tap
        // must set. Rows with a previous value show that an earlier kind is replaced.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("kind");
        QTest::newRow("today") << 0 << QString() << "today";
        QTest::newRow("recommend") << 1 << QString() << "recommend";
        QTest::newRow("rank") << 2 << "today"
                              << "rank";
        QTest::newRow("filter after rank") << 3 << "rank"
                                           << "filter";
    }
    void shortcutTapSetsParamBeforeShow()
    {
        QFETCH(int, index);
        QFETCH(QString, previous);
        QFETCH(QString, kind);
        // The param starts hidden and holds the previous kind.
        ObserverdParam param(false, previous);
        QList<std::pair<QString, bool>> seen; // what an observer reads at each change
        // Each change notification records the param and show state as an observer would read them
        // at that moment.
        connect(&param, &ObserverdParam::changed, this, [&] { seen.append({param.param(), param.show()}); });
        CatViewType shortcut(row(13, 4), QSizeF(1800, 900), &param);
        shortcut.resize(1800, 245);
        shortcut.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shortcut));
        PlaintButton *button = shortcut.buttons().at(index);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QVERIFY(param.show());
        QCOMPARE(param.param(), kind);
        // There must be exactly two changes: first the kind with show still false, then show true.
        // An observer that reacts to show therefore already sees the new kind.
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(0), std::make_pair(kind, false));
        QCOMPARE(seen.at(1), std::make_pair(kind, true));
    }

    // ---- banner carousel ------------------------------------------------------------

    void pageModelMoves_data()
    {
        // Each row gives the page count, whether paging loops, the start index, the step direction
        // and the index expected after one move.
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("looping");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("expected");
        QTest::newRow("next wraps after the last") << 3 << true << 2 << +1 << 0;
        QTest::newRow("previous wraps before the first") << 3 << true << 0 << -1 << 2;
        QTest::newRow("one page stays") << 1 << true << 0 << +1 << 0;
        QTest::newRow("no looping stops at the end") << 3 << false << 2 << +1 << 2;
        QTest::newRow("no looping stops at the start") << 3 << false << 0 << -1 << 0;
        QTest::newRow("middle") << 3 << true << 1 << +1 << 2;
    }
    void pageModelMoves()
    {
        QFETCH(int, count);
        QFETCH(bool, looping);
        QFETCH(int, start);
        QFETCH(int, step);
        QFETCH(int, expected);
        PageModel model;
        model.setCount(count);
        model.setLooping(looping);
        model.setIndex(start);
        QList<int> steps;
        // The third argument of moved is the step. No signal is expected when the index does not
        // change, as with one page, or at an end without looping.
        connect(&model, &PageModel::moved, this, [&](int, int, int s) { steps.append(s); });
        step > 0 ? model.next() : model.previous();
        QCOMPARE(model.index(), expected);
        QCOMPARE(steps, expected == start ? QList<int>() : QList<int>{step});
    }

    void carouselWraps()
    {
        // Three pages built at 1800 wide.
        HomeItem r = row(1, 3);
        ViewType1 banner(r, QSizeF(1800, 900), {});
        FakeTimer *timer = showOnScreen(banner);
        QVERIFY(banner.isVisible());
        QVERIFY(timer->isActive());
        // The banner starts its timer on appearing, with a period of 3000 ms.
        QCOMPARE(timer->interval(), 3000);

        QList<int> seen;
        // From page 0, four ticks visit 1 and 2, wrap to 0 and go on to 1.
        for (int i = 0; i < 4; ++i) {
            timer->advance(3000);
            seen.append(banner.page()->index());
        }
        QCOMPARE(seen, (QList<int>{1, 2, 0, 1}));

        // From page 0 the previous button wraps to the last page, 2, and next wraps back to 0.
        banner.page()->setIndex(0);
        QTest::mouseClick(banner.previousButton(), Qt::LeftButton, {},
                          banner.previousButton()->rect().center());
        QCOMPARE(banner.page()->index(), 2);
        QTest::mouseClick(banner.nextButton(), Qt::LeftButton, {}, banner.nextButton()->rect().center());
        QCOMPARE(banner.page()->index(), 0);
    }

    void singleBannerStays()
    {
        ViewType1 banner(row(1, 1), QSizeF(1800, 900), {});
        FakeTimer *timer = showOnScreen(banner);
        QVERIFY(banner.isVisible());
        // 9000 ms is three periods; a single page never moves, by tick or by chevron.
        timer->advance(9000);
        QCOMPARE(banner.page()->index(), 0);
        QTest::mouseClick(banner.nextButton(), Qt::LeftButton, {}, banner.nextButton()->rect().center());
        QCOMPARE(banner.page()->index(), 0);
        QCOMPARE(banner.dots()->sizeHint(), QSize(20, 8)); // one dot, the long blue one
    }

    void carouselTimingFollowsScreenAndChevrons()
    {
        ViewType1 banner(row(1, 4), QSizeF(1800, 900), {});
        auto *timer = new FakeTimer;
        banner.setTimer(std::unique_ptr<ViewType1::Timer>(timer));
        banner.resize(banner.sizeHint());
        // Sized but never shown, so the timer must not be running.
        QVERIFY(!timer->isActive()); // idle until the row is on screen

        banner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&banner));
        settle();
        QVERIFY(timer->isActive());
        timer->advance(2999);
        QCOMPARE(banner.page()->index(), 0);
        timer->advance(1); // the first turn, 3 s after appearing
        QCOMPARE(banner.page()->index(), 1);

        // A chevron 2 s after a tick turns at once and starts a fresh period.
        timer->advance(2000);
        // The press comes 2000 ms into the period; it turns at once and restarts the timer. The
        // remaining 1000 ms of the old period then pass with no turn.
        QTest::mouseClick(banner.nextButton(), Qt::LeftButton, {}, banner.nextButton()->rect().center());
        QCOMPARE(banner.page()->index(), 2);
        timer->advance(1000);
        QCOMPARE(banner.page()->index(), 2); // not 1 s later
        timer->advance(2000);
        QCOMPARE(banner.page()->index(), 3); // 3 s after the press

        // Off screen: no turning at all.
        banner.hide();
        // Hiding and settling must stop the timer, so 30 s of advancing does nothing: advance
        // ticks only while the timer is active.
        settle();
        QVERIFY(!timer->isActive());
        timer->advance(30000);
        QCOMPARE(banner.page()->index(), 3);

        // Back on screen: the first turn 3 s later.
        banner.show();
        // Shown again, the timer restarts from zero. The turn from 3 to 0 comes after a full 3000
        // ms and wraps past the last of four pages.
        settle();
        QVERIFY(timer->isActive());
        timer->advance(2999);
        QCOMPARE(banner.page()->index(), 3);
        timer->advance(1);
        QCOMPARE(banner.page()->index(), 0);
    }

    void carouselStopsWhenScrolledAway()
    {
        // A 600-high window over 3000-high content; moving the content stands in for scrolling.
        QWidget window;
        window.resize(1800, 600);
        QWidget content(&window);
        content.setGeometry(0, 0, 1800, 3000);
        auto *banner = new ViewType1(row(1, 3), QSizeF(1800, 900), {}, &content);
        auto *timer = new FakeTimer;
        banner->setTimer(std::unique_ptr<ViewType1::Timer>(timer));
        // The banner covers y 1000 to 1449 of the content, below the window's 600.
        banner->setGeometry(0, 1000, 1800, 450); // below the window's edge
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        QVERIFY(!timer->isActive());
        // At -900 the banner lies at y 100 to 549, inside the window. At -2000 it lies at -1000 to
        // -551, above the window.
        content.move(0, -900); // scrolled into view
        settle();
        QVERIFY(timer->isActive());
        content.move(0, -2000); // and out again
        settle();
        QVERIFY(!timer->isActive());
    }

    void carouselSizesAndAddresses()
    {
        // Labels are installed so that "vip" has a badge and "nosuch" has none.
        useDemoLabels();
        HomeItem r = row(1, 2);
        (*r.data)[0].labels = QStringLiteral("vip");
        (*r.data)[1].labels = QStringLiteral("nosuch");
        ViewType1 banner(r, QSizeF(1800, 900), {});
        // At 1800 wide the banner is 450 high, a quarter of its width, and at 1600 it is 400. The
        // badge side is 90.
        QCOMPARE(banner.bannerWidth(), 1800.0);
        QCOMPARE(banner.bannerHeight(), 450.0);
        QCOMPARE(banner.badgeSide(), 90.0);
        QCOMPARE(banner.sizeHint(), QSize(1800, 450));
        // Image addresses are full URLs with a fixed w=1200 request.
        QCOMPARE(banner.bannerImage(0)->url(), Consts::fullUrl("/movie/poster/1.jpg") + "?w=1200");
        QCOMPARE(banner.bannerImage(0)->size(), QSize(1800, 450));
        QVERIFY(banner.badgeImage(0));
        QCOMPARE(banner.badgeImage(0)->size(), QSize(90, 90));
        QVERIFY(!banner.badgeImage(1)); // no badge address, no badge

        Consts::V = true; // no badges at all while V is set
        ViewType1 quiet(r, QSizeF(1800, 900), {});
        QVERIFY(!quiet.badgeImage(0));
        // Reset, so later banners in this test get badges again.
        Consts::V = false;

        // setFeedSize resizes the banner and its images in place and keeps both pages.
        banner.setFeedSize(QSizeF(1600, 900));
        QCOMPARE(banner.bannerHeight(), 400.0);
        QCOMPARE(banner.bannerImage(0)->size(), QSize(1600, 400));
        QCOMPARE(banner.sizeHint(), QSize(1600, 400));
        QCOMPARE(banner.page()->count(), 2);
    }

    void carouselChevronsSitOnTheirSides()
    {
        ViewType1 banner(row(1, 3), QSizeF(1800, 900), {});
        banner.setLayoutDirection(Qt::RightToLeft);
        banner.resize(1800, 450);
        banner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&banner));
        // Right to left: "previous" on the right pointing right, "next" on the left.
        QCOMPARE(banner.previousButton()->geometry().right(), 1800 - 18 - 1);
        QCOMPARE(banner.nextButton()->geometry().left(), 18);
        QCOMPARE(banner.previousSymbol()->symbol(), QStringLiteral("chevron.right"));
        QCOMPARE(banner.nextSymbol()->symbol(), QStringLiteral("chevron.left"));
        QCOMPARE(banner.previousSymbol()->symbolSize(), 38.0);
        // Switching direction on the live banner swaps the sides and the symbols.
        banner.setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(banner.previousButton()->geometry().left(), 18);
        QCOMPARE(banner.previousSymbol()->symbol(), QStringLiteral("chevron.left"));
    }

    void playPillOpensTheBannersOwnId_data()
    {
        // Each row gives is_toplam as 1, 0 or absent, and whether the pill must open a collection.
        QTest::addColumn<std::optional<qint64>>("isToplam");
        QTest::addColumn<bool>("toplam");
        QTest::newRow("collection") << std::optional<qint64>(1) << true;
        QTest::newRow("not a collection") << std::optional<qint64>(0) << false;
        QTest::newRow("absent") << std::optional<qint64>() << false;
    }
    void playPillOpensTheBannersOwnId()
    {
        QFETCH(std::optional<qint64>, isToplam);
        QFETCH(bool, toplam);
        HomeItem r = row(1, 2);
        (*r.data)[0] = tile(77, 5, QStringLiteral("id=6"), isToplam); // mid and params play no part
        QList<PlayerData> opened;
        ViewType1 banner(r, QSizeF(1800, 900), [&](const PlayerData &d) { opened.append(d); });
        banner.resize(banner.sizeHint());
        banner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&banner));
        // Page 0's play pill is visible on the front page. A click opens id 77 whatever mid and
        // params say.
        PlaintButton *pill = banner.playButton(0);
        QVERIFY(pill->isVisible());
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().movie_id, qint64(77));
        QCOMPARE(opened.first().is_toplam, toplam);
        QCOMPARE(opened.first().set_index, qint64(1));
        QCOMPARE(opened.first().type, qint64(1));
        QVERIFY(opened.first().can_search);
    }

    void dragTurnsOnePageMirroredRightToLeft_data()
    {
        // Each row gives a direction, a drag distance in pixels spread over ten moves, and the
        // page expected after release.
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("expected");
        // 1800 wide: a quarter page is 450 pixels.
        QTest::newRow("rtl: drag right turns to the next") << Qt::RightToLeft << 600 << 1;
        QTest::newRow("rtl: drag left turns back") << Qt::RightToLeft << -600 << 2;
        QTest::newRow("ltr: drag left turns to the next") << Qt::LeftToRight << -600 << 1;
        QTest::newRow("ltr: drag right turns back") << Qt::LeftToRight << 600 << 2;
        // 200 pixels is under the 450-pixel quarter page and is released after holding still, so
        // the banner stays on page 0.
        QTest::newRow("rtl: a slow short drag springs back") << Qt::RightToLeft << 200 << 0;
    }
    void dragTurnsOnePageMirroredRightToLeft()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, dx);
        QFETCH(int, expected);
        QList<PlayerData> opened;
        ViewType1 banner(row(1, 3), QSizeF(1800, 900), [&](const PlayerData &d) { opened.append(d); });
        auto *timer = new FakeTimer;
        banner.setTimer(std::unique_ptr<ViewType1::Timer>(timer));
        banner.setLayoutDirection(direction);
        banner.resize(banner.sizeHint());
        banner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&banner));
        settle();
        // starts is read after settling, so the check below sees only restarts caused by the drag.
        const int startsBefore = timer->starts;

        // Start the drag on the play pill: it drags and does not play.
        PlaintButton *pill = banner.playButton(0);
        // The press lands on the play pill, a child of the pager, and every later move goes to the
        // pill as well.
        Pointer pointer(pill, pill->rect().center());
        // Ten moves of dx / 10, 60 pixels each for a drag of 600.
        for (int i = 0; i < 10; ++i)
            pointer.moveBy(dx / 10);
        PagingView *pager = banner.pagingView();
        QVERIFY(pager->isDragging());
        // Pulled at most a quarter page; the pages beside the front one grow towards it.
        QVERIFY(qAbs(pager->offset()) <= 0.25 + 1e-9);
        // The drag pulls towards page 1, the next page, when it goes forward for the direction:
        // right in right to left, left in left to right. Otherwise it pulls towards page 2, the
        // previous one of three.
        const int neighbour = dx * (direction == Qt::RightToLeft ? 1 : -1) > 0 ? 1 : 2;
        const PagingView::PageLook look = pager->lookOf(neighbour);
        QVERIFY(!look.parked);
        QVERIFY(look.scale > 0.8 && look.scale < 1);
        QVERIFY(pager->lookOf(0).scale < 1);
        // 150 ms of stillness before release, so only the pulled distance decides the turn.
        pointer.release(150); // after holding still: no flick

        QCOMPARE(banner.page()->index(), expected);
        QVERIFY(opened.isEmpty());
        // After the drag the pill must not stay pressed or keep a pressed-look effect on its
        // label.
        QVERIFY(!pill->isDown());
        QVERIFY(!pill->label()->graphicsEffect()); // not left looking pressed
        QCOMPARE(timer->starts, startsBefore);     // a drag leaves the timer's rhythm alone
        // finishSlide ends the snap at once. The front page is then at full scale, and the page
        // after it is parked.
        pager->finishSlide();
        QCOMPARE(pager->offset(), 0.0);
        QCOMPARE(pager->lookOf(expected).scale, 1.0);
        QVERIFY(pager->lookOf((expected + 1) % 3).parked);
    }

    void quickFlickTurnsAPage()
    {
        ViewType1 banner(row(1, 3), QSizeF(1800, 900), {});
        banner.setLayoutDirection(Qt::RightToLeft);
        banner.resize(banner.sizeHint());
        banner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&banner));
        // Far less than a quarter page, but fast.
        Pointer pointer(banner.pagingView(), QPoint(900, 150));
        // 200 pixels in 30 ms, then a release 10 ms later. The move is well under the 450-pixel
        // quarter page but fast, and it still turns one page.
        pointer.moveBy(60, 10);
        pointer.moveBy(100, 10);
        pointer.moveBy(40, 10);
        pointer.release(10);
        QCOMPARE(banner.page()->index(), 1);
    }

    void tickWaitsWhileABannerIsHeld()
    {
        ViewType1 banner(row(1, 3), QSizeF(1800, 900), {});
        FakeTimer *timer = showOnScreen(banner);
        QVERIFY(banner.isVisible());
        // A 40-pixel drag holds the banner.
        Pointer pointer(banner.pagingView(), QPoint(900, 150));
        pointer.moveBy(20);
        pointer.moveBy(20);
        QVERIFY(banner.pagingView()->isDragging());
        // A tick while the banner is held does not turn the page, and releasing a short, still
        // drag leaves page 0.
        timer->advance(3000);
        QCOMPARE(banner.page()->index(), 0);
        pointer.release(150);
        QCOMPARE(banner.page()->index(), 0);
        // The timer was never stopped, so the next tick turns to page 1.
        timer->advance(3000); // the rhythm goes on
        QCOMPARE(banner.page()->index(), 1);
    }

    void touchpadSwipeTurnsOnePageAndLetsVerticalScrollThrough()
    {
        ViewType1 banner(row(1, 3), QSizeF(1800, 900), {});
        banner.setLayoutDirection(Qt::RightToLeft);
        banner.resize(banner.sizeHint());
        banner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&banner));
        PagingView *pager = banner.pagingView();
        // Sends a pixel-delta wheel event with no scroll phase at a point on the pager and reports
        // whether the pager accepted it.
        auto wheel = [pager](QPoint pixels) {
            const QPointF at(900, 200);
            QWheelEvent event(at, pager->mapToGlobal(at), pixels, QPoint(), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(pager, &event);
            return event.isAccepted();
        };
        // A long swipe with the content moving right: one page on (right to left), no more.
        for (int i = 0; i < 20; ++i)
            QVERIFY(wheel(QPoint(60, 2)));
        // Twenty horizontal steps of 60 pixels, 1200 in all, are each accepted, yet they turn only
        // one page.
        QCOMPARE(banner.page()->index(), 1);
        // Scrolling down over the banners belongs to the feed.
        QVERIFY(!wheel(QPoint(3, -80)));
        // A mostly vertical delta is refused, so the feed can scroll, and the page stays.
        QCOMPARE(banner.page()->index(), 1);
        // After a pause, the next swipe turns again.
        QTRY_VERIFY(!pager->isSliding());
        // Waits for the slide to stop and then kSnapMs more, so the next swipe counts as a new
        // gesture. Its leftward steps turn back to page 0.
        QTest::qWait(PagingView::kSnapMs);
        for (int i = 0; i < 20; ++i)
            wheel(QPoint(-60, 0));
        QCOMPARE(banner.page()->index(), 0);
    }

    void neighboursWaitLoadedBehindTheFrontPage()
    {
        PageModel model;
        // A bare pager on its own model, with looping, neighbours scaled down to 0.8 and 5 pixels
        // between pages.
        PagingView pager(&model);
        pager.setLooping(true);
        pager.setInteractiveScale(0.8);
        pager.setItemSpacing(5);
        QList<QWidget *> pages;
        for (int i = 0; i < 5; ++i)
            pages.append(new QWidget);
        // Five plain pages; setPages makes the model count five.
        pager.setPages(pages);
        pager.resize(1000, 250);
        pager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pager));
        QCOMPARE(model.count(), 5);
        // At rest: the front page in place, its two neighbours waiting (shown, undrawn),
        // the others out of the tree.
        QCOMPARE(pager.lookOf(0).scale, 1.0);
        // Pages 1 and 4 are the looping neighbours of page 0, shown but parked; pages 2 and 3 are
        // hidden.
        QVERIFY(!pager.lookOf(0).parked);
        QVERIFY(pager.lookOf(1).parked && pages[1]->isVisible());
        QVERIFY(pager.lookOf(4).parked && pages[4]->isVisible());
        QVERIFY(!pages[2]->isVisible() && !pages[3]->isVisible());

        // A turn from the model slides from where the pages stand; right to left the
        // next page comes in from the left, growing from 0.8 as it nears the front.
        pager.setLayoutDirection(Qt::RightToLeft);
        // model.next starts a slide from offset -1 with page 1 at position 1. finishSlide brings
        // page 1 to rest, filling the pager.
        model.next();
        QVERIFY(pager.isSliding());
        QCOMPARE(pager.offset(), -1.0);
        QCOMPARE(pager.lookOf(1).position, 1.0);
        pager.finishSlide();
        QCOMPARE(pages[1]->geometry(), pager.rect());
        // After the turn, page 2 becomes a parked neighbour, and page 4, now two pages away, is
        // hidden.
        QVERIFY(pager.lookOf(2).parked && pages[2]->isVisible());
        QVERIFY(!pages[4]->isVisible());

        Pointer pointer(&pager, QPoint(500, 100));
        // Ten moves of 30 pixels to the right, 300 in all.
        for (int i = 0; i < 10; ++i)
            pointer.moveBy(30);
        const QRect incoming = pages[2]->geometry();
        // Page 2 comes in across the left edge, no longer parked and scaled between 0.8 and 1.
        QVERIFY(incoming.left() < 0 && incoming.right() > 0);
        QVERIFY(!pager.lookOf(2).parked);
        QVERIFY(pager.lookOf(2).scale > 0.8 && pager.lookOf(2).scale < 1);
        QVERIFY(pages[1]->geometry().left() > 0); // the front page moves right
        pointer.release(150);
        QCOMPARE(model.index(), 1); // 300 of 1000: less than the default half page
    }

    // ---- how the rows look ------------------------------------------------------------

    void rendersDemoRows()
    {
        m_server = TestSupport::startFakeService();
        useDemoLabels();
        // The demo rows must decode; an empty list fails here.
        const QList<HomeItem> rows = demoRows();
        QVERIFY(!rows.isEmpty());
        ObserverdParam param;
        const QSizeF feed(1800, 980);
        QSet<qint64> drawn;
        // Rows of other types are skipped; each kept row is saved as homerows-typeN.png.
        for (const HomeItem &r : rows) {
            QWidget *widget = nullptr;
            switch (r.uiType) {
            case 1:
                widget = new ViewType1(r, feed, {});
                // The banner is 0.25 x 1800 = 450 high and the shortcut row 0.136 x 1800 = 244.8,
                // rounded to 245.
                widget->setFixedHeight(qRound(0.25 * feed.width()));
                break;
            case 13:
                widget = new CatViewType(r, feed, &param);
                widget->setFixedHeight(qRound(0.136 * feed.width()));
                break;
            case 2:
            case 4:
            case 12:
            case 20:
                widget = gridRow(r.uiType, r, feed.width(), {});
                break;
            default:
                continue;
            }
            saveRow(widget, QStringLiteral("type%1").arg(r.uiType));
            // A failed QVERIFY inside saveRow returns only from saveRow, so the loop checks the
            // test state and stops.
            if (QTest::currentTestFailed())
                return;
            drawn.insert(r.uiType);
        }
        // All six drawn types must have appeared in the demo rows.
        QCOMPARE(drawn, (QSet<qint64>{1, 2, 4, 12, 13, 20}));
    }

    void rendersTheCarouselMidTurn()
    {
        m_server = TestSupport::startFakeService();
        useDemoLabels();
        const QList<HomeItem> rows = demoRows();
        // The first banner row of the demo page.
        auto banner = std::find_if(rows.begin(), rows.end(), [](const HomeItem &r) { return r.uiType == 1; });
        QVERIFY(banner != rows.end());
        Stage stage(1920);
        auto *view = new ViewType1(*banner, QSizeF(1800, 980), {});
        view->setFixedHeight(450);
        // A hand-driven timer that is never advanced, so no tick turns the page during the grab.
        view->setTimer(std::make_unique<FakeTimer>());
        stage.add(view);
        stage.adjustSize();
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        settle();
        QTRY_VERIFY_WITH_TIMEOUT(imagesIn(&stage), 20000);
        // The neighbour's image is in before it slides into sight.
        QTRY_VERIFY_WITH_TIMEOUT(view->bannerImage(1)->hasImage() && view->bannerImage(1)->opacity() >= 1,
                                 5000);

        // Ten moves of 40 pixels, 400 in all, and the grab is taken while the banner is still
        // being dragged.
        Pointer pointer(view->pagingView(), QPoint(900, 120));
        for (int i = 0; i < 10; ++i)
            pointer.moveBy(40);
        QVERIFY(view->pagingView()->isDragging());
        const QString path = TestSupport::outputDir() + "/homerows-type1-dragging.png";
        QVERIFY(stage.grab().save(path));
        qInfo("wrote %s", qPrintable(path));
        pointer.release(150);
        QCOMPARE(view->page()->index(), 0); // 400 of 1800: less than a quarter page
    }
};

// QTEST_MAIN makes a main function that creates the application object the widgets need and runs
// the test slots.
QTEST_MAIN(TestHomeRows)
#include "tst_homerows.moc"
