/*
 * Builds the fixed demo catalogue once, from a table of base names and kinds. Every other
 * attribute of a title is computed from its position in that table, and sequels are appended after
 * the bases, so ids and attributes are the same on every run. The built list lives in a
 * function-local static that all the lookups share, and byId indexes it by id. The path helpers
 * format image addresses from ids, and list-page records are made from the same titles, so every
 * view of a title agrees.
 */
#include "DemoTitles.h"

#include <QHash>

namespace {

// A base entry: the UTF-8 name and a Kind value; make derives everything else.
struct BaseTitle
{
    const char *name;
    int kind;
};

using K = DemoTitles::Kind;

// Names as a Uyghur catalogue would list them; the rest of each title follows from its
// place in the list, so the catalogue is the same on every run.
const BaseTitle kBase[] = {
    {"تەڭرىتاغ بۈركۈتى", K::Film},
    {"قەشقەر كېچىلىرى", K::Series},
    {"سېھىرلىك قەلەم", K::Cartoon},
    {"ئالتۇن قۇم", K::Film},
    {"ئانا يۇرت", K::Series},
    {"ئاشخانا سىرلىرى", K::Programme},
    {"يىراقتىكى ناخشا", K::Film},
    {"تۇرپان ئۈزۈمى", K::Documentary},
    {"سەھرا گۈلى", K::Series},
    {"قار بوران", K::Film},
    {"ئالتۇن بېلىق", K::Cartoon},
    {"يېشىل ۋادا", K::Series},
    {"تۇمارىس", K::Film},
    {"ناخشا كېچىلىكى", K::Programme},
    {"ئاي نۇرى", K::Series},
    {"تەقدىر يولى", K::Film},
    {"يىپەك يولى", K::Documentary},
    {"كىچىك شاھزادە", K::Cartoon},
    {"ئۈمىد چىرىغى", K::Series},
    {"كۆك ئاسمان", K::Film},
    {"ئىپارخان", K::Series},
    {"كۈلكە سەھنىسى", K::Programme},
    {"قۇياش چىققاندا", K::Film},
    {"نۇزۇگۇم", K::Series},
    {"ئەپەندىنىڭ لەتىپىلىرى", K::Cartoon},
    {"باتۇر يۈرەك", K::Film},
    {"قەدىمكى شەھەرلەر", K::Documentary},
    {"ئانارخان", K::Series},
    {"شەھەر چىراغلىرى", K::Film},
    {"بىلىم بەيگىسى", K::Programme},
    {"غېرىپ-سەنەم", K::Series},
    {"دېڭىز بويىدا", K::Film},
    {"ئالتۇن ئاچقۇچ", K::Cartoon},
    {"ئوتلۇق يىللار", K::Series},
    {"سىرلىق ئارال", K::Film},
    {"تەبىئەت مۆجىزىلىرى", K::Documentary},
    {"تاغ ئارىسىدىكى ئۆي", K::Series},
    {"ئاخىرقى چېگرا", K::Film},
    {"ساغلاملىق ھەققىدە", K::Programme},
    {"ئەقىللىق توشقان", K::Cartoon},
    {"كۈز يوپۇرماقلىرى", K::Series},
    {"قاراڭغۇ كېچە", K::Film},
    {"باھار شامىلى", K::Series},
    {"ئاقسۇ دەرياسى", K::Documentary},
    {"يوشۇرۇن ئىز", K::Film},
    {"ساياھەت خاتىرىسى", K::Programme},
    {"ئورمان پادىشاھى", K::Cartoon},
    {"يازدىكى ۋەدە", K::Series},
    {"تېز پويىز", K::Film},
    {"قىش ھېكايىسى", K::Series},
    {"تارىم بويىدا", K::Documentary},
    {"ئاسمان ئەسكەرلىرى", K::Film},
    {"مۇقام سادالىرى", K::Programme},
    {"كىچىك بېلىقچى", K::Cartoon},
    {"يولۇچى", K::Series},
    {"دېڭىز قاراقچىلىرى", K::Film},
    {"ساداقەتلىك دوست", K::Series},
    {"مۇز تاغ", K::Documentary},
    {"يۇلتۇزلار ئارىسىدا", K::Film},
    {"يېڭى يىل كەچلىكى", K::Programme},
    {"ئۇچار ئات", K::Cartoon},
    {"كۆز ياشلىرى", K::Series},
    {"ئاق كەپتەر", K::Film},
    {"ئۇستاز", K::Series},
    {"قۇملۇق سىرلىرى", K::Documentary},
    {"قارا قۇش", K::Film},
    {"دولان مۇقامى", K::Programme},
    {"ياۋايى ئورمان", K::Cartoon},
    {"دوختۇر", K::Series},
    {"لەيلى-مەجنۇن", K::Film},
    {"ئائىلە", K::Series},
    {"ھۈنەر-سەنئەت", K::Documentary},
    {"پەرھاد-شېرىن", K::Film},
    {"ئۈزۈم بېغى", K::Programme},
    {"ئۇچقۇر ماشىنا", K::Cartoon},
    {"قوشنىلار", K::Series},
    {"ئىككىنچى پۇرسەت", K::Film},
    {"مەكتەپ ھاياتى", K::Series},
    {"كارىز", K::Documentary},
    {"ئاپتوبۇس بېكىتى", K::Film},
    {"ئەتىگەنلىك سالام", K::Programme},
    {"روبوت دوستۇم", K::Cartoon},
    {"ياشلىق", K::Series},
    {"سوغۇق قول", K::Film},
    {"ياۋايى ھايۋانلار", K::Documentary},
    {"ئالتە ئاغىنە", K::Series},
    {"ئەلچى", K::Film},
    {"بالىلار دۇنياسى", K::Programme},
    {"پىل بالىسى", K::Cartoon},
    {"بەخت ئىزدەپ", K::Series},
    {"جەڭچى", K::Film},
    {"دېڭىز ئاستى دۇنياسى", K::Documentary},
    {"ئاخشام شەپىقى", K::Series},
    {"ئوت يۈرەك", K::Film},
    {"تەنتەربىيە خەۋەرلىرى", K::Programme},
    {"ئەقىللىق مۈشۈك", K::Cartoon},
    {"چۈش", K::Series},
    {"تاڭ سەھەر", K::Film},
    {"ئاسمان ۋە يۇلتۇزلار", K::Documentary},
    {"قۇملۇقتىكى بوستان", K::Series},
    {"كارۋان", K::Film},
    {"ئىقتىدار سىنىقى", K::Programme},
    {"قىزىل ئالما", K::Cartoon},
    {"يۇلغۇن", K::Series},
    {"سەپەر", K::Film},
    {"تاغ چوققىلىرى", K::Documentary},
    {"توغراق", K::Series},
    {"ئۇنتۇلمىغان مۇھەببەت", K::Film},
    {"چوڭ شەھەردىكى كىچىك ئادەم", K::Film},
    {"ئۈچ ئاكا-ئۇكا", K::Film},
};

// Genre tag for the title at index i: programmes and documentaries get one fixed genre, cartoons
// alternate, and the rest spread over 1..8; for i = 0 the default gives (0 + 3) % 8 + 1 = 4.
int genreOf(int kind, int i)
{
    switch (kind) {
    case K::Programme:
        return 9; // entertainment
    case K::Documentary:
        return 10; // nature and knowledge
    case K::Cartoon:
        return i % 2 == 0 ? 8 : 2; // adventure or comedy
    default:
        return (i * 5 + 3) % 8 + 1;
    }
}

// Region tag chosen by kind and index; the default spreads over 1..7, so i = 7 gives (35 + 1) % 7
// + 1 = 2.
int regionOf(int kind, int i)
{
    switch (kind) {
    case K::Programme:
        return i % 3 == 0 ? 2 : 1;
    case K::Documentary:
        return (i % 3 == 0) ? 6 : (i % 3 == 1 ? 1 : 2);
    case K::Cartoon: {
        static const int regions[] = {1, 2, 6, 7};
        return regions[i % 4];
    }
    default:
        return (i * 5 + i / 7) % 7 + 1;
    }
}

// Episode count by kind: series 16..47, programmes 10..29, cartoons 26..52, documentaries 6..12,
// and films always 1.
int setsOf(int kind, int i)
{
    switch (kind) {
    case K::Series:
        return 16 + (i * 7) % 32;
    case K::Programme:
        return 10 + i % 20;
    case K::Cartoon:
        return 26 + i % 27;
    case K::Documentary:
        return 6 + i % 7;
    default:
        return 1;
    }
}

// Series whose lengths show every shape of the detail page's episode groups.
int showcaseSets(int id)
{
    switch (id) {
    case DemoTitles::kSeries45:
        return 45;
    case DemoTitles::kSeries240:
        return 240;
    case DemoTitles::kSeries9:
        return 9;
    case DemoTitles::kSeries20:
        return 20;
    default:
        return 0;
    }
}

// Makes one title; for sequels i differs from the place in kBase, and with kind and year it drives
// every derived field.
DemoTitle make(int id, int i, const QString &name, int kind, int year)
{
    DemoTitle t;
    t.id = id;
    t.name = name;
    t.kind = kind;
    t.genre = genreOf(kind, i);
    t.region = regionOf(kind, i);
    t.year = year;
    // Language follows region: region 1 gives 1, region 2 with even i gives 2, and every other
    // title gives 3 when i is a multiple of 3, else 1.
    t.language = t.region == 1 ? 1 : (t.region == 2 && i % 2 == 0 ? 2 : (i % 3 == 0 ? 3 : 1));
    // Score runs 6.5..9.5 in tenths: i = 1 gives 37 % 31 = 6, so 6.5 + 0.6 = "7.1".
    t.score = QString::number(6.5 + ((i * 37) % 31) / 10.0, 'f', 1);
    // The fixed-length series override their kind's count; with minimums of 9 (showcase), 10 and
    // 6, taking off at most 4 below keeps curSet above zero.
    t.maxSet = showcaseSets(id) > 0 ? showcaseSets(id) : setsOf(kind, i);
    // Titles of this year are still coming out: a few episodes are yet to air.
    t.curSet = (year == 2024 && kind != K::Film) ? t.maxSet - i % 5 : t.maxSet;
    // Only films whose index leaves 3 modulo 17 become collections, i = 3 the first; the label
    // chain tests in order, so a collection is never marked new, and only the free branch sets
    // freeToPlay, so a 2024 or vip title is never free.
    t.toplam = kind == K::Film && i % 17 == 3;
    if (t.toplam)
        t.label = QStringLiteral("toplam");
    else if (year == 2024)
        t.label = QStringLiteral("new");
    else if (i % 4 == 1)
        t.label = QStringLiteral("vip");
    else if (i % 9 == 0)
        t.label = QStringLiteral("hot");
    else if (i % 13 == 5) {
        t.freeToPlay = true;
        t.label = QStringLiteral("free"); // the badge says what the play gate reads
    }
    // Studio ids 201..208, each matching an entry of studios().
    t.studio = 201 + i % 8;
    return t;
}

// Ids start at 1001 and rise by one per title, bases first, so they are unique; i keeps counting
// through the sequels so a sequel does not repeat its first part's derived tags.
QList<DemoTitle> build()
{
    QList<DemoTitle> out;
    int id = 1001;
    int i = 0;
    for (const BaseTitle &base : kBase) {
        // i = 0 gives 2024, i = 1 gives 2016, i = 3 gives 2024 - 24 % 21 = 2021.
        const int year = 2024 - (i * 8) % 21; // 2004 to 2024
        out.append(make(id++, i, QString::fromUtf8(base.name), base.kind, year));
        ++i;
    }
    // Sequels: a later season of some series and cartoons, a second part of some films.
    const qsizetype baseCount = out.size();
    // Only the base titles are walked, so a sequel never gets a sequel of its own.
    for (qsizetype b = 0; b < baseCount; ++b) {
        // Copied, not referenced: appending below may reallocate the list and leave a reference
        // dangling.
        const DemoTitle first = out.at(b);
        QString suffix;
        if (first.kind == K::Series && b % 5 == 1)
            suffix = QStringLiteral(" 2-پەسىل");
        else if (first.kind == K::Cartoon && b % 3 == 2)
            suffix = QStringLiteral(" 2-پەسىل");
        else if (first.kind == K::Film && b % 7 == 0)
            suffix = QStringLiteral(" 2");
        if (suffix.isEmpty())
            continue;
        // A sequel comes two years after its first part, capped at 2024, and takes its toplam,
        // label and tags afresh from its new index.
        out.append(make(id++, i++, first.name + suffix, first.kind, qMin(2024, first.year + 2)));
    }
    return out;
}

} // namespace

namespace DemoTitles {

const QList<DemoTitle> &all()
{
    // Built on first use; the static is const, so pointers that byId hands out stay valid for the
    // program's life.
    static const QList<DemoTitle> titles = build();
    return titles;
}

const DemoTitle *byId(int id)
{
    // Id-to-position index built once from all(); an unknown id gives nullptr.
    static const QHash<int, qsizetype> index = [] {
        QHash<int, qsizetype> out;
        for (qsizetype i = 0; i < all().size(); ++i)
            out.insert(all().at(i).id, i);
        return out;
    }();
    const auto found = index.constFind(id);
    return found == index.cend() ? nullptr : &all().at(*found);
}

// Copies, in catalogue order: bases first, then sequels.
QList<DemoTitle> ofKind(int kind)
{
    QList<DemoTitle> out;
    for (const DemoTitle &t : all()) {
        if (t.kind == kind)
            out.append(t);
    }
    return out;
}

// An unknown kind gives an empty string.
QString kindName(int kind)
{
    switch (kind) {
    case Film:
        return QStringLiteral("كىنو");
    case Series:
        return QStringLiteral("تىياتىر");
    case Programme:
        return QStringLiteral("پروگرامما");
    case Cartoon:
        return QStringLiteral("كارتون");
    case Documentary:
        return QStringLiteral("ھۆججەتلىك فىلىم");
    default:
        return {};
    }
}

const QList<DemoStudio> &studios()
{
    static const QList<DemoStudio> list{
        {201, QStringLiteral("ئالتۇن كارۋان فىلىم ئىستۇدىيىسى")},
        {202, QStringLiteral("يىپەك يولى مېدىيا")},
        {203, QStringLiteral("تەڭرىتاغ سەنئەت")},
        {204, QStringLiteral("ئاي نۇرى كارتون")},
        {205, QStringLiteral("تارىم فىلىم")},
        {206, QStringLiteral("كۆك ئاسمان ستۇدىيىسى")},
        {207, QStringLiteral("قەشقەر مېدىيا")},
        {208, QStringLiteral("باھار فىلىم زاۋۇتى")},
    };
    return list;
}

// Linear scan of the table; nullptr for an id outside 201..208.
const DemoStudio *studioById(int id)
{
    for (const DemoStudio &s : studios()) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

QJsonObject listRecord(const DemoTitle &t)
{
    return QJsonObject{
        {QStringLiteral("cur_set"), t.curSet},
        {QStringLiteral("score"), t.score},
        {QStringLiteral("labels"), t.label},
        {QStringLiteral("id"), t.id},
        {QStringLiteral("v_pos"), verticalPoster(t.id)},
        {QStringLiteral("is_toplam"), t.toplam ? 1 : 0},
        {QStringLiteral("type"), t.kind},
        {QStringLiteral("name"), t.name},
        {QStringLiteral("max_set"), t.maxSet},
    };
}

QString verticalPoster(int id)
{
    return QStringLiteral("/movie/v/%1.jpg").arg(id);
}

QString landscapePoster(int id)
{
    return QStringLiteral("/movie/h/%1.jpg").arg(id);
}

QString banner(int id)
{
    return QStringLiteral("/cdn/banner/%1.jpg").arg(id);
}

QString studioIcon(int studioId)
{
    return QStringLiteral("/cdn/studio/%1.png").arg(studioId);
}

// Key "vip" with chinese false gives /cdn/labels/vip_ug.svg.
QString labelBadge(const QString &key, bool chinese)
{
    return QStringLiteral("/cdn/labels/%1_%2.svg")
        .arg(key, chinese ? QStringLiteral("zh") : QStringLiteral("ug"));
}

} // namespace DemoTitles
