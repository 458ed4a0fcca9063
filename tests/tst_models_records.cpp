// The records of the detail page, collections and comments, play addresses, paged lists,
// rankings and search, filter and studio pages: one realistic reply each, checked field by
// field, and the changes to it that must fail the whole decode.
#include "app/Log.h"
#include "fixtures/ModelFixtures.h"
#include "models/CollectionModels.h"
#include "models/DetailModels.h"
#include "models/FilterStudioModels.h"
#include "models/PageModels.h"
#include "models/PlayModels.h"
#include "models/RankSearchModels.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace {

// Checks that each reply decodes into its model, field by field, and which single-member edits
// make the decode fail. A reply can be edited before decoding: withMember parses it, stepsOf
// splits a member path into steps, edited rebuilds the JSON with that one member replaced or
// removed, and toJsonText turns it back into text. The text then goes to the family's decoder
// lambda, which wraps toModel or toModelList. LogCapture gathers the log lines written during the
// decode, and each failing case must leave exactly one line naming the error and the path.
// families() is a static table shared by every test, and init resets application state before each
// one.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// One step of a member path: a member name, or a list position when `index` >= 0.
struct Step
{
    // Member name to follow; used only when index is negative.
    QString name;
    // -1 marks a member-name step; any value of 0 or more is a position in a list.
    int index = -1;
};

// The regex matches either a run of characters that are not dots or brackets (capture 1) or a
// bracketed run of digits (capture 2), and skips the dots between them. For example,
// "set_list[1].index" becomes {set_list,-1}, {"",1}, {index,-1}, and "[1].title" becomes {"",1},
// {title,-1}. An empty path gives no steps, so edits only calls withMember when the path is not
// empty.
QList<Step> stepsOf(const QString &path)
{
    QList<Step> steps;
    // Static, so the pattern is compiled once and reused for every row.
    static const QRegularExpression token(QStringLiteral("([^.\\[\\]]+)|\\[(\\d+)\\]"));
    for (auto it = token.globalMatch(path); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // An empty second capture means the name alternative matched rather than a bracketed
        // position.
        if (m.captured(2).isEmpty())
            steps.append({m.captured(1), -1});
        else
            steps.append({QString(), m.captured(2).toInt()});
    }
    return steps;
}

// Wraps the text in a list before parsing, because a QJsonDocument holds only an object or an
// array at its top level. This lets scalar replacements such as null, 8.5 or "\"2\"" parse, and
// the first element is then taken back out.
QJsonValue parsed(const QString &json)
{
    return QJsonDocument::fromJson("[" + json.toUtf8() + "]").array().at(0);
}

// Sets (or, for a null `replacement`, removes) the member that `steps` lead to.
QJsonValue edited(const QJsonValue &value, QList<Step> steps, const QString &replacement)
{
    // Precondition: steps is not empty; each call uses up one step of its own copy of the list.
    const Step step = steps.takeFirst();
    if (step.index >= 0) {
        QJsonArray array = value.toArray();
        // A position past the end of the list trips this assertion in debug builds.
        Q_ASSERT(step.index < array.size());
        // Removing an element shifts the later ones down. For example, removing "[1]" from the two
        // search sections leaves only the first.
        if (!steps.isEmpty())
            array[step.index] = edited(array.at(step.index), steps, replacement);
        else if (replacement.isNull())
            array.removeAt(step.index);
        else
            array[step.index] = parsed(replacement);
        return array;
    }
    // A name step on a missing member sees an empty object, and the assignment below inserts it.
    // This is how "set_list[0].extra_key" adds a key the reply never had.
    QJsonObject object = value.toObject();
    if (!steps.isEmpty())
        object[step.name] = edited(object.value(step.name), steps, replacement);
    else if (replacement.isNull())
        object.remove(step.name);
    else
        object[step.name] = parsed(replacement);
    return object;
}

// The top level is kept as whichever of array or object the reply holds, since the search-info
// reply is a list. For example, withMember(kDetail, "V", kRemove) gives the detail reply without
// its V member, as text.
QString withMember(const char *fixture, const QString &path, const QString &replacement)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(fixture));
    const QJsonValue top = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    return toJsonText(edited(top, stepsOf(path), replacement));
}

// Pairs a reply with a decoder that reports only whether decoding succeeded.
struct Family
{
    const char *fixture;
    // Reduces each toModel call to a bool, so that decoders for unrelated model types fit in one
    // table.
    std::function<bool(const QString &)> decodes;
};

// Built once, on first use, and keyed by the family names used in the data rows. searchinfo uses
// toModelList because its reply is a list at the top level, which is why its paths begin with
// "[n]".
const QHash<QString, Family> &families()
{
    static const QHash<QString, Family> all = {
        {"detail", {kDetail, [](const QString &t) { return toModel<DetailItem>(t).has_value(); }}},
        {"collection", {kCollection, [](const QString &t) { return toModel<ToplamDetail>(t).has_value(); }}},
        {"comments",
         {kComments, [](const QString &t) { return toModel<Paginate<CommentItem>>(t).has_value(); }}},
        {"urlinfo", {kUrlInfo, [](const QString &t) { return toModel<UrlInfoModel>(t).has_value(); }}},
        {"history", {kHistory, [](const QString &t) { return toModel<CommonList>(t).has_value(); }}},
        {"rank",
         {kRankPage, [](const QString &t) { return toModel<Paginate<RankListItem>>(t).has_value(); }}},
        {"searchinfo",
         {kSearchInfo, [](const QString &t) { return toModelList<SearchInfo>(t).has_value(); }}},
        {"search",
         {kSearchResults,
          [](const QString &t) { return toModel<Paginate<SearchResultItem>>(t).has_value(); }}},
        {"filter", {kFilterData, [](const QString &t) { return toModel<FilterData>(t).has_value(); }}},
        {"filtermovies",
         {kFilterMovies, [](const QString &t) { return toModel<Paginate<FilterMovieList>>(t).has_value(); }}},
        {"studio", {kStudio, [](const QString &t) { return toModel<StudioDetailModel>(t).has_value(); }}},
    };
    return all;
}

// Default construction gives a null QString, which edited tests with isNull to mean removal. The
// text "\"\"" is a JSON empty string instead.
const QString kRemove; // a null text: take the member out

} // namespace

class TestModelRecords : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and every data row, so no row sees state left
    // over by another.
    void init() { TestSupport::resetAppState(); }

    // Each family's reply decodes untouched, and then with one member changed.
    void edits_data()
    {
        // The family name selects the reply and the decoder from families().
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("replacement"); // JSON text; null removes the member
        QTest::addColumn<QString>("error");       // expected after "to model err : "; empty: decodes
        // The empty error text; a row carrying it expects the decode to succeed with no log lines.
        const QString ok;
        // Shorthand for rows whose path and family are fixed text.
        auto row = [](const char *name, const char *family, const char *path, const QString &replacement,
                      const QString &error) {
            QTest::newRow(name) << QString(family) << QString(path) << replacement << error;
        };

        // One row per family with an empty path, so edits decodes the reply text unchanged. QHash
        // key order is unspecified, so the order of these rows may vary, but their names are
        // unique.
        for (const QString &family : families().keys())
            QTest::newRow(qPrintable(family + " as sent")) << family << QString() << QString() << ok;

        // V decodes when it is null and when it is absent.
        row("detail: V null", "detail", "V", "null", ok);
        row("detail: V missing", "detail", "V", kRemove, ok);
        // These detail members are optional: both null and absence decode.
        for (const char *key :
             {"labels", "commit", "recent_play", "parent_item", "movie_rating", "music_list"}) {
            QTest::newRow(qPrintable(QStringLiteral("detail: %1 null").arg(key)))
                << "detail" << QString(key) << "null" << ok;
            QTest::newRow(qPrintable(QStringLiteral("detail: %1 missing").arg(key)))
                << "detail" << QString(key) << kRemove << ok;
        }
        // These lists are required. An empty list decodes, but null is reported as valueNotFound
        // and absence as keyNotFound, each naming the member.
        for (const char *key : {"set_list", "related", "url_info"}) {
            QTest::newRow(qPrintable(QStringLiteral("detail: %1 empty").arg(key)))
                << "detail" << QString(key) << "[]" << ok;
            QTest::newRow(qPrintable(QStringLiteral("detail: %1 null").arg(key)))
                << "detail" << QString(key) << "null" << QStringLiteral("valueNotFound at \"%1\"").arg(key);
            QTest::newRow(qPrintable(QStringLiteral("detail: %1 missing").arg(key)))
                << "detail" << QString(key) << kRemove << QStringLiteral("keyNotFound at \"%1\"").arg(key);
        }
        // Members inside nested records are reported with their full dotted path, including list
        // positions such as set_list[1].
        row("detail: commit without enabled", "detail", "commit.enabled", kRemove,
            R"(keyNotFound at "commit.enabled")");
        row("detail: recent_play without cur_sec", "detail", "recent_play.cur_sec", kRemove,
            R"(keyNotFound at "recent_play.cur_sec")");
        row("detail: episode without index", "detail", "set_list[1].index", kRemove,
            R"(keyNotFound at "set_list[1].index")");
        // No coercion between JSON types: a number for a text field, 1 for a boolean, and text or
        // a fraction such as 1.5 for an integer each fail as typeMismatch.
        row("detail: related score as number", "detail", "related[0].score", "8.5",
            R"(typeMismatch at "related[0].score")");
        row("detail: is_collect as 1", "detail", "is_collect", "1", R"(typeMismatch at "is_collect")");
        row("detail: type as text", "detail", "type", "\"2\"", R"(typeMismatch at "type")");
        row("detail: type as 1.5", "detail", "type", "1.5", R"(typeMismatch at "type")");
        // music_list accepts values of any kind and any nesting, but the member itself must be a
        // list.
        row("detail: music_list any values", "detail", "music_list",
            R"([[1, [2]], {"a": {"b": null}}, -1e3])", ok);
        row("detail: music_list not a list", "detail", "music_list", "{}", R"(typeMismatch at "music_list")");
        // Keys the model does not know are ignored, even inside list elements.
        row("detail: unknown key inside", "detail", "set_list[0].extra_key", "\"x\"", ok);
        // The error names the member that failed, and edits requires exactly one log line.
        row("detail: first failing key named", "detail", "share_img", "1", R"(typeMismatch at "share_img")");

        // share_img in the collection info decodes only when absent or null. Any text, even empty,
        // fails, and the message carries the detail after the colon.
        row("collection: share_img missing", "collection", "info.share_img", kRemove, ok);
        row("collection: share_img empty text", "collection", "info.share_img", "\"\"",
            R"(typeMismatch at "info.share_img": Wrong type for JSONNull)");
        row("collection: share_img text", "collection", "info.share_img", "\"/a.png\"",
            R"(typeMismatch at "info.share_img": Wrong type for JSONNull)");
        // Member labels in the collection are required and must not be null.
        row("collection: member labels null", "collection", "child[0].labels", "null",
            R"(valueNotFound at "child[0].labels")");
        row("collection: member labels missing", "collection", "child[1].labels", kRemove,
            R"(keyNotFound at "child[1].labels")");
        row("collection: no members", "collection", "child", "[]", ok);
        row("collection: info missing", "collection", "info", kRemove, R"(keyNotFound at "info")");

        // Comments nest through childs. An error three answers deep is reported with the whole
        // path down to it.
        row("comments: is_like as 1", "comments", "data[0].is_like", "1",
            R"(typeMismatch at "data[0].is_like")");
        row("comments: deep answer bad", "comments", "data[0].childs[0].childs[0].zan", "\"0\"",
            R"(typeMismatch at "data[0].childs[0].childs[0].zan")");
        row("comments: childs not a list", "comments", "data[1].childs", "{}",
            R"(typeMismatch at "data[1].childs")");
        // Unlike its counters, the data list of a Paginate page may be absent or null. It still
        // fails when it holds an object.
        row("comments: no list", "comments", "data", kRemove, ok);
        row("comments: null list", "comments", "data", "null", ok);
        row("comments: list as object", "comments", "data", "{}", R"(typeMismatch at "data")");
        row("comments: counter as text", "comments", "current_page", "\"2\"",
            R"(typeMismatch at "current_page")");
        row("comments: counter null", "comments", "per_page", "null", R"(valueNotFound at "per_page")");

        // V is optional here too, and an empty url_info list decodes. current is a required
        // record, and so are the members inside it.
        row("urlinfo: no V", "urlinfo", "V", kRemove, ok);
        row("urlinfo: no qualities", "urlinfo", "url_info", "[]", ok);
        row("urlinfo: current missing", "urlinfo", "current", kRemove, R"(keyNotFound at "current")");
        row("urlinfo: current null", "urlinfo", "current", "null", R"(valueNotFound at "current")");
        row("urlinfo: bad current", "urlinfo", "current.codec", kRemove, R"(keyNotFound at "current.codec")");
        row("urlinfo: is_buy as 0", "urlinfo", "url_info[0].is_buy", "0",
            R"(typeMismatch at "url_info[0].is_buy")");
        row("urlinfo: require_vip as text", "urlinfo", "url_info[1].require_vip", "\"1\"",
            R"(typeMismatch at "url_info[1].require_vip")");
        row("urlinfo: quality as number", "urlinfo", "url_info[0].quality", "480",
            R"(typeMismatch at "url_info[0].quality")");
        row("urlinfo: V as 1", "urlinfo", "V", "1", R"(typeMismatch at "V")");

        // CommonList, unlike Paginate, requires its data list and rejects null. is_toplam in an
        // item is optional.
        row("history: no list", "history", "data", kRemove, R"(keyNotFound at "data")");
        row("history: null list", "history", "data", "null", R"(valueNotFound at "data")");
        row("history: empty list", "history", "data", "[]", ok);
        row("history: movie_id as text", "history", "data[0].movie_id", "\"3301\"",
            R"(typeMismatch at "data[0].movie_id")");
        row("history: is_toplam missing", "history", "data[0].is_toplam", kRemove, ok);
        row("history: counter missing", "history", "total", kRemove, R"(keyNotFound at "total")");

        // In rank rows p_color and label_img are required, and sliders may be null but not an
        // object.
        row("rank: p_color missing", "rank", "data[1].p_color", kRemove,
            R"(keyNotFound at "data[1].p_color")");
        row("rank: label_img missing", "rank", "data[1].label_img", kRemove,
            R"(keyNotFound at "data[1].label_img")");
        row("rank: sliders not a list", "rank", "data[0].sliders", "{}",
            R"(typeMismatch at "data[0].sliders")");
        row("rank: sliders null", "rank", "data[0].sliders", "null", ok);
        row("rank: views as text", "rank", "data[0].views", "\"9\"", R"(typeMismatch at "data[0].views")");

        // Paths into a top-level list start with a bracket, and removing the second section still
        // decodes.
        row("searchinfo: no sections", "searchinfo", "[1]", kRemove, ok);
        row("searchinfo: second without title", "searchinfo", "[1].title", kRemove,
            R"(keyNotFound at "[1].title")");
        row("searchinfo: tile without is_toplam", "searchinfo", "[0].data[0].is_toplam", kRemove,
            R"(keyNotFound at "[0].data[0].is_toplam")");
        row("search: hit without label_img", "search", "data[0].label_img", kRemove,
            R"(keyNotFound at "data[0].label_img")");

        // filter_data is a list of lists, so an object where a row is expected fails at
        // filter_data[0]. is_all is an integer and rejects true.
        row("filter: empty lists", "filter", "filter_data", "[]", ok);
        row("filter: row not a list", "filter", "filter_data", "[{}]", R"(typeMismatch at "filter_data[0]")");
        row("filter: tag is_all as boolean", "filter", "filter_data[1][0].is_all", "true",
            R"(typeMismatch at "filter_data[1][0].is_all")");
        row("filter: category without params", "filter", "left_cats[1].params", kRemove,
            R"(keyNotFound at "left_cats[1].params")");
        // label_img in a filter title may be null, but a number fails.
        row("filtermovies: label_img null", "filtermovies", "data[0].label_img", "null", ok);
        row("filtermovies: label_img as number", "filtermovies", "data[0].label_img", "0",
            R"(typeMismatch at "data[0].label_img")");
        row("filtermovies: is_toplam missing", "filtermovies", "data[1].is_toplam", kRemove,
            R"(keyNotFound at "data[1].is_toplam")");

        // colors may be an empty string and list may be empty. icon is required, and the two flags
        // are booleans that reject 0 and 1.
        row("studio: colors empty", "studio", "colors", "\"\"", ok);
        row("studio: no tabs", "studio", "list", "[]", ok);
        row("studio: icon missing", "studio", "icon", kRemove, R"(keyNotFound at "icon")");
        row("studio: is_collect as 0", "studio", "is_collect", "0", R"(typeMismatch at "is_collect")");
        row("studio: is_subscribe as 1", "studio", "is_subscribe", "1", R"(typeMismatch at "is_subscribe")");
        row("studio: movie labels null", "studio", "list[0].movies[0].labels", "null",
            R"(valueNotFound at "list[0].movies[0].labels")");
    }
    // On success the decode must leave no log lines. On failure it must leave exactly one line
    // that begins with the prefix and the expected error; startsWith lets further detail follow.
    void edits()
    {
        QFETCH(QString, family);
        QFETCH(QString, path);
        QFETCH(QString, replacement);
        QFETCH(QString, error);
        const Family &f = families()[family];
        const QString json = path.isEmpty() ? utf8(f.fixture) : withMember(f.fixture, path, replacement);
        // The capture starts after the text is built, so the lines checked come from the decode
        // alone.
        LogCapture log;
        const bool decoded = f.decodes(json);
        if (error.isEmpty()) {
            // If a decode fails unexpectedly, the captured lines become the failure message.
            QVERIFY2(decoded, qPrintable(log.lines().join('\n')));
            QVERIFY(log.lines().isEmpty());
            return;
        }
        QVERIFY(!decoded);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().startsWith("to model err : " + error), qPrintable(log.lines().first()));
    }

    void detail()
    {
        // Decodes the untouched detail reply and checks every field against its known values.
        const auto d = toModel<DetailItem>(utf8(kDetail));
        QVERIFY(d.has_value());
        QCOMPARE(d->type, 2);
        QCOMPARE(d->id, 3301);
        QCOMPARE(d->curSet, 8);
        QVERIFY(d->musicList.has_value());
        // musicList keeps six values of mixed kinds: integer, text, boolean, null, fraction, and a
        // map holding a list.
        QCOMPARE(d->musicList->size(), 6);
        QVERIFY(d->musicList->at(0).isInteger());
        QCOMPARE(d->musicList->at(1).toString(), QStringLiteral("ناخشا"));
        QVERIFY(d->musicList->at(2).isBool());
        QVERIFY(d->musicList->at(3).isNull());
        QCOMPARE(d->musicList->at(4).toDouble(), 2.5);
        QVERIFY(d->musicList->at(5).toMap().value("k").isList());
        QVERIFY(d->commit && d->commit->enabled);
        QCOMPARE(d->commit->count, 42);
        QCOMPARE(d->shareURL, QStringLiteral("https://share.example/3301"));
        QVERIFY(d->recentPlay.has_value());
        QCOMPARE(d->recentPlay->curSEC, 615);
        QCOMPARE(d->recentPlay->setIndex, 3);
        QCOMPARE(d->serverTime, 1714000000);
        QCOMPARE(d->catInfos, QStringLiteral("تىياتىر / ھەرىكەت / 2024"));
        QCOMPARE(d->playTime, 2700);
        QCOMPARE(d->setList.size(), 2);
        const SetList &e = d->setList[1];
        QCOMPARE(e.et, 12);
        QCOMPARE(e.yugao, 0);
        QCOMPARE(e.requireVip, 1);
        QCOMPARE(e.price, QStringLiteral("3"));
        QCOMPARE(e.wantSeeCount, 7);
        QCOMPARE(e.vipPrice, QStringLiteral("1"));
        QCOMPARE(e.st, 5);
        QCOMPARE(e.index, 2);
        QCOMPARE(d->vPos, QStringLiteral("/tv/3301v.jpg"));
        // A reply value that maps to an empty buyURL still decodes.
        QCOMPARE(d->buyURL, QString());
        QCOMPARE(d->maxSet, 24);
        QCOMPARE(d->related.size(), 2);
        const Related &rel = d->related[0];
        QCOMPARE(rel.curSet, 1);
        QCOMPARE(rel.score, QStringLiteral("8.1"));
        QVERIFY(!rel.labels.has_value());
        QCOMPARE(rel.id, 3302);
        QCOMPARE(rel.vPos, QStringLiteral("/movie/3302v.jpg"));
        QCOMPARE(rel.isToplam, 0);
        QCOMPARE(rel.type, 1);
        QCOMPARE(rel.name, QStringLiteral("تارىم دەرياسى"));
        QCOMPARE(rel.maxSet, 1);
        // related labels are optional: the first related title has none and the second has "new".
        QCOMPARE(d->related[1].labels, std::optional<QString>("new"));
        QCOMPARE(d->detail, QStringLiteral("بىر ئائىلىنىڭ ھېكايىسى."));
        QCOMPARE(d->wantSeeCount, 120);
        QVERIFY(d->parentItem.has_value());
        QCOMPARE(d->parentItem->id, 90);
        QCOMPARE(d->parentItem->banner, QStringLiteral("/cdn/banner90.jpg"));
        QCOMPARE(d->score, QStringLiteral("8.6"));
        QCOMPARE(d->isSubscribe, false);
        QCOMPARE(d->isCollect, true);
        QCOMPARE(d->isYugao, 0);
        QCOMPARE(d->labels, std::optional<QString>("vip"));
        QCOMPARE(d->collectionSort, 2);
        QVERIFY(d->movieRating.has_value());
        QCOMPARE(d->movieRating->linkURL, QStringLiteral("https://rating.example/3301"));
        QCOMPARE(d->movieRating->icon, QStringLiteral("/cdn/r.png"));
        QCOMPARE(d->name, QStringLiteral("قەشقەر ھېكايىسى"));
        QCOMPARE(d->hPos, QStringLiteral("/tv/3301h.jpg"));
        QCOMPARE(d->urlInfo.size(), 1);
        const URLInfo &u = d->urlInfo[0];
        QCOMPARE(u.isBuy, false);
        QCOMPARE(u.isDefault, 1);
        QCOMPARE(u.requireVip, 0);
        QCOMPARE(u.price, QStringLiteral("0"));
        QCOMPARE(u.sourceDuration, 2710);
        QCOMPARE(u.vipPrice, QStringLiteral("0"));
        QCOMPARE(u.quality, QStringLiteral("720P"));
        QCOMPARE(u.name, QStringLiteral("يۇقىرى"));
        QCOMPARE(d->shareImg, QStringLiteral("/cdn/share3301.jpg"));
        QCOMPARE(d->V, std::optional<bool>(false)); // present false clears the flag

        // An absent V gives an empty optional, which differs from the present false checked above.
        const auto noV = toModel<DetailItem>(withMember(kDetail, "V", kRemove));
        QVERIFY(noV && !noV->V.has_value());
        // A null recent_play gives an empty optional, the same as absence.
        const auto noRecent = toModel<DetailItem>(withMember(kDetail, "recent_play", "null"));
        QVERIFY(noRecent && !noRecent->recentPlay);

        // Episodes equal in every field are equal and hash alike; related titles likewise.
        const QString twins =
            withMember(kDetail, "set_list[1]",
                       toJsonText(jsonTextToDict(toJsonText(
                           QJsonDocument::fromJson(kDetail).object().value("set_list").toArray().at(0)))));
        // Here set_list[1] is replaced by a copy of set_list[0], taken through toJsonText,
        // jsonTextToDict and back to text, so both episodes carry the same fields.
        const auto t = toModel<DetailItem>(twins);
        QVERIFY(t.has_value());
        QCOMPARE(t->setList[0], t->setList[1]);
        QCOMPARE(qHash(t->setList[0]), qHash(t->setList[1]));
        // The untouched reply's two episodes differ, so the equality above comes from the copied
        // fields.
        QVERIFY(d->setList[0] != d->setList[1]);
        QCOMPARE(d->related[0], d->related[0]);
        QVERIFY(d->related[0] != d->related[1]);
    }

    void collection()
    {
        // Decodes the untouched collection reply and checks the info record and each member.
        const auto c = toModel<ToplamDetail>(utf8(kCollection));
        QVERIFY(c.has_value());
        const Info &i = c->info;
        QCOMPARE(i.detail, QStringLiteral("ئۈچ قىسىملىق توپلام"));
        QCOMPARE(i.hPos, QStringLiteral("/tv/90h.jpg"));
        QCOMPARE(i.id, 90);
        QCOMPARE(i.isCollect, false);
        QCOMPARE(i.textPNG, QStringLiteral("/cdn/t90.png"));
        QCOMPARE(i.parent, 0);
        QCOMPARE(i.vPos, QStringLiteral("/tv/90v.jpg"));
        QCOMPARE(i.type, 2);
        QCOMPARE(i.maxSet, 3);
        QCOMPARE(i.curSet, 3);
        // The reply has no share_img value, so the optional is empty.
        QVERIFY(!i.shareImg.has_value());
        QCOMPARE(i.isToplam, 1);
        QCOMPARE(i.score, QStringLiteral("9.0"));
        QCOMPARE(i.name, QStringLiteral("يىپەك يولى"));
        QCOMPARE(c->child.size(), 2);
        const Child &m = c->child[1];
        QCOMPARE(m.curSet, 1);
        QCOMPARE(m.score, QStringLiteral("8.9"));
        QCOMPARE(m.labels, QStringLiteral("vip"));
        QCOMPARE(m.id, 92);
        QCOMPARE(m.vPos, QStringLiteral("/movie/92v.jpg"));
        QCOMPARE(m.isToplam, 0);
        QCOMPARE(m.labelImg, QStringLiteral("/cdn/vip.png"));
        QCOMPARE(m.type, 1);
        QCOMPARE(m.name, QStringLiteral("يىپەك يولى 2"));
        QCOMPARE(m.maxSet, 1);
        QCOMPARE(m.collectionSort, 2);
        QCOMPARE(c->child[0].labels, QString()); // an empty badge key is fine
        QVERIFY(c->child[0] != c->child[1]);
        // A copy of a member hashes the same as the original.
        QCOMPARE(qHash(c->child[1]), qHash(Child(c->child[1])));
    }

    void comments()
    {
        // Decodes the untouched comments page: counters, then the first comment and its answers,
        // then a comment whose optional members are missing.
        const auto page = toModel<Paginate<CommentItem>>(utf8(kComments));
        QVERIFY(page.has_value());
        QCOMPARE(page->total, 2);
        QCOMPARE(page->lastPage, 1);
        QCOMPARE(page->currentPage, 1);
        QCOMPARE(page->perPage, 20);
        QVERIFY(page->data.has_value());
        QCOMPARE(page->data->size(), 2);
        const CommentItem &c = page->data->at(0);
        QCOMPARE(c.id, 1);
        QCOMPARE(c.mid, 3301);
        QCOMPARE(c.uid, 7);
        QCOMPARE(c.name, QStringLiteral("ئالىم"));
        // time is decoded as text, not as an integer.
        QCOMPARE(c.time, QStringLiteral("1714000000"));
        QCOMPARE(c.isLike, true);
        QCOMPARE(c.type, std::optional<QString>("comment"));
        QCOMPARE(c.isVip, 1);
        QCOMPARE(c.avatar, QStringLiteral("/cdn/a7.png"));
        QCOMPARE(c.replayCount, std::optional<qint64>(1));
        QCOMPARE(c.zan, 12);
        QCOMPARE(c.status, 1);
        QCOMPARE(c.content, QStringLiteral("ناھايىتى ياخشى!"));
        QCOMPARE(c.si, std::optional<qint64>(0));
        QCOMPARE(c.curTime, std::optional<qint64>(125));
        // Answers to three levels; the last holds a present, empty list.
        QVERIFY(c.childs && c.childs->size() == 1);
        const CommentItem &answer = c.childs->at(0);
        QCOMPARE(answer.content, QStringLiteral("ماقۇل"));
        // An answer without type, replay count, si or cur_time leaves each of those optionals
        // empty.
        QVERIFY(!answer.type && !answer.replayCount && !answer.si && !answer.curTime);
        QVERIFY(answer.childs && answer.childs->size() == 1);
        QVERIFY(answer.childs->at(0).childs.has_value());
        QVERIFY(answer.childs->at(0).childs->isEmpty());
        const CommentItem &nulls = page->data->at(1);
        QVERIFY(!nulls.type && !nulls.childs && !nulls.replayCount && !nulls.si && !nulls.curTime);

        // Comments differing only in a nested answer's likes differ, and their hashes too.
        const auto other =
            toModel<Paginate<CommentItem>>(withMember(kComments, "data[0].childs[0].zan", "2"));
        QVERIFY(other.has_value());
        // Changing only a nested answer's zan changes the outer comment's equality and hash, so
        // both take the answers into account.
        QVERIFY(other->data->at(0) != c);
        QVERIFY(qHash(other->data->at(0)) != qHash(c));
        // The untouched second comment still equals and hashes as before.
        QCOMPARE(other->data->at(1), nulls);
        QCOMPARE(qHash(other->data->at(1)), qHash(nulls));
        // An empty answer list is not the same as none.
        CommentItem none = answer.childs->at(0);
        // reset makes childs absent, while the original holds a present empty list.
        none.childs.reset();
        QVERIFY(none != answer.childs->at(0));

        // Without a data member the page still decodes, with an empty optional.
        const auto noList = toModel<Paginate<CommentItem>>(withMember(kComments, "data", kRemove));
        QVERIFY(noList && !noList->data.has_value());
    }

    void urlInfo()
    {
        // Decodes the play-address reply. current matches the quality at currentIndex, 1.
        const auto m = toModel<UrlInfoModel>(utf8(kUrlInfo));
        QVERIFY(m.has_value());
        QCOMPARE(m->currentIndex, 1);
        QCOMPARE(m->urlInfo.size(), 2);
        const Current &q = m->urlInfo[1];
        QCOMPARE(q.et, 0);
        QCOMPARE(q.quality, QStringLiteral("1080P"));
        QCOMPARE(q.sourceDuration, 2710);
        QCOMPARE(q.st, 0);
        QCOMPARE(q.price, QStringLiteral("0"));
        QCOMPARE(q.vipPrice, QStringLiteral("0"));
        QCOMPARE(q.isBuy, true);
        QCOMPARE(q.requireVip, 1);
        QCOMPARE(q.projectionDefault, 1);
        QCOMPARE(q.isDefault, 1);
        QCOMPARE(q.watchDefault, 1);
        QCOMPARE(q.name, QStringLiteral("ئەڭ يۇقىرى"));
        QCOMPARE(q.codec, QStringLiteral("h265"));
        QCOMPARE(m->current, q); // identical fields: equal, hash alike
        QCOMPARE(qHash(m->current), qHash(q));
        QVERIFY(m->urlInfo[0] != q);
        QCOMPARE(m->sourceType, 2);
        QCOMPARE(m->V, std::optional<bool>(true));
        const auto noV = toModel<UrlInfoModel>(withMember(kUrlInfo, "V", kRemove));
        QVERIFY(noV && !noV->V);
        // A present false V stays distinct from an absent V.
        const auto falseV = toModel<UrlInfoModel>(withMember(kUrlInfo, "V", "false"));
        QCOMPARE(falseV->V, std::optional<bool>(false));
        // The player narrows the list of qualities.
        UrlInfoModel narrowed = *m;
        narrowed.urlInfo.removeFirst();
        QCOMPARE(narrowed.urlInfo.size(), 1);
    }

    void pagedLists()
    {
        // Decodes the history page, a CommonList with a required data list.
        const auto history = toModel<CommonList>(utf8(kHistory));
        QVERIFY(history.has_value());
        QCOMPARE(history->total, 41);
        QCOMPARE(history->lastPage, 3);
        QCOMPARE(history->currentPage, 2);
        QCOMPARE(history->perPage, 20);
        QCOMPARE(history->data.size(), 2);
        const MovieListItem &m = history->data[0];
        QCOMPARE(m.hPos, QStringLiteral("/tv/3301h.jpg"));
        QCOMPARE(m.id, 555);
        QCOMPARE(m.score, QStringLiteral("8.6"));
        QCOMPARE(m.movieID, std::optional<qint64>(3301));
        QCOMPARE(m.isToplam, std::optional<qint64>(0));
        QCOMPARE(m.name, QStringLiteral("قەشقەر ھېكايىسى"));
        QCOMPARE(m.labels, QStringLiteral("vip"));
        // The second item has neither movie_id nor is_toplam, so both optionals are empty.
        QVERIFY(!history->data[1].movieID && !history->data[1].isToplam);

        // Absent and present "movie_id" differ.
        MovieListItem withId = history->data[1];
        // Setting movie_id on a copy makes it unequal to the original and changes its hash.
        withId.movieID = 90;
        QVERIFY(withId != history->data[1]);
        QVERIFY(qHash(withId) != qHash(history->data[1]));
        QCOMPARE(MovieListItem(m), m);

        // The same empty page, and the same without a list, for both page records.
        const QString empty =
            R"({"total": 0, "last_page": 1, "current_page": 1, "per_page": 20, "data": []})";
        // The three bodies share the same counters; only the data list differs, being empty,
        // absent or null.
        const QString noData = R"({"total": 0, "last_page": 1, "current_page": 1, "per_page": 20})";
        const QString nullData =
            R"({"total": 0, "last_page": 1, "current_page": 1, "per_page": 20, "data": null})";
        // Paginate accepts all three bodies, and only the empty list gives a present optional.
        const auto p1 = toModel<Paginate<MovieListItem>>(empty);
        QVERIFY(p1 && p1->data && p1->data->isEmpty());
        const auto p2 = toModel<Paginate<MovieListItem>>(noData);
        QVERIFY(p2 && !p2->data);
        const auto p3 = toModel<Paginate<MovieListItem>>(nullData);
        QVERIFY(p3 && !p3->data);
        QVERIFY(toModel<CommonList>(empty).has_value());
        // The capture starts here, so only the two CommonList failures below are counted, one line
        // each.
        LogCapture log;
        QVERIFY(!toModel<CommonList>(noData));
        QVERIFY(!toModel<CommonList>(nullData));
        QCOMPARE(log.lines().size(), 2);
    }

    void rankAndSearch()
    {
        // Decodes the rank page and checks a full row and a bare one.
        const auto page = toModel<Paginate<RankListItem>>(utf8(kRankPage));
        QVERIFY(page && page->data);
        const RankListItem &r = page->data->at(0);
        QCOMPARE(r.id, 3301);
        QCOMPARE(r.detail, QStringLiteral("بىر ئائىلىنىڭ ھېكايىسى"));
        QCOMPARE(r.hPos, QStringLiteral("/tv/3301h.jpg"));
        QCOMPARE(r.index, std::optional<qint64>(1));
        QCOMPARE(r.labels, QStringLiteral("vip"));
        QCOMPARE(r.type, 2);
        QCOMPARE(r.labelImg, QStringLiteral("/cdn/vip.png"));
        QCOMPARE(r.pColor, QStringLiteral("#FFAA00"));
        QCOMPARE(r.curSet, 8);
        QCOMPARE(r.maxSet, 24);
        QCOMPARE(r.catInfos, QStringLiteral("تىياتىر"));
        QCOMPARE(r.score, QStringLiteral("8.6"));
        QCOMPARE(r.name, QStringLiteral("قەشقەر ھېكايىسى"));
        // 2^53 + 1 cannot be held exactly in a double, so this exact match shows the count is read
        // without rounding.
        QCOMPARE(r.views, std::optional<qint64>(9007199254740993LL));
        QVERIFY(r.sliders && r.sliders->size() == 3);
        // sliders holds values of mixed kinds: here a map with a src text, then an integer.
        QCOMPARE(r.sliders->at(0).toMap().value("src").toString(), QStringLiteral("/cdn/s1.jpg"));
        QCOMPARE(r.sliders->at(1).toInteger(), 3);
        QCOMPARE(r.vPos, std::optional<QString>("/tv/3301v.jpg"));
        QCOMPARE(r.isToplam, std::optional<qint64>(0));
        const RankListItem &bare = page->data->at(1);
        QVERIFY(!bare.index && !bare.views && !bare.sliders && !bare.vPos && !bare.isToplam);
        // Rows are the same row by id alone, and all hash alike.
        RankListItem renamed = r;
        renamed.name = QStringLiteral("باشقا");
        QCOMPARE(renamed, r);
        QCOMPARE(qHash(renamed), qHash(r));
        // bare is unequal to r yet hashes alike. Equal rows must hash alike, but equal hashes need
        // not mean equal rows.
        QVERIFY(bare != r);
        QCOMPARE(qHash(bare), qHash(r));

        // The search-info reply is a top-level list of sections, each with a title and tiles.
        const auto sections = toModelList<SearchInfo>(utf8(kSearchInfo));
        QVERIFY(sections && sections->size() == 2);
        QCOMPARE(sections->at(0).title, QStringLiteral("ئىزدەش رېيتىڭى"));
        const Datum &d = sections->at(0).data.at(0);
        QCOMPARE(d.maxSet, 24);
        QCOMPARE(d.labels, QStringLiteral("vip"));
        QCOMPARE(d.id, 3301);
        QCOMPARE(d.isToplam, 0);
        QCOMPARE(d.labelImg, QStringLiteral("/cdn/vip.png"));
        QCOMPARE(d.type, 2);
        QCOMPARE(d.hPos, QStringLiteral("/tv/3301h.jpg"));
        QCOMPARE(d.name, QStringLiteral("قەشقەر ھېكايىسى"));
        QCOMPARE(d.curSet, 8);
        QVERIFY(sections->at(1).data.isEmpty());
        // Sections compare by title alone: giving the second section the first one's tiles changes
        // neither equality nor hash.
        SearchInfo sameTitle = sections->at(1);
        sameTitle.data = sections->at(0).data;
        QCOMPARE(sameTitle, sections->at(1));
        QCOMPARE(qHash(sameTitle), qHash(sections->at(1)));
        // Tiles compare and hash by id alone, so clearing the name leaves them equal.
        Datum sameId = d;
        sameId.name.clear();
        QCOMPARE(sameId, d);
        QCOMPARE(qHash(sameId), qHash(d));
        // An empty top-level list decodes to zero sections rather than failing.
        QCOMPARE(toModelList<SearchInfo>("[]")->size(), 0);

        const auto hits = toModel<Paginate<SearchResultItem>>(utf8(kSearchResults));
        QVERIFY(hits && hits->data && hits->data->size() == 1);
        const SearchResultItem &h = hits->data->at(0);
        QCOMPARE(h.id, 3301);
        QCOMPARE(h.hPos, QStringLiteral("/tv/3301h.jpg"));
        QCOMPARE(h.labels, QStringLiteral("vip"));
        QCOMPARE(h.type, 2);
        QCOMPARE(h.labelImg, QStringLiteral("/cdn/vip.png"));
        QCOMPARE(h.curSet, 8);
        QCOMPARE(h.maxSet, 24);
        QCOMPARE(h.name, QStringLiteral("قەشقەر ھېكايىسى"));
        // Search hits, unlike rank rows, compare curSet, so changing it alone makes them unequal.
        SearchResultItem changed = h;
        changed.curSet = 9;
        QVERIFY(changed != h);
    }

    void filterAndStudio()
    {
        // Decodes the filter reply: side categories, then rows of tags, the first row empty.
        const auto f = toModel<FilterData>(utf8(kFilterData));
        QVERIFY(f.has_value());
        QCOMPARE(f->leftCats.size(), 2);
        QCOMPARE(f->leftCats[0].icon, QStringLiteral("/cdn/c1.png"));
        QCOMPARE(f->leftCats[0].iconS, QStringLiteral("/cdn/c1s.png"));
        QCOMPARE(f->leftCats[0].name, QStringLiteral("كىنو"));
        QCOMPARE(f->leftCats[1].params, QStringLiteral("type=2&sort=hot"));
        QCOMPARE(f->filterData.size(), 2);
        QVERIFY(f->filterData[0].isEmpty());
        QCOMPARE(f->filterData[1].size(), 2);
        const FilterDatum &all = f->filterData[1][0];
        QCOMPARE(all.id, 0);
        QCOMPARE(all.type, 1);
        QCOMPARE(all.name, QStringLiteral("ھەممىسى"));
        QCOMPARE(all.isAll, 1);
        QCOMPARE(f->filterData[1][1].id, 7);
        QCOMPARE(f->filterData[1][1].isAll, 0);
        QVERIFY(all != f->filterData[1][1]);
        // A copy of a tag hashes the same as the original.
        QCOMPARE(qHash(FilterDatum(all)), qHash(all));

        // Decodes a page of filtered titles; the second title has no label_img.
        const auto movies = toModel<Paginate<FilterMovieList>>(utf8(kFilterMovies));
        QVERIFY(movies && movies->data && movies->data->size() == 2);
        QCOMPARE(movies->perPage, 24);
        const FilterMovieList &m = movies->data->at(0);
        QCOMPARE(m.curSet, 8);
        QCOMPARE(m.score, QStringLiteral("8.6"));
        QCOMPARE(m.labels, QStringLiteral("vip"));
        QCOMPARE(m.id, 3301);
        QCOMPARE(m.vPos, QStringLiteral("/tv/3301v.jpg"));
        QCOMPARE(m.isToplam, 0);
        QCOMPARE(m.labelImg, std::optional<QString>("/cdn/vip.png"));
        QCOMPARE(m.type, 2);
        QCOMPARE(m.name, QStringLiteral("قەشقەر ھېكايىسى"));
        QCOMPARE(m.maxSet, 24);
        QVERIFY(!movies->data->at(1).labelImg);
        QCOMPARE(movies->data->at(1).isToplam, 1);
        // Each decoded title has an identity of its own.
        QVERIFY(m.uuid != movies->data->at(1).uuid);
        // Decoding the same text again gives new uuid values, so a uuid does not come from the
        // reply's contents.
        const auto again = toModel<Paginate<FilterMovieList>>(utf8(kFilterMovies));
        QVERIFY(again->data->at(0).uuid != m.uuid);

        // Decodes the studio reply and its tabs, where the second tab has no titles.
        const auto s = toModel<StudioDetailModel>(utf8(kStudio));
        QVERIFY(s.has_value());
        QCOMPARE(s->isCollect, false);
        QCOMPARE(s->id, 12);
        QCOMPARE(s->detail, QStringLiteral("كىنو ئىستۇدىيىسى"));
        QCOMPARE(s->name, QStringLiteral("تەڭرىتاغ ئىستۇدىيىسى"));
        QCOMPARE(s->vPosClear, QStringLiteral("/cdn/s12v.png"));
        QCOMPARE(s->bannerClear, QStringLiteral("/cdn/s12b.jpg"));
        QCOMPARE(s->iconClear, QStringLiteral("/cdn/s12i.png"));
        QCOMPARE(s->isSubscribe, true);
        QCOMPARE(s->type, 1);
        QCOMPARE(s->colors, QStringLiteral("#112233,#445566"));
        QCOMPARE(s->icon, QStringLiteral("/cdn/s12.png"));
        QCOMPARE(s->list.size(), 2);
        const List &tab = s->list[0];
        QCOMPARE(tab.title, QStringLiteral("فىلىملەر"));
        QCOMPARE(tab.titleZh, QStringLiteral("电影"));
        QCOMPARE(tab.type, 1);
        QCOMPARE(tab.movies.size(), 1);
        const Movie &mv = tab.movies[0];
        QCOMPARE(mv.id, 3302);
        QCOMPARE(mv.score, QStringLiteral("8.1"));
        QCOMPARE(mv.name, QStringLiteral("تارىم دەرياسى"));
        QCOMPARE(mv.hPos, QStringLiteral("/movie/3302h.jpg"));
        QCOMPARE(mv.labels, QString());
        QVERIFY(s->list[1].movies.isEmpty());
        // Tabs are the same tab by type alone.
        List renamed = s->list[1];
        renamed.title = QStringLiteral("باشقا");
        renamed.movies = tab.movies;
        QCOMPARE(renamed, s->list[1]);
        QCOMPARE(qHash(renamed), qHash(s->list[1]));
        QVERIFY(s->list[0] != s->list[1]);
        // Studio titles compare labels, so changing only labels makes them unequal.
        Movie other = mv;
        other.labels = QStringLiteral("vip");
        QVERIFY(other != mv);
    }

    // However wrong the shape, a decode gives absent and one line, never a crash.
    void anyShape_data()
    {
        // Each row is text that no family can decode, ranging from valid JSON of the wrong shape
        // to text that is not JSON at all.
        QTest::addColumn<QString>("json");
        QTest::newRow("nested lists") << "[[[[[[[]]]]]]]";
        // Builds 500 nested objects around a single number.
        QTest::newRow("deep objects") << QString("{\"a\":").repeated(500) + "1" + QString("}").repeated(500);
        QTest::newRow("deep lists") << QString("[").repeated(1000) + QString("]").repeated(1000);
        QTest::newRow("list of nulls") << "[null,null]";
        QTest::newRow("object of lists") << R"({"info":[],"child":{},"data":[[]],"list":1})";
        // left(300) counts characters, not bytes, so the detail reply is cut off partway through.
        QTest::newRow("truncated") << QString::fromUtf8(kDetail).left(300);
        QTest::newRow("binary") << QString::fromLatin1("\x01\x02{\x7f");
        // A number too large for a double.
        QTest::newRow("number") << "1e999";
    }
    // Every family must reject the text and log exactly one line with the error prefix, so the
    // failures and lines both equal the table's eleven entries.
    void anyShape()
    {
        QFETCH(QString, json);
        LogCapture log;
        int failures = 0;
        for (const Family &f : families()) {
            if (!f.decodes(json))
                ++failures;
        }
        QCOMPARE(failures, families().size());
        QCOMPARE(log.lines().size(), families().size());
        for (const QString &line : log.lines())
            QVERIFY(line.startsWith("to model err : "));
    }
};

// Runs the tests under a non-GUI application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestModelRecords)
#include "tst_models_records.moc"
