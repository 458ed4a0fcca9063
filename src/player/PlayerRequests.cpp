// PlayerPage: the episode's play-address information and its play address.
#include "player/PlayerPage.h"

#include "app/Consts.h"
#include "app/DictExt.h"
#include "app/Log.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "player/PlayerRules.h"
#include "web/WebPlayerBridge.h"

namespace {
const QString kFailureLine = QStringLiteral("addList 请求失败!");

// The "data" object of a success reply, else nothing; no reply at all is logged.
std::optional<QJsonObject> addressData(const std::optional<QJsonObject> &reply)
{
    if (!reply) {
        logLine(kFailureLine);
        return std::nullopt;
    }
    if (!Http::isSuccess(*reply))
        return std::nullopt;
    const QJsonValue data = reply->value(QStringLiteral("data"));
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}
} // namespace

void PlayerPage::startAddressPair(bool fromLoad)
{
    // A second finished load while a pair is on its way asks for nothing more.
    if (fromLoad && m_pairsRunning > 0)
        return;
    ++m_pairsRunning;
    const Choice choice = m_choice;
    getUrlInfo([this, choice] {
        --m_pairsRunning;
        // A choice since has asked for an address of its own: this one's would play over it.
        if (choice.latest == m_choice.latest)
            getUrl();
    });
}

void PlayerPage::getUrlInfo(std::function<void()> then)
{
    m_playerLoading = true;
    applyState();
    const QString address = QStringLiteral("/tvapi/MovieController/getUrlInfoV2?id=%1&set_id=%2&quality=%3")
                                .arg(m_playerData.movie_id)
                                .arg(m_playerData.set_index)
                                .arg(Http::queryValue(m_currentQuality));
    const Choice choice = m_choice;
    Http::getEncoded(address, this, [this, then, choice](const std::optional<QJsonObject> &reply) {
        // The episode's qualities and its membership gate hold while it is the one chosen;
        // the quality it names, only until the viewer chooses one.
        if (choice.episode == m_choice.episode)
            applyUrlInfoReply(reply, choice.latest == m_choice.latest);
        if (then)
            then();
    });
}

void PlayerPage::applyUrlInfoReply(const std::optional<QJsonObject> &reply, bool takeQuality)
{
    if (m_closed)
        return;
    const auto data = addressData(reply);
    if (!data)
        return;
    auto model = toModel<UrlInfoModel>(dictToJsonText(*data));
    if (!model)
        return;
    if (model->V) {
        Consts::V = *model->V;
        if (!*model->V && !(Consts::currentUser && Consts::currentUser->isVip)) {
            closePlayer();
            return;
        }
    }
    m_urlInfoData = std::move(*model);
    if (takeQuality)
        m_currentQuality = m_urlInfoData->current.quality;
    applyState();
}

QString PlayerPage::makeUrlKey() const
{
    return urlKeyToken(Consts::currentUser ? Consts::currentUser->id : 0, m_playerData.movie_id);
}

void PlayerPage::getUrl()
{
    // The membership gate closed the page: the address still pending plays nothing.
    if (m_closed)
        return;
    const QString keyToken = makeUrlKey();
    // The quality is the service's text and goes as one value. The key token goes as it
    // is: the service reads its Base64 text ("+", "/" and "=") straight from the query,
    // and it holds nothing that needs an escape.
    const QString address =
        QStringLiteral("/api/MovieController/getUrlV2?movie_id=%1&set_index=%2&quality=%3&key=%4&http_method=https")
            .arg(m_playerData.movie_id)
            .arg(m_playerData.set_index)
            .arg(Http::queryValue(m_currentQuality), keyToken);
    const Choice choice = m_choice;
    // The quality this address plays; only the address of the viewer's last choice plays.
    const QString asked = m_currentQuality;
    Http::getEncoded(address, this,
                     [this, keyToken, asked, choice](const std::optional<QJsonObject> &reply) {
                         if (choice.latest == m_choice.latest)
                             applyUrlReply(reply, keyToken, asked);
                     });
}

void PlayerPage::applyUrlReply(const std::optional<QJsonObject> &reply, const QString &keyToken,
                               const QString &asked)
{
    if (m_closed)
        return;
    const auto data = addressData(reply);
    if (!data)
        return;
    // The detail page's resume position is used once, whatever the reply plays.
    if (m_playerData.cur_sec > 0) {
        m_currentTime = double(m_playerData.cur_sec);
        m_playerData.cur_sec = 0;
    }
    const auto type = Http::integerOf(data->value(QStringLiteral("type")));
    if (type == 1) {
        const QJsonValue url = data->value(QStringLiteral("url"));
        if (!url.isString())
            return;
        m_pageEpisode = m_choice.episode;
        m_choicesToReapply = true;
        m_web->playUrl(PlayerRules::withKeyParam(url.toString(), keyToken), m_currentTime);
        const QStringList canPlay = getStringArray(*data, QStringLiteral("can_play_quality"));
        if (!canPlay.isEmpty() && m_urlInfoData) {
            const auto narrowed = PlayerRules::narrowQualities(m_urlInfoData->urlInfo, canPlay, asked);
            m_urlInfoData->urlInfo = narrowed.qualities;
            m_currentQuality = narrowed.chosen;
            applyState();
        }
        // After the narrowing: the start report names the quality this address settled on.
        savePlayData(1);
    } else if (type == 2) {
        const QJsonValue playAuthToken = data->value(QStringLiteral("PlayAuthToken"));
        if (!playAuthToken.isString())
            return;
        const QJsonValue keyTokenValue = data->value(QStringLiteral("keyToken"));
        m_pageEpisode = m_choice.episode;
        m_choicesToReapply = true;
        m_web->play(playAuthToken.toString(), keyTokenValue.isString() ? keyTokenValue.toString() : QString(),
                    m_currentTime);
    }
}
