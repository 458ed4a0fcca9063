// The membership page against a service that fails on each of its requests in every way
// a service can: the price list, the payment order, the three payment checks and the user
// refresh after paying. No fault may report a payment that did not happen, and a payment
// that did happen is still seen once the service answers again.
#include "Catalogue.h"
#include "VipCatalogue.h"
#include "account/VipPage.h"
#include "account/VipQrBox.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "app/StorageUtil.h"
#include "models/UserModels.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "support/AccountScreens.h"
#include "support/Drawn.h"
#include "support/FaultCase.h"
#include "support/QrRead.h"
#include "support/TestSupport.h"
#include "support/ServicePaths.h"
#include "widgets/PlaintButton.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using TestSupport::FaultCase;
using TestSupport::inWindow;

using TestSupport::signInAs;

namespace {

using namespace TestSupport::VipPaths;

const QString kPaid = QStringLiteral("支付成功!");

} // namespace

class TestFaultsVip : public QObject, protected TestSupport::VipPageCase
{
    Q_OBJECT
    // A shown page at 1920 x 1080; with waitForOrder, once its first order was handled.
    VipPage *openPage(bool waitForOrder = true)
    {
        return TestSupport::openVipPage(m_page, m_show, waitForOrder, FaultCase::settleMs());
    }
    // One tick of the poll, and its reply handled.
    bool tick()
    {
        QSignalSpy polled(m_page.get(), &VipPage::pollFinished);
        m_page->pollTick();
        return QTest::qWaitFor([&] { return polled.count() > 0; }, FaultCase::settleMs());
    }
    // The payment code drawn in the QR box, read back from the screen.
    QStringList drawnCodes() const
    {
        const QImage shot = m_page->grab().toImage();
        return TestSupport::readQrCodes(shot.copy(inWindow(m_page->qrBox())));
    }
    bool noticeDrawn() const
    {
        return m_page->showLoadingTip() && m_page->noticePanel()->isVisible() &&
               m_page->noticeText()->text() == QStringLiteral("پۇل تۆلىنىۋاتىدۇ...");
    }
    // Ticks until the page closes after a payment: the payment is seen.
    bool paysThrough()
    {
        QSignalSpy closing(m_page.get(), &VipPage::closing);
        // The timer stops once a check has seen the payment; the page closes after the refresh.
        for (int i = 0; i < 3 && m_page->isPolling(); ++i) {
            if (!tick())
                return false;
        }
        return QTest::qWaitFor([&] { return !closing.isEmpty(); }, FaultCase::settleMs()) && !m_show &&
               Consts::currentUser && Consts::currentUser->isVip;
    }

private slots:
    void init() { setUpCase(); }
    void cleanup() { tearDownCase(); }

    void eachRequestFails_data()
    {
        FaultCase::addRows({{QStringLiteral("prices"), kPriceList},
                            {QStringLiteral("order"), kMakePayQr},
                            {QStringLiteral("checkorder"), kCheckOrder},
                            {QStringLiteral("agreement"), kCheckQianYue},
                            {QStringLiteral("pending"), kCheckPaying},
                            {QStringLiteral("refresh"), kRefresh}});
    }
    void eachRequestFails()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        const int settle = FaultCase::settleMs();
        const bool wrongTypes = fault == DevServer::Fault::WrongTypes;
        const bool unauthorized = fault == DevServer::Fault::Unauthorized;
        const bool zidong = path == kCheckQianYue || path == kCheckPaying;
        vip().setDefaultTab(zidong ? 0 : 1);

        if (path == kPriceList) {
            {
                FaultCase c(*m_server, path, fault);
                VipPage *page = openPage(false);
                QVERIFY(page);
                c.watchFromHere();
                QTRY_VERIFY_WITH_TIMEOUT(count(kPriceList) >= 1 && !page->loading(), settle);
                const QString problems = c.problems(); // it asks the service, so only once
                QVERIFY2(problems.isEmpty(), qPrintable(problems));
                // A 401 signed the user out, and the page went with them.
                QCOMPARE(m_show, !unauthorized);
                if (c.endsInReply()) {
                    QVERIFY(page->priceModel());
                    QTRY_COMPARE_WITH_TIMEOUT(drawnCodes().size(), 1, settle);
                } else {
                    // The spinner stays, centred in the page, until the page is closed.
                    QVERIFY(!page->priceModel());
                    QVERIFY(page->loadingSpinner()->isVisible());
                    QVERIFY(page->rect().contains(inWindow(page->loadingSpinner())));
                    QVERIFY(page->priceButtons().isEmpty());
                    QCOMPARE(count(kMakePayQr), 0);
                    QCOMPARE(c.log().contains(QStringLiteral("PriceList 请求失败!")), !wrongTypes);
                }
                QCOMPARE(Consts::token.isEmpty(), unauthorized);
            }
            // The list is asked for again when the page opens again.
            if (unauthorized)
                signInAs(Catalogue::guestUser());
            QVERIFY(openPage());
            QTRY_COMPARE_WITH_TIMEOUT(drawnCodes().size(), 1, settle);
            return;
        }

        if (path == kMakePayQr) {
            VipPage *page = openPage();
            QVERIFY(page);
            const QStringList firstCode = drawnCodes();
            QCOMPARE(firstCode.size(), 1);
            const auto firstOrder = page->currentOrder();
            QVERIFY(firstOrder);
            {
                FaultCase c(*m_server, path, fault);
                c.watchFromHere();
                QSignalSpy ordered(page, &VipPage::orderFinished);
                QTest::mouseClick(page->priceButtons().at(1), Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(!ordered.isEmpty(), settle);
                const QString problems = c.problems(); // it asks the service, so only once
                QVERIFY2(problems.isEmpty(), qPrintable(problems));
                QVERIFY(!page->qrMaking());
                QCOMPARE(Consts::token.isEmpty(), unauthorized);
                if (c.endsInReply()) {
                    QVERIFY(m_show);
                    QCOMPARE(page->currentOrder()->price.id, page->priceList().at(1).id);
                    const QStringList code = drawnCodes();
                    QCOMPARE(code.size(), 1);
                    QVERIFY(code != firstCode);
                } else if (wrongTypes) {
                    // No order to pay with; the earlier price's, no longer the chosen one,
                    // is neither drawn nor polled.
                    QVERIFY(m_show);
                    QVERIFY(!page->currentOrder());
                    QCOMPARE(page->checkType(), -1);
                    QVERIFY(drawnCodes().isEmpty());
                } else {
                    QVERIFY(!m_show);
                    QVERIFY(c.log().contains(QStringLiteral("MakePayQr 请求失败!")));
                }
            }
            if (unauthorized)
                signInAs(Catalogue::guestUser());
            if (m_show) { // another price can be chosen
                QSignalSpy ordered(page, &VipPage::orderFinished);
                QTest::mouseClick(page->priceButtons().at(2), Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(!ordered.isEmpty(), settle);
                QCOMPARE(page->currentOrder()->price.id, page->priceList().at(2).id);
            } else {
                QVERIFY(openPage());
            }
            QTRY_COMPARE_WITH_TIMEOUT(drawnCodes().size(), 1, settle);
            return;
        }

        // The checks and the refresh: an order drawn, and paid at the service.
        VipPage *page = openPage();
        QVERIFY(page);
        const auto order = vip().lastOrder();
        QVERIFY(order && order->zidong == zidong);
        const qint64 priceId = page->priceList().at(0).id;
        const QString prefix = VipPage::orderPrefix(Consts::currentUser->id);
        QVERIFY(vip().markPaid(zidong ? order->recordId : order->outTradeNo));
        if (path == kCheckPaying) {
            QVERIFY(tick()); // the agreement is signed; the payment itself is polled next
            QCOMPARE(page->checkType(), 2);
        }
        QSignalSpy closing(page, &VipPage::closing);
        {
            FaultCase c(*m_server, path, fault);
            c.watchFromHere();
            if (path == kRefresh) {
                // Paid: the notice, then the page closes whatever the refresh gives.
                QVERIFY(tick());
                QVERIFY(noticeDrawn());
                QTRY_VERIFY_WITH_TIMEOUT(!closing.isEmpty(), settle);
                QVERIFY(!m_show);
                QCOMPARE(c.log().lines().count(kPaid), 1);
                QVERIFY(!StorageUtil::loadQrItem(prefix, priceId));
                QCOMPARE(Consts::token.isEmpty(), unauthorized);
                if (!unauthorized)
                    QCOMPARE(Consts::currentUser->isVip, c.endsInReply());
            } else {
                QVERIFY(tick());
                QCOMPARE(Consts::token.isEmpty(), unauthorized);
                // The agreement check reads "code" only, so wrongly typed data is its
                // usual answer; a slow agreement reply is the usual one too.
                const bool answered = c.endsInReply() || (wrongTypes && path == kCheckQianYue);
                if (path == kCheckOrder && answered) {
                    QTRY_VERIFY_WITH_TIMEOUT(!closing.isEmpty(), settle);
                } else if (path == kCheckQianYue && answered) {
                    QCOMPARE(page->checkType(), 2);
                    QVERIFY(noticeDrawn());
                    QCOMPARE(c.log().lines().count(kPaid), 1);
                } else if (unauthorized) {
                    // A 401 signed the user out: their order goes from the screen and from
                    // the disk, and the page closes with them.
                    QVERIFY(!m_show);
                    QCOMPARE(int(closing.count()), 1);
                    QVERIFY(!c.log().contains(kPaid));
                    QVERIFY(!page->currentOrder());
                    QCOMPARE(page->checkType(), -1);
                    QVERIFY(!StorageUtil::loadQrItem(prefix, priceId));
                    QVERIFY(drawnCodes().isEmpty());
                } else {
                    // No payment reported: the page stays as it was, the order kept.
                    QVERIFY(m_show);
                    QVERIFY(closing.isEmpty());
                    QVERIFY(!c.log().contains(kPaid));
                    QCOMPARE(page->checkType(), path == kCheckPaying ? 2 : (zidong ? 1 : 0));
                    if (path != kCheckPaying) {
                        QVERIFY(!page->showLoadingTip());
                        QVERIFY(!page->noticePanel()->isVisible());
                        QVERIFY(StorageUtil::loadQrItem(prefix, priceId));
                        QCOMPARE(drawnCodes().size(), 1);
                    }
                    QVERIFY(!Consts::currentUser->isVip);
                }
            }
            // Order numbers and agreement ids stay out of the log too.
            const QString problems = c.problems({order->outTradeNo, order->recordId});
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }

        // The service answers again: the payment is seen.
        if (unauthorized && path != kRefresh) {
            // The user signs in again; their page opens anew, with an order of its own.
            QVERIFY(!Consts::currentUser);
            signInAs(Catalogue::guestUser());
            QVERIFY(openPage());
            QTRY_COMPARE_WITH_TIMEOUT(drawnCodes().size(), 1, settle);
            return;
        }
        if (unauthorized)
            signInAs(Catalogue::guestUser());
        if (path == kRefresh) {
            bool refreshed = false;
            Consts::refreshUserInfo(m_server.get(), [&refreshed] { refreshed = true; });
            QTRY_VERIFY_WITH_TIMEOUT(refreshed, settle);
        } else if (m_show) {
            QVERIFY(paysThrough());
        }
        QVERIFY(Consts::currentUser && Consts::currentUser->isVip);
    }

    // A refusal of a check sent for one user that arrives after another signed in leaves
    // the new session as it is. The page went with the user who left.
    void lateRefusalKeepsTheNewSession()
    {
        vip().setDefaultTab(1);
        VipPage *page = openPage();
        QVERIFY(page);
        m_server->script(kCheckOrder, DevServer::Answer{401, R"({"code":401,"msg":"no","data":null,"isJiami":0})",
                                                        "application/json; charset=utf-8", 800});
        QSignalSpy polled(page, &VipPage::pollFinished);
        page->pollTick();
        QTRY_COMPARE(count(kCheckOrder), 1);
        QCOMPARE(QString::fromUtf8(m_server->requestsTo(kCheckOrder).first().header("token")),
                 Catalogue::kGuestToken);
        Application::signOut();
        signInAs(Catalogue::memberUser());
        QTRY_VERIFY_WITH_TIMEOUT(!polled.isEmpty(), FaultCase::settleMs());
        QCOMPARE(Consts::token, Catalogue::kMemberToken);
        QVERIFY(Consts::currentUser);
        QVERIFY(!m_show);
        QVERIFY(!page->showLoadingTip());
        QVERIFY(drawnCodes().isEmpty());
    }
};

QTEST_MAIN(TestFaultsVip)
#include "tst_faults_vip.moc"
