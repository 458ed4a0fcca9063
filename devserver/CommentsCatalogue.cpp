/*
 * Builds demo comment and bullet-comment pages from a title's position in DemoTitles' list and
 * each item's index. The same request therefore yields the same items, apart from timestamps,
 * which count back from the moment passed in. commentCount and danmuCount fix how many items a
 * title has. commentsData checks the query, slices one page out of that count and calls item for
 * each index, which also builds a comment's replies. install serves the result on the comments
 * path.
 */
#include "CommentsCatalogue.h"

#include "DemoTitles.h"
#include "DevServer.h"

#include <QDateTime>
#include <QJsonArray>
#include <algorithm>
#include <iterator>

namespace {

const char *const kNames[] = {
    "ئابدۇۋەلى", "گۈلنار",    "مۇھەممەت ئېلى", "زۆھرە",  "نۇرمۇھەممەت",
    "ئايگۈل",    "تۇرسۇنجان", "مەدىنە",        "ئەركىن", "پاتىگۈل",
};

const char *const kComments[] = {
    "بەك ياخشى ئىشلەنگەن، ئارتىسلارنىڭ ئويۇنى ناھايىتى تەبىئىي.",
    "كېيىنكى قىسىمىنى تاقەتسىزلىك بىلەن كۈتۈۋاتىمەن!",
    ("مۇزىكىسى كىشىنىڭ قەلبىگە يېتىدۇ. رېژىسسورغا رەھمەت، بۇنداق ئەسەرلەر تېخىمۇ كۆپ بولسا "
     "ئىدى. ھەر بىر كۆرۈنۈشى ئويلىنىپ ئىشلەنگەن، ئائىلىمىز بىلەن بىللە كۆردۇق."),
    "ھېكايىسى سەل ئاستا، لېكىن ئاخىرى ياخشى.",
    "تەرجىمىسى ئېنىق، ئاۋازى ياخشى.",
    "ئىككىنچى قېتىم كۆرۈۋاتىمەن.",
    "بۇ فىلىمنى ھەممەيلەنگە تەۋسىيە قىلىمەن.",
};

const char *const kReplies[] = {
    "مەنمۇ شۇنداق ئويلايمەن.",
    "توغرا ئېيتتىڭىز!",
    "رەھمەت، مەنمۇ كۆرۈپ باقاي.",
};

const char *const kDanmu[] = {
    "ۋاي، بۇ يەر ئاجايىپ!", "ھاھاھا", "كېلىڭلار، بىللە كۆرەيلى", "ئەڭ ياخشى كۆرۈنۈش", "666",
};

// How long ago each comment was written, in turn: a minute, hours, days, months, years.
const qint64 kAges[] = {30, 5 * 60, 3 * 3600, 2 * 86400, 40 * 86400, 400 * 86400, 20 * 3600};

// Wraps any index onto the table, so callers can pass ids and counters far larger than the table:
// uid 880127 picks entry 7 of the ten names.
template <typename T, size_t N> QString pick(T (&table)[N], int n)
{
    return QString::fromUtf8(table[size_t(n) % N]);
}

// Position of the title counted from the first title's id, which assumes ids run on without gaps
// from there. Returns -1 for an id DemoTitles does not know.
int indexOf(int titleId)
{
    return DemoTitles::byId(titleId) ? titleId - DemoTitles::all().constFirst().id : -1;
}

QJsonObject item(int titleId, int n, bool danmu, bool reply, qint64 now)
{
    // uid falls in 880100..880196. Title 2, n 1 gives (14 + 13) % 97 = 27, so uid 880127.
    const int uid = 880100 + (titleId * 7 + n * 13) % 97;
    // n 8 takes the second age, 300 s, plus 8 × 61 = 488 s, so it reads as 788 s old.
    const qint64 age = kAges[size_t(n) % std::size(kAges)] + n * 61;
    // Offsets 5000 for bullet comments and 2000 for replies keep the kinds apart while n stays
    // below 2000. Reply r of comment 4 on title 3 is item n 12 + r, with id 32012 + r.
    QJsonObject out{
        {QStringLiteral("id"), qint64(titleId) * 10000 + (danmu ? 5000 : 0) + (reply ? 2000 : 0) + n},
        {QStringLiteral("mid"), titleId},
        {QStringLiteral("uid"), uid},
        {QStringLiteral("name"), pick(kNames, uid)},
        {QStringLiteral("time"), QString::number(now - age)},
        {QStringLiteral("is_like"), n % 5 == 1},
        {QStringLiteral("type"), danmu ? QStringLiteral("danmu") : QStringLiteral("comment")},
        {QStringLiteral("is_vip"), n % 4 == 0 ? 1 : 0},
        {QStringLiteral("avatar"), QStringLiteral("/cdn/avatar/%1.png").arg(uid)},
        {QStringLiteral("zan"), (n * 17) % 230},
        {QStringLiteral("status"), 1},
        {QStringLiteral("content"),
         danmu ? pick(kDanmu, n) : (reply ? pick(kReplies, n) : pick(kComments, n))},
    };
    if (danmu) {
        // Bullet comments carry a play position in seconds, 30 + 45 × n, and a value cycling 1 to
        // 3. They never get replies.
        out.insert(QStringLiteral("cur_time"), 30 + n * 45);
        out.insert(QStringLiteral("si"), 1 + n % 3);
        return out;
    }
    if (reply)
        return out;
    // Replies: two under every third comment, one under some others; the key is left
    // out or empty elsewhere, as the service does either.
    QJsonArray childs;
    // n 1 gets two replies, n 2 and n 9 get one each (n % 7 == 2), and n 0 gets none.
    const int replies = n % 3 == 1 ? 2 : (n % 7 == 2 ? 1 : 0);
    for (int r = 0; r < replies; ++r)
        childs.append(item(titleId, n * 3 + r, false, true, now));
    // Odd-indexed comments without replies leave out childs; even ones send an empty array.
    if (replies > 0 || n % 2 == 0)
        out.insert(QStringLiteral("childs"), childs);
    out.insert(QStringLiteral("replay_count"), replies);
    return out;
}

} // namespace

namespace CommentsCatalogue {

int commentCount(int titleId)
{
    const int i = indexOf(titleId);
    // Order matters: the zero cases are tested first, so i 21 (21 % 6 == 3) has no comments even
    // though 21 % 10 == 1.
    if (i < 0 || i % 6 == 0 || i % 6 == 3)
        return 0;
    if (i % 10 == 1)
        return 60; // three full pages
    // Otherwise the count is 1 to 45: i 2 gives 26 + 1 = 27.
    return (i * 13) % 45 + 1;
}

int danmuCount(int titleId)
{
    const int i = indexOf(titleId);
    // i 3 has no comments (3 % 6 == 3) but 21 % 25 + 1 = 22 bullet comments: the "only bullet
    // comments" case.
    if (i < 0 || i % 6 == 0 || i % 4 == 2)
        return 0;
    return (i * 7) % 25 + 1;
}

int listedCount(int titleId)
{
    return commentCount(titleId) + danmuCount(titleId);
}

std::optional<QJsonObject> commentsData(const QUrlQuery &query, qint64 now)
{
    bool idOk = false;
    bool pageOk = false;
    bool limitOk = false;
    const int titleId = query.queryItemValue(QStringLiteral("movie_id")).toInt(&idOk);
    const int page = query.queryItemValue(QStringLiteral("page")).toInt(&pageOk);
    const int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&limitOk);
    const QString type = query.queryItemValue(QStringLiteral("type"));
    const bool danmu = type == QLatin1String("danmu");
    if (!idOk || !pageOk || !limitOk || page < 1 || limit < 1 || limit > 100 ||
        (!danmu && type != QLatin1String("comment")))
        return std::nullopt;

    const int total = danmu ? danmuCount(titleId) : commentCount(titleId);
    QJsonArray items;
    // qint64 keeps (page - 1) × limit from overflowing int on large page numbers. A page past the
    // end yields an empty data array, not an error.
    const qint64 first = qint64(page - 1) * limit;
    for (qint64 n = first; n < total && n < first + limit; ++n)
        items.append(item(titleId, int(n), danmu, false, now));
    return QJsonObject{
        {QStringLiteral("total"), total},
        {QStringLiteral("last_page"), qMax(1, (total + limit - 1) / limit)},
        {QStringLiteral("current_page"), page},
        {QStringLiteral("per_page"), limit},
        {QStringLiteral("data"), items},
    };
}

void install(DevServer &server)
{
    server.handle(QStringLiteral("/tvapi/MovieController/getCommentsV2"),
                  [&server](const DevServer::Request &request) {
                      const auto data = commentsData(request.query, QDateTime::currentSecsSinceEpoch());
                      if (!data)
                          return server.reply(QJsonValue(), false, 0, QStringLiteral("پارامېتىر خاتا"));
                      // page is parsed a second time here; commentsData has already rejected the
                      // request if it does not parse.
                      const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
                      return server.reply(*data, page % 2 == 0);
                  });
}

} // namespace CommentsCatalogue
