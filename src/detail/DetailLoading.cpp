// DetailView: loading a title or a collection, grouping a series' episodes, and
// switching the page to another title in place.
#include "detail/DetailView.h"

#include "app/Consts.h"
#include "app/Log.h"
#include "detail/KisimGroups.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "pages/TileTap.h"

void DetailView::startLoad()
{
    const quint64 generation = ++m_loadGeneration;
    m_loadFailed = false;
    if (m_is_toplam)
        getToplamInfo(generation);
    else
        getDetail(generation);
    updateDisplay();
}

void DetailView::getDetail(quint64 generation)
{
    const QString url = QStringLiteral("/tvapi/MovieController/getDetailV4?id=%1&set_index=%2")
                            .arg(m_movie_data.movie_id)
                            .arg(m_current_set_index);
    Http::get(url, this, [this, generation](const Http::Reply &reply) {
        if (generation != m_loadGeneration)
            return; // the page has switched titles since
        applyDetailReply(reply);
    });
}

void DetailView::getToplamInfo(quint64 generation)
{
    const QString url =
        QStringLiteral("/tvapi/MovieController/getCollection?id=%1").arg(m_movie_data.movie_id);
    Http::get(url, this, [this, generation](const Http::Reply &reply) {
        if (generation != m_loadGeneration)
            return;
        applyToplamReply(reply);
    });
}

void DetailView::failLoad()
{
    m_loadFailed = true;
    updateDisplay();
    emit loadFinished(false);
}

// The record a load's reply carries, or nothing: no reply writes failureLine, a reply
// that is not a success or whose "data" is not an object passes silently, and a record
// that does not decode is logged by the decoder.
template <typename T>
std::optional<T> DetailView::loadedRecord(const std::optional<QJsonObject> &reply, const QString &failureLine)
{
    if (!reply) {
        logLine(failureLine);
        return std::nullopt;
    }
    const auto data = Http::successData(reply);
    return data ? toModel<T>(dictToJsonText(*data)) : std::nullopt;
}

void DetailView::applyDetailReply(const std::optional<QJsonObject> &reply)
{
    const auto item = loadedRecord<DetailItem>(reply, QStringLiteral("Detail 请求失败!"));
    if (!item) {
        failLoad();
        return;
    }
    if (item->V)
        Consts::V = *item->V;
    m_detailItem = item;
    m_isCollect = item->isCollect;
    m_isSubscribe = item->isSubscribe;
    if (!item->urlInfo.isEmpty())
        m_duration = item->urlInfo.first().sourceDuration;
    if (item->type >= 2)
        afterDetailLoad();
    rebuildLoaded();
    emit loadFinished(true);
}

void DetailView::applyToplamReply(const std::optional<QJsonObject> &reply)
{
    const auto record = loadedRecord<ToplamDetail>(reply, QStringLiteral("getToplamInfo 请求失败!"));
    if (!record) {
        failLoad();
        return;
    }
    m_toplamInfo = record;
    m_isCollect = record->info.isCollect;
    m_isSubscribe = false;
    rebuildLoaded();
    emit loadFinished(true);
}

void DetailView::afterDetailLoad()
{
    if (!m_detailItem)
        return;
    if (m_detailItem->recentPlay)
        m_current_set_index = m_detailItem->recentPlay->setIndex;
    buildKisimGroups();
}

void DetailView::buildKisimGroups()
{
    if (!m_detailItem)
        return;
    m_kisim_group_list = KisimGroups::chunkSets(kGroupLength, m_detailItem->setList);
    m_kisim_groups.clear();
    qint64 end = 0;
    for (qsizetype i = 0; i < m_kisim_group_list->size(); ++i) {
        const qint64 start = end + 1;
        end += m_kisim_group_list->at(i).size();
        // Positions in the list, not the episodes' own numbers.
        if (start <= m_current_set_index && m_current_set_index <= end)
            m_kisim_group_selected_index = int(i);
        m_kisim_groups.append(KisimGroups::label(start, end));
    }
}

void DetailView::openMovie(const PlayerData &data)
{
    m_detailItem.reset();
    m_toplamInfo.reset();
    m_selectedTab = 0;
    m_is_toplam = data.is_toplam;
    m_current_set_index = 1;
    m_kisim_group_list.reset();
    m_kisim_groups.clear();
    m_kisim_group_selected_index = 0;
    m_duration = 0;
    // The comment state starts over for the new title; replies for the old one are dropped.
    commentsSetMovieId(data.movie_id);
    reloadMovie(data);
}

void DetailView::reloadMovie(const PlayerData &data)
{
    // A switch never changes whether the page offers search.
    const bool canSearch = m_movie_data.can_search;
    m_movie_data = data;
    m_movie_data.can_search = canSearch;
    startLoad();
}

void DetailView::openParentToplam()
{
    if (!m_detailItem || !m_detailItem->parentItem)
        return;
    openMovie(detailHandOff(m_detailItem->parentItem->id, true));
}
