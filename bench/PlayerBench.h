#pragma once

#include "BenchSupport.h"
#include "DemoTitles.h"
#include "PlayService.h"
#include "app/Consts.h"
#include "app/ServiceSettings.h"
#include "models/HomeModels.h"
#include "models/UserModels.h"

#include <QSize>
#include <QString>
#include <memory>

// What the player benchmarks share: the fake service's play keys, the client signed in as
// a member against it, and the episode they open.
namespace PlayerBench {

// Test data shared with the fake service, not real keys.
inline const QString kProgressSecret = QStringLiteral("B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF");
inline const QString kKeyTokenKey = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
inline const QString kKeyTokenAlphabet =
    QStringLiteral("ZYXWVUTSRQPONMLKJIHGFEDCBAzyxwvutsrqponmlkjihgfedcba9876543210+/");

// The fake's side: its keys, and clips long enough to play throughout a measurement.
inline void setUpService(DevServer &fake)
{
    PlayService &play = PlayService::of(fake);
    play.setProgressSecret(kProgressSecret);
    play.setKeyTokenKey(kKeyTokenKey);
    play.setKeyTokenAlphabet(kKeyTokenAlphabet);
    play.setMediaSeconds(600);
}

// The client's side: pointed at the fake at base with the same keys, a member signed in.
inline void useService(const QString &base, QSize window)
{
    BenchSupport::useFakeService(base, window);
    ServiceSettings settings = ServiceSettings::current();
    settings.progressBase = base;
    settings.progressSecret = kProgressSecret;
    settings.keyTokenKey = kKeyTokenKey;
    settings.keyTokenAlphabet = kKeyTokenAlphabet;
    ServiceSettings::set(settings);
    auto user = std::make_shared<UserData>();
    user->id = 880012;
    user->isVip = true;
    Consts::currentUser = user;
}

// The first episode of a long series of the demo catalogue.
inline PlayerData episodeOne()
{
    PlayerData data;
    data.movie_id = DemoTitles::kSeries45;
    data.set_index = 1;
    data.title = QStringLiteral("بېنچمارك");
    data.type = 2;
    data.duration = 600;
    return data;
}

} // namespace PlayerBench
