#pragma once

#include "models/HomeModels.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What a ranking list asks the service for: its tabs, the query of the chosen tabs and
// the request of a page.
namespace RankQuery {

// The seven day tabs of the daily list, newest first: today, then the six days before
// now (local time), each with its weekday name and its date as "MM-dd".
QList<TopTabItem> dayTabs(const QDateTime &now, const QString &lang);
// The weekday name of a date in the language's table (Uyghur for "ug", else Chinese).
QString weekdayName(const QDate &date, const QString &lang);

// The day or period tabs of a kind ("today", "rank"); nothing for any other kind.
std::optional<QList<TopTabItem>> extraTabsFor(const QString &kind, const QDateTime &now, const QString &lang);

// The request path of a kind; empty for a kind the service has no list of.
QString pathFor(const QString &kind);

// The query fragment of the chosen tabs: the extra tab's param, "&" once that is two
// characters or more, then the type tab's param. A missing list or a position outside
// its list adds nothing.
QString params(const std::optional<QList<TopTabItem>> &extraTabs, int extraTabIndex,
               const std::optional<QList<TopTabItem>> &typeTabs, int typeTabIndex);

// The address of one page: path?limit=L&page=P&params.
QString pageRequest(const QString &kind, int limit, qint64 page, const QString &params);

} // namespace RankQuery
