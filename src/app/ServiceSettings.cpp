/*
 * Keeps one process-wide ServiceSettings, built lazily on the first current() from the settings
 * group "service": the user's file first, then the system folders. reload() and set() assign into
 * the same optional, so references already taken from current() see the new values.
 */
#include "app/ServiceSettings.h"

#include "app/SettingsStore.h"

#include <optional>

namespace {
std::optional<ServiceSettings> g_current;

QString read(const char *key, const char *fallback = "")
{
    const QString value =
        SettingsStore::valueWithFallback(QStringLiteral("service/") + QLatin1String(key)).toString();
    // An empty stored value counts as unset and takes the build-time default.
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

QString withoutTrailingSlash(QString base)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}
} // namespace

const ServiceSettings &ServiceSettings::current()
{
    if (!g_current)
        reload();
    return *g_current;
}

void ServiceSettings::reload()
{
    ServiceSettings s;
    s.apiBase = withoutTrailingSlash(read("api_base", TOVRIN_DEFAULT_API_BASE));
    s.staticBase = withoutTrailingSlash(read("static_base", TOVRIN_DEFAULT_STATIC_BASE));
    s.agreementsBase = withoutTrailingSlash(read("agreements_base", TOVRIN_DEFAULT_AGREEMENTS_BASE));
    s.progressBase = withoutTrailingSlash(read("progress_base", TOVRIN_DEFAULT_PROGRESS_BASE));
    s.replyKey = read("reply_key");
    s.progressSecret = read("progress_secret");
    s.keyTokenKey = read("key_token_key");
    s.keyTokenAlphabet = read("key_token_alphabet");
    g_current = s;
}

void ServiceSettings::set(const ServiceSettings &settings)
{
    g_current = settings;
}
