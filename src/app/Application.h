#pragma once

#include <QJsonObject>
#include <QObject>
#include <functional>

struct UserData;

// The one app-wide object; its operations act on the Consts statics and the settings store.
class Application : public QObject
{
    Q_OBJECT
public:
    explicit Application(QObject *parent = nullptr);

    // Takes the configuration stored by an earlier run. Consts::V is left as it is.
    void loadConfig();
    // Takes and stores a fresh configuration (the "data" of a configuration reply).
    void saveConfig(const QJsonObject &data);

    // Restores the signed-in user stored by an earlier run: the record ("user_info") at
    // once, the token (also into the record) when the token store answers (a keyring
    // answers later). Requests
    // sent in between carry an empty token, as a signed-out client's do; whatever needs
    // the token waits with whenTokenKnown. A sign-in or sign-out before the answer wins
    // over it.
    void loadUser();
    // Keeps a newly signed-in user: json is the reply's "data", user decoded from it
    // (refused, as by keepUser, without a token).
    void saveLogin(const QString &json, const UserData &user);
    // The account page's log-out (and after the account was deleted).
    void accountLogout();

    // Forgets the signed-in user: token and record, in memory and in the stores. Also the
    // HTTP client's sign-out on a 401.
    static void signOut();
    // Makes user the signed-in user, with its token, and stores both: the token in the
    // token store only, json without its "token" as the record. A user without a token
    // is refused (false) and nothing changes.
    static bool keepUser(const UserData &user, const QString &json);

    // True from loadUser until the stored token is in Consts::token (or a sign-in or
    // sign-out made it moot).
    static bool tokenPending();
    // Runs fn once the token is known: at once when it is. Never after context is gone.
    static void whenTokenKnown(QObject *context, std::function<void()> fn);
    // Runs fn once the user signed in now leaves: at a sign-out (a 401 included), or when
    // another user signs in in their place. Never after context is gone.
    static void whenUserLeaves(QObject *context, std::function<void()> fn);
    // Drops a pending token answer and its waiters (a fresh process, in tests).
    static void resetUserState();
};
