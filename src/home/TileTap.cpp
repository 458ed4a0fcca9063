/*
 * Builds the player hand-off for a tapped tile: movie id from mid, else from the params' id,
 * set_index 1, cur_sec zero.
 */
#include "home/TileTap.h"

#include "app/StringExt.h"

PlayerData tilePlayerData(const ChildItem &tile)
{
    PlayerData data;
    if (tile.mid)
        data.movie_id = *tile.mid;
    else if (tile.params)
        data.movie_id = getIntParam(*tile.params, QStringLiteral("id"));
    data.set_index = 1;
    data.cur_sec = 0;
    data.type = 1;
    data.is_toplam = tile.isToplam && *tile.isToplam == 1;
    data.can_search = true;
    data.duration = 0;
    return data;
}
