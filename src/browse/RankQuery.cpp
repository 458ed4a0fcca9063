/*
 * Builds the parts of a ranking list request: the day tabs for the daily list, the extra tabs
 * picked by kind, the service path of a kind, the query fragment of the chosen tabs, and the full
 * page address. extraTabsFor and pathFor both switch on the same kind strings. params joins the
 * param fields of the selected tabs, and pageRequest appends that fragment after limit and page.
 */
#include "browse/RankQuery.h"

namespace RankQuery {

QString weekdayName(const QDate &date, const QString &lang)
{
    // Indexed by the Gregorian weekday less one: Sunday first.
    static const char *const ug[] = {"يەكشەنبە", "دۈشەنبە", "سەيشەنبە", "چارشەنبە", "پەيشەنبە", "جۈمە", "شەنبە"};
    static const char *const zh[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    // Sunday's 7 becomes 0, and Monday to Saturday keep 1 to 6, which matches the Sunday-first
    // tables; a Wednesday (3) picks the fourth entry.
    const int index = date.dayOfWeek() % 7; // Qt counts Monday 1 .. Sunday 7
    return QString::fromUtf8(lang == QLatin1String("ug") ? ug[index] : zh[index]);
}

QList<TopTabItem> dayTabs(const QDateTime &now, const QString &lang)
{
    const QString format = QStringLiteral("MM-dd");
    QDate day = now.date();
    QList<TopTabItem> tabs;
    tabs.append(TopTabItem{lang == QLatin1String("ug") ? QStringLiteral("بۈگۈن") : QStringLiteral("今天"),
                           day.toString(format), -1, QStringLiteral("day=0")});
    // Each pass steps one day further back, so the n-th tab is n days before now and carries
    // "day=-n"; the last tab is six days back with "day=-6".
    for (int n = 1; n <= 6; ++n) {
        day = day.addDays(-1);
        tabs.append(TopTabItem{weekdayName(day, lang), day.toString(format), -1,
                               QStringLiteral("day=-") + QString::number(n)});
    }
    return tabs;
}

std::optional<QList<TopTabItem>> extraTabsFor(const QString &kind, const QDateTime &now, const QString &lang)
{
    if (kind == QLatin1String("today"))
        return dayTabs(now, lang);
    if (kind == QLatin1String("rank"))
        return MockData::rankPeriodTabs();
    return std::nullopt;
}

QString pathFor(const QString &kind)
{
    if (kind == QLatin1String("today"))
        return QStringLiteral("/tvapi/RankController/getMovieByDay");
    if (kind == QLatin1String("recommend"))
        return QStringLiteral("/tvapi/RankController/getRecommend");
    if (kind == QLatin1String("rank"))
        return QStringLiteral("/tvapi/RankController/getRanked");
    return {};
}

QString params(const std::optional<QList<TopTabItem>> &extraTabs, int extraTabIndex,
               const std::optional<QList<TopTabItem>> &typeTabs, int typeTabIndex)
{
    QString text;
    if (extraTabs && extraTabIndex >= 0 && extraTabIndex < extraTabs->size())
        text += extraTabs->at(extraTabIndex).param;
    // The "&" is added only when the extra param has at least two characters; an extra param of
    // "day=-1" with no valid type tab leaves the fragment ending in "&".
    if (text.size() >= 2)
        text += QLatin1Char('&');
    if (typeTabs && typeTabIndex >= 0 && typeTabIndex < typeTabs->size())
        text += typeTabs->at(typeTabIndex).param;
    return text;
}

QString pageRequest(const QString &kind, int limit, qint64 page, const QString &params)
{
    // A "&" always follows the page number. With kind "today", limit 20, page 2 and params
    // "day=0", this gives "/tvapi/RankController/getMovieByDay?limit=20&page=2&day=0". An unknown
    // kind has an empty path, so the address starts at "?limit=".
    return pathFor(kind) + QStringLiteral("?limit=") + QString::number(limit) + QStringLiteral("&page=") +
           QString::number(page) + QLatin1Char('&') + params;
}

} // namespace RankQuery
