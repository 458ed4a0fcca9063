// The whole home screen against the demo catalogue, drawn offscreen at two window sizes,
// and where its parts land in the system's left-to-right layout.
#include "HomeFeed.h"
#include "app/AppWindow.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/TovrinForMacApp.h"
#include "home/GridRow.h"
#include "home/HeaderBar.h"
#include "home/HeaderChip.h"
#include "home/HomeView.h"
#include "home/MoreMosaic.h"
#include "home/TabChildView.h"
#include "home/ViewType7.h"
#include "support/Drawn.h"
#include "support/HomeScreen.h"
#include "support/TestSupport.h"
#include "widgets/LazyColumn.h"
#include "widgets/MovieCard.h"
#include "widgets/MyImageView.h"
#include "widgets/NameBand.h"
#include "widgets/PlaintButton.h"
#include "widgets/SizeRule.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QtMath>
#include <algorithm>

using TestSupport::inkBounds;
using TestSupport::inWindow;
using TestSupport::isWhite;

namespace {

// Where the white text of widget lies inside area (widget coordinates), as drawn.
QRect whiteText(QWidget *widget, const QRect &area)
{
    return inkBounds(widget->grab().toImage(), area, isWhite);
}

QString span(const QRect &area, const QRect &ink)
{
    return QStringLiteral("area %1..%2, ink %3..%4")
        .arg(area.left())
        .arg(area.right())
        .arg(ink.left())
        .arg(ink.right());
}

} // namespace

class TestHomeScreen : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::resetAppState(); }

    void sizesStartFromTheScreen()
    {
        // Before the window has a size of its own, lengths are worked out for the main
        // screen's available area.
        Consts::screenWidth = 1;
        Consts::screenHeight = 1;
        TovrinForMacApp program([](Application *, QWidget *parent) { return new QWidget(parent); });
        QVERIFY(!program.window()->isVisible());
        const QSize available = QGuiApplication::primaryScreen()->availableSize();
        QVERIFY(!available.isEmpty());
        QCOMPARE(Consts::screenWidth, double(available.width()));
        QCOMPARE(Consts::screenHeight, double(available.height()));
    }

    void everyRowOfTheFirstPageDraws_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void everyRowOfTheFirstPageDraws()
    {
        QFETCH(QSize, window);
        auto server = TestSupport::startFakeService();
        // The demo's first page, and a row of a layout the client does not know, which it
        // draws as a line of text.
        server->script(QStringLiteral("/tvapi/Index/getTabData"), [&server](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            QJsonObject data = HomeFeed::tabData(r.query.queryItemValue("id").toInt(), page, 0);
            if (page == 1) {
                QJsonArray rows = data.value("data").toArray();
                QJsonObject unknown = rows.at(rows.size() - 2).toObject();
                unknown.insert("ui_type", 3);
                unknown.insert("id", 99003);
                rows.insert(rows.size() - 1, unknown);
                data.insert("data", rows);
            }
            return server->reply(data, false);
        });
        TestSupport::HomeScreen screen(window);
        QVERIFY(screen.show());
        HomeView &home = screen.home;

        TabChildView *feed = home.tabChildView();
        QTRY_VERIFY_WITH_TIMEOUT(!feed->tabData().isEmpty(), 10000);
        const QList<HomeItem> rows = feed->tabData();
        // Rows are built as they come near the part in sight: go down the page until the
        // whole first page has been built, then back to the top.
        QScrollBar *bar = feed->feedScrollArea()->verticalScrollBar();
        auto firstPageBuilt = [feed, &rows] {
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (!feed->feedRows()->isBuilt(i))
                    return false;
            }
            return true;
        };
        for (int step = 0; step < 100 && !firstPageBuilt(); ++step) {
            bar->setValue(bar->value() + feed->feedScrollArea()->viewport()->height());
            QTest::qWait(20);
        }
        QVERIFY(firstPageBuilt());
        bar->setValue(0);
        const QList<QWidget *> widgets = feed->rowWidgets().mid(0, rows.size());
        QCOMPARE(widgets.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const HomeItem &row = rows.at(i);
            const bool drawsNothing = row.uiType == 1 && (!row.data || row.data->isEmpty());
            QVERIFY2(drawsNothing == (widgets.at(i) == nullptr), qPrintable(QString::number(row.uiType)));
            if (widgets.at(i))
                QVERIFY2(widgets.at(i)->height() > 0,
                         qPrintable(QStringLiteral("row %1 of type %2 is flat").arg(i).arg(row.uiType)));
        }
        const auto unknown = std::find_if(rows.cbegin(), rows.cend(), [](const HomeItem &r) { return r.uiType == 3; });
        QVERIFY(unknown != rows.cend());
        const auto *text = qobject_cast<QLabel *>(widgets.at(unknown - rows.cbegin()));
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("No Type : 3"));

        // Every poster in sight arrives; those out of sight are not asked for.
        auto onScreenImages = [&home] {
            QList<MyImageView *> out;
            for (MyImageView *view : home.findChildren<MyImageView *>()) {
                if (view->isOnScreen() && MyImageView::wantsRequest(view->url()))
                    out << view;
            }
            return out;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!onScreenImages().isEmpty(), 10000);
        auto allShown = [&onScreenImages] {
            const QList<MyImageView *> views = onScreenImages();
            return std::all_of(views.cbegin(), views.cend(), [](MyImageView *v) { return v->hasImage(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(allShown(), 15000);
        int offScreenLoaded = 0;
        for (MyImageView *view : home.findChildren<MyImageView *>()) {
            if (!view->isOnScreen() && view->hasImage())
                ++offScreenLoaded;
        }
        QCOMPARE(offScreenLoaded, 0);
        QTest::qWait(MyImageView::kFadeMs + 100);

        const QString file =
            QDir(TestSupport::outputDir())
                .filePath(QStringLiteral("home-%1x%2.png").arg(window.width()).arg(window.height()));
        QVERIFY(home.grab().save(file));
    }

    // Nothing sets a direction of its own here: the window follows the system, left to
    // right, where leading is the left and trailing the right.
    void trailingIsTheRightOnALeftToRightSystem()
    {
        AppDelegate::install(); // what the program does before its window shows
        auto server = TestSupport::startFakeService();
        TestSupport::HomeScreen screen(QSize(1280, 800));
        QVERIFY(screen.show());
        HomeView &home = screen.home;
        QCOMPARE(home.layoutDirection(), Qt::LeftToRight);
        TabChildView *feed = home.tabChildView();
        QTRY_VERIFY_WITH_TIMEOUT(!feed->tabData().isEmpty() && feed->cats().size() > 2, 10000);

        // The header: the history chip at the left end, then favourites and search; the
        // account chip and the title at the right end.
        HeaderBar *header = home.header();
        const QRect history = inWindow(header->historyChip());
        const QRect favourites = inWindow(header->favouritesChip());
        const QRect search = inWindow(header->searchChip());
        const QRect account = inWindow(header->accountChip());
        QLabel *title = nullptr;
        for (QLabel *label : header->findChildren<QLabel *>()) {
            if (label->text() == QLatin1String("TovrinTV"))
                title = label;
        }
        QVERIFY(title);
        const QRect titleRect = inWindow(title);
        QVERIFY2(history.left() <= 20, qPrintable(QString::number(history.left())));
        QVERIFY(history.right() < favourites.left() && favourites.right() < search.left());
        QVERIFY(search.right() < account.left() && account.right() < titleRect.left());
        QVERIFY2(titleRect.right() >= 1280 - 20, qPrintable(QString::number(titleRect.right())));

        // The category tabs start at the leading (left) edge.
        const QRect firstTab = inWindow(feed->tabButton(0));
        QVERIFY(firstTab.left() <= 20);
        QVERIFY(firstTab.right() < inWindow(feed->tabButton(1)).left());

        const QList<HomeItem> rows = feed->tabData();
        // Rows are built as they come near the part in sight: bring the row into view first.
        auto rowOfType = [&](int uiType) -> QWidget * {
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (rows.at(i).uiType != uiType)
                    continue;
                feed->feedScrollArea()->verticalScrollBar()->setValue(feed->feedRows()->rowRect(i).top());
                QTest::qWait(50);
                return feed->rowWidgets().value(i);
            }
            return nullptr;
        };

        // Names over posters stand at the trailing (right) end of their band; the first
        // tile is at the leading (left) end of its row.
        auto *overPosters = qobject_cast<GridRow *>(rowOfType(4));
        QVERIFY(overPosters);
        QVERIFY(overPosters->cardButtons().size() > 1);
        QVERIFY(inWindow(overPosters->cardButtons().at(0)).left() <
                inWindow(overPosters->cardButtons().at(1)).left());
        MovieCard *card = overPosters->card(0);
        QVERIFY(card && card->nameBand());
        const QRect band = card->nameBand()->geometry();
        const QRect name = whiteText(card, band);
        QVERIFY(!name.isEmpty());
        QVERIFY2(band.right() - name.right() < name.left() - band.left(), qPrintable(span(band, name)));
        QVERIFY2(band.right() - name.right() <= qCeil(sizeRule(16)) + 4, qPrintable(span(band, name)));

        // The mosaic's "more" caption in the tile's bottom right corner.
        auto *mosaic = overPosters->findChild<MoreMosaic *>();
        QVERIFY(mosaic);
        const QRect captionArea = mosaic->captionRect().toAlignedRect();
        QVERIFY(!captionArea.isEmpty());
        QVERIFY(captionArea.bottom() >= mosaic->height() - 40);
        const QRect caption = whiteText(mosaic, captionArea);
        QVERIFY(!caption.isEmpty());
        QVERIFY2(captionArea.right() - caption.right() < caption.left() - captionArea.left(),
                 qPrintable(span(captionArea, caption)));

        // The wide card's name below it, aligned trailing: at the right.
        auto *strip = qobject_cast<ViewType7 *>(rowOfType(7));
        QVERIFY(strip);
        QList<MovieCard *> cards = strip->findChildren<MovieCard *>();
        std::sort(cards.begin(), cards.end(),
                  [](MovieCard *a, MovieCard *b) { return inWindow(a).left() < inWindow(b).left(); });
        QVERIFY(cards.size() > 1);
        MovieCard *wide = cards.first(); // the first tile leads: the left one
        QVERIFY(wide->width() > 2 * cards.at(1)->width());
        const QRect wideName = wide->nameRect();
        QVERIFY(!wideName.isEmpty());
        const QRect wideText = whiteText(wide, wideName);
        QVERIFY(!wideText.isEmpty());
        QVERIFY2(wideName.right() - wideText.right() <= qCeil(sizeRule(16)) + 4, qPrintable(span(wideName, wideText)));
        QVERIFY(wideText.left() > wideName.width() / 2);
        // Read out by assistive tools from the card, which draws it.
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(wide);
        QVERIFY(read);
        QCOMPARE(read->text(QAccessible::Name), wide->item().name);
    }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
