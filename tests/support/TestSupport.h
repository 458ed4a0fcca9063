#pragma once

#include "DevServer.h"

#include <QString>
#include <memory>

class MemoryTokenStore;

namespace TestSupport {

// The reply key tests share with the fake service (test data, not a real key).
inline const QString kReplyKey = QStringLiteral("0123456789abcdef0123456789abcdef");
// The signing secrets and the key token's Base64 alphabet tests share with the fake
// service (test data; tests/fixtures/signing_vectors.py works its vectors out from them).
inline const QString kProgressSecret = QStringLiteral("A1B2C3D4E5F60718293A4B5C6D7E8F90");
inline const QString kKeyTokenKey = QStringLiteral("f0e1d2c3b4a5968778695a4b3c2d1e0f");
inline const QString kKeyTokenAlphabet =
    QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm/+0987654321");

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Sanitizer builds run code several times slower. A bound that tells an event loop that
// keeps turning from one that stood still for good is multiplied by this; nothing else is.
inline constexpr int kSlowdown = kAddressSanitizer ? 3 : 1;

// AddressSanitizer keeps what was freed resident in its quarantine (256 MB by default): a
// bound on resident memory growth adds this.
inline constexpr double kQuarantineMB = kAddressSanitizer ? 256 : 0;

// A clean slate for one test: test-mode standard paths, an empty settings store and reply
// cache, fresh statics and an in-memory token store. Call from initTestCase() and init().
MemoryTokenStore &resetAppState();

// Starts the fake service on a free loopback port and points the client at it.
std::unique_ptr<DevServer> startFakeService();

// Where a test may write files for a person to look at (screenshots).
QString outputDir();

// The permission bits of a file as the system gives them (e.g. 0600), -1 when missing.
int fileMode(const QString &path);

// Starts the settings file over: no file and no folder, or the folder (rwxr-xr-x) and,
// when olderFile, a world-readable settings file such as an older run left.
void freshSettingsFile(bool folderExists, bool olderFile);

// Clears the umask for its lifetime, so that only the code under test decides what
// permissions a new file or folder gets.
class UmaskCleared
{
public:
    UmaskCleared();
    ~UmaskCleared();
    UmaskCleared(const UmaskCleared &) = delete;
    UmaskCleared &operator=(const UmaskCleared &) = delete;

private:
    unsigned m_previous;
};

} // namespace TestSupport
