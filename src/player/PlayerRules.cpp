/*
 * Holds the player's rules that need no page: time and speed texts, the speed list, the heartbeat
 * period and its timer value, narrowing qualities to those an address can play, the key parameter,
 * the next episode, and reading a page event's fields. Each function works only on its arguments.
 * speeds builds its list once, on first use, and returns that same list every time.
 */
#include "player/PlayerRules.h"

#include "net/JsonText.h"

#include <QLocale>
#include <climits>
#include <cmath>

namespace PlayerRules {

QString formatPlayTime(double seconds)
{
    // Beyond this many minutes the count no longer fits a 64-bit integer exactly.
    constexpr double kMaxMinutes = 9.0e15;
    // NaN, infinity and anything of 9e15 minutes or more give "00:00" before any integer
    // conversion.
    if (!std::isfinite(seconds) || std::fabs(seconds / 60) >= kMaxMinutes)
        return QStringLiteral("00:00");
    const qint64 m = qint64(std::trunc(seconds / 60));
    const qint64 s = qint64(std::trunc(std::fmod(seconds, 60)));
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // Under an hour the hours field is a fixed "00". For example, 75 s gives m 1 and s 15, so
    // "00:01:15"; 4000 s gives m 66, so "01:06:40".
    if (m < 60)
        return QStringLiteral("00:") + two(m) + QLatin1Char(':') + two(s);
    return two(m / 60) + QLatin1Char(':') + two(m % 60) + QLatin1Char(':') + two(s);
}

QString speedText(double rate)
{
    if (!std::isfinite(rate))
        return QStringLiteral("1");
    return QString::number(rate, 'g', QLocale::FloatingPointShortest);
}

const QStringList &speeds()
{
    static const QStringList list = {QStringLiteral("0.5"),  QStringLiteral("0.75"), QStringLiteral("1"),
                                     QStringLiteral("1.25"), QStringLiteral("1.5"),  QStringLiteral("1.75"),
                                     QStringLiteral("2")};
    return list;
}

double heartbeatPeriod(const QJsonObject &reply)
{
    const QJsonValue interval = reply.value(QStringLiteral("interval"));
    double period = interval.isDouble() ? interval.toDouble() : 10.0;
    // Positive infinity becomes the timer's ceiling. NaN and negative infinity pass through here
    // and become 1 at the next check.
    if (!std::isfinite(period) && period > 0)
        period = double(INT_MAX) / 1000;
    if (!(period >= 1)) // also NaN
        period = 1;
    return qMin(period, double(INT_MAX) / 1000);
}

int periodMs(double seconds)
{
    // Converts to milliseconds, rounded: 7.5 gives 7500. The bounds keep the result at least 1000
    // and within what an int holds.
    return int(qBound(1000.0, std::round(seconds * 1000), double(INT_MAX)));
}

QString periodText(double seconds)
{
    QString text = QString::number(seconds, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

NarrowedQualities narrowQualities(const QList<Current> &urlInfo, const QStringList &canPlay,
                                  const QString &asked)
{
    NarrowedQualities out;
    for (const Current &item : urlInfo) {
        const QString quality = item.quality.toLower();
        for (const QString &allowed : canPlay) {
            if (allowed.toLower() != quality)
                continue;
            out.qualities.append(item);
            // Only the first match sets chosen, upper-cased from canPlay's spelling. For example,
            // urlInfo [1080P, 720P] with canPlay ["720p"] gives qualities [720P] and chosen
            // "720P", unless asked is itself allowed.
            if (out.qualities.size() == 1)
                out.chosen = allowed.toUpper();
        }
    }
    if (canPlay.contains(asked, Qt::CaseInsensitive))
        out.chosen = asked;
    return out;
}

QString withKeyParam(const QString &url, const QString &keyToken)
{
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + QStringLiteral("key=") +
           keyToken;
}

std::optional<SetList> nextEpisode(const QList<SetList> &setList, qint64 current)
{
    for (const SetList &entry : setList) {
        // Returns the first entry in list order that is past current, not the smallest such index:
        // [1, 5, 3] after 2 gives 5.
        if (entry.index > current)
            return entry;
    }
    return std::nullopt;
}

std::optional<QJsonObject> eventFields(const QJsonObject &message)
{
    const QJsonValue event = message.value(QStringLiteral("event"));
    return stringToDict(event.isString() ? event.toString() : QString());
}

double numberField(const QJsonObject &fields, const QString &key, double fallback)
{
    const QJsonValue value = fields.value(key);
    return value.isDouble() ? value.toDouble() : fallback;
}

bool flagField(const QJsonObject &fields, const QString &key)
{
    const QJsonValue value = fields.value(key);
    if (value.isBool())
        return value.toBool();
    // Any number other than 1 reads as false, including 2.
    if (value.isDouble())
        return value.toDouble() == 1;
    return false;
}

} // namespace PlayerRules
