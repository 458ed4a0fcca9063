#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QObject;

// Where the sign-in token is kept between runs. The token is a secret, so it lives
// apart from the ordinary settings; the store is swappable so tests keep it in memory.
class TokenStore
{
public:
    virtual ~TokenStore();

    // Answers with the stored token (empty when none) on the GUI thread, possibly later:
    // a system keyring answers asynchronously. Never called once context is gone.
    virtual void load(QObject *context, std::function<void(const QString &)> done) = 0;
    virtual void save(const QString &token) = 0;
    virtual void remove() = 0;

    static TokenStore &instance();
    // Takes ownership; the previous store is dropped.
    static void install(std::unique_ptr<TokenStore> store);
    // Installs store unless one was installed already (a test's in-memory store).
    static void installIfNone(std::unique_ptr<TokenStore> store);
};

// Keeps the token for the life of the process only (tests). It answers load at once,
// or, once holdAnswers(true) is set, only when answerHeld() is called, as a keyring
// that takes its time would.
class MemoryTokenStore final : public TokenStore
{
public:
    void load(QObject *context, std::function<void(const QString &)> done) override;
    void save(const QString &token) override { m_token = token; }
    void remove() override { m_token.clear(); }
    const QString &token() const { return m_token; }

    void holdAnswers(bool hold) { m_hold = hold; }
    // Answers every held load with the token stored now; returns how many were held.
    int answerHeld();

private:
    struct Held;
    QString m_token;
    bool m_hold = false;
    QList<std::shared_ptr<Held>> m_held;
};
