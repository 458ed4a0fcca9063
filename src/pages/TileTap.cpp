/*
 * Builds the PlayerData handed to the detail page from a title id or a tapped tile. Everything
 * except the id and the collection flag is fixed: episode 1, position 0, type 1, search allowed.
 */
#include "pages/TileTap.h"

#include "app/StringExt.h"

PlayerData detailHandOff(qint64 movieId, bool isToplam)
{
    PlayerData data;
    data.movie_id = movieId;
    data.set_index = 1;
    data.cur_sec = 0;
    data.type = 1;
    data.is_toplam = isToplam;
    data.can_search = true;
    data.duration = 0;
    return data;
}

PlayerData tilePlayerData(const ChildItem &tile)
{
    qint64 movieId = 0;
    // A present mid wins even when it is 0. The params "id" is read only when mid is absent.
    if (tile.mid)
        movieId = *tile.mid;
    else if (tile.params)
        movieId = getIntParam(*tile.params, QStringLiteral("id"));
    // Only an isToplam present and equal to 1 counts as a collection. Absent or any other value
    // does not.
    return detailHandOff(movieId, tile.isToplam && *tile.isToplam == 1);
}
