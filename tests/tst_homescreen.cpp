// The whole home screen against the demo catalogue, drawn offscreen at two window sizes.
#include "app/AppWindow.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/TovrinForMacApp.h"
#include "home/HomeView.h"
#include "home/TabChildView.h"
#include "support/TestSupport.h"
#include "widgets/LazyColumn.h"
#include "widgets/MyImageView.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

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
        Consts::screenWidth = window.width();
        Consts::screenHeight = window.height();
        Application app;
        HomeView home(&app);
        home.setLayoutDirection(Qt::RightToLeft);
        home.resize(window);
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));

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
};

QTEST_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
