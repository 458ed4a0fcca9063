#pragma once

#include "models/HomeModels.h"

#include <functional>

using OpenDetail = std::function<void(const PlayerData &)>;
using OpenStudioDetail = std::function<void(const ChildItem &)>;

// What a tapped title hands to the detail page: the title (or collection) and fixed
// values for the rest.
PlayerData detailHandOff(qint64 movieId, bool isToplam);

// What a tapped poster tile hands to the detail page: the tile's mid when present (0
// included), else the "id" of its params, else 0; the rest fixed.
PlayerData tilePlayerData(const ChildItem &tile);
