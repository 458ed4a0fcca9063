// DetailView: the play gate, the favourite and subscribe toggles, and episode taps.
#include "detail/DetailView.h"

#include "app/Consts.h"
#include "app/EventBus.h"
#include "app/Log.h"
#include "detail/DetailActionRow.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "pages/MarkActions.h"

namespace {
// The EventBus topic under which playSet asks for the login page or the VIP page instead of
// opening the player.
const QString kShowPage = QStringLiteral("show_page");
} // namespace

void DetailView::playSet(qint64 index)
{
    // Nothing happens until a title record has loaded; after the two gates below, the player opens
    // on episode index of that title.
    if (!m_detailItem)
        return;
    const DetailItem &item = *m_detailItem;
    logLine(QStringLiteral("mid : %1  index : %2").arg(item.id).arg(index));
    // No signed-in user: the login page is requested and nothing plays.
    if (!Consts::currentUser) {
        EventBus::post(kShowPage, QStringLiteral("login"));
        return;
    }
    // A user without VIP is sent to the VIP page, unless Consts::V is set (a loaded record can set
    // it in applyDetailReply).
    if (!Consts::V && !Consts::currentUser->isVip) {
        EventBus::post(kShowPage, QStringLiteral("vip"));
        return;
    }
    PlayerData data;
    data.movie_id = item.id;
    data.set_index = index;
    // The saved position is used only for the same episode: with recentPlay at set 3 and curSEC
    // 120, tapping episode 3 starts at 120 and tapping episode 4 starts at 0.
    data.cur_sec = item.recentPlay && item.recentPlay->setIndex == index ? item.recentPlay->curSEC : 0;
    data.title = item.name;
    data.type = item.type;
    data.is_toplam = false;
    data.can_search = true;
    data.set_list = item.setList;
    data.duration = 0;
    m_playerData = data;
    // The duration taken from the record's first URL source replaces the 0 set above.
    m_playerData->duration = m_duration;
    setShowPlayerPage(true);
}

void DetailView::tapEpisode(const SetList &episode)
{
    // The selection moves and is redrawn before playSet, so the list shows the tapped episode even
    // when a gate stops the play.
    m_current_set_index = episode.index;
    updateCurrentEpisode();
    playSet(episode.index);
}

void DetailView::addList()
{
    if (!MarkActions::requireUser([this] { close(); }))
        return;
    if (m_action_loading)
        return;
    qint64 id = 0;
    qint64 type = 0;
    // A collection page names the collection record's id and type, any other page the title's;
    // with neither loaded nothing is sent.
    if (m_is_toplam) {
        if (!m_toplamInfo)
            return;
        id = m_toplamInfo->info.id;
        type = m_toplamInfo->info.type;
    } else {
        if (!m_detailItem)
            return;
        id = m_detailItem->id;
        type = m_detailItem->type;
    }
    // Set before the request leaves, so a second tap finds it and is ignored.
    m_action_loading = true;
    // startLoad increments m_loadGeneration on every load or switch, so this copy lets
    // handleActionReply recognise a reply for an earlier title.
    const quint64 generation = m_loadGeneration;
    Http::get(
        QStringLiteral("/tvapi/UserMovieControl/addFavoriteList?content_id=%1&type=%2").arg(id).arg(type),
        this, [this, generation](const Http::Reply &reply) { handleActionReply(true, generation, reply); });
}

void DetailView::toggleSubscribe()
{
    if (!MarkActions::requireUser([this] { close(); }))
        return;
    if (m_action_loading || !m_detailItem)
        return;
    m_action_loading = true;
    const quint64 generation = m_loadGeneration;
    // The request asks for the opposite of the current state: subscribed sends remove, otherwise
    // add.
    const QString kind = m_isSubscribe ? QStringLiteral("remove") : QStringLiteral("add");
    Http::get(QStringLiteral("/tvapi/UserMovieControl/subscribe?movie_id=%1&type=%2")
                  .arg(m_detailItem->id)
                  .arg(kind),
              this,
              [this, generation](const Http::Reply &reply) { handleActionReply(false, generation, reply); });
}

void DetailView::handleActionReply(bool favourite, quint64 generation,
                                   const std::optional<QJsonObject> &reply)
{
    // Cleared on every reply, failed or stale ones included, so the tiles accept taps again.
    m_action_loading = false;
    const auto on = favourite ? MarkActions::markOf(reply, QStringLiteral("is_collect"),
                                                    QStringLiteral("addList 请求失败!"))
                              : MarkActions::markOf(reply, QStringLiteral("is_subscribe"),
                                                    QStringLiteral("subscribe 请求失败!"));
    // The answer is about the title the request named: after a switch it is not this one's.
    if (!on || generation != m_loadGeneration)
        return;
    // The mark the server returned is stored, not a locally flipped value.
    if (favourite)
        m_isCollect = *on;
    else
        m_isSubscribe = *on;
    // Both tiles are set from the stored flags, whichever request answered.
    if (m_actionRow) {
        m_actionRow->setCollected(m_isCollect);
        m_actionRow->setSubscribed(m_isSubscribe);
    }
}
