// The signed-in user: sign-in, restore across runs, sign-out, refresh from the service,
// and the token store that keeps the token out of the settings file.
#include "app/Application.h"
#include "app/Consts.h"
#include "app/KeychainTokenStore.h"
#include "app/Log.h"
#include "app/SettingsStore.h"
#include "app/TokenStore.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kRefresh = QStringLiteral("/tvapi/UserController/refreshInfo");
const QString kConfig = QStringLiteral("/tvapi/Index/getAppConfig");

QJsonObject userJson(qint64 id, const QString &token, bool vip = false)
{
    return QJsonObject{{"isVip", vip},
                       {"sex", 1},
                       {"id", id},
                       {"mobile", "138****5678"},
                       {"token", token},
                       {"vip_day", vip ? 30 : QJsonValue()},
                       {"name", QStringLiteral("ئابدۇللا")},
                       {"rule", 0},
                       {"avatar", "/cdn/avatar/7.jpg"},
                       {"phone", "13800005678"}};
}

UserData userOf(const QJsonObject &json)
{
    return *toModel<UserData>(dictToJsonText(json));
}

// A new process: fresh statics and the settings file read again. The token store
// stands for the keyring, which outlives the process, so it stays.
void restart()
{
    Consts::reset();
    SettingsStore::reset();
}
} // namespace

class TestUser : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    MemoryTokenStore *m_tokens = nullptr;

    void signIn(const QJsonObject &json)
    {
        Application app;
        app.saveLogin(dictToJsonText(json), userOf(json));
    }

    // Runs a refresh to its end; false when done never ran.
    bool refresh(QObject *context)
    {
        bool done = false;
        Consts::refreshUserInfo(context, [&done] { done = true; });
        return QTest::qWaitFor([&done] { return done; }, 10000);
    }

    // Any request through Http, to see which token it carries.
    QByteArray tokenOnNextRequest()
    {
        m_server->script(kConfig, m_server->ok(QJsonObject{}));
        m_server->clearRequests();
        bool done = false;
        QObject context;
        Http::get(kConfig, &context, [&done](const Http::Reply &) { done = true; });
        if (!QTest::qWaitFor([&done] { return done; }, 10000))
            return "(no answer)";
        const auto sent = m_server->requestsTo(kConfig);
        return sent.isEmpty() || !sent.first().hasHeader("token") ? QByteArray("(none)")
                                                                  : sent.first().header("token");
    }

private slots:
    void init()
    {
        m_tokens = &TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
    }
    void cleanup() { m_server.reset(); }

    void signInSurvivesARestartAndSignOutForgetsIt()
    {
        LogCapture log;
        signIn(userJson(7, "tok-abcdef123456", true));
        QCOMPARE(Consts::token, QStringLiteral("tok-abcdef123456"));
        QCOMPARE(m_tokens->token(), QStringLiteral("tok-abcdef123456"));
        QVERIFY(Consts::currentUser);
        QCOMPARE(Consts::currentUser->id, qint64(7));
        // The token is a secret: only its first characters reach the log.
        QCOMPARE(log.lines(), QStringList{"登录 : [tok-***]"});
        // The record is kept in the settings file, the token only in its own store.
        QVERIFY(SettingsStore::contains("user_info"));
        QVERIFY(!SettingsStore::contains("user_token"));

        const UserData before = *Consts::currentUser;
        restart();
        QVERIFY(!Consts::currentUser);
        Application app;
        app.loadUser();
        QVERIFY(Consts::currentUser);
        QCOMPARE(*Consts::currentUser, before);
        QCOMPARE(Consts::token, QStringLiteral("tok-abcdef123456"));
        QCOMPARE(tokenOnNextRequest(), QByteArray("tok-abcdef123456"));

        app.accountLogout();
        QVERIFY(!Consts::currentUser);
        QVERIFY(Consts::token.isEmpty());
        QVERIFY(m_tokens->token().isEmpty());
        QVERIFY(!SettingsStore::contains("user_info"));
        QCOMPARE(tokenOnNextRequest(), QByteArray(""));

        restart();
        app.loadUser();
        QVERIFY(!Consts::currentUser);
    }

    // The token comes from its own store, not from the record's copy.
    void loadUserTakesTheStoredToken()
    {
        SettingsStore::setText("user_info", dictToJsonText(userJson(7, "record-token")));
        m_tokens->save("stored-token");
        Application app;
        app.loadUser();
        QCOMPARE(Consts::token, QStringLiteral("stored-token"));

        restart();
        m_tokens->remove(); // a record without a token: restored, requests go without one
        app.loadUser();
        QVERIFY(Consts::currentUser);
        QVERIFY(Consts::token.isEmpty());
    }

    void loadUserIgnoresAnUnusableRecord_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("not JSON") << "{oops";
        QJsonObject noPhone = userJson(7, "t");
        noPhone.remove("phone");
        QTest::newRow("missing phone") << dictToJsonText(noPhone);
        QJsonObject vipAsNumber = userJson(7, "t");
        vipAsNumber.insert("isVip", 1);
        QTest::newRow("isVip as 1") << dictToJsonText(vipAsNumber);
    }
    void loadUserIgnoresAnUnusableRecord()
    {
        QFETCH(QString, stored);
        SettingsStore::setText("user_info", stored);
        m_tokens->save("stored-token");
        Application app;
        app.loadUser();
        QVERIFY(!Consts::currentUser);
        QVERIFY(Consts::token.isEmpty());
        QCOMPARE(SettingsStore::text("user_info"), stored); // left in place
    }

    // A keyring answers later: the record is back at once, the token when it answers,
    // and the refresh waits for it rather than asking as nobody.
    void tokenArrivesLaterAndTheRefreshWaitsForIt()
    {
        SettingsStore::setText("user_info", dictToJsonText(userJson(7, "tok-old")));
        m_tokens->save("tok-old");
        m_tokens->holdAnswers(true);
        m_server->script(kRefresh, m_server->ok(userJson(7, "tok-new", true)));
        Application app;
        app.loadUser();
        QVERIFY(Consts::currentUser);
        QVERIFY(Consts::token.isEmpty());
        QVERIFY(Application::tokenPending());

        bool done = false;
        QObject page;
        Consts::refreshUserInfo(&page, [&done] { done = true; });
        QTest::qWait(100);
        QVERIFY(m_server->requestsTo(kRefresh).isEmpty());

        QCOMPARE(m_tokens->answerHeld(), 1);
        QCOMPARE(Consts::token, QStringLiteral("tok-old"));
        QVERIFY(QTest::qWaitFor([&done] { return done; }, 10000));
        QCOMPARE(m_server->requestsTo(kRefresh).first().header("token"), QByteArray("tok-old"));
        QCOMPARE(Consts::token, QStringLiteral("tok-new"));
        QCOMPARE(Consts::currentUser->isVip, true);
    }

    // A sign-in or sign-out before the token store answers wins over the answer.
    void lateTokenAnswerLosesToASignInOrOut_data()
    {
        QTest::addColumn<bool>("signInAgain");
        QTest::newRow("signed out") << false;
        QTest::newRow("signed in as another") << true;
    }
    void lateTokenAnswerLosesToASignInOrOut()
    {
        QFETCH(bool, signInAgain);
        SettingsStore::setText("user_info", dictToJsonText(userJson(7, "tok-old")));
        m_tokens->save("tok-old");
        m_tokens->holdAnswers(true);
        Application app;
        app.loadUser();
        if (signInAgain)
            signIn(userJson(8, "tok-other"));
        else
            app.accountLogout();
        QVERIFY(!Application::tokenPending());
        m_tokens->answerHeld();
        QCOMPARE(Consts::token, signInAgain ? QStringLiteral("tok-other") : QString());
        QCOMPARE(Consts::currentUser ? Consts::currentUser->id : 0, signInAgain ? qint64(8) : 0);
    }

    void refreshKeepsWhatTheServiceSends_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("taken");
        const QJsonObject fresh = userJson(7, "tok-fresh", true);
        QJsonObject noPhone = fresh;
        noPhone.remove("phone");
        DevServer fake; // only for its envelope
        QTest::newRow("code 1") << fake.envelope(1, fresh) << 200 << true;
        QTest::newRow("code 0 still taken") << fake.envelope(0, fresh) << 200 << true;
        QTest::newRow("enciphered") << [&] {
            fake.setReplyKey(TestSupport::kReplyKey);
            return fake.envelope(1, fresh, true);
        }() << 200 << true;
        QTest::newRow("no data") << QByteArray(R"({"code":1,"msg":"ok","isJiami":0})") << 200 << false;
        QTest::newRow("data is a list") << fake.envelope(1, QJsonArray{fresh}) << 200 << false;
        QTest::newRow("user without phone") << fake.envelope(1, noPhone) << 200 << false;
        QTest::newRow("server error") << QByteArray("{}") << 503 << false;
    }
    void refreshKeepsWhatTheServiceSends()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, taken);
        signIn(userJson(7, "tok-abcdef"));
        m_server->script(kRefresh, DevServer::Answer{status, body});
        LogCapture log;
        QObject page;
        QVERIFY(refresh(&page));
        QCOMPARE(m_server->requestsTo(kRefresh).first().header("token"), QByteArray("tok-abcdef"));
        QCOMPARE(Consts::token, taken ? QStringLiteral("tok-fresh") : QStringLiteral("tok-abcdef"));
        QCOMPARE(m_tokens->token(), Consts::token);
        QCOMPARE(Consts::currentUser->isVip, taken);
        QCOMPARE(userOf(jsonTextToDict(SettingsStore::text("user_info"))).isVip, taken);
        QCOMPARE(log.lines().contains("刷新用户信息 : [tok-***]"), taken);
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains("tok-fresh") && !line.contains("tok-abcdef"), qPrintable(line));
    }

    // A refresh that answers after the session it was asked for has ended must not bring
    // that session back.
    void lateRefreshIsDropped_data()
    {
        QTest::addColumn<bool>("signInAgain");
        QTest::newRow("signed out meanwhile") << false;
        QTest::newRow("signed in as another meanwhile") << true;
    }
    void lateRefreshIsDropped()
    {
        QFETCH(bool, signInAgain);
        signIn(userJson(7, "tok-first"));
        DevServer::Answer slow = m_server->ok(userJson(7, "tok-first-renewed", true));
        slow.delayMs = 300;
        m_server->script(kRefresh, slow);
        bool done = false;
        QObject page;
        Consts::refreshUserInfo(&page, [&done] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsTo(kRefresh).isEmpty(), 5000);
        Application app;
        if (signInAgain)
            signIn(userJson(9, "tok-second"));
        else
            app.accountLogout();
        QVERIFY(QTest::qWaitFor([&done] { return done; }, 10000));
        if (signInAgain) {
            QCOMPARE(Consts::currentUser->id, qint64(9));
            QCOMPARE(Consts::token, QStringLiteral("tok-second"));
            QCOMPARE(m_tokens->token(), QStringLiteral("tok-second"));
        } else {
            QVERIFY(!Consts::currentUser);
            QVERIFY(Consts::token.isEmpty());
            QVERIFY(m_tokens->token().isEmpty());
            QVERIFY(!SettingsStore::contains("user_info"));
        }
    }

    void closedPageHearsNothing()
    {
        signIn(userJson(7, "tok-abcdef"));
        DevServer::Answer slow = m_server->ok(userJson(7, "tok-fresh"));
        slow.delayMs = 200;
        m_server->script(kRefresh, slow);
        bool done = false;
        {
            QObject page;
            Consts::refreshUserInfo(&page, [&done] { done = true; });
        }
        QTest::qWait(600);
        QVERIFY(!done);
        QCOMPARE(Consts::token, QStringLiteral("tok-abcdef"));
    }

    void code401SignsOut()
    {
        signIn(userJson(7, "tok-abcdef"));
        m_server->script(kRefresh, DevServer::Answer{200, m_server->envelope(401, QJsonObject{})});
        QObject page;
        QVERIFY(refresh(&page));
        QVERIFY(!Consts::currentUser);
        QVERIFY(Consts::token.isEmpty());
        QVERIFY(m_tokens->token().isEmpty());
        QVERIFY(!SettingsStore::contains("user_info"));
        QCOMPARE(tokenOnNextRequest(), QByteArray(""));
    }

    // A 401 refuses the token its request carried: a session signed in since then stays.
    void unauthorizedForAnOlderTokenKeepsTheNewSession()
    {
        signIn(userJson(7, "tok-old"));
        DevServer::Answer refused{401, "{}", "application/json", 300};
        m_server->script(kConfig, refused);
        bool done = false;
        QObject context;
        Http::get(kConfig, &context, [&done](const Http::Reply &) { done = true; });
        QTRY_COMPARE(m_server->requestsTo(kConfig).size(), 1);
        signIn(userJson(8, "tok-new"));
        LogCapture log;
        QVERIFY(QTest::qWaitFor([&done] { return done; }, 10000));
        QCOMPARE(m_server->requestsTo(kConfig).first().header("token"), QByteArray("tok-old"));
        QCOMPARE(Consts::token, QStringLiteral("tok-new"));
        QVERIFY(Consts::currentUser);
        QCOMPARE(Consts::currentUser->id, qint64(8));
        QCOMPARE(m_tokens->token(), QStringLiteral("tok-new"));
        QVERIFY(SettingsStore::contains("user_info"));
        QVERIFY(log.lines().isEmpty());
    }

    // A request sent while the stored token was still on its way went out without it; its
    // 401 says nothing of the session being restored, whether the token came before the
    // answer or after it.
    void unauthorizedDuringTheRestoreKeepsTheSession_data()
    {
        QTest::addColumn<bool>("tokenFirst");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray code401 = R"({"code":401,"msg":"x","data":{},"isJiami":0})";
        QTest::newRow("HTTP 401, answered while restoring") << false << QByteArray("{}") << 401;
        QTest::newRow("HTTP 401, token came first") << true << QByteArray("{}") << 401;
        QTest::newRow("code 401, answered while restoring") << false << code401 << 200;
        QTest::newRow("code 401, token came first") << true << code401 << 200;
    }
    void unauthorizedDuringTheRestoreKeepsTheSession()
    {
        QFETCH(bool, tokenFirst);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        SettingsStore::setText("user_info", dictToJsonText(userJson(7, "tok-old")));
        m_tokens->save("tok-old");
        m_tokens->holdAnswers(true);
        m_server->script(kConfig, DevServer::Answer{status, body, "application/json", 200});
        Application app;
        app.loadUser();
        QVERIFY(Application::tokenPending());

        bool done = false;
        QObject context;
        Http::get(kConfig, &context, [&done](const Http::Reply &) { done = true; });
        if (tokenFirst)
            QCOMPARE(m_tokens->answerHeld(), 1);
        QVERIFY(QTest::qWaitFor([&done] { return done; }, 10000));
        QCOMPARE(m_server->requestsTo(kConfig).first().header("token"), QByteArray());
        if (!tokenFirst)
            QCOMPARE(m_tokens->answerHeld(), 1);

        QCOMPARE(Consts::token, QStringLiteral("tok-old"));
        QVERIFY(Consts::currentUser);
        QCOMPARE(Consts::currentUser->id, qint64(7));
        QCOMPARE(m_tokens->token(), QStringLiteral("tok-old"));
        QVERIFY(SettingsStore::contains("user_info"));
    }

    // The real store: the system keyring when one answers, else the settings file made
    // private to its owner, said once in the log.
    void keychainStoreRoundTrip()
    {
        KeychainTokenStore store(QStringLiteral("TovrinTest"));
        auto load = [&store] {
            QObject context;
            std::optional<QString> got;
            store.load(&context, [&got](const QString &t) { got = t; });
            (void)QTest::qWaitFor([&got] { return got.has_value(); }, 30000);
            return got.value_or(QStringLiteral("(no answer)"));
        };
        LogCapture log;
        store.save(QStringLiteral("tok-keyring-1"));
        QCOMPARE(load(), QStringLiteral("tok-keyring-1"));
        store.save(QStringLiteral("tok-keyring-2"));
        QCOMPARE(load(), QStringLiteral("tok-keyring-2"));

        const bool fellBack = SettingsStore::contains("user_token");
        if (fellBack) {
            QCOMPARE(KeychainTokenStore::fallbackToken(), QStringLiteral("tok-keyring-2"));
            const auto perms = QFile::permissions(SettingsStore::userFilePath());
            QCOMPARE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                              QFileDevice::WriteOther),
                     QFileDevice::Permissions());
            // Later writes of other settings keep the file private.
            SettingsStore::setText("config_data", "{}");
            QCOMPARE(QFile::permissions(SettingsStore::userFilePath()) &
                         (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
            QCOMPARE(log.lines().filter("No system keyring answered").size(), 1);
        }
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains("tok-keyring"), qPrintable(line));

        store.remove();
        QVERIFY(!SettingsStore::contains("user_token"));
        QCOMPARE(load(), QString());
        if (!fellBack)
            QSKIP("a system keyring answered: the file fallback was not exercised");
    }
};

QTEST_GUILESS_MAIN(TestUser)
#include "tst_user.moc"
