/*
 * Sets up each test's app state and the fake service around a shared set of keys. resetAppState
 * comes first: it switches the standard paths to test mode, clears stored state, installs an
 * in-memory token store and points every base address at a port where nothing answers.
 * startFakeService then starts the server with the same reply key and signing secrets and changes
 * only the base addresses in the settings it reads back, so the keys from resetAppState stay in
 * place. The rest are file helpers for permission tests and screenshots.
 */
#include "support/TestSupport.h"

#include "app/Consts.h"
#include "app/KeychainTokenStore.h"
#include "app/ReplyCache.h"
#include "app/ServiceSettings.h"
#include "app/SettingsStore.h"
#include "app/TokenStore.h"
#include "PlayService.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <sys/stat.h>

namespace TestSupport {

MemoryTokenStore &resetAppState()
{
    // Test mode has to be on before the cache location is read below, or the wipe would look at
    // the real cache.
    QStandardPaths::setTestModeEnabled(true);
    // The image disk cache of an earlier run stays under the test folders, keyed by address;
    // a fake service that happens to get the same port again would be answered from it.
    static const bool cacheWiped = [] {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // Wiped only when the path lies under the test-mode ".qttest" folder. The static makes
        // this run once per process, not once per test.
        return cache.contains(QLatin1String("/.qttest/")) && QDir(cache).removeRecursively();
    }();
    Q_UNUSED(cacheWiped);
    SettingsStore::reset();
    SettingsStore::clearAll();
    ReplyCache::clearAll();
    KeychainTokenStore::reset();
    Consts::reset();
    // The reference is taken before the move, because the unique_ptr is empty once it has been
    // handed to TokenStore::install.
    auto store = std::make_unique<MemoryTokenStore>();
    MemoryTokenStore &ref = *store;
    TokenStore::install(std::move(store));
    ServiceSettings settings;
    settings.apiBase = QStringLiteral("http://127.0.0.1:9"); // discard port: nothing answers
    // Static requests go to the same unanswered address until startFakeService replaces it.
    settings.staticBase = settings.apiBase;
    settings.replyKey = kReplyKey;
    settings.progressSecret = kProgressSecret;
    settings.keyTokenKey = kKeyTokenKey;
    settings.keyTokenAlphabet = kKeyTokenAlphabet;
    ServiceSettings::set(settings);
    return ref;
}

std::unique_ptr<DevServer> startFakeService()
{
    auto server = std::make_unique<DevServer>();
    server->setReplyKey(kReplyKey);
    PlayService &play = PlayService::of(*server);
    play.setProgressSecret(kProgressSecret);
    play.setKeyTokenKey(kKeyTokenKey);
    play.setKeyTokenAlphabet(kKeyTokenAlphabet);
    // A port of 0 means listen failed. Without the service no test can run, so this stops the
    // process.
    if (server->listen() == 0)
        qFatal("the fake service could not listen on loopback");
    // Starts from the current settings, so the keys set by resetAppState are kept and only the
    // addresses change.
    ServiceSettings settings = ServiceSettings::current();
    settings.apiBase = server->baseUrl();
    settings.staticBase = server->baseUrl();
    settings.agreementsBase = server->baseUrl();
    settings.progressBase = server->baseUrl();
    ServiceSettings::set(settings);
    return server;
}

QString outputDir()
{
    QString dir = qEnvironmentVariable("TOVRIN_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/tovrin-test-output");
    // Created on every call; when it already exists, this does nothing.
    QDir().mkpath(dir);
    return dir;
}

int fileMode(const QString &path)
{
    struct stat st
    {
    };
    // The mask keeps the permission bits and the setuid, setgid and sticky bits and drops the file
    // type; for example, st_mode 0100600 gives 0600.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void freshSettingsFile(bool folderExists, bool olderFile)
{
    const QString path = SettingsStore::userFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    SettingsStore::reset();
    QDir(folder).removeRecursively();
    if (!folderExists)
        return;
    QDir().mkpath(folder);
    // Qt's flags use one hex digit per class (owner, user, group, other), so 0x7755 gives owner
    // and user rwx and group and other r-x.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)); // rwxr-xr-x
    if (!olderFile)
        return;
    QFile old(path);
    if (old.open(QIODevice::WriteOnly))
        old.write("[General]\nconfig_data={}\n");
    old.close();
    QFile::setPermissions(path, QFileDevice::Permissions(0x6644)); // rw-r--r--
}

// umask returns the previous mask while it sets the new one; the destructor puts that value back.
UmaskCleared::UmaskCleared() : m_previous(::umask(0)) {}

UmaskCleared::~UmaskCleared()
{
    ::umask(mode_t(m_previous));
}

} // namespace TestSupport
