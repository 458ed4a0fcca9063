#include "app/KeychainTokenStore.h"

#include "app/Log.h"
#include "app/SettingsStore.h"

#include <QObject>
#include <qt6keychain/keychain.h>

namespace {
const QString kKey = QStringLiteral("user_token");
bool g_fallbackAnnounced = false;

// Errors that mean there is no keyring to talk to, as opposed to one that said no.
bool noKeyring(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError;
}

void announceFallback(const QString &why)
{
    if (g_fallbackAnnounced)
        return;
    g_fallbackAnnounced = true;
    logLine(QStringLiteral("No system keyring answered (") + why +
            QStringLiteral("): the sign-in token is kept in ") + SettingsStore::userFilePath() +
            QStringLiteral(", readable by this user only"));
}
} // namespace

// Which write is the latest: a keyring answer for an older save or remove must not
// undo a newer one (a failed save falling back to the file after a sign-out).
struct KeychainTokenStore::State
{
    quint64 latestChange = 0;
};

KeychainTokenStore::KeychainTokenStore(const QString &service)
    : m_service(service), m_state(std::make_shared<State>())
{
}

KeychainTokenStore::~KeychainTokenStore() = default;

QString KeychainTokenStore::fallbackToken()
{
    return SettingsStore::text(kKey);
}

void KeychainTokenStore::saveFallback(const QString &token)
{
    // The settings store keeps its file owner-only from the moment it is created, so the
    // token never sits in a file others can read, not even for an instant.
    SettingsStore::setText(kKey, token);
}

void KeychainTokenStore::removeFallback()
{
    if (SettingsStore::contains(kKey))
        SettingsStore::remove(kKey);
}

void KeychainTokenStore::reset()
{
    g_fallbackAnnounced = false;
}

void KeychainTokenStore::load(QObject *context, std::function<void(const QString &)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(kKey);
    QObject::connect(job, &QKeychain::Job::finished, context, [job, done = std::move(done)] {
        const QKeychain::Error error = job->error();
        if (error == QKeychain::NoError) {
            done(job->textData());
            return;
        }
        if (noKeyring(error))
            announceFallback(job->errorString());
        // Not in the keyring: a run without one may have left it in the file.
        done(fallbackToken());
    });
    job->start();
}

void KeychainTokenStore::save(const QString &token)
{
    const quint64 change = ++m_state->latestChange;
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(kKey);
    job->setTextData(token);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, token, change, state = m_state] {
        if (change != state->latestChange)
            return;
        const QKeychain::Error error = job->error();
        if (error == QKeychain::NoError) {
            removeFallback(); // no copy in the clear once the keyring holds it
        } else if (noKeyring(error)) {
            announceFallback(job->errorString());
            saveFallback(token);
        } else {
            logLine(QStringLiteral("The keyring refused the sign-in token (") + job->errorString() +
                    QStringLiteral("): it is kept for this run only"));
        }
    });
    job->start();
}

void KeychainTokenStore::remove()
{
    ++m_state->latestChange;
    removeFallback();
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(kKey);
    job->start(); // a missing entry is fine; nothing to report
}
