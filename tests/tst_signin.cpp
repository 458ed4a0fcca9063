// The sign-in page and the agreements sheet against the fake service: the QR poll and
// its refresh, the SMS countdown, the field rules, the sign-in itself, what is drawn,
// and the page in the home screen's router. Delays run on a clock the test advances.
#include "Catalogue.h"
#include "LoginCatalogue.h"
#include "account/InputBox.h"
#include "account/UserLogin.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Delay.h"
#include "app/Log.h"
#include "app/SettingsStore.h"
#include "app/TokenStore.h"
#include "home/PageOverlay.h"
#include "models/UserModels.h"
#include "shell/Pages.h"
#include "support/AccountScreens.h"
#include "support/Drawn.h"
#include "support/HomeScreen.h"
#include "support/ManualClock.h"
#include "support/QrRead.h"
#include "support/ServicePaths.h"
#include "support/TestSupport.h"
#include "web/LicenseView.h"
#include "widgets/BusyIndicator.h"
#include "widgets/CustomTextField.h"
#include "widgets/ImageLoader.h"
#include "widgets/MyImageView.h"
#include "widgets/NavBar.h"
#include "widgets/PlaintButton.h"
#include "widgets/TWToastView.h"

#include <QAbstractNetworkCache>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QScopeGuard>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>


using TestSupport::inWindow;

namespace {

using namespace TestSupport::SignInPaths;
const QString kMobile = QStringLiteral("13800005521");

using TestSupport::ManualClock;
using Host = TestSupport::SignInHost;

QString textOfToast(const UserLogin &page)
{
    return page.showToast() && page.toastView() ? page.toastView()->info() : QString();
}

bool save(QWidget &widget, const QString &name)
{
    return widget.grab().save(QDir(TestSupport::outputDir()).filePath(name));
}

DevServer::Answer envelope(const QByteArray &body, int status = 200)
{
    DevServer::Answer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

} // namespace

class TestSignIn : public QObject, protected TestSupport::SignInCase
{
    Q_OBJECT

private slots:
    void init() { setUpCase(); }

    void cleanup() { tearDownCase(); }

    void opening()
    {
        LogCapture log;
        ManualClock clock;
        Host host;
        QVERIFY(host.exposed());
        QCOMPARE(log.lines().mid(0, 2), QStringList({"task !!!", "getLoginCode ! "}));
        QVERIFY(Consts::pageShowing);
        // The spinner stands in the QR box until the code is in.
        QVERIFY(host.page->qrSpinner()->isVisible());
        QTRY_COMPARE(m_server->requestsTo(kCheckPath).size(), 1);
        const auto codeRequests = m_server->requestsTo(kQrPath);
        QCOMPARE(codeRequests.size(), 1);
        QVERIFY(codeRequests.first().query.hasQueryItem("old_uniq_id"));
        QCOMPARE(codeRequests.first().query.queryItemValue("old_uniq_id"), QString());

        const QString id = login()->lastSessionId();
        QCOMPARE(host.page->uniqId(), id);
        QCOMPARE(m_server->requestsTo(kCheckPath).first().query.queryItemValue("uniq_id"), id);

        // The QR image fills the box, W / 4 square, and what is drawn there is the
        // service's code: it decodes back to the address behind it.
        QVERIFY(host.page->qrImage());
        QTRY_VERIFY(host.page->qrImage()->hasImage());
        const QRect box = inWindow(host.page->qrBox());
        QCOMPARE(box.size(), QSize(480, 480));
        QCOMPARE(inWindow(host.page->qrImage()), box);
        QTRY_COMPARE(host.page->qrImage()->opacity(), 1.0);
        const QImage shot = host.window.grab().toImage();
        const QStringList found = TestSupport::readQrCodes(shot.copy(box));
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.first().endsWith("/qrlogin/scan?serial=1"), qPrintable(found.first()));
        // Nothing outside the box is the code's: the panel around it is not white.
        QVERIFY(!TestSupport::isWhite(shot.pixelColor(box.left() - 4, box.center().y())));
        // The sign-in button spans the form with room above and below its text.
        QCOMPARE(host.page->loginButton()->width(), host.page->sendButton()->parentWidget()->width());
        QVERIFY(host.page->loginButton()->height() >= 2 * 26 + host.page->sendLabel()->fontMetrics().height());
        QVERIFY(save(host.window, "signin-page.png"));

        // The session id collects the token once scanned: no line carries it whole.
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(id), qPrintable(line));
        QVERIFY(log.contains(maskSecret(id)));
    }

    // The whole page is on screen at the smallest window and at larger ones: the agreement
    // line is drawn inside the window, under the panels, which keep their sizes; only a
    // short window takes from the spaces between them.
    void fitsTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1002 x 642, the smallest") << QSize(1002, 642);
        QTest::newRow("1280 x 800") << QSize(1280, 800);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    }
    void fitsTheWindow()
    {
        QFETCH(QSize, size);
        Consts::screenWidth = size.width();
        Consts::screenHeight = size.height();
        Application app;
        bool shown = true;
        QWidget window;
        window.resize(size);
        auto *page = new UserLogin(Binding<bool>::to(shown), &app, &window);
        page->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage shot = window.grab().toImage();
        shot.save(QDir(TestSupport::outputDir()).filePath(QStringLiteral("signin-%1x%2.png").arg(size.width()).arg(size.height())));

        QCOMPARE(page->qrBox()->width(), qRound(size.width() / 4.0));
        const QRect line = inWindow(page->agreementButton()->parentWidget());
        QVERIFY2(window.rect().contains(line), qPrintable(QStringLiteral("line bottom %1").arg(line.bottom())));
        const int panelsBottom = qMax(inWindow(page->qrBox()->parentWidget()).bottom(),
                                      inWindow(page->loginButton()->parentWidget()).bottom());
        QVERIFY(line.top() > panelsBottom);
        const QRect ink = TestSupport::inkBounds(shot, inWindow(page->agreementButton()), TestSupport::isWhite);
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.bottom() < size.height());
        if (size.height() >= 1080) // room enough: the spaces as designed
            QCOMPARE(line.top(), panelsBottom + 1 + 60);
    }

    void pollOutcome_data()
    {
        QTest::addColumn<QString>("answer"); // what the poll gets
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("signedIn");

        QTest::newRow("not registered") << "refuse" << "用户还没注册!" << false;
        QTest::newRow("confirmed") << "confirm" << "登录 : [dev-***]" << true;
        QTest::newRow("confirmed, no record") << R"({"code":1,"msg":"ok","data":"x","isJiami":0})" << "" << false;
        QTest::newRow("confirmed, record without token")
            << R"({"code":1,"msg":"ok","isJiami":0,"data":{"isVip":false,"sex":1,"id":3,"mobile":"","token":"",)"
               R"("name":"a","rule":0,"avatar":"","phone":""}})"
            << "" << false;
        QTest::newRow("confirmed, record missing fields")
            << R"({"code":1,"msg":"ok","isJiami":0,"data":{"token":"abcdef"}})" << "" << false;
        QTest::newRow("code as text") << R"({"code":"1","msg":"ok","data":{},"isJiami":0})"
                                      << "checkLogin 请求失败!" << false;
        QTest::newRow("server error") << "500" << "checkLogin 请求失败!" << false;
        QTest::newRow("not json") << "<html>" << "checkLogin 请求失败!" << false;
    }

    void pollOutcome()
    {
        QFETCH(QString, answer);
        QFETCH(QString, logged);
        QFETCH(bool, signedIn);
        ManualClock clock;
        LogCapture log;
        // The first poll answers "waiting"; the second gets the row's answer.
        Host host;
        QVERIFY(host.exposed());
        QTRY_COMPARE(host.page->maxCount(), UserLogin::kMaxPolls - 1);
        const QString id = login()->lastSessionId();
        if (answer == "refuse")
            QVERIFY(login()->refuse(id));
        else if (answer == "confirm")
            QVERIFY(login()->confirm(id));
        else if (answer == "500")
            m_server->script(kCheckPath, envelope("{}", 500));
        else
            m_server->script(kCheckPath, envelope(answer.toUtf8()));
        log.clear();
        clock.advance(UserLogin::kPollDelayMs);
        QTRY_COMPARE(m_server->requestsTo(kCheckPath).size(), 2);
        QTRY_VERIFY(!host.page->isPolling());

        QCOMPARE(host.shown, !signedIn);
        QCOMPARE(bool(Consts::currentUser), signedIn);
        QCOMPARE(Consts::token.isEmpty(), !signedIn);
        QCOMPARE(SettingsStore::text("user_info").isEmpty(), !signedIn);
        if (signedIn) {
            QCOMPARE(Consts::token, Catalogue::kGuestToken);
            QCOMPARE(Consts::currentUser->id, Catalogue::guestUser().value("id").toInteger());
            // The record is kept without its token, which lives in the token store only.
            QVERIFY(!SettingsStore::text("user_info").contains(Catalogue::kGuestToken));
        }
        // The outcome's line once, and the image stays.
        if (!logged.isEmpty())
            QVERIFY2(log.lines().count(logged) == 1, qPrintable(log.lines().join('|')));
        if (!signedIn)
            QVERIFY(!host.page->loginCode().isEmpty());
        // The poll has ended: no further poll however long the page waits.
        clock.advance(30000);
        QTest::qWait(50);
        QCOMPARE(m_server->requestsTo(kCheckPath).size(), 2);
    }

    void fifteenPollsThenRefresh()
    {
        ManualClock clock;
        LogCapture log;
        Host host;
        QVERIFY(host.exposed());
        QTRY_COMPARE(m_server->requestsTo(kCheckPath).size(), 1);
        for (int poll = 2; poll <= UserLogin::kMaxPolls; ++poll) {
            QTRY_COMPARE(host.page->maxCount(), UserLogin::kMaxPolls - poll + 1);
            clock.advance(UserLogin::kPollDelayMs);
            QTRY_COMPARE(m_server->requestsTo(kCheckPath).size(), poll);
        }
        QTRY_VERIFY(log.contains("请刷新二维码继续!"));
        QCOMPARE(log.lines().count("还没扫码,3秒后重试!"), UserLogin::kMaxPolls - 1);
        QCOMPARE(host.page->maxCount(), 0);
        clock.advance(60000);
        QTest::qWait(50);
        QCOMPARE(m_server->requestsTo(kCheckPath).size(), UserLogin::kMaxPolls);

        // A tap on the image asks for a new code in place of the old one and polls it
        // with a fresh count.
        const QString oldId = host.page->uniqId();
        QTRY_VERIFY(host.page->qrImage());
        QTest::mouseClick(host.page->qrImage(), Qt::LeftButton);
        QCOMPARE(host.page->maxCount(), UserLogin::kMaxPolls);
        QVERIFY(host.page->loginCode().isEmpty());
        QVERIFY(host.page->qrSpinner()->isVisible());
        QTRY_COMPARE(m_server->requestsTo(kQrPath).size(), 2);
        QCOMPARE(m_server->requestsTo(kQrPath).last().query.queryItemValue("old_uniq_id"), oldId);
        QTRY_VERIFY(!host.page->loginCode().isEmpty());
        QVERIFY(host.page->uniqId() != oldId);
        QVERIFY(!login()->hasSession(oldId));
        clock.advance(UserLogin::kPollDelayMs);
        QTRY_COMPARE(m_server->requestsTo(kCheckPath).size(), UserLogin::kMaxPolls + 1);
        QCOMPARE(m_server->requestsTo(kCheckPath).last().query.queryItemValue("uniq_id"), host.page->uniqId());
        QTRY_COMPARE(host.page->maxCount(), UserLogin::kMaxPolls - 1);
    }

    void tapWhilePollingKeepsOnePoll()
    {
        ManualClock clock;
        Host host;
        QVERIFY(host.exposed());
        QTRY_COMPARE(host.page->maxCount(), UserLogin::kMaxPolls - 1);
        QTRY_VERIFY(host.page->qrImage());
        // The next poll is booked; a tap must not start a second chain beside it.
        QTest::mouseClick(host.page->qrImage(), Qt::LeftButton);
        QTRY_VERIFY(!host.page->loginCode().isEmpty());
        QCOMPARE(clock.pendingFor(host.page), 1);
        clock.advance(UserLogin::kPollDelayMs);
        QTRY_COMPARE(m_server->requestsTo(kCheckPath).size(), 2);
        QTRY_COMPARE(host.page->maxCount(), UserLogin::kMaxPolls - 1);
        QCOMPARE(clock.pendingFor(host.page), 1);
    }

    // Each poll goes out 3 s after the answer to the one before: not a millisecond sooner,
    // and at that moment, on the page's clock.
    void pollPeriodIsThreeSeconds()
    {
        ManualClock clock;
        Host host;
        QVERIFY(host.exposed());
        QTRY_COMPARE(host.page->maxCount(), UserLogin::kMaxPolls - 1); // the first poll, at once
        for (int poll = 2; poll <= 4; ++poll) {
            clock.advance(2999);
            QTest::qWait(50);
            QCOMPARE(m_server->requestsTo(kCheckPath).size(), poll - 1);
            clock.advance(1);
            QTRY_COMPARE(m_server->requestsTo(kCheckPath).size(), poll);
            QTRY_COMPARE(host.page->maxCount(), UserLogin::kMaxPolls - poll);
        }
    }

    // The session id is the service's text: it goes back in the poll and in the next
    // code request as the one value it is.
    void sessionIdTravelsAsOneValue()
    {
        const QString id = QStringLiteral("u&uniq_id=2+3 %");
        m_server->script(kQrPath, m_server->ok(QJsonObject{{"id", id},
                                                           {"img_url", m_server->baseUrl() + "/qrlogin/1.png"}}));
        ManualClock clock;
        Host host;
        QVERIFY(host.exposed());
        QTRY_COMPARE(m_server->requestsTo(kCheckPath).size(), 1);
        const DevServer::Request poll = m_server->requestsTo(kCheckPath).first();
        QCOMPARE(poll.queryValue("uniq_id").value_or("(absent)"), id);
        QCOMPARE(poll.query.queryItems().size(), 1);
        host.page->refreshQrcode();
        QTRY_COMPARE(m_server->requestsTo(kQrPath).size(), 2);
        const DevServer::Request next = m_server->requestsTo(kQrPath).last();
        QCOMPARE(next.queryValue("old_uniq_id").value_or("(absent)"), id);
        QCOMPARE(next.query.queryItems().size(), 1);
    }

    void refusedCodeRetriesAndPollWaits()
    {
        // The service refuses the first code: the first poll goes out at once without an
        // id, and later polls wait for a code, which the retry brings 3 s on.
        m_server->script(kQrPath, envelope(R"({"code":0,"msg":"busy","data":null,"isJiami":0})"));
        ManualClock clock;
        Host host;
        QVERIFY(host.exposed());
        QTRY_COMPARE(m_server->requestsTo(kCheckPath).size(), 1);
        QCOMPARE(m_server->requestsTo(kCheckPath).first().query.queryItemValue("uniq_id"), QString());
        QTRY_COMPARE(host.page->maxCount(), UserLogin::kMaxPolls - 1);
        m_server->clearScripts();
        clock.advance(UserLogin::kRetryDelayMs - 1);
        QTest::qWait(50);
        QCOMPARE(m_server->requestsTo(kQrPath).size(), 1);
        clock.advance(1); // the retry, and the poll's turn, which finds no code yet
        QTRY_COMPARE(m_server->requestsTo(kQrPath).size(), 2);
        QTRY_VERIFY(!host.page->loginCode().isEmpty());
        QCOMPARE(m_server->requestsTo(kCheckPath).size(), 1);
        clock.advance(UserLogin::kPollDelayMs);
        QTRY_COMPARE(m_server->requestsTo(kCheckPath).size(), 2);
        QCOMPARE(m_server->requestsTo(kCheckPath).last().query.queryItemValue("uniq_id"), host.page->uniqId());
    }

    void closingStopsEverything_data()
    {
        QTest::addColumn<bool>("codeRefused"); // closed while a code retry waits, else a poll
        QTest::newRow("poll waiting") << false;
        QTest::newRow("code retry waiting") << true;
    }

    void closingStopsEverything()
    {
        QFETCH(bool, codeRefused);
        if (codeRefused)
            m_server->script(kQrPath, envelope(R"({"code":0,"msg":"busy","isJiami":0})"));
        ManualClock clock;
        Host host;
        QVERIFY(host.exposed());
        QTRY_COMPARE(host.page->maxCount(), UserLogin::kMaxPolls - 1);
        QVERIFY(clock.pendingFor(host.page) >= 1);
        // The page's own calls: the QR picture's download may still be on its way, and
        // is not the page's to stop.
        const auto calls = [this] {
            return m_server->requestsTo(kQrPath).size() + m_server->requestsTo(kCheckPath).size();
        };
        const qsizetype before = calls();
        // The close button clears the flag; the page is still there, sliding out.
        QTest::mouseClick(host.page->findChild<NavBar *>()->closeButton(), Qt::LeftButton);
        QVERIFY(!host.shown);
        clock.advance(60000);
        QTest::qWait(100);
        QCOMPARE(calls(), before);
    }

    void closingDuringSignInDropsTheReply()
    {
        // The page was closed while the sign-in ran: its late reply changes nothing but
        // the spinner.
        DevServer::Answer answer = m_server->ok(LoginCatalogue::signedInUser(kMobile));
        answer.delayMs = 300;
        m_server->script(kLoginPath, answer);
        Host host;
        QVERIFY(host.exposed());
        host.page->setMobile(kMobile);
        host.page->setCode("1234");
        QTest::mouseClick(host.page->loginButton(), Qt::LeftButton);
        QVERIFY(host.page->logining());
        QTest::mouseClick(host.page->findChild<NavBar *>()->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(m_server->requestsTo(kLoginPath).size(), 1);
        QTRY_VERIFY(!host.page->logining());
        QVERIFY(!Consts::currentUser);
        QVERIFY(Consts::token.isEmpty());
        QVERIFY(SettingsStore::text("user_info").isEmpty());
    }

    void fieldRules_data()
    {
        QTest::addColumn<bool>("codeField");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters dropped") << false << "13a5" << "135";
        QTest::newRow("twelfth digit cut") << false << "138000055219" << kMobile;
        QTest::newRow("other scripts' digits dropped") << false << QString::fromUtf8("1٣8") << "18";
        QTest::newRow("code keeps six") << true << "1234567" << "123456";
    }

    void fieldRules()
    {
        QFETCH(bool, codeField);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Host host;
        QVERIFY(host.exposed());
        CustomTextField *field = codeField ? host.page->codeField() : host.page->mobileField();
        host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        field->lineEdit()->setFocus();
        // Typed key by key; what no key sends is pasted.
        if (std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.unicode() < 128; }))
            QTest::keyClicks(field->lineEdit(), typed);
        else
            field->lineEdit()->insert(typed);
        QCOMPARE(codeField ? host.page->code() : host.page->mobile(), kept);
        QCOMPARE(field->lineEdit()->text(), kept);
        // The focused field's outline is drawn light, the other one's dark.
        auto *box = qobject_cast<InputBox *>(field->parentWidget());
        auto *other = qobject_cast<InputBox *>((codeField ? host.page->mobileField() : host.page->codeField())->parentWidget());
        QVERIFY(box && other);
        QTRY_VERIFY(box->isFocused());
        QCOMPARE(codeField ? host.page->isCodeFocused() : host.page->isMobileFocused(), true);
        QVERIFY(!other->isFocused());
        const QImage shot = host.window.grab().toImage();
        auto outline = [&](InputBox *b) {
            const QRect r = inWindow(b);
            return shot.pixelColor(r.left() + 1, r.center().y());
        };
        QVERIFY2(outline(box).lightness() > 120, qPrintable(outline(box).name()));
        QVERIFY2(outline(other).lightness() < 90, qPrintable(outline(other).name()));
    }

    void sendSms_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QByteArray>("script"); // empty: the fake's own answer
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("counting");

        QTest::newRow("ten digits refused") << "1380000552" << QByteArray() << "手机号有误!" << "" << false;
        QTest::newRow("accepted") << kMobile << QByteArray() << "" << "" << true;
        QTest::newRow("service says no") << "23800005521" << QByteArray() << "تېلېفون نومۇرى خاتا" << "" << false;
        QTest::newRow("refused without msg") << kMobile << QByteArray(R"({"code":0,"isJiami":0})") << ""
                                             << "Code 请求失败!" << false;
        QTest::newRow("msg as markup stays text")
            << kMobile << QByteArray(R"({"code":0,"msg":"<b>x</b>","isJiami":0})") << "<b>x</b>" << "" << false;
        QTest::newRow("code as text") << kMobile << QByteArray(R"({"code":"1","msg":"ok"})") << ""
                                      << "Code 请求失败!" << false;
    }

    void sendSms()
    {
        QFETCH(QString, mobile);
        QFETCH(QByteArray, script);
        QFETCH(QString, toast);
        QFETCH(QString, logged);
        QFETCH(bool, counting);
        if (!script.isEmpty())
            m_server->script(kSendPath, envelope(script));
        ManualClock clock;
        LogCapture log;
        Host host;
        QVERIFY(host.exposed());
        host.page->setMobile(mobile);
        const qsizetype before = m_server->requestsTo(kSendPath).size();
        // A double tap asks for one code.
        QTest::mouseClick(host.page->sendButton(), Qt::LeftButton);
        QTest::mouseClick(host.page->sendButton(), Qt::LeftButton);
        const bool sends = mobile.size() == UserLogin::kMobileLength;
        QTRY_COMPARE(m_server->requestsTo(kSendPath).size(), before + (sends ? 1 : 0));
        if (sends) {
            const auto request = m_server->requestsTo(kSendPath).last();
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.query.queryItemValue("type"), QString("login"));
            QCOMPARE(request.body, "mobile=" + mobile.toUtf8());
        }
        QTRY_COMPARE(host.page->isCounting(), counting);
        QTRY_COMPARE(textOfToast(*host.page), toast);
        if (!logged.isEmpty())
            QTRY_VERIFY(log.contains(logged));
        if (!counting) {
            QCOMPARE(host.page->sendLabel()->text(), UserLogin::secText(60));
            return;
        }
        QVERIFY(!login()->smsCode(mobile).isEmpty());
        // 59s, 58s, ... 01s, then the idle text again on the 60th tick; taps in between
        // ask for nothing.
        QCOMPARE(host.page->sendLabel()->text(), QString("تەستىق كودى"));
        clock.advance(1000);
        QCOMPARE(host.page->sendLabel()->text(), QString("59s"));
        clock.advance(1000);
        QCOMPARE(host.page->sendLabel()->text(), QString("58s"));
        QTest::mouseClick(host.page->sendButton(), Qt::LeftButton);
        clock.advance(49000);
        QCOMPARE(host.page->sendLabel()->text(), QString("09s"));
        // The label is drawn inside its button: white text on the card.
        const QImage button = host.page->sendButton()->grab().toImage();
        const QRect ink = TestSupport::inkBounds(button, button.rect(), TestSupport::isWhite);
        QVERIFY(!ink.isEmpty());
        QVERIFY(button.rect().adjusted(20, 10, -20, -10).contains(ink));
        clock.advance(8000);
        QCOMPARE(host.page->sendLabel()->text(), QString("01s"));
        clock.advance(1000);
        QCOMPARE(host.page->sendLabel()->text(), QString("تەستىق كودى"));
        QCOMPARE(host.page->sec(), 60);
        QVERIFY(!host.page->isCounting());
        QTest::qWait(50);
        QCOMPARE(m_server->requestsTo(kSendPath).size(), before + 1);
        // Idle again: a new code may be asked for.
        QTest::mouseClick(host.page->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(m_server->requestsTo(kSendPath).size(), before + 2);
    }

    void smsLogin_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("code"); // "sent": the code the fake sent
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<bool>("signedIn");

        QTest::newRow("three-digit code") << kMobile << "123" << QByteArray() << "手机号或验证码有误!" << false << false;
        QTest::newRow("ten-digit number") << "1380000552" << "123456" << QByteArray() << "手机号或验证码有误!"
                                          << false << false;
        QTest::newRow("wrong code") << kMobile << "1111" << QByteArray() << "دەلىللەش كودى خاتا" << true << false;
        QTest::newRow("right code") << kMobile << "sent" << QByteArray() << "" << true << true;
        QTest::newRow("refused without msg") << kMobile << "1234" << QByteArray(R"({"code":0,"isJiami":0})") << ""
                                             << true << false;
        QTest::newRow("success without a record")
            << kMobile << "1234" << QByteArray(R"({"code":1,"msg":"ok","data":[],"isJiami":0})") << "" << true << false;
        QTest::newRow("not json") << kMobile << "1234" << QByteArray("oops") << "" << true << false;
    }

    void smsLogin()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, code);
        QFETCH(QByteArray, script);
        QFETCH(QString, toast);
        QFETCH(bool, sends);
        QFETCH(bool, signedIn);
        ManualClock clock;
        Host host;
        QVERIFY(host.exposed());
        if (code == "sent") {
            host.page->setMobile(mobile);
            QTest::mouseClick(host.page->sendButton(), Qt::LeftButton);
            QTRY_VERIFY(!login()->smsCode(mobile).isEmpty());
            code = login()->smsCode(mobile);
        }
        if (!script.isEmpty()) {
            DevServer::Answer answer = envelope(script);
            answer.delayMs = 200; // long enough to tap again while it runs
            m_server->script(kLoginPath, answer);
        }
        host.page->setMobile(mobile);
        host.page->setCode(code);
        QTest::mouseClick(host.page->loginButton(), Qt::LeftButton);
        if (sends) {
            QVERIFY(host.page->logining());
            QVERIFY(host.page->loginSpinner()->isVisible());
            // A second tap while the first runs is ignored.
            QTest::mouseClick(host.page->loginButton(), Qt::LeftButton);
        }
        QTRY_VERIFY(!host.page->logining());
        QTest::qWait(50);
        QCOMPARE(m_server->requestsTo(kLoginPath).size(), sends ? 1 : 0);
        if (sends)
            QCOMPARE(m_server->requestsTo(kLoginPath).first().body, ("mobile=" + mobile + "&code=" + code).toUtf8());
        QCOMPARE(textOfToast(*host.page), toast);
        QCOMPARE(host.page->showToast(), !toast.isEmpty() || script.contains("\"code\":0"));
        QCOMPARE(host.shown, !signedIn);
        QCOMPARE(bool(Consts::currentUser), signedIn);
        QCOMPARE(Consts::token.isEmpty(), !signedIn);
        if (signedIn) {
            QCOMPARE(Consts::currentUser->isVip, false);
            QCOMPARE(Consts::currentUser->phone, mobile);
            QCOMPARE(m_server->user(Consts::token)->value("phone").toString(), mobile);
        }
        if (host.page->showToast()) {
            // The toast hides itself after 3 s.
            clock.advance(3000 + TWToastView::kRemoveDelayMs);
            QVERIFY(!host.page->showToast());
        }
    }

    // The QR image's address may carry the session: the image is kept in memory, never in
    // the image cache on disk, even when its host would let it be kept there.
    void qrImageStaysOffTheDisk()
    {
        QImage code(64, 64, QImage::Format_RGB32);
        code.fill(Qt::black);
        DevServer::Answer keepable{200, TestSupport::pngBytes(code), "image/png", 0};
        keepable.headers = {{"Cache-Control", "public, max-age=3600"}};
        m_server->script("/qrlogin/1.png", keepable);
        Host host;
        QVERIFY(host.exposed());
        QTRY_VERIFY(host.page->qrImage() && host.page->qrImage()->hasImage());
        const QUrl address(host.page->qrImage()->url());
        QCOMPARE(address.path(), QStringLiteral("/qrlogin/1.png"));
        QVERIFY(ImageLoader::shared().inMemory(address));
        QVERIFY(!ImageLoader::shared().network().cache()->metaData(address).isValid());
    }

    void agreementsSheet()
    {
        Host host;
        QVERIFY(host.exposed());
        QVERIFY(!host.page->licenseView());
        QTest::mouseClick(host.page->agreementButton(), Qt::LeftButton);
        QPointer<LicenseView> sheet = qobject_cast<LicenseView *>(host.page->licenseView());
        QVERIFY(sheet);
        QVERIFY(host.page->showLicense());
        QCOMPARE(sheet->index(), 0);
        QCOMPARE(sheet->urls(), UserLogin::agreementUrls());
        QCOMPARE(sheet->urls().at(2), m_server->baseUrl() + "/static/html/wap/4_payment_ug.html");
        // The web view is the sheet's own and shows the chosen agreement from its host.
        QVERIFY(sheet->webView());
        QTRY_COMPARE(m_server->requestsTo(LoginCatalogue::agreementPaths().at(0)).size(), 1);
        QTRY_COMPARE(inWindow(sheet), host.window.rect());

        // The chosen tab is one white surface with the area beside it, its text dark;
        // the others are white text on the column.
        auto tabDrawn = [&](int i) {
            const QImage shot = host.window.grab().toImage();
            const QRect tab = inWindow(sheet->tabButtons().at(i));
            return shot.pixelColor(tab.left() + 4, tab.top() + 4);
        };
        QVERIFY(TestSupport::isWhite(tabDrawn(0)));
        QVERIFY(!TestSupport::isWhite(tabDrawn(2)));
        QCOMPARE(inWindow(sheet->tabButtons().at(0)).right() + 1, inWindow(sheet->whiteArea()).left());
        QVERIFY(inWindow(sheet->tabColumn()).width() <= LicenseView::kColumnMaxWidth);
        QTest::qWait(500);
        QVERIFY(save(host.window, "signin-agreements.png"));

        QTest::mouseClick(sheet->tabButtons().at(2), Qt::LeftButton);
        QCOMPARE(sheet->index(), 2);
        QTRY_COMPARE(m_server->requestsTo(LoginCatalogue::agreementPaths().at(2)).size(), 1);
        QVERIFY(TestSupport::isWhite(tabDrawn(2)));
        QVERIFY(!TestSupport::isWhite(tabDrawn(0)));

        // The close bar closes the sheet, whatever tab is chosen, and leaves the page.
        QTest::mouseClick(sheet->navBar()->closeButton(), Qt::LeftButton);
        QVERIFY(!host.page->showLicense());
        QTRY_VERIFY(!sheet);
        QVERIFY(host.shown);
    }

    // The sheet has no address bar: it goes nowhere off the agreements host. A link there is
    // followed; a link elsewhere, one redirected elsewhere or one to a new window opens
    // nothing in the sheet, and the other host is never asked.
    void agreementsSheetStaysOnItsHost_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("followed");
        QTest::newRow("link on the agreements host") << "same" << true;
        QTest::newRow("link to another host") << "other" << false;
        QTest::newRow("link redirected to another host") << "redirect" << false;
        QTest::newRow("link to a new window on another host") << "window" << false;
    }
    void agreementsSheetStaysOnItsHost()
    {
        QFETCH(QString, how);
        QFETCH(bool, followed);
        const auto html = [](const QByteArray &body) {
            return DevServer::Answer{200, body, "text/html; charset=utf-8", 0};
        };
        DevServer other;
        QVERIFY(other.listen() != 0);
        const QString elsewhere = other.baseUrl() + "/elsewhere.html";
        other.script("/elsewhere.html", html("<!doctype html><title>elsewhere</title>"));
        m_server->script("/static/html/wap/next.html", html("<!doctype html><title>next</title>"));
        m_server->script("/static/html/wap/away.html",
                         DevServer::Answer{302, "", "text/html", 0, {{"Location", elsewhere.toUtf8()}}});
        const QString target = how == "same"       ? m_server->baseUrl() + "/static/html/wap/next.html"
                               : how == "redirect" ? m_server->baseUrl() + "/static/html/wap/away.html"
                                                   : elsewhere;
        m_server->script("/static/html/wap/start.html",
                         html("<!doctype html><title>start</title><a id=\"go\" href=\"" + target.toUtf8() +
                              "\"" + (how == "window" ? " target=\"_blank\"" : "") + ">go</a>"));

        bool shown = true;
        QWidget window;
        window.resize(1280, 800);
        const QString start = m_server->baseUrl() + "/static/html/wap/start.html";
        auto *sheet = new LicenseView(Binding<bool>::to(shown), 0, {start, start, start}, &window);
        sheet->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWebEnginePage *page = sheet->webView()->page();
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("start"), 60000);
        page->runJavaScript(QStringLiteral("document.getElementById('go').click()"));
        if (followed) {
            QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("next"), 20000);
            QCOMPARE(page->url(), QUrl(target));
            return;
        }
        if (how == "redirect")
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo("/static/html/wap/away.html").size(), 1, 20000);
        QTest::qWait(1000); // time for the other host to be asked, were it to be
        QVERIFY(other.requests().isEmpty());
        QCOMPARE(page->url(), QUrl(start));
        QCOMPARE(page->title(), QStringLiteral("start"));
    }

    void routerShowsThePage()
    {
        installPages();
        TestSupport::HomeScreen screen(QSize(1920, 1080));
        QVERIFY(screen.show());
        screen.home.setShowLogin(true);
        PageOverlay *overlay = screen.home.findChild<PageOverlay *>();
        QVERIFY(overlay);
        QCOMPARE(overlay->kind(2), PageKind::Login);
        auto *page = qobject_cast<UserLogin *>(overlay->page(2));
        QVERIFY(page);
        QTRY_VERIFY(Consts::pageShowing);
        QTest::mouseClick(page->findChild<NavBar *>()->closeButton(), Qt::LeftButton);
        QVERIFY(!screen.home.showLogin());
        QTRY_VERIFY(!Consts::pageShowing);
        PageOverlay::clearFactories();
    }

    void demoPrintsTheSmsCode()
    {
        // The demo service says on its output which code it sent, and that code signs in.
        QProcess process;
        process.setProgram(QStringLiteral(TOVRIN_DEVSERVER_EXE));
        process.setArguments({"--port", "0", "--plain", "--demo-login"});
        process.start();
        QVERIFY(process.waitForStarted());
        const auto stop = qScopeGuard([&process] {
            process.kill();
            process.waitForFinished();
        });
        QString base;
        QString code;
        auto readLines = [&] {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                if (line.startsWith("listening on "))
                    base = line.mid(13);
                if (line.startsWith("SMS code for 138****5521: "))
                    code = line.section(": ", 1);
            }
        };
        QVERIFY(QTest::qWaitFor([&] { readLines(); return !base.isEmpty(); }, 15000));
        QNetworkAccessManager network;
        auto post = [&](const QString &path, const QByteArray &body) {
            QNetworkRequest request{QUrl(base + path)};
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            QNetworkReply *reply = network.post(request, body);
            const std::unique_ptr<QNetworkReply> owned(reply);
            if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
                return QJsonObject();
            return QJsonDocument::fromJson(reply->readAll()).object();
        };
        QCOMPARE(post("/api/login/sendSms?type=login", "mobile=" + kMobile.toUtf8()).value("code").toInt(), 1);
        QVERIFY(QTest::qWaitFor([&] { readLines(); return !code.isEmpty(); }, 10000));
        QCOMPARE(code.size(), 6);
        const QJsonObject signedIn = post("/api/Login/smsLogin", "mobile=" + kMobile.toUtf8() + "&code=" + code.toUtf8());
        QCOMPARE(signedIn.value("code").toInt(), 1);
        QCOMPARE(signedIn.value("data").toObject().value("isVip").toBool(true), false);
    }
};

QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
