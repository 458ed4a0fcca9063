// What the on-screen tracker tells must be what the geometry says: checked for every
// watched widget of a long lazy column at several scroll positions, for a widget watched
// before it had a parent, and for the order in which widgets coming into sight are told.
// And images asked for early, while their page is still outside the window, show nothing
// before they come into sight.
#include "DevServer.h"
#include "support/TestSupport.h"
#include "widgets/ImageLoader.h"
#include "widgets/LazyColumn.h"
#include "widgets/MyImageView.h"
#include "widgets/OnScreenTracker.h"

#include <QHash>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 60;
constexpr int kRows = 400;

// A window with a scroll area over a lazy column whose rows each hold three watched cells.
struct Feed
{
    QWidget window;
    QScrollArea *scroll = nullptr;
    LazyColumn *column = nullptr;
    QHash<const QWidget *, bool> told; // what the tracker said last, per cell

    Feed()
    {
        window.resize(400, 300);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(0, 0, 0, 0);
        column = new LazyColumn(
            [this](qsizetype, QWidget *parent) {
                auto *row = new QWidget(parent);
                row->setFixedHeight(kRowHeight);
                for (int k = 0; k < 3; ++k) {
                    auto *cell = new QWidget(row);
                    // The third cell lies past the window's right edge: never in sight.
                    cell->setGeometry(k * 200, 5, 100, kRowHeight - 10);
                    told.insert(cell, false);
                    OnScreenTracker::instance().watch(cell, [this, cell](bool on) { told[cell] = on; });
                }
                return row;
            },
            [](qsizetype) { return kRowHeight; }, content);
        contentLayout->addWidget(column);
        contentLayout->addStretch(1);
        scroll->setWidget(content);
        layout->addWidget(scroll);
        // As the feed does: a scroll builds the rows that come near.
        QObject::connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, column, &LazyColumn::updateRows);
        column->append(kRows);
        window.show();
    }
};

} // namespace

class TstOnScreen : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;

private slots:
    void initTestCase()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        QVERIFY(m_server);
    }

    void agreesWithGeometry_data()
    {
        QTest::addColumn<QList<double>>("stops"); // scroll positions, as parts of the range
        QTest::newRow("top") << QList<double>{0.0};
        QTest::newRow("middle") << QList<double>{0.5};
        QTest::newRow("end") << QList<double>{1.0};
        QTest::newRow("down and back up") << QList<double>{0.3, 0.9, 0.31, 0.0};
        QTest::newRow("a pixel at a time") << QList<double>{0.5, 0.50005, 0.5001, 0.50015};
    }
    void agreesWithGeometry()
    {
        QFETCH(QList<double>, stops);
        Feed feed;
        QVERIFY(QTest::qWaitForWindowExposed(&feed.window));
        QScrollBar *bar = feed.scroll->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > kRowHeight * kRows / 2);
        for (double stop : stops) {
            bar->setValue(qRound(bar->maximum() * stop));
            QCoreApplication::processEvents();
            OnScreenTracker::instance().checkNow();
            int inSight = 0;
            for (auto it = feed.told.cbegin(); it != feed.told.cend(); ++it) {
                QCOMPARE(it.value(), OnScreenTracker::isOnScreen(it.key()));
                inSight += it.value();
            }
            // Two cells a row across, and the rows the 300-pixel window shows.
            QVERIFY2(inSight >= 2 * 5 && inSight <= 2 * 7, qPrintable(QString::number(inSight)));
        }
        // Hidden with its window, everything has left the screen.
        feed.window.hide();
        OnScreenTracker::instance().checkNow();
        for (auto it = feed.told.cbegin(); it != feed.told.cend(); ++it)
            QVERIFY(!it.value());
    }

    // Watched while it had no parent (a card made first and put in its tile after).
    void watchedBeforeItHadAParent()
    {
        QWidget window;
        window.resize(200, 200);
        auto *card = new QWidget;
        auto *image = new QWidget(card);
        image->setGeometry(10, 10, 50, 50);
        bool told = false;
        OnScreenTracker::instance().watch(image, [&told](bool on) { told = on; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OnScreenTracker::instance().checkNow();
        QVERIFY(!told);
        card->setParent(&window);
        card->setGeometry(0, 0, 100, 100);
        card->show();
        QTRY_VERIFY(told);
        card->move(300, 0); // past the window's edge
        QTRY_VERIFY(!told);
    }

    // Images in sight ask for their pictures in the order they stand: top row first.
    void toldInTheOrderTheyStand()
    {
        QWidget window;
        window.resize(300, 400);
        QList<QWidget *> rows;
        for (int i = 0; i < 5; ++i) {
            auto *row = new QWidget(&window);
            row->setGeometry(0, i * 70, 300, 60);
            rows.append(row);
        }
        QList<int> order;
        for (int i = int(rows.size()) - 1; i >= 0; --i) // watched bottom first
            OnScreenTracker::instance().watch(rows.at(i), [&order, i](bool on) {
                if (on)
                    order.append(i);
            });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OnScreenTracker::instance().checkNow();
        QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4}));
    }

    // A page sliding in from below: its scroll area shows the poster, the window does not
    // yet. The prefetch brings the picture into memory; the view stays empty and is told
    // nothing until it comes into sight, and then shows the picture at once.
    void prefetchWhileOutsideTheWindow()
    {
        QWidget window;
        window.resize(300, 300);
        auto *page = new QWidget(&window);
        page->setGeometry(0, 300, 300, 300); // just below the window's lower edge
        auto *scroll = new QScrollArea(page);
        scroll->setGeometry(page->rect());
        auto *content = new QWidget;
        content->resize(280, 600);
        const QString url = m_server->baseUrl() + QStringLiteral("/movie/v/1044.jpg?w=200");
        auto *poster = new MyImageView(url, QSizeF(100, 150), ContentMode::Fill, true, content);
        poster->move(10, 10);
        scroll->setWidget(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OnScreenTracker::instance().checkNow();
        QVERIFY(!poster->isOnScreen());
        QVERIFY(!ImageLoader::shared().inMemory(QUrl(url)));

        MyImageView::prefetch(page);
        QTRY_VERIFY(ImageLoader::shared().inMemory(QUrl(url)));
        QVERIFY(!poster->hasImage());
        QVERIFY(!poster->isOnScreen());

        const int requests = int(m_server->requests().size());
        page->move(0, 0);
        OnScreenTracker::instance().checkNow();
        QVERIFY(poster->isOnScreen());
        QVERIFY(poster->hasImage()); // from memory, without waiting
        QCOMPARE(int(m_server->requests().size()), requests);
    }
};

QTEST_MAIN(TstOnScreen)
#include "tst_onscreen.moc"
