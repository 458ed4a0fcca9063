#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One title of the demo catalogue. Its attributes are the filter page's tag values, so
// the home feed, the filter results and the generated posters all tell the same story.
struct DemoTitle
{
    int id = 0;
    QString name;
    int kind = 1;     // 1 film, 2 series, 3 programme, 4 cartoon, 5 documentary
    int genre = 0;    // tag type 1
    int region = 0;   // tag type 2
    int year = 0;     // tag type 3 (a year tag, the 2010s, or older)
    int language = 0; // tag type 12
    QString score;    // as the service words it: "8.4"
    int maxSet = 1;
    int curSet = 1;
    QString label; // a key of the configuration's LABELS, or empty
    // Plays for anyone signed in, member or not: the play gate reads it, and the title's
    // "free" badge says it (no other title carries that badge).
    bool freeToPlay = false;
    bool toplam = false;
    int studio = 0;
};

struct DemoStudio
{
    int id = 0;
    QString name;
};

// The catalogue's fixed tables and the media paths of their images.
namespace DemoTitles {

enum Kind
{
    Film = 1,
    Series = 2,
    Programme = 3,
    Cartoon = 4,
    Documentary = 5
};

// Series of fixed lengths (their ids are in the feed and the filter results too).
inline constexpr int kSeries45 = 1002;
inline constexpr int kSeries240 = 1005;
inline constexpr int kSeries9 = 1009;
inline constexpr int kSeries20 = 1012;

const QList<DemoTitle> &all();
const DemoTitle *byId(int id);
QList<DemoTitle> ofKind(int kind);
QString kindName(int kind);

const QList<DemoStudio> &studios();
const DemoStudio *studioById(int id);

// A title as the service lists it in a page of titles: "cur_set", "score", "labels"
// (the label key, "" for none), "id", "v_pos", "is_toplam", "type", "name", "max_set".
QJsonObject listRecord(const DemoTitle &t);

// Media paths: the client sends these to the static host.
QString verticalPoster(int id);   // 2:3 poster
QString landscapePoster(int id);  // 16:9 still
QString banner(int id);           // 4:1 carousel banner
QString studioIcon(int studioId); // round avatar
QString labelBadge(const QString &key, bool chinese);

} // namespace DemoTitles
