#pragma once

#include <QString>

// Where the service lives and the keys it shares with this client. Read once from the
// settings group "service"; hosts fall back to build-time defaults, keys to nothing.
struct ServiceSettings
{
    QString apiBase;        // e.g. "https://api.example" (no trailing slash)
    QString staticBase;     // media host
    QString agreementsBase; // agreement pages
    QString progressBase;   // play-progress host
    QString replyKey;       // 32 hex digits shared with the service to encipher replies
    QString progressSecret;
    QString keyTokenKey;
    QString keyTokenAlphabet;

    static const ServiceSettings &current();
    // Reads the settings store again (after a test or the demo wrote new values).
    static void reload();
    // Replaces the values outright, for tests that do not go through the store.
    static void set(const ServiceSettings &settings);
};
