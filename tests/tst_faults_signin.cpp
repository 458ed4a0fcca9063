// The sign-in page against a service that fails on each of its requests in every way a
// service can: the QR code, its poll, the SMS code and the sign-in itself. After each the
// page shows the outcome the failed request calls for, kept answering, asked no other
// host, logged no credential, and still signs in once the service is well again.
#include "Catalogue.h"
#include "LoginCatalogue.h"
#include "account/UserLogin.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Delay.h"
#include "app/Log.h"
#include "models/UserModels.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "support/AccountScreens.h"
#include "support/SignedIn.h"
#include "support/Drawn.h"
#include "support/FaultCase.h"
#include "support/QrRead.h"
#include "support/TestSupport.h"
#include "support/ServicePaths.h"
#include "widgets/BusyIndicator.h"
#include "widgets/MyImageView.h"
#include "widgets/PlaintButton.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using TestSupport::FaultCase;
using TestSupport::inWindow;

namespace {

using namespace TestSupport::SignInPaths;
const QString kMobile = QStringLiteral("13800005521");

// The page's delayed steps (code retry, next poll, countdown tick) wait here until the
// test lets them run, so each request goes out when the row wants it to.
class HeldSteps
{
public:
    HeldSteps()
    {
        Delay::setScheduler([this](int, QObject *context, std::function<void()> run) {
            m_steps.append({QPointer<QObject>(context), std::move(run)});
        });
    }
    ~HeldSteps() { Delay::setScheduler({}); }
    HeldSteps(const HeldSteps &) = delete;
    HeldSteps &operator=(const HeldSteps &) = delete;

    // Runs the steps booked so far; those they book in turn wait for the next call.
    void release()
    {
        const QList<Step> due = std::exchange(m_steps, {});
        for (const Step &step : due) {
            if (step.context)
                step.run();
        }
        QCoreApplication::processEvents();
    }

private:
    struct Step
    {
        QPointer<QObject> context;
        std::function<void()> run;
    };
    QList<Step> m_steps;
};

using Host = TestSupport::SignInHost;

// The codes drawn in the page's QR box.
QStringList codesInBox(Host &host)
{
    const QImage shot = host.window.grab().toImage();
    return TestSupport::readQrCodes(shot.copy(inWindow(host.page->qrBox())));
}

bool spinnerInBox(const UserLogin &page)
{
    return page.qrSpinner()->isVisible() && inWindow(page.qrBox()).contains(inWindow(page.qrSpinner())) &&
           !(page.qrImage() && page.qrImage()->isVisible());
}

} // namespace

class TestFaultsSignIn : public QObject, protected TestSupport::SignInCase
{
    Q_OBJECT
    // The page open with its first code drawn and its first poll answered "not yet".
    static bool opened(Host &host)
    {
        return host.exposed() && QTest::qWaitFor([&host] {
                   return host.page->qrImage() && host.page->qrImage()->hasImage() &&
                          host.page->qrImage()->opacity() == 1.0 &&
                          host.page->maxCount() == UserLogin::kMaxPolls - 1 && !host.page->loginCode().isEmpty();
               }, FaultCase::settleMs());
    }

    // Asks for an SMS code with the page's own button; the code the service sent.
    QString sendCode(Host &host)
    {
        const qsizetype before = m_server->requestsTo(kSendPath).size();
        QTest::mouseClick(host.page->sendButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return m_server->requestsTo(kSendPath).size() > before && host.page->isCounting(); },
                             FaultCase::settleMs()))
            return {};
        return login()->smsCode(kMobile);
    }

private slots:
    void init() { setUpCase(); }
    void cleanup()
    {
        tearDownCase();
        Application::signOut();
    }

    void eachRequestFails_data()
    {
        FaultCase::addRows({{QStringLiteral("code"), kQrPath},
                            {QStringLiteral("poll"), kCheckPath},
                            {QStringLiteral("sendcode"), kSendPath},
                            {QStringLiteral("signin"), kLoginPath}});
    }
    void eachRequestFails()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        HeldSteps steps;
        Host host;
        QVERIFY(opened(host));
        const QString firstId = host.page->uniqId();
        const int settle = FaultCase::settleMs();
        const bool wrongTypes = fault == DevServer::Fault::WrongTypes;

        if (path == kQrPath) {
            FaultCase c(*m_server, path, fault);
            c.watchFromHere();
            // A tap replaces the code: the old one goes from the box at once.
            QTest::mouseClick(host.page->qrImage(), Qt::LeftButton);
            QVERIFY(spinnerInBox(*host.page));
            if (c.endsInReply()) {
                QTRY_VERIFY_WITH_TIMEOUT(!host.page->loginCode().isEmpty() && host.page->qrImage() &&
                                             host.page->qrImage()->hasImage(),
                                         settle);
                QVERIFY(host.page->uniqId() != firstId);
                QTRY_COMPARE_WITH_TIMEOUT(codesInBox(host).size(), 1, settle);
            } else if (wrongTypes) {
                // An id and an image address that are not text read as none.
                QTRY_VERIFY_WITH_TIMEOUT(host.page->uniqId().isEmpty(), settle);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(c.log().contains(QStringLiteral("getLoginCode 请求失败!")), settle);
            }
            if (!c.endsInReply()) {
                // The spinner stays, and the replaced code is never drawn again.
                QVERIFY(host.page->loginCode().isEmpty());
                QVERIFY(spinnerInBox(*host.page));
                QVERIFY(codesInBox(host).isEmpty());
            }
            const QString problems = c.problems(); // it asks the service, so only once
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
            QVERIFY(host.shown);
            QVERIFY(!Consts::currentUser);
        } else if (path == kCheckPath) {
            FaultCase c(*m_server, path, fault);
            // Scanned and confirmed: the usual answer to the next poll signs in.
            QVERIFY(login()->confirm(firstId));
            c.watchFromHere();
            steps.release(); // the booked poll goes out
            // A reset connection may be tried once more by the network layer.
            QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(kCheckPath).size() >= 2 &&
                                         (!host.page->isPolling() || !host.shown),
                                     settle);
            const QString problems = c.problems(); // it asks the service, so only once
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
            if (c.endsInReply()) {
                QTRY_VERIFY(!host.shown);
                QVERIFY(Consts::currentUser);
                return;
            }
            // The poll ends; the page stays with its code drawn and nobody signed in.
            QVERIFY(host.shown);
            QVERIFY(!Consts::currentUser);
            QVERIFY(!host.page->isPolling());
            QCOMPARE(c.log().contains(QStringLiteral("checkLogin 请求失败!")), !wrongTypes);
            QCOMPARE(codesInBox(host).size(), 1);
            const qsizetype polls = m_server->requestsTo(kCheckPath).size();
            steps.release();
            QCOMPARE(m_server->requestsTo(kCheckPath).size(), polls); // nothing more without a tap
        } else if (path == kSendPath) {
            host.page->setMobile(kMobile);
            FaultCase c(*m_server, path, fault);
            c.watchFromHere();
            QTest::mouseClick(host.page->sendButton(), Qt::LeftButton);
            // Only "code" is read, so wrongly typed data leaves the usual answer.
            if (c.endsInReply() || wrongTypes) {
                QTRY_VERIFY_WITH_TIMEOUT(host.page->isCounting(), settle);
                steps.release(); // one tick
                QCOMPARE(host.page->sendLabel()->text(), QStringLiteral("59s"));
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(c.log().contains(QStringLiteral("Code 请求失败!")), settle);
                QVERIFY(!host.page->isCounting());
                QCOMPARE(host.page->sec(), UserLogin::kIdleSec);
                QCOMPARE(host.page->sendLabel()->text(), UserLogin::secText(UserLogin::kIdleSec));
                QVERIFY(host.page->sendLabel()->isVisible());
                QVERIFY(!host.page->showToast());
            }
            const QString problems = c.problems(); // it asks the service, so only once
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
            QVERIFY(host.shown);
        } else {
            host.page->setMobile(kMobile);
            const QString code = sendCode(host);
            QVERIFY(!code.isEmpty());
            host.page->setCode(code);
            FaultCase c(*m_server, path, fault);
            c.watchFromHere();
            QTest::mouseClick(host.page->loginButton(), Qt::LeftButton);
            QVERIFY(host.page->logining());
            QVERIFY(host.page->loginSpinner()->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(!host.page->logining(), settle);
            const QString problems = c.problems(); // it asks the service, so only once
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
            if (c.endsInReply()) {
                QVERIFY(!host.shown);
                QVERIFY(Consts::currentUser);
                return;
            }
            // The spinner gives way to the button's text; nobody is signed in.
            QVERIFY(host.shown);
            QVERIFY(!Consts::currentUser);
            QVERIFY(!host.page->loginSpinner()->isVisible());
            QCOMPARE(c.log().contains(QStringLiteral("smsLogin 请求失败!")), !wrongTypes);
            QVERIFY(!host.page->showToast());
        }

        // The service is well again: the page still signs in. A code request that failed
        // leaves nothing to tap, so the page is opened again.
        m_server->clearFaults();
        if (path == kQrPath) {
            Host again;
            QVERIFY(opened(again));
            QTRY_COMPARE_WITH_TIMEOUT(codesInBox(again).size(), 1, FaultCase::settleMs());
            QVERIFY(login()->confirm(again.page->uniqId()));
            steps.release();
            QTRY_VERIFY_WITH_TIMEOUT(!again.shown, FaultCase::settleMs());
        } else if (path == kCheckPath) {
            QTest::mouseClick(host.page->qrImage(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!host.page->loginCode().isEmpty(), FaultCase::settleMs());
            QTRY_COMPARE_WITH_TIMEOUT(codesInBox(host).size(), 1, FaultCase::settleMs());
            QVERIFY(login()->confirm(host.page->uniqId()));
            steps.release(); // the poll restarted by the tap
            QTRY_VERIFY_WITH_TIMEOUT(!host.shown, FaultCase::settleMs());
        } else {
            // A countdown under way runs out first: a new code can be asked for only then.
            for (int tick = 0; tick <= UserLogin::kIdleSec && host.page->sec() != UserLogin::kIdleSec; ++tick)
                steps.release();
            const QString code = sendCode(host);
            QVERIFY(!code.isEmpty());
            host.page->setCode(code);
            QTest::mouseClick(host.page->loginButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!host.shown, FaultCase::settleMs());
        }
        QVERIFY(Consts::currentUser);
        QVERIFY(!Consts::token.isEmpty());
    }

    // A refusal of a poll sent for one user that arrives after another signed in leaves
    // the new session as it is.
    void lateRefusalKeepsTheNewSession()
    {
        TestSupport::signInAs(Catalogue::memberUser());
        HeldSteps steps;
        Host host;
        QVERIFY(opened(host));
        LogCapture log;
        m_server->script(kCheckPath, DevServer::Answer{401, R"({"code":401,"msg":"no","data":null,"isJiami":0})",
                                                       "application/json; charset=utf-8", 800});
        steps.release(); // the poll goes out with the first user's token
        QTRY_COMPARE(m_server->requestsTo(kCheckPath).size(), 2);
        QCOMPARE(QString::fromUtf8(m_server->requestsTo(kCheckPath).last().header("token")), Catalogue::kMemberToken);

        TestSupport::signInAs(Catalogue::guestUser());
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("checkLogin 请求失败!")), FaultCase::settleMs());
        QCOMPARE(Consts::token, Catalogue::kGuestToken);
        QVERIFY(Consts::currentUser);
        QCOMPARE(Consts::currentUser->id, Catalogue::guestUser().value("id").toInteger());
    }
};

QTEST_MAIN(TestFaultsSignIn)
#include "tst_faults_signin.moc"
