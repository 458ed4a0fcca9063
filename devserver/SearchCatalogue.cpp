/*
 * Serves the search page. searchInfo returns three suggestion sections of at most six tiles each.
 * searchV2 matches the trimmed "text" query against each demo title's name, case-insensitively, or
 * against the Latin initials of its words, then pages the matches. The initials come from a table
 * built once from two strings paired by position.
 */
#include "SearchCatalogue.h"

#include "DemoTitles.h"
#include "DevServer.h"
#include "ListPages.h"

#include <QHash>
#include <QJsonArray>


namespace {

constexpr int kTilesPerSection = 6;

// The Latin letter each Uyghur letter begins with.
const QHash<QChar, QChar> &latinOf()
{
    // Built on first call and reused; characters pair by position and the loop stops at the
    // shorter string, so any extra character in either is ignored.
    static const QHash<QChar, QChar> table = [] {
        const QString arabic = QStringLiteral("اەبپتجچخدرزژسشغفقكگڭلمنھوۇۆۈۋېىي");
        const QString latin = QStringLiteral("aebptjcxdrzjssgfqkgnlmnhououweiy");
        QHash<QChar, QChar> out;
        for (qsizetype i = 0; i < arabic.size() && i < latin.size(); ++i)
            out.insert(arabic.at(i), latin.at(i));
        return out;
    }();
    return table;
}

QJsonObject datum(const DemoTitle &t)
{
    return QJsonObject{
        {QStringLiteral("max_set"), t.maxSet},
        {QStringLiteral("id"), t.id},
        {QStringLiteral("is_toplam"), t.toplam ? 1 : 0},
        {QStringLiteral("type"), t.kind},
        {QStringLiteral("cur_set"), t.curSet},
        {QStringLiteral("labels"), t.label},
        {QStringLiteral("label_img"), t.label.isEmpty() ? QString() : DemoTitles::labelBadge(t.label, false)},
        {QStringLiteral("h_pos"), DemoTitles::landscapePoster(t.id)},
        {QStringLiteral("name"), t.name},
    };
}

QJsonObject section(const QString &title, const QList<DemoTitle> &titles)
{
    QJsonArray data;
    for (qsizetype i = 0; i < titles.size() && i < kTilesPerSection; ++i)
        data.append(datum(titles.at(i)));
    return QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("data"), data}};
}

bool matches(const DemoTitle &t, const QString &text)
{
    if (t.name.contains(text, Qt::CaseInsensitive))
        return true;
    // The initials are already lower case, so the text is lowered to compare: "QK" and "qk" both
    // match initials "qk", and so does "k".
    return SearchCatalogue::initials(t.name).contains(text.toLower());
}

} // namespace

namespace SearchCatalogue {

QString initials(const QString &name)
{
    QString out;
    for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Per word, the first character that is a digit, a table letter or an ASCII letter is
        // taken and the rest of the word skipped; a word with none of these adds nothing.
        for (const QChar c : word) {
            if (c == QChar(0x0626)) // the hamza carrier opens a vowel: read the vowel
                continue;
            if (c.isDigit()) {
                out.append(c);
                break;
            }
            const auto found = latinOf().constFind(c);
            if (found != latinOf().cend()) {
                out.append(*found);
                break;
            }
            if (c.isLetter() && c.unicode() < 0x80) {
                out.append(c.toLower());
                break;
            }
        }
    }
    return out;
}

QJsonObject searchInfoData()
{
    QList<DemoTitle> hot;
    QList<DemoTitle> fresh;
    QList<DemoTitle> series;
    for (const DemoTitle &t : DemoTitles::all()) {
        // A title can appear in several sections; the films section falls back to all films when
        // no film of 2024 exists.
        if (t.label == QLatin1String("hot") || t.label == QLatin1String("vip"))
            hot.append(t);
        if (t.year == 2024 && t.kind == DemoTitles::Film)
            fresh.append(t);
        if (t.kind == DemoTitles::Series)
            series.append(t);
    }
    const QJsonArray sections{
        section(QStringLiteral("كۆپ ئىزدەلگەنلەر"), hot),
        section(QStringLiteral("يېڭى كىنولار"), fresh.isEmpty() ? DemoTitles::ofKind(DemoTitles::Film) : fresh),
        section(QStringLiteral("تىياتىرلار"), series),
    };
    return QJsonObject{{QStringLiteral("data"), sections}};
}

std::optional<QJsonObject> searchData(const QUrlQuery &query)
{
    const auto asked = ListPages::requested(query);
    if (!asked)
        return std::nullopt;
    // FullyDecoded turns percent-encoded Uyghur back into characters; empty or all-space text
    // matches nothing but still returns a page.
    const QString text = query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded).trimmed();

    QList<DemoTitle> found;
    if (!text.isEmpty()) {
        for (const DemoTitle &t : DemoTitles::all()) {
            if (matches(t, text))
                found.append(t);
        }
    }
    const QJsonArray items = ListPages::slice(*asked, found.size(), [&found](qsizetype i) {
        const DemoTitle &t = found.at(i);
        return QJsonObject{
            {QStringLiteral("id"), t.id},
            {QStringLiteral("type"), t.kind},
            {QStringLiteral("cur_set"), t.curSet},
            {QStringLiteral("max_set"), t.maxSet},
            {QStringLiteral("h_pos"), DemoTitles::landscapePoster(t.id)},
            {QStringLiteral("labels"), t.label},
            {QStringLiteral("label_img"), t.label.isEmpty() ? QString() : DemoTitles::labelBadge(t.label, false)},
            {QStringLiteral("name"), t.name},
        };
    });
    return ListPages::page(items, found.size(), *asked);
}

void install(DevServer &server)
{
    // searchInfo ignores the request, so it takes no paging or query values.
    server.handle(QStringLiteral("/tvapi/Index/searchInfo"),
                  [&server](const DevServer::Request &) { return server.reply(searchInfoData(), false); });
    ListPages::handle(server, QStringLiteral("/tvapi/Index/searchV2"), searchData);
}

} // namespace SearchCatalogue
