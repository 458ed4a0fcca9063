#pragma once

#include "app/TokenStore.h"

#include <QString>
#include <memory>

// The sign-in token in the system keyring (Secret Service or KWallet through QtKeychain),
// under the entry "user_token". Where no keyring answers, the token goes to the settings
// file instead, with the file made readable by its owner only, and one log line says so.
// Every keyring call is asynchronous; QtKeychain runs them one after the other.
class KeychainTokenStore final : public TokenStore
{
public:
    explicit KeychainTokenStore(const QString &service = QStringLiteral("Tovrin"));
    ~KeychainTokenStore() override;

    void load(QObject *context, std::function<void(const QString &)> done) override;
    void save(const QString &token) override;
    void remove() override;

    // The settings-file copy used where no keyring answers.
    static QString fallbackToken();
    static void saveFallback(const QString &token);
    static void removeFallback();

    // Forgets that the fallback was announced, as in a fresh process (tests).
    static void reset();

private:
    struct State;
    QString m_service;
    std::shared_ptr<State> m_state;
};
