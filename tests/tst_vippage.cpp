// The membership page against the fake service: the tab rule, the per-user order cache,
// the drawn payment code, payment to the end for both kinds of price, the refusal, the
// reply shapes the checks must survive, and the page inside the home screen.
#include "Catalogue.h"
#include "VipCatalogue.h"
#include "account/VipPage.h"
#include "account/VipPriceCard.h"
#include "account/VipQrBox.h"
#include "account/VipRightsGrid.h"
#include "account/VipTabLabel.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/EventBus.h"
#include "app/Log.h"
#include "app/ReplyCache.h"
#include "app/StorageUtil.h"
#include "home/PageOverlay.h"
#include "models/UserModels.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "shell/Pages.h"
#include "support/AccountScreens.h"
#include "support/Drawn.h"
#include "support/FaultCase.h"
#include "support/HomeScreen.h"
#include "support/LazyDrawn.h"
#include "support/ManualClock.h"
#include "support/QrRead.h"
#include "support/ServicePaths.h"
#include "support/TestSupport.h"
#include "widgets/BusyIndicator.h"
#include "widgets/LazyColumn.h"
#include "widgets/MyImageView.h"
#include "widgets/PlaintButton.h"
#include "widgets/QrCodeView.h"
#include "widgets/VisibleArea.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>


using TestSupport::signInAs;

namespace {

using namespace TestSupport::VipPaths;

DevServer::Answer json(const QJsonObject &body, int delayMs = 0)
{
    return DevServer::Answer{200, QJsonDocument(body).toJson(QJsonDocument::Compact),
                             "application/json; charset=utf-8", delayMs};
}

QJsonObject envelope(const QJsonValue &data, const QJsonValue &code = 1)
{
    return QJsonObject{{"code", code}, {"msg", "<b>ok</b>"}, {"data", data}, {"isJiami", 0}};
}

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// How long the order of a newly chosen price, a check of the order before it and the
// user refresh after a payment are held at the service: the check comes back first, the
// order next, the refresh last.
constexpr int kCheckHeldMs = 500 * TestSupport::kSlowdown;
constexpr int kOrderHeldMs = 2500 * TestSupport::kSlowdown;
constexpr int kRefreshHeldMs = 2 * kOrderHeldMs;

QString base64Url(const QString &text)
{
    return QString::fromLatin1(
        text.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The longest the window may stand still for a reply of many thousands of items: far
// more than it takes to read such a reply, far less than building a widget for each item.
constexpr qint64 kFreezeBoundMs = 1500 * TestSupport::kSlowdown;

} // namespace

class TestVipPage : public QObject, protected TestSupport::VipPageCase
{
    Q_OBJECT
    // A shown page at 1920 x 1080 whose price list and first order have been handled.
    VipPage *openPage(bool waitForOrder = true)
    {
        if (!TestSupport::openVipPage(m_page, m_show, waitForOrder, 10000))
            qWarning("the page was never shown, or no order was handled");
        return m_page.get();
    }
    // One tick, and its reply handled.
    void tick()
    {
        QSignalSpy polled(m_page.get(), &VipPage::pollFinished);
        m_page->pollTick();
        QVERIFY(polled.wait(10000));
    }
    void clickPrice(int position)
    {
        QSignalSpy ordered(m_page.get(), &VipPage::orderFinished);
        QTest::mouseClick(m_page->priceButtons().at(position), Qt::LeftButton);
        QVERIFY(ordered.count() > 0 || ordered.wait(10000)); // a cached order is drawn at once
    }
    QImage shot() const { return m_page->grab().toImage(); }
    // The codes a camera reads in the QR box.
    QStringList drawnCodes() const
    {
        return TestSupport::readQrCodes(shot().copy(TestSupport::inWindow(m_page->qrBox())));
    }
    bool noticeDrawn() const
    {
        return m_page->showLoadingTip() && m_page->noticePanel()->isVisible() &&
               m_page->noticeText()->text() == QStringLiteral("پۇل تۆلىنىۋاتىدۇ...");
    }
    // The checks sent for one order: by its order number or its agreement id.
    int checksOf(const QString &key) const
    {
        int n = 0;
        for (const DevServer::Request &r : m_server->requestsTo(kCheckOrder))
            n += r.queryValue("out_trade_no") == key;
        for (const DevServer::Request &r : m_server->requestsTo(kCheckQianYue))
            n += r.queryValue("recordId") == key;
        return n;
    }
    // The second price is chosen while the first one's code is drawn; its order is held at
    // the service, to come as answer says ("order", "no reply" or "unusable"). Meanwhile
    // the first code is on the screen no more, and no check of the first order goes out
    // beyond those already sent.
    void chooseSecondPriceHeld(const QString &answer, const QString &firstKey)
    {
        const bool zidong = m_page->priceList().at(1).zidong == 1;
        const QString first = m_page->qrBox()->code()->text();
        QVERIFY(!first.isEmpty());
        QCOMPARE(drawnCodes(), QStringList{first});
        DevServer::Answer held;
        if (answer == "order") {
            QJsonObject order{{"code_url", base64Url(secondAddress(zidong))}};
            order.insert(zidong ? "id" : "out_trade_no", secondKey(zidong));
            held = json(envelope(order));
        } else if (answer == "no reply") {
            held = DevServer::Answer{500, QByteArray()};
        } else {
            held = json(envelope(QJsonValue(), 0));
        }
        held.delayMs = kOrderHeldMs;
        m_server->script(kMakePayQr, held);
        const int asked = count(kMakePayQr);
        const int checked = checksOf(firstKey);
        QTest::mouseClick(m_page->priceButtons().at(1), Qt::LeftButton);
        QTRY_COMPARE(count(kMakePayQr), asked + 1);
        QVERIFY(m_page->qrMaking());
        QCOMPARE(m_page->priceIndex(), 1);
        QVERIFY(drawnCodes().isEmpty());
        QVERIFY(!m_page->hasQrImage());
        m_page->pollTick();
        QTest::qWait(100);
        m_page->pollTick();
        QTest::qWait(100);
        QCOMPARE(checksOf(firstKey), checked);
        QVERIFY(m_page->qrMaking()); // all of it while the order was held
    }
    // The page opened on the tab of zidong (auto-renew) prices, the first price's order
    // drawn: that order and the key its checks name.
    struct FirstOrder
    {
        VipCatalogue::Order order;
        QString key;
    };
    std::optional<FirstOrder> openWithFirstOrder(bool zidong)
    {
        vip().setDefaultTab(zidong ? 0 : 1);
        openPage();
        const auto first = vip().lastOrder();
        if (!first || first->zidong != zidong)
            return std::nullopt;
        return FirstOrder{*first, zidong ? first->recordId : first->outTradeNo};
    }
    static QString secondKey(bool zidong) { return zidong ? "799999" : "VIP12999"; }
    static QString secondAddress(bool zidong)
    {
        return zidong ? "https://pay.tovrin.example/papay/entrust?record=799999"
                      : "weixin://wxpay/bizpayurl?pr=VIP12999";
    }
    void save(const QString &name) const
    {
        QVERIFY(m_page->grab().save(QDir(TestSupport::outputDir()).filePath(name)));
    }

private slots:
    void initTestCase() { TestSupport::resetAppState(); }

    void init() { setUpCase(); }
    void cleanup() { tearDownCase(); }

    // ---- Opening -------------------------------------------------------------------

    void defaultTab_data()
    {
        QTest::addColumn<int>("defaultTab");
        QTest::addColumn<int>("tab");
        QTest::newRow("0 opens auto-renew") << 0 << 1;
        QTest::newRow("1 opens one-time") << 1 << 0;
        QTest::newRow("2 opens one-time") << 2 << 0;
        QTest::newRow("-1 opens one-time") << -1 << 0;
    }
    void defaultTab()
    {
        QFETCH(int, defaultTab);
        QFETCH(int, tab);
        vip().setDefaultTab(defaultTab);
        VipPage *page = openPage();
        QCOMPARE(page->tabIndex(), tab);
        const auto &model = *page->priceModel();
        QCOMPARE(page->priceList(), tab == 1 ? model.zidongPriceList : model.priceList);
        QCOMPARE(page->priceIndex(), 0);
        QCOMPARE(page->checkType(), tab == 1 ? 1 : 0);
        // The first price was ordered, for its own id.
        QCOMPARE(m_server->requestsTo(kMakePayQr).constLast().rawQuery,
                 QStringLiteral("type=vip&id=%1").arg(page->priceList().at(0).id));

        // Drawn: the selected tab and the first card gold, the others dark.
        const QImage image = shot();
        for (int i = 0; i < 2; ++i) {
            const QRect r = TestSupport::inWindow(page->tabLabels().at(i));
            const QColor fill = image.pixelColor(r.left() + 40, r.bottom() - 4);
            QVERIFY2(near(fill, i == tab ? QColor(0xFC, 0xDB, 0x84) : QColor(0x25, 0x25, 0x25)),
                     qPrintable(fill.name()));
        }
        const QList<VipPriceCard *> cards = page->priceCards();
        QCOMPARE(cards.size(), page->priceList().size());
        for (int i = 0; i < cards.size(); ++i) {
            const QRect r = TestSupport::inWindow(cards.at(i));
            QVERIFY(r.height() > 120);
            const QColor fill = image.pixelColor(r.right() - 8, r.center().y());
            QVERIFY2(near(fill, i == 0 ? QColor(0xFC, 0xDB, 0x84) : QColor(0x2A, 0x33, 0x5D)),
                     qPrintable(fill.name()));
        }
    }

    // 5,000 prices: the window keeps answering while they arrive and are drawn, while the
    // page is scrolled through them and as another is chosen (every card drawn afresh);
    // only the cards in and near sight are built, and those in sight are all drawn, the
    // chosen one gold.
    void manyPricesKeepTheWindowAnswering()
    {
        constexpr int kPrices = 5000;
        QJsonObject data = vip().priceListData();
        const QJsonArray once = data.value("price_list").toArray();
        QJsonArray many;
        for (int i = 0; i < kPrices; ++i) {
            QJsonObject price = once.at(i % once.size()).toObject();
            price.insert("text", QStringLiteral("%1 كۈنلۈك ئەزالىق").arg(i + 1));
            many.append(price);
        }
        data.insert("price_list", many);
        data.insert("default_tab", 1);
        m_server->script(kPriceList, json(envelope(data)));

        TestSupport::Watchdog watchdog;
        VipPage *page = openPage();
        QVERIFY(page);
        QCOMPARE(page->priceList().size(), kPrices);
        LazyColumn *cards = page->cardColumn();
        QCOMPARE(cards->count(), kPrices);
        QVERIFY2(TestSupport::blanksInSight(cards).isEmpty(), qPrintable(TestSupport::blanksInSight(cards)));
        QVERIFY(TestSupport::itemsInSight(cards).contains(0));
        const auto drawnGold = [this](int position) {
            const QRect r = TestSupport::inWindow(m_page->priceCards().value(position));
            return near(shot().pixelColor(r.right() - 8, r.center().y()), QColor(0xFC, 0xDB, 0x84));
        };
        QVERIFY(drawnGold(0));
        QVERIFY(!drawnGold(1));
        QVERIFY2(watchdog.longestGapMs() < kFreezeBoundMs,
                 qPrintable(QStringLiteral("the window stood still %1 ms").arg(watchdog.longestGapMs())));

        // Scrolled through, each place shows its cards; one far down is chosen and drawn gold.
        // (A column of layouts ends at 524,287 points, some 2,800 cards down.)
        watchdog.restart();
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        for (const double along : {0.5, 0.05, 0.25, 0.55}) {
            // The card that far along the list at the top of the view.
            const QRect card = cards->rowRect(qRound((kPrices - 1) * along));
            bar->setValue(cards->mapTo(page->scrollArea()->widget(), card.topLeft()).y());
            QCoreApplication::processEvents();
            QVERIFY2(TestSupport::blanksInSight(cards).isEmpty(),
                     qPrintable(QString::number(along) + ": " + TestSupport::blanksInSight(cards)));
        }
        // Two cards wholly in sight: the first is chosen.
        QList<int> whole;
        for (const qsizetype i : TestSupport::itemsInSight(cards)) {
            if (visibleArea(cards->row(i)) == cards->row(i)->rect())
                whole.append(int(i));
        }
        QVERIFY(whole.size() >= 2);
        const int chosen = whole.at(0);
        QVERIFY(chosen > kPrices / 2);
        clickPrice(chosen);
        QCOMPARE(page->priceIndex(), chosen);
        QCoreApplication::processEvents();
        QVERIFY2(TestSupport::blanksInSight(cards).isEmpty(), qPrintable(TestSupport::blanksInSight(cards)));
        QVERIFY(drawnGold(chosen));
        QVERIFY(!drawnGold(whole.at(1)));
        QVERIFY2(watchdog.longestGapMs() < kFreezeBoundMs,
                 qPrintable(QStringLiteral("the window stood still %1 ms").arg(watchdog.longestGapMs())));
        QVERIFY2(cards->builtCount() < 100, qPrintable(QString::number(cards->builtCount())));
    }

    void closesWithoutUser()
    {
        Application::signOut();
        openPage(false);
        QTRY_VERIFY(!m_show);
        QCOMPARE(count(kPriceList), 0);
    }

    // ---- The order cache -----------------------------------------------------------

    void orderCache_data()
    {
        QTest::addColumn<int>("later"); // seconds after the first order
        QTest::addColumn<bool>("reopen");
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<bool>("requested");
        QTest::newRow("same page, tab again, 10 s") << 10 << false << false << false;
        QTest::newRow("reopened at 539 s") << 539 << true << false << false;
        QTest::newRow("reopened at 540 s") << 540 << true << false << true;
        QTest::newRow("same page, tab again, 600 s") << 600 << false << false << true;
        QTest::newRow("another user, 5 s") << 5 << true << true << true;
    }
    void orderCache()
    {
        QFETCH(int, later);
        QFETCH(bool, reopen);
        QFETCH(bool, otherUser);
        QFETCH(bool, requested);
        VipPage *page = openPage();
        QCOMPARE(count(kMakePayQr), 1);
        const QString first = page->qrBox()->code()->text();
        QVERIFY(!first.isEmpty());

        m_now += later;
        if (otherUser)
            signInAs(Catalogue::memberUser());
        if (reopen) {
            // What a restart keeps is what is on disk: nothing of the page survives.
            m_page.reset();
            page = openPage();
        } else {
            QSignalSpy ordered(page, &VipPage::orderFinished);
            QTest::mouseClick(page->tabButtons().at(page->tabIndex()), Qt::LeftButton);
            QVERIFY(ordered.count() == 1 || ordered.wait(10000));
        }
        QCOMPARE(count(kMakePayQr), requested ? 2 : 1);
        const QString shown = page->qrBox()->code()->text();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown == first, !requested);
        QCOMPARE(page->currentOrder()->userId, Consts::currentUser->id);
        if (otherUser) // the first user's order is still theirs
            QVERIFY(StorageUtil::loadQrItem(VipPage::orderPrefix(Catalogue::guestUser()["id"].toInteger()), 11));
    }

    // ---- The drawn code ------------------------------------------------------------

    void drawnCodeDecodes()
    {
        VipPage *page = openPage();
        const auto order = vip().lastOrder();
        QVERIFY(order);
        QVERIFY(page->hasQrImage());
        const QImage image = shot();
        const QRect box = TestSupport::inWindow(page->qrBox());
        QCOMPARE(box.width(), qRound(1920 * 0.32));
        QCOMPARE(TestSupport::readQrCodes(image.copy(box)), QStringList{order->payAddress});
        // The white square, and the gold marks in the box's corners.
        QVERIFY(TestSupport::isWhite(image.pixelColor(box.topLeft() + QPoint(40, 40))));
        QVERIFY(near(image.pixelColor(box.topLeft() + QPoint(30, 5)), QColor(0xFC, 0xDB, 0x83)));
        QVERIFY(near(image.pixelColor(box.bottomRight() - QPoint(5, 30)), QColor(0xFC, 0xDB, 0x83)));
        QVERIFY(page->scanNotes()->isVisible());
        QVERIFY(!page->refusalText()->isVisible());
        save(QStringLiteral("vippage-qr.png"));

        // The member rights below: nine equal columns, each icon loaded and its name drawn.
        page->scrollArea()->verticalScrollBar()->setValue(page->scrollArea()->verticalScrollBar()->maximum());
        VipRightsGrid *rights = page->rightsGrid();
        QCOMPARE(rights->images().size(), 9);
        QCOMPARE(rights->columnWidth(), (page->scrollArea()->viewport()->width() - 8 * 36) / 9);
        QTRY_VERIFY_WITH_TIMEOUT(rights->images().constLast()->hasImage(), 10000);
        QTest::qWait(MyImageView::kFadeMs + 100); // faded in
        const QImage scrolled = shot();
        const QRect viewport = TestSupport::inWindow(page->scrollArea()->viewport());
        for (QLabel *name : rights->names()) {
            const QRect r = TestSupport::inWindow(name);
            QVERIFY(viewport.contains(r));
            QVERIFY(!TestSupport::inkBounds(scrolled, r, TestSupport::isWhite).isEmpty());
        }
        const QRect firstIcon = TestSupport::inWindow(rights->images().constFirst());
        QCOMPARE(firstIcon.top(), TestSupport::inWindow(rights->images().constLast()).top());
        QVERIFY(firstIcon.left() < TestSupport::inWindow(rights->images().constLast()).left());
        save(QStringLiteral("vippage-rights.png"));
    }

    // ---- Paying --------------------------------------------------------------------

    void payment_data()
    {
        QTest::addColumn<bool>("zidong");
        QTest::newRow("one-time") << false;
        QTest::newRow("auto-renew") << true;
    }
    void payment()
    {
        QFETCH(bool, zidong);
        vip().setDefaultTab(zidong ? 0 : 1);
        LogCapture log;
        VipPage *page = openPage();
        const auto order = vip().lastOrder();
        QVERIFY(order && order->zidong == zidong);
        const qint64 priceId = page->priceList().at(0).id;
        const QString prefix = VipPage::orderPrefix(Consts::currentUser->id);
        QVERIFY(StorageUtil::loadQrItem(prefix, priceId));
        const QString checkPath = zidong ? kCheckQianYue : kCheckOrder;

        tick(); // not paid yet
        QCOMPARE(count(checkPath), 1);
        QVERIFY(m_show);
        QVERIFY(!page->showLoadingTip());

        QVERIFY(vip().markPaid(zidong ? order->recordId : order->outTradeNo));
        if (zidong) {
            tick(); // the agreement is signed: the notice, then the payment is polled
            QCOMPARE(page->checkType(), 2);
            QVERIFY(page->showLoadingTip());
            QVERIFY(m_show);
            tick(); // under way
            QCOMPARE(count(kCheckPaying), 1);
            QVERIFY(m_show);
            QVERIFY(!Consts::currentUser->isVip);
        }
        QSignalSpy closing(page, &VipPage::closing);
        tick();
        QVERIFY(page->showLoadingTip());
        QCOMPARE(page->noticeText()->text(), QStringLiteral("پۇل تۆلىنىۋاتىدۇ..."));
        // The notice grows to its size over the page: white inside its corners.
        QTRY_COMPARE(page->noticePanel()->size(), QSize(VipPage::kNoticeSide, VipPage::kNoticeSide));
        const QImage image = shot();
        QVERIFY(TestSupport::isWhite(image.pixelColor(TestSupport::inWindow(page->noticePanel()).topLeft() +
                                                      QPoint(20, 20))));
        if (!zidong)
            QVERIFY(image.save(QDir(TestSupport::outputDir()).filePath(QStringLiteral("vippage-paying.png"))));
        QTRY_COMPARE_WITH_TIMEOUT(int(closing.count()), 1, 10000);
        QVERIFY(!m_show);
        QVERIFY(!page->isPolling());
        QCOMPARE(count(kRefresh), 1);
        QVERIFY(Consts::currentUser->isVip);
        QCOMPARE(Consts::currentUser->vipDay, std::optional<qint64>(31));
        QVERIFY(!StorageUtil::loadQrItem(prefix, priceId));
        QCOMPARE(int(log.lines().count(QStringLiteral("支付成功!"))), zidong ? 2 : 1);
        // No order number in the clear.
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(zidong ? order->recordId : order->outTradeNo), qPrintable(line));
        m_page->hide();
        QVERIFY(log.contains(QStringLiteral("stop Timer !")));
    }

    // What each check must see before it counts a payment.
    void checkReplies_data()
    {
        QTest::addColumn<bool>("zidong");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("paid");
        const auto paid = [](const QJsonValue &v) { return envelope(QJsonObject{{"order_paid", v}}); };
        const auto paying = [](const QJsonValue &v) { return envelope(QJsonObject{{"has_paying_order", v}}); };
        QTest::newRow("order_paid true") << false << paid(true) << true;
        QTest::newRow("order_paid 1") << false << paid(1) << true;
        QTest::newRow("order_paid false") << false << paid(false) << false;
        QTest::newRow("order_paid text") << false << paid("true") << false;
        QTest::newRow("order_paid missing") << false << envelope(QJsonObject{}) << false;
        QTest::newRow("order paid, code 0") << false << envelope(QJsonObject{{"order_paid", true}}, 0) << false;
        QTest::newRow("order paid, code text") << false << envelope(QJsonObject{{"order_paid", true}}, "1") << false;
        QTest::newRow("order, data a list") << false << envelope(QJsonArray{true}) << false;
        QTest::newRow("has_paying_order false") << true << paying(false) << true;
        QTest::newRow("has_paying_order 0") << true << paying(0) << true;
        QTest::newRow("has_paying_order true") << true << paying(true) << false;
        QTest::newRow("has_paying_order null") << true << paying(QJsonValue()) << false;
        QTest::newRow("has_paying_order missing") << true << envelope(QJsonObject{}) << false;
        QTest::newRow("has_paying_order text") << true << paying("false") << false;
        QTest::newRow("has_paying_order 2") << true << paying(2) << false;
        QTest::newRow("paying, data text") << true << envelope("false") << false;
    }
    void checkReplies()
    {
        QFETCH(bool, zidong);
        QFETCH(QJsonObject, reply);
        QFETCH(bool, paid);
        vip().setDefaultTab(zidong ? 0 : 1);
        VipPage *page = openPage();
        if (zidong) {
            QVERIFY(vip().markPaid(vip().lastOrder()->recordId));
            tick();
            QCOMPARE(page->checkType(), 2);
        }
        m_server->script(zidong ? kCheckPaying : kCheckOrder, json(reply));
        LogCapture log;
        QSignalSpy closing(page, &VipPage::closing);
        tick();
        QCOMPARE(int(log.lines().count(QStringLiteral("支付成功!"))), paid ? 1 : 0);
        if (paid) {
            QVERIFY(closing.wait(10000));
            QVERIFY(Consts::currentUser);
        } else {
            QTest::qWait(50);
            QVERIFY(m_show);
            QVERIFY(page->isPolling());
            QCOMPARE(page->checkType(), zidong ? 2 : 0);
            QCOMPARE(count(kRefresh), 0);
            tick(); // polling goes on
        }
    }

    // Ticks while a check is out send nothing more: a slow service must not have checks
    // pile up on its connections. The one check's answer closes the page once.
    void oneCheckAtATime()
    {
        VipPage *page = openPage();
        QVERIFY(vip().markPaid(vip().lastOrder()->outTradeNo));
        m_server->script(kCheckOrder, json(envelope(QJsonObject{{"order_paid", true}}), 300));
        LogCapture log;
        QSignalSpy closing(page, &VipPage::closing);
        QSignalSpy polled(page, &VipPage::pollFinished);
        page->pollTick();
        page->pollTick();
        page->pollTick();
        QTRY_COMPARE_WITH_TIMEOUT(int(closing.count()), 1, 10000);
        QTest::qWait(100);
        QCOMPARE(int(polled.count()), 1);
        QCOMPARE(int(closing.count()), 1);
        QCOMPARE(count(kCheckOrder), 1);
        QCOMPARE(count(kRefresh), 1);
        QCOMPARE(int(log.lines().count(QStringLiteral("支付成功!"))), 1);
    }

    // The checks keep the page's 3 s period on its clock: the first 3 s after the page
    // appears, each next one 3 s after the answer to the one before, so a slow answer
    // delays the next check instead of overlapping it.
    void checksKeepThePollPeriod_data()
    {
        QTest::addColumn<bool>("zidong");
        QTest::newRow("one-time order") << false;
        QTest::newRow("agreement, then pending payment") << true;
    }
    void checksKeepThePollPeriod()
    {
        QFETCH(bool, zidong);
        TestSupport::ManualClock clock;
        VipPage::setPollInterval(VipPage::kPollMs);
        vip().setDefaultTab(zidong ? 0 : 1);
        VipPage *page = openPage();
        QCOMPARE(page->checkType(), zidong ? 1 : 0);
        const auto checks = [this] { return count(kCheckOrder) + count(kCheckQianYue) + count(kCheckPaying); };
        // Answers that never report a payment; the first takes longer than the period in
        // real time too, so no timer of any kind may send a second check beside it.
        const auto answerAfter = [this, zidong](int ms) {
            if (zidong) {
                m_server->script(kCheckQianYue, json(envelope(QJsonValue()), ms)); // signed: pending payments next
                m_server->script(kCheckPaying, json(envelope(QJsonObject{{"has_paying_order", true}}), ms));
            } else {
                m_server->script(kCheckOrder, json(envelope(QJsonObject{{"order_paid", false}}), ms));
            }
        };
        answerAfter(VipPage::kPollMs + 500);
        QSignalSpy polled(page, &VipPage::pollFinished);
        for (int check = 1; check <= 3; ++check) {
            clock.advance(2999);
            QTest::qWait(50);
            QCOMPARE(checks(), check - 1);
            clock.advance(1);
            QTRY_COMPARE(checks(), check);
            // Out for longer than the period: no tick sends another.
            clock.advance(3000);
            clock.advance(3000);
            QCOMPARE(checks(), check);
            QVERIFY(polled.wait(15000));
            QCOMPARE(checks(), check);
            answerAfter(300);
        }
        QCOMPARE(int(polled.count()), 3);
        QCOMPARE(count(kCheckQianYue), zidong ? 1 : 0);
        QCOMPARE(count(kCheckPaying), zidong ? 2 : 0);
        QVERIFY(page->isPolling());
        // Closed: nothing more, however long.
        page->hide();
        clock.advance(60000);
        QTest::qWait(50);
        QCOMPARE(checks(), 3);
    }

    // The order number and the agreement id are the service's text: each goes back in
    // its check as the one value it is.
    void orderIdsTravelAsOneValue_data()
    {
        QTest::addColumn<bool>("zidong");
        QTest::addColumn<QString>("id");
        QTest::newRow("order number") << false << "VIP&out_trade_no=1+2 %";
        QTest::newRow("agreement id") << true << QStringLiteral("7&recordId=8+9 %ئ");
    }
    void orderIdsTravelAsOneValue()
    {
        QFETCH(bool, zidong);
        QFETCH(QString, id);
        vip().setDefaultTab(zidong ? 0 : 1);
        QJsonObject order{{"code_url", "d2VpeGluOi8vd3hwYXkvYml6cGF5dXJsP3ByPVZJUDExOTk5"}};
        order.insert(zidong ? "id" : "out_trade_no", id);
        m_server->script(kMakePayQr, json(envelope(order)));
        VipPage *page = openPage();
        QVERIFY(page->currentOrder());
        tick();
        const QString path = zidong ? kCheckQianYue : kCheckOrder;
        QCOMPARE(count(path), 1);
        const DevServer::Request check = m_server->requestsTo(path).first();
        QCOMPARE(check.queryValue(zidong ? "recordId" : "out_trade_no").value_or("(absent)"), id);
        QCOMPARE(check.query.queryItems().size(), 1);
    }

    // A tab change while an order is fetched: the order is drawn for its own price, polled
    // as that kind, and its own cache entry goes once it is paid.
    void orderKeepsItsPrice()
    {
        vip().setDefaultTab(1);
        m_server->script(kMakePayQr, [](const DevServer::Request &) {
            return DevServer::Answer{200, QJsonDocument(envelope(QJsonObject{
                                                            {"code_url", "d2VpeGluOi8vd3hwYXkvYml6cGF5dXJsP3ByPVZJUDExOTk5"},
                                                            {"out_trade_no", "VIP11999"}}))
                                              .toJson(),
                                     "application/json; charset=utf-8", 400};
        });
        VipPage *page = openPage(false);
        QSignalSpy ordered(page, &VipPage::orderFinished);
        QTRY_VERIFY(page->qrMaking());
        page->selectTab(1); // the auto-renewing prices, while price 11 is fetched
        QCOMPARE(page->priceIndex(), -1);
        QVERIFY(ordered.wait(10000));
        QCOMPARE(count(kMakePayQr), 1);
        QCOMPARE(page->currentOrder()->price.id, qint64(11));
        QCOMPARE(page->checkType(), 0);
        QCOMPARE(page->qrBox()->code()->text(), QStringLiteral("weixin://wxpay/bizpayurl?pr=VIP11999"));
        const QString prefix = VipPage::orderPrefix(Consts::currentUser->id);
        QVERIFY(StorageUtil::loadQrItem(prefix, 11));
        m_server->clearScripts();
        m_server->script(kCheckOrder, json(envelope(QJsonObject{{"order_paid", true}})));
        QSignalSpy closing(page, &VipPage::closing);
        tick();
        QVERIFY(closing.wait(10000));
        QVERIFY(!StorageUtil::loadQrItem(prefix, 11));
    }

    // An order is polled only while its own user is signed in: never with another's token,
    // and not again once its user has come back, as the page went when they left.
    void orderOfAnotherUserIsNotPolled()
    {
        VipPage *page = openPage();
        QCOMPARE(page->checkType(), 0);
        signInAs(Catalogue::memberUser());
        page->pollTick();
        Application::signOut();
        page->pollTick();
        signInAs(Catalogue::guestUser());
        page->pollTick();
        QTest::qWait(100);
        QCOMPARE(count(kCheckOrder), 0);
        QVERIFY(!m_show);
    }

    // The user leaves while the order of another price is still being made: by a 401 to
    // the page's own check (of the order before, out when the price was chosen), by a
    // sign-out elsewhere, or by another user signing in. At once the page draws no code
    // and closes; the order that arrives later adds nothing to the disk (a sign-out has
    // emptied it), and nothing more is polled.
    void orderOfAUserWhoLeft_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("401 to the order check") << "401";
        QTest::newRow("signed out elsewhere") << "sign-out";
        QTest::newRow("another user signs in") << "other user";
    }
    void orderOfAUserWhoLeft()
    {
        QFETCH(QString, how);
        const auto keptOrders = [] {
            return QDir(ReplyCache::folder()).entryList({"qr_item_*", "qr_time_*"}, QDir::Files);
        };
        VipPage *page = openPage();
        QCOMPARE(page->checkType(), 0);
        QCOMPARE(drawnCodes().size(), 1);
        QCOMPARE(keptOrders().size(), 2);

        // The earlier order's check, out when the next price is chosen, is refused late.
        QSignalSpy polled(page, &VipPage::pollFinished);
        if (how == "401") {
            m_server->script(kCheckOrder,
                             DevServer::Answer{401, R"({"code":401,"msg":"no","data":null,"isJiami":0})",
                                               "application/json; charset=utf-8", kCheckHeldMs});
            page->pollTick();
            QTRY_COMPARE(count(kCheckOrder), 1);
        }
        // The next price's order is held at the service.
        m_server->script(
            kMakePayQr,
            json(envelope(QJsonObject{{"code_url", "d2VpeGluOi8vd3hwYXkvYml6cGF5dXJsP3ByPVZJUDEyOTk5"},
                                      {"out_trade_no", "VIP12999"}}),
                 kOrderHeldMs));
        QSignalSpy ordered(page, &VipPage::orderFinished);
        QTest::mouseClick(page->priceButtons().at(1), Qt::LeftButton);
        QTRY_COMPARE(count(kMakePayQr), 2);
        QVERIFY(page->qrMaking());

        if (how == "401") {
            QVERIFY(polled.count() > 0 || polled.wait(10000));
            QVERIFY(page->qrMaking());
            QCOMPARE(count(kCheckOrder), 1);
            QVERIFY(!Consts::currentUser);
        } else if (how == "sign-out") {
            Application::signOut();
        } else {
            signInAs(Catalogue::memberUser());
        }
        QVERIFY(!m_show);
        QVERIFY(!page->hasQrImage());
        QVERIFY(drawnCodes().isEmpty());
        const QStringList keptWhenLeft = keptOrders();
        if (how != "other user")
            QVERIFY2(keptWhenLeft.isEmpty(), qPrintable(keptWhenLeft.join(", ")));

        // The held order arrives: nothing of it is written, nothing drawn.
        QVERIFY(ordered.wait(10000));
        QCOMPARE(count(kMakePayQr), 2);
        QCOMPARE(keptOrders(), keptWhenLeft);
        QVERIFY(!page->currentOrder());
        QVERIFY(!page->hasQrImage());
        QVERIFY(drawnCodes().isEmpty());
        QVERIFY(!m_show);
        const int checks = count(kCheckOrder);
        page->pollTick();
        QTest::qWait(100);
        QCOMPARE(count(kCheckOrder), checks);
    }

    // ---- Another price chosen ------------------------------------------------------

    // Another price is chosen while its order is being made: the code of the price before
    // leaves the screen at once and its order is checked no more. The new order's code
    // follows, or what a failed order shows; the earlier price's kept order is drawn again
    // when it is chosen again.
    void earlierCodeLeavesWithItsPrice_data()
    {
        QTest::addColumn<bool>("zidong");
        QTest::addColumn<QString>("answer");
        QTest::newRow("one-time, the order arrives") << false << "order";
        QTest::newRow("auto-renew, the order arrives") << true << "order";
        QTest::newRow("no reply") << false << "no reply";
        QTest::newRow("unusable reply") << false << "unusable";
    }
    void earlierCodeLeavesWithItsPrice()
    {
        QFETCH(bool, zidong);
        QFETCH(QString, answer);
        LogCapture log;
        const auto first = openWithFirstOrder(zidong);
        QVERIFY(first);
        VipPage *page = m_page.get();
        const QString firstKey = first->key;
        tick();
        QCOMPARE(checksOf(firstKey), 1);

        QSignalSpy ordered(page, &VipPage::orderFinished);
        chooseSecondPriceHeld(answer, firstKey);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ordered.wait(kOrderHeldMs + 10000));
        QVERIFY(!page->qrMaking());
        const QString prefix = VipPage::orderPrefix(Consts::currentUser->id);
        QVERIFY(StorageUtil::loadQrItem(prefix, page->priceList().at(0).id)); // the earlier one is kept
        if (answer == "order") {
            QVERIFY(m_show);
            QCOMPARE(drawnCodes(), QStringList{secondAddress(zidong)});
            QCOMPARE(page->currentOrder()->price.id, page->priceList().at(1).id);
            QVERIFY(StorageUtil::loadQrItem(prefix, page->priceList().at(1).id));
            tick();
            QCOMPARE(checksOf(secondKey(zidong)), 1);
            QCOMPARE(checksOf(firstKey), 1);
            return;
        }
        QVERIFY(drawnCodes().isEmpty());
        QVERIFY(!page->currentOrder());
        QCOMPARE(page->checkType(), -1);
        page->pollTick();
        QTest::qWait(100);
        QCOMPARE(checksOf(firstKey), 1);
        if (answer == "no reply") {
            QVERIFY(log.contains(QStringLiteral("MakePayQr 请求失败!")));
            QVERIFY(!m_show);
            return;
        }
        // Nothing to pay with: the spinner, as for a first order that came back unusable.
        QVERIFY(m_show);
        QVERIFY(page->qrBox()->spinner()->isVisible());
        QVERIFY(page->scanNotes()->isVisible());
        // Chosen again: the kept order of the earlier price, drawn and checked once more.
        clickPrice(0);
        QCOMPARE(count(kMakePayQr), 2);
        QCOMPARE(drawnCodes(), QStringList{first->order.payAddress});
        tick();
        QCOMPARE(checksOf(firstKey), 2);
    }

    // The earlier price's order was paid: the page still sees it, whether by the check
    // that was out when the other price was chosen, by its signed agreement's payment, or
    // by the kept order once that price is chosen again. The other price's order that
    // comes after the payment is not drawn.
    void earlierOrderPaidIsStillSeen_data()
    {
        QTest::addColumn<bool>("zidong");
        QTest::addColumn<QString>("how");
        QTest::newRow("one-time, its check out") << false << "check out";
        QTest::newRow("auto-renew, its check out") << true << "check out";
        QTest::newRow("auto-renew, signed before") << true << "signed before";
        QTest::newRow("one-time, paid meanwhile, chosen again") << false << "chosen again";
    }
    void earlierOrderPaidIsStillSeen()
    {
        QFETCH(bool, zidong);
        QFETCH(QString, how);
        LogCapture log;
        const auto first = openWithFirstOrder(zidong);
        QVERIFY(first);
        VipPage *page = m_page.get();
        const QString firstKey = first->key;
        const qint64 firstPrice = page->priceList().at(0).id;
        const QString prefix = VipPage::orderPrefix(Consts::currentUser->id);
        QSignalSpy closing(page, &VipPage::closing);
        QSignalSpy ordered(page, &VipPage::orderFinished);
        // The refresh after the payment answers with the member the payment made, late.
        m_server->script(kRefresh, [this](const DevServer::Request &) {
            return json(envelope(*m_server->user(Catalogue::kGuestToken)), kRefreshHeldMs);
        });

        if (how == "chosen again") {
            chooseSecondPriceHeld("order", firstKey);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(vip().markPaid(firstKey));
            QVERIFY(ordered.wait(kOrderHeldMs + 10000));
            QCOMPARE(drawnCodes(), QStringList{secondAddress(zidong)});
            m_server->clearScripts();
            clickPrice(0);
            QCOMPARE(drawnCodes(), QStringList{first->order.payAddress});
            tick();
        } else {
            QVERIFY(vip().markPaid(firstKey));
            if (how == "signed before") {
                tick();
                QCOMPARE(page->checkType(), 2);
                QVERIFY(noticeDrawn());
            } else {
                // What the service says of the paid order, a little late.
                m_server->script(
                    zidong ? kCheckQianYue : kCheckOrder,
                    json(zidong ? envelope(QJsonValue()) : envelope(QJsonObject{{"order_paid", true}}),
                         kCheckHeldMs));
            }
            QSignalSpy polled(page, &VipPage::pollFinished);
            if (how == "check out") {
                page->pollTick();
                QTRY_COMPARE(checksOf(firstKey), 1);
            }
            chooseSecondPriceHeld("order", firstKey);
            if (QTest::currentTestFailed())
                return;
            if (how == "check out")
                QVERIFY(polled.count() > 0 || polled.wait(10000));
            QVERIFY(noticeDrawn());
            if (zidong) { // the payment under way, then done
                for (int i = 0; i < 3 && page->isPolling() && !QTest::currentTestFailed(); ++i)
                    tick();
                QCOMPARE(count(kCheckPaying), 2);
            }
            QVERIFY(!page->isPolling());
            // The other price's order arrives on a paid page, before the page closes.
            QVERIFY(ordered.wait(kOrderHeldMs + 10000));
            QVERIFY(closing.isEmpty());
            QVERIFY(drawnCodes().isEmpty());
            QVERIFY(noticeDrawn());
        }
        QTRY_COMPARE_WITH_TIMEOUT(int(closing.count()), 1, kRefreshHeldMs + 10000);
        QVERIFY(!m_show);
        QCOMPARE(int(log.lines().count(QStringLiteral("支付成功!"))), zidong ? 2 : 1);
        QVERIFY(!StorageUtil::loadQrItem(prefix, firstPrice));
        QVERIFY(Consts::currentUser->isVip);
        QCOMPARE(checksOf(firstKey), 1); // the one that saw the payment
    }

    // ---- Refusal and failures ------------------------------------------------------

    void refusal_data()
    {
        QTest::addColumn<bool>("afterAnother");
        QTest::newRow("first price") << false;
        QTest::newRow("after another price's code") << true;
    }
    void refusal()
    {
        QFETCH(bool, afterAnother);
        vip().setDefaultTab(0);
        if (!afterAnother)
            m_server->script(kMakePayQr, json(envelope(QJsonValue(), 4)));
        VipPage *page = openPage();
        QCOMPARE(page->hasQrImage(), afterAnother);
        if (afterAnother)
            clickPrice(2); // the refused price
        QVERIFY(page->yiQianyue());
        QCOMPARE(page->priceIndex(), afterAnother ? 2 : 0);
        QVERIFY(!page->hasQrImage());
        QVERIFY(!page->currentOrder());
        QCOMPARE(page->checkType(), -1);
        QVERIFY(page->refusalText()->isVisible());
        QVERIFY(!page->scanNotes()->isVisible());
        const QImage image = shot();
        const QRect box = TestSupport::inWindow(page->qrBox());
        const QColor middle = image.pixelColor(box.center());
        QVERIFY2(middle.red() > 200 && middle.green() < 120 && middle.blue() < 120, qPrintable(middle.name()));
        QVERIFY(TestSupport::readQrCodes(image.copy(box)).isEmpty());
        const QRect text = TestSupport::inWindow(page->refusalText());
        QVERIFY(!TestSupport::inkBounds(image, text, [](const QColor &c) {
                     return c.red() > 150 && c.green() < 90;
                 }).isEmpty());
        if (afterAnother)
            save(QStringLiteral("vippage-refused.png"));
        const int checks = count(kCheckQianYue) + count(kCheckOrder);
        page->pollTick();
        QTest::qWait(100);
        QCOMPARE(count(kCheckQianYue) + count(kCheckOrder), checks);
        // Choosing another price clears the refusal.
        m_server->clearScripts();
        clickPrice(1);
        QVERIFY(!page->yiQianyue());
        QVERIFY(page->hasQrImage());
    }

    void orderReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closes");
        const auto doc = [](const QJsonObject &o) { return QJsonDocument(o).toJson(); };
        QTest::newRow("no reply") << QByteArray() << 500 << true;
        QTest::newRow("code 0 with a message") << doc(envelope(QJsonValue(), 0)) << 200 << false;
        // The client counts a reply without a whole-number code as no reply.
        QTest::newRow("code as text") << doc(envelope(QJsonObject{{"code_url", "eA"}}, "1")) << 200 << true;
        QTest::newRow("data a list") << doc(envelope(QJsonArray{1, 2})) << 200 << false;
        QTest::newRow("no code_url") << doc(envelope(QJsonObject{{"out_trade_no", "X1"}})) << 200 << false;
        QTest::newRow("code_url not base64") << doc(envelope(QJsonObject{{"code_url", "%%%"}})) << 200 << false;
        QTest::newRow("not json") << QByteArray("<html>") << 200 << true;
    }
    void orderReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, closes);
        m_server->script(kMakePayQr, DevServer::Answer{status, body});
        LogCapture log;
        VipPage *page = openPage();
        QVERIFY(!page->qrMaking());
        QCOMPARE(!m_show, closes);
        QVERIFY(!page->hasQrImage());
        QVERIFY(!page->currentOrder());
        QCOMPARE(page->checkType(), -1);
        QCOMPARE(log.contains(QStringLiteral("MakePayQr 请求失败!")), closes);
        QVERIFY(log.lines().size() <= 2); // the client's own line and the page's, at most
        if (!closes) { // the price can be chosen again
            m_server->clearScripts();
            clickPrice(1);
            QVERIFY(page->hasQrImage());
        }
    }

    void priceListFailureKeepsSpinner()
    {
        m_server->script(kPriceList, DevServer::Answer{500, QByteArray()});
        LogCapture log;
        VipPage *page = openPage(false);
        QTRY_VERIFY(log.contains(QStringLiteral("PriceList 请求失败!")));
        QVERIFY(page->loadingSpinner()->isVisible());
        QVERIFY(!page->priceModel());
        QVERIFY(m_show);
        QCOMPARE(count(kMakePayQr), 0);
    }

    // ---- The timer -----------------------------------------------------------------

    void ticksUntilClosed()
    {
        VipPage::setPollInterval(100);
        VipPage *page = openPage();
        QCOMPARE(page->checkType(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(count(kCheckOrder) >= 2, 10000);
        LogCapture log;
        QTest::mouseClick(page->closeButton(), Qt::LeftButton);
        QVERIFY(!m_show);
        page->hide(); // what the presenter does once the page has slid away
        QVERIFY(log.contains(QStringLiteral("stop Timer !")));
        const int asked = count(kCheckOrder);
        QTest::qWait(400);
        QCOMPARE(count(kCheckOrder), asked);
    }

    // ---- In the home screen --------------------------------------------------------

    void shownFromHome()
    {
        PageOverlay::clearFactories();
        installPages();
        Consts::screenWidth = 1920;
        TestSupport::HomeScreen screen(QSize(1920, 1080));
        QVERIFY(screen.show());
        EventBus::post(QStringLiteral("show_page"), QStringLiteral("vip"));
        QTRY_VERIFY(qobject_cast<VipPage *>(screen.home.overlay()->page(1)));
        auto *page = qobject_cast<VipPage *>(screen.home.overlay()->page(1));
        QSignalSpy ordered(page, &VipPage::orderFinished);
        QVERIFY(ordered.wait(10000));
        QVERIFY(page->hasQrImage());
        QTest::mouseClick(page->closeButton(), Qt::LeftButton);
        QVERIFY(!screen.home.showVip());

        // Shown again, then its user signs out: the home screen takes the page away.
        QTRY_VERIFY(!screen.home.overlay()->page(1));
        EventBus::post(QStringLiteral("show_page"), QStringLiteral("vip"));
        QTRY_VERIFY(qobject_cast<VipPage *>(screen.home.overlay()->page(1)));
        QPointer<VipPage> again = qobject_cast<VipPage *>(screen.home.overlay()->page(1));
        QSignalSpy orderedAgain(again.data(), &VipPage::orderFinished);
        QVERIFY(orderedAgain.wait(10000));
        QVERIFY(again->hasQrImage());
        Application::signOut();
        QVERIFY(!screen.home.showVip());
        QVERIFY(!again->hasQrImage());
        QTRY_VERIFY_WITH_TIMEOUT(again.isNull(), 5000);
        PageOverlay::clearFactories();
    }
};

QTEST_MAIN(TestVipPage)
#include "tst_vippage.moc"
