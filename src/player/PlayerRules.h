#pragma once

#include "models/DetailModels.h"
#include "models/PlayModels.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The player's rules that need no page: texts, the quality narrowing, the next episode,
// the heartbeat period, the fields of a page event.
namespace PlayerRules {

// "00:01:15", "01:06:40", "100:00:00"; "00:00" for NaN, and for a time too large or not
// finite to count in minutes.
QString formatPlayTime(double seconds);

// A rate as the speed panel writes it: "1", "2", "1.5", "0.75".
QString speedText(double rate);

// The speeds the panel offers, in order.
const QStringList &speeds();

// The heartbeat period a progress reply asks for, in seconds: its top-level numeric
// "interval", else 10. Never below 1 s (0 or less cannot make it fire without pause) and
// never beyond what a timer can hold.
double heartbeatPeriod(const QJsonObject &reply);
int periodMs(double seconds);
// "10.0", "7.5": the period as it is logged.
QString periodText(double seconds);

// The qualities of urlInfo that canPlay allows (case ignored), in urlInfo's order, and
// the quality chosen: asked, as it stands, while canPlay allows it, else the first
// allowed entry upper-cased (empty when none matched).
struct NarrowedQualities
{
    QList<Current> qualities;
    QString chosen;
};
// asked is the quality the address was asked for: an allowed one is what plays, so it
// stays current, however good the others are.
NarrowedQualities narrowQualities(const QList<Current> &urlInfo, const QStringList &canPlay,
                                  const QString &asked);

// url with "key=<token>" appended after "?" or, when it already has a query, "&".
QString withKeyParam(const QString &url, const QString &keyToken);

// The first episode after current in list order whose number is greater.
std::optional<SetList> nextEpisode(const QList<SetList> &setList, qint64 current);

// A page event's fields: the "event" text parsed as an object, else none.
std::optional<QJsonObject> eventFields(const QJsonObject &message);
// A numeric field, or fallback for a missing one or one of another type.
double numberField(const QJsonObject &fields, const QString &key, double fallback);
// A boolean field; the numbers 1 and 0 count as true and false; anything else is false.
bool flagField(const QJsonObject &fields, const QString &key);

} // namespace PlayerRules
