// The signed-in user: sign-in, restore across runs, sign-out, refresh from the service,
// and the token store that keeps the token out of the settings file.
#include "Catalogue.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/ImageMemory.h"
#include "app/KeychainTokenStore.h"
#include "app/Log.h"
#include "app/ReplyCache.h"
#include "app/SettingsStore.h"
#include "app/StorageUtil.h"
#include "app/TokenStore.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <sys/inotify.h>
#include <unistd.h>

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

// Every file under the config, cache and data folders whose bytes hold text, in UTF-8
// or UTF-16, whatever else surrounds it.
QStringList filesHolding(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QStringList found;
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericCacheLocation,
                                QStandardPaths::GenericDataLocation}) {
        QDirIterator it(QStandardPaths::writableLocation(location), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            if (bytes.contains(utf8) || bytes.contains(utf16))
                found.append(file.fileName());
        }
    }
    return found;
}

// The image caches as the core sees them, noting what it is told to forget.
class ForgettingImages final : public ImageMemory
{
public:
    void clear() override {}
    void forget(const QString &address) override { forgotten.append(address); }
    QStringList forgotten;
};

// The file events of one folder, in the order the kernel saw them.
class FolderEvents
{
public:
    explicit FolderEvents(const QString &folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                          IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~FolderEvents() { ::close(m_fd); }
    FolderEvents(const FolderEvents &) = delete;
    FolderEvents &operator=(const FolderEvents &) = delete;

    // (mask, name) of every event so far.
    QList<std::pair<quint32, QString>> take()
    {
        QList<std::pair<quint32, QString>> events;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                events.append({event->mask, event->len ? QFile::decodeName(event->name) : QString()});
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

private:
    int m_fd;
};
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
        QTest::addColumn<bool>("taken"); // the record replaces the signed-in user's
        QTest::addColumn<QString>("token"); // the session's token afterwards
        const QJsonObject fresh = userJson(7, "tok-fresh", true);
        QJsonObject noPhone = fresh;
        noPhone.remove("phone");
        QJsonObject stranger = userJson(4242, "tok-fresh", true);
        stranger.insert("vip_day", 999);
        QJsonObject strangerWithoutToken = stranger;
        strangerWithoutToken.insert("token", "");
        DevServer fake; // only for its envelope
        QTest::newRow("code 1") << fake.envelope(1, fresh) << 200 << true << "tok-fresh";
        QTest::newRow("code 0 still taken") << fake.envelope(0, fresh) << 200 << true << "tok-fresh";
        QTest::newRow("enciphered") << [&] {
            fake.setReplyKey(TestSupport::kReplyKey);
            return fake.envelope(1, fresh, true);
        }() << 200 << true << "tok-fresh";
        QTest::newRow("without a token: the session keeps its own")
            << fake.envelope(1, userJson(7, "", true)) << 200 << true << "tok-abcdef";
        QTest::newRow("another user") << fake.envelope(1, stranger) << 200 << false << "tok-abcdef";
        QTest::newRow("another user without a token")
            << fake.envelope(1, strangerWithoutToken) << 200 << false << "tok-abcdef";
        QTest::newRow("no data") << QByteArray(R"({"code":1,"msg":"ok","isJiami":0})") << 200 << false << "tok-abcdef";
        QTest::newRow("data is a list") << fake.envelope(1, QJsonArray{fresh}) << 200 << false << "tok-abcdef";
        QTest::newRow("user without phone") << fake.envelope(1, noPhone) << 200 << false << "tok-abcdef";
        QTest::newRow("server error") << QByteArray("{}") << 503 << false << "tok-abcdef";
    }
    void refreshKeepsWhatTheServiceSends()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, taken);
        QFETCH(QString, token);
        signIn(userJson(7, "tok-abcdef"));
        m_server->script(kRefresh, DevServer::Answer{status, body});
        LogCapture log;
        QObject page;
        QVERIFY(refresh(&page));
        QCOMPARE(m_server->requestsTo(kRefresh).first().header("token"), QByteArray("tok-abcdef"));
        QCOMPARE(Consts::token, token);
        QCOMPARE(m_tokens->token(), token);
        QCOMPARE(Consts::currentUser->id, qint64(7));
        QCOMPARE(Consts::currentUser->token, token);
        QCOMPARE(Consts::currentUser->isVip, taken);
        QCOMPARE(Consts::currentUser->vipDay, taken ? std::optional<qint64>(30) : std::nullopt);
        const QJsonObject stored = jsonTextToDict(SettingsStore::text("user_info"));
        QCOMPARE(stored.value("id").toInteger(), qint64(7));
        QCOMPARE(stored.value("isVip").toBool(), taken);
        QVERIFY(!stored.contains("token")); // the record is kept without its token
        QCOMPARE(log.lines().contains("刷新用户信息 : [tok-***]"), taken);
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains("tok-fresh") && !line.contains("tok-abcdef"), qPrintable(line));
        QCOMPARE(tokenOnNextRequest(), token.toUtf8());

        // What was kept is what the next run starts with.
        restart();
        Application app;
        app.loadUser();
        QCOMPARE(Consts::currentUser->id, qint64(7));
        QCOMPARE(Consts::token, token);
    }

    // No way in stores a session without a token: its requests would all go out signed
    // out while the header shows a user.
    void emptyTokenIsNeverStored_data()
    {
        QTest::addColumn<bool>("signedInBefore");
        QTest::newRow("signed out") << false;
        QTest::newRow("signed in") << true;
    }
    void emptyTokenIsNeverStored()
    {
        QFETCH(bool, signedInBefore);
        if (signedInBefore)
            signIn(userJson(7, "tok-abcdef"));
        const QString recordBefore = SettingsStore::text("user_info");
        LogCapture log;
        const QJsonObject tokenless = userJson(8, "", true);
        QVERIFY(!Application::keepUser(userOf(tokenless), dictToJsonText(tokenless)));
        Application app;
        app.saveLogin(dictToJsonText(tokenless), userOf(tokenless));
        QVERIFY(log.lines().isEmpty());
        QCOMPARE(Consts::token, signedInBefore ? QStringLiteral("tok-abcdef") : QString());
        QCOMPARE(m_tokens->token(), Consts::token);
        QCOMPARE(Consts::currentUser ? Consts::currentUser->id : 0, signedInBefore ? qint64(7) : 0);
        QCOMPARE(SettingsStore::text("user_info"), recordBefore);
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

    // Signing out, from the account page or by the service's refusal of the token, takes
    // what the client kept of the user: the payment orders (order number and payment
    // address) and the avatar, from the image caches. The home copies stay.
    void signOutForgetsTheUsersOrdersAndAvatar_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("log-out") << false;
        QTest::newRow("token refused by the service") << true;
    }
    void signOutForgetsTheUsersOrdersAndAvatar()
    {
        QFETCH(bool, refused);
        ForgettingImages images;
        ImageMemory::install(&images);
        const auto uninstall = qScopeGuard([&images] { ImageMemory::uninstall(&images); });
        signIn(userJson(7, "tok-abcdef"));
        const QString order = QStringLiteral(R"({"code_url":"d2VpeGluOi8vd3hwYXk","out_trade_no":"T2024"})");
        StorageUtil::saveQrItem("vip_7", 1, order);
        StorageUtil::saveQrItem("vip_7", 2, order);
        StorageUtil::saveTabData(3, QJsonArray{});
        QVERIFY(StorageUtil::loadQrItem("vip_7", 1));
        if (refused) {
            m_server->script(kRefresh, DevServer::Answer{200, m_server->envelope(401, QJsonObject{})});
            QObject page;
            QVERIFY(refresh(&page));
        } else {
            Application app;
            app.accountLogout();
        }
        QVERIFY(!Consts::currentUser);
        QVERIFY(!StorageUtil::loadQrItem("vip_7", 1));
        QVERIFY(!StorageUtil::loadQrItem("vip_7", 2));
        QCOMPARE(ReplyCache::keys(), QStringList{"tab_data_3"});
        QVERIFY(filesHolding(QStringLiteral("T2024")).isEmpty());
        QCOMPARE(images.forgotten, QStringList{Consts::fullUrl("/cdn/avatar/7.jpg")});
    }

    // Whatever waits for the signed-in user to leave hears it once, after the session has
    // changed: at a log-out, at the service's refusal of the token, and when another user
    // signs in in their place; not when the same user's record is refreshed (it still
    // waits), and never once its context is gone.
    void leavingUserIsHeardOnce_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("heard");
        QTest::newRow("log-out") << "log-out" << true;
        QTest::newRow("token refused by the service") << "refused" << true;
        QTest::newRow("another user signs in") << "another" << true;
        QTest::newRow("the same user refreshed") << "refreshed" << false;
        QTest::newRow("context gone") << "gone" << false;
    }
    void leavingUserIsHeardOnce()
    {
        QFETCH(QString, change);
        QFETCH(bool, heard);
        signIn(userJson(7, "tok-abcdef"));
        auto page = std::make_unique<QObject>();
        QList<qint64> heardWith; // the user signed in when it was heard, 0 for none
        Application::whenUserLeaves(page.get(), [&heardWith] {
            heardWith.append(Consts::currentUser ? Consts::currentUser->id : 0);
        });
        if (change == "log-out") {
            Application app;
            app.accountLogout();
        } else if (change == "refused") {
            m_server->script(kRefresh, DevServer::Answer{200, m_server->envelope(401, QJsonObject{})});
            QVERIFY(refresh(page.get()));
        } else if (change == "another") {
            signIn(userJson(9, "tok-second"));
        } else if (change == "refreshed") {
            m_server->script(kRefresh, m_server->ok(userJson(7, "tok-renewed", true)));
            QVERIFY(refresh(page.get()));
            QCOMPARE(Consts::token, QStringLiteral("tok-renewed"));
        } else {
            page.reset();
            Application::signOut();
        }
        const QList<qint64> expected = heard ? QList<qint64>{change == "another" ? 9 : 0} : QList<qint64>{};
        QCOMPARE(heardWith, expected);
        // Once only: a later change is not heard again, unless nothing was heard yet.
        Application::signOut();
        signIn(userJson(11, "tok-third"));
        QCOMPARE(heardWith, change == "refreshed" ? QList<qint64>{0} : expected);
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

    // Signed in through the sign-in and refresh paths, with replies cached and a restart
    // in between, no file under the config, cache or data folders holds the token: it
    // lives in the token store only. Without a keyring that store is the settings file,
    // and then that file alone holds it, readable by its owner only.
    void noFileHoldsTheToken_data()
    {
        QTest::addColumn<bool>("keyring");
        QTest::newRow("in-memory token store") << false;
        QTest::newRow("keyring or its file fallback") << true;
    }
    void noFileHoldsTheToken()
    {
        QFETCH(bool, keyring);
        if (keyring)
            TokenStore::install(std::make_unique<KeychainTokenStore>(QStringLiteral("TovrinTest")));
        auto forget = qScopeGuard([] { TokenStore::instance().remove(); });
        const QString token = Catalogue::kGuestToken;
        signIn(Catalogue::guestUser()); // the sign-in page's reply data
        QObject page;
        QVERIFY(refresh(&page));
        QCOMPARE(Consts::token, token);
        StorageUtil::saveCatsData(QJsonArray{QJsonObject{{"id", 3}}});
        StorageUtil::saveTabData(3, QJsonArray{QJsonObject{{"ui_type", 1}}});

        restart();
        Application app;
        app.loadUser();
        QVERIFY(QTest::qWaitFor([] { return !Application::tokenPending(); }, 30000));
        QCOMPARE(Consts::token, token); // the keyring's writes ran before this read
        QCOMPARE(Consts::currentUser->token, token);
        QCOMPARE(Consts::currentUser->id, qint64(880347));

        const QStringList holders = filesHolding(token);
        if (keyring && SettingsStore::contains("user_token")) {
            QCOMPARE(holders, QStringList{SettingsStore::userFilePath()});
            QCOMPARE(TestSupport::fileMode(SettingsStore::userFilePath()), 0600);
            QFile file(SettingsStore::userFilePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll().count(token.toUtf8()), 1); // as "user_token", nowhere else
        } else {
            QVERIFY2(holders.isEmpty(), qPrintable(holders.join(", ")));
        }
    }

    // A record stored by an older version still carries the token: the restore keeps
    // the token from its own store and writes the record back without it.
    void restoreDropsTheTokenOfAnOldRecord()
    {
        SettingsStore::setText("user_info", dictToJsonText(userJson(7, "tok-in-the-record")));
        m_tokens->save("tok-stored");
        Application app;
        app.loadUser();
        QCOMPARE(Consts::token, QStringLiteral("tok-stored"));
        QCOMPARE(Consts::currentUser->token, QStringLiteral("tok-stored"));
        QVERIFY(!SettingsStore::text("user_info").isEmpty());
        QVERIFY(filesHolding("tok-in-the-record").isEmpty());

        restart();
        app.loadUser();
        QCOMPARE(Consts::currentUser->id, qint64(7));
        QCOMPARE(Consts::token, QStringLiteral("tok-stored"));
    }

    // Without a keyring the token goes to the settings file, which must already be
    // private when the token's bytes land: its permissions never change after a write,
    // and they end owner-only, whatever the umask and whatever an older run left.
    void fallbackFileIsPrivateBeforeTheTokenLands_data()
    {
        QTest::addColumn<bool>("olderFile");
        QTest::newRow("no settings file yet") << false;
        QTest::newRow("a world-readable file from an older run") << true;
    }
    void fallbackFileIsPrivateBeforeTheTokenLands()
    {
        QFETCH(bool, olderFile);
        TestSupport::UmaskCleared anyPermissions;
        TestSupport::freshSettingsFile(true, olderFile);
        const QString path = SettingsStore::userFilePath();
        const QString folder = QFileInfo(path).absolutePath();
        FolderEvents events(folder);
        KeychainTokenStore::saveFallback(QStringLiteral("tok-fallback-5e1d"));

        // Qt writes a new copy aside and then links or renames it into place, so the
        // file appears with its bytes (created, moved in or modified); from then on its
        // permissions must stay as they are.
        const QString name = QFileInfo(path).fileName();
        bool landed = false;
        for (const auto &[mask, eventName] : events.take()) {
            if (eventName != name)
                continue;
            QVERIFY2(!(landed && (mask & IN_ATTRIB)), "the permissions changed after the token was written");
            if (mask & (IN_CREATE | IN_MOVED_TO | IN_MODIFY))
                landed = true;
        }
        QVERIFY(landed);
        QCOMPARE(TestSupport::fileMode(path), 0600);
        SettingsStore::reset();
        QCOMPARE(KeychainTokenStore::fallbackToken(), QStringLiteral("tok-fallback-5e1d"));
        QCOMPARE(filesHolding("tok-fallback-5e1d"), QStringList{path});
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
        QTest::addColumn<bool>("post");
        const QByteArray code401 = R"({"code":401,"msg":"x","data":{},"isJiami":0})";
        QTest::newRow("HTTP 401, answered while restoring") << false << QByteArray("{}") << 401 << false;
        QTest::newRow("HTTP 401, token came first") << true << QByteArray("{}") << 401 << false;
        QTest::newRow("code 401, answered while restoring") << false << code401 << 200 << false;
        QTest::newRow("code 401, token came first") << true << code401 << 200 << false;
        QTest::newRow("POST, HTTP 401, answered while restoring") << false << QByteArray("{}") << 401 << true;
        QTest::newRow("POST, HTTP 401, token came first") << true << QByteArray("{}") << 401 << true;
    }
    void unauthorizedDuringTheRestoreKeepsTheSession()
    {
        QFETCH(bool, tokenFirst);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, post);
        SettingsStore::setText("user_info", dictToJsonText(userJson(7, "tok-old")));
        m_tokens->save("tok-old");
        m_tokens->holdAnswers(true);
        m_server->script(kConfig, DevServer::Answer{status, body, "application/json", 200});
        Application app;
        app.loadUser();
        QVERIFY(Application::tokenPending());

        bool done = false;
        QObject context;
        const auto answered = [&done](const Http::Reply &) { done = true; };
        if (post)
            Http::post(kConfig, {{"a", 1}}, &context, answered);
        else
            Http::get(kConfig, &context, answered);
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
