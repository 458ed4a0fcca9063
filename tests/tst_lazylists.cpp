// The lazy lists (the column and the card line) called back into while they
// replace what they built. Hiding a row that holds the keyboard focus moves the focus on,
// and the scroll area then scrolls to it, which calls the list's update back from inside
// its clearing; a builder that scrolls the area or clears the list does the same from
// inside the update. Whatever the order, a builder only sees indexes of the data it was
// given, and nothing built lives on outside the list.
#include "detail/CardStrip.h"
#include "widgets/LazyColumn.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace {

constexpr int kRowHeight = 50;

// A column of focusable rows over a list of data, as a page holds one: its builder
// counts every call for an index outside the data (and builds nothing for it).
class Feed
{
public:
    Feed()
    {
        window.resize(400, 300);
        content = new QWidget;
        layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        column = new LazyColumn(
            [this](qsizetype index, QWidget *parent) -> QWidget * {
                if (index < 0 || index >= data.size()) {
                    ++outside;
                    return nullptr;
                }
                const QString text = QString::number(data.at(index));
                if (onBuild)
                    onBuild(index); // which may clear the data and the column
                auto *row = new QWidget(parent);
                row->setFixedHeight(kRowHeight);
                auto *rowLayout = new QVBoxLayout(row);
                rowLayout->setContentsMargins(0, 0, 0, 0);
                auto *button = new QPushButton(text, row);
                button->setFocusPolicy(Qt::StrongFocus);
                rowLayout->addWidget(button);
                made << row;
                return row;
            },
            [](qsizetype) { return kRowHeight; }, content);
        layout->addWidget(column);
        layout->addStretch(1);
        scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        scroll->resize(window.size());
        followScroll(column, scroll, layout);
    }

    bool show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    void fill(int n)
    {
        data.clear();
        for (int i = 0; i < n; ++i)
            data << i;
        column->append(n);
        // The scroll area takes the column's new height, as the event loop would give it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    QPushButton *button(qsizetype index) const
    {
        QWidget *row = column->row(index);
        return row ? row->findChild<QPushButton *>() : nullptr;
    }

    // Rows the builder made that are still alive but not the column's, once the ones
    // handed over for deletion have gone.
    int strays() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QWidget *> kept = column->rows();
        int n = 0;
        for (const QPointer<QWidget> &row : made)
            n += row && !kept.contains(row.data()) ? 1 : 0;
        return n;
    }

    // Every row whose place is in sight is built, placed there and shown.
    void checkInSight() const
    {
        const QRect seen = scroll->viewport()->rect();
        int inSight = 0;
        for (qsizetype i = 0; i < column->count(); ++i) {
            const QRect place(column->mapTo(scroll->viewport(), column->rowRect(i).topLeft()), column->rowRect(i).size());
            if (!place.intersects(seen))
                continue;
            ++inSight;
            QWidget *row = column->row(i);
            QVERIFY2(row, qPrintable(QString::number(i)));
            QCOMPARE(row->geometry(), column->rowRect(i));
            QVERIFY(row->isVisible());
            QVERIFY(!row->visibleRegion().isEmpty());
        }
        QVERIFY(inSight > 0);
    }

    QWidget window;
    QWidget *content = nullptr;
    QVBoxLayout *layout = nullptr;
    LazyColumn *column = nullptr;
    QScrollArea *scroll = nullptr;
    QList<int> data;
    QList<QPointer<QWidget>> made;
    std::function<void(qsizetype)> onBuild;
    int outside = 0;
};

} // namespace

class TestLazyLists : public QObject
{
    Q_OBJECT

private slots:
    // The page empties its data, then the column: the focused row, as it is hidden, passes
    // the focus to the next row down, past the view, and the scroll bar follows it.
    void clearWithTheFocusInARow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("scrolledTo");
        QTest::addColumn<int>("focused");
        QTest::newRow("top row, at the top") << 200 << 0 << 0;
        QTest::newRow("row in the middle, scrolled") << 200 << 1000 << 22;
        QTest::newRow("last row built") << 40 << 0 << -1;
    }
    void clearWithTheFocusInARow()
    {
        QFETCH(int, rows);
        QFETCH(int, scrolledTo);
        QFETCH(int, focused);
        Feed feed;
        QVERIFY(feed.show());
        feed.fill(rows);
        feed.scroll->verticalScrollBar()->setValue(scrolledTo);
        QCoreApplication::processEvents();
        if (focused < 0) {
            for (qsizetype i = 0; i < feed.column->count(); ++i)
                focused = feed.column->isBuilt(i) && feed.column->row(i) ? int(i) : focused;
        }
        QPushButton *button = feed.button(focused);
        QVERIFY(button);
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        int scrolls = 0;
        QObject::connect(feed.scroll->verticalScrollBar(), &QScrollBar::valueChanged, feed.column,
                         [&scrolls] { ++scrolls; });

        feed.data.clear();
        feed.column->clear();

        QCOMPARE(feed.outside, 0);
        QCOMPARE(feed.column->count(), 0);
        QCOMPARE(feed.column->builtCount(), 0);
        QCOMPARE(feed.strays(), 0);
        // The focus left the rows at once rather than walking down them, scrolling after it.
        QVERIFY2(scrolls <= 1, qPrintable(QString::number(scrolls)));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(!focus || !feed.column->isAncestorOf(focus));

        // The column fills again, and draws what is in sight.
        feed.fill(30);
        QCOMPARE(feed.outside, 0);
        QCOMPARE(feed.strays(), 0);
        feed.checkInSight();
    }

    // A row dropped and built again while it holds the focus.
    void rebuildTheFocusedRow()
    {
        Feed feed;
        QVERIFY(feed.show());
        feed.fill(100);
        QPushButton *button = feed.button(1);
        button->setFocus(Qt::TabFocusReason);
        QPointer<QWidget> before = feed.column->row(1);
        feed.column->rebuild(1);
        QCOMPARE(feed.outside, 0);
        QVERIFY(feed.column->isBuilt(1));
        QVERIFY(feed.column->row(1) != before);
        QCOMPARE(feed.strays(), 0);
        QVERIFY(before.isNull());
        QCOMPARE(feed.scroll->verticalScrollBar()->value(), 0);
    }

    // The builder itself calls back: it scrolls the area (as a focus move would), or it
    // clears the column (as a page that starts over from a row's signal would).
    void builderCallsBack_data()
    {
        QTest::addColumn<bool>("clears");
        QTest::newRow("scrolls") << false;
        QTest::newRow("clears") << true;
    }
    void builderCallsBack()
    {
        QFETCH(bool, clears);
        Feed feed;
        QVERIFY(feed.show());
        feed.fill(10);
        int calls = 0;
        feed.onBuild = [&](qsizetype index) {
            if (index < 12 || calls++ > 0)
                return;
            if (clears) {
                feed.data.clear();
                feed.column->clear();
            } else {
                feed.scroll->verticalScrollBar()->setValue(feed.scroll->verticalScrollBar()->maximum());
            }
        };
        for (int i = 10; i < 200; ++i)
            feed.data << i;
        feed.column->append(190);
        feed.scroll->verticalScrollBar()->setValue(300);
        QCoreApplication::processEvents();
        QCOMPARE(feed.outside, 0);
        QCOMPARE(feed.strays(), 0);
        if (clears) {
            QCOMPARE(feed.column->count(), 0);
            QCOMPARE(feed.column->builtCount(), 0);
        } else {
            feed.checkInSight();
        }
    }

    // A line of cards is given a new count while one of its cards holds the focus (the
    // order the old cards go in varies from run to run: a few rounds meet every order).
    void cardLineReplacedWithTheFocusInACard()
    {
        QWidget window;
        window.resize(600, 200);
        QList<QPointer<QWidget>> all;
        auto *strip = new CardStrip(
            100, 10,
            [&all](qsizetype index, QWidget *parent) -> QWidget * {
                auto *card = new QPushButton(QString::number(index), parent);
                card->setFocusPolicy(Qt::StrongFocus);
                all << card;
                return card;
            },
            &window);
        strip->resize(600, 150);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (int round = 0; round < 8; ++round) {
            strip->setCount(100, 150);
            QWidget *focused = strip->card(round % 3);
            QVERIFY(focused);
            focused->setFocus(Qt::TabFocusReason);
            QVERIFY(focused->hasFocus());

            strip->setCount(3, 150);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            QCOMPARE(strip->builtCount(), 3);
            int alive = 0;
            for (const QPointer<QWidget> &card : std::as_const(all))
                alive += card ? 1 : 0;
            QCOMPARE(alive, 3);
            for (qsizetype i = 0; i < 3; ++i) {
                QVERIFY(strip->card(i));
                QCOMPARE(strip->card(i)->geometry(), strip->cardRect(i));
                QVERIFY(strip->card(i)->isVisible());
            }
        }
    }
};

QTEST_MAIN(TestLazyLists)
#include "tst_lazylists.moc"
