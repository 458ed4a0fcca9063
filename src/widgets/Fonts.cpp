#include "widgets/Fonts.h"

#include <QFontMetrics>
#include <QHash>
#include <QtMath>

namespace Fonts {

const QList<std::pair<QString, QStringList>> &substitutionTable()
{
    // Debian: fonts-ukij-uyghur ("UKIJ Ekran", "UKIJ Qara") and fonts-opendin ("OSP-DIN").
    // "UKIJ Qara" stands in for the Elipbe face: its Uyghur letters are drawn the same and
    // its lines are as tall, but its Latin letters are plain, where "UKIJ Elipbe" draws them
    // in a school hand (Latin text typed into search, "vip").
    static const QList<std::pair<QString, QStringList>> table = {
        {ugFamily, {QStringLiteral("UKIJ Ekran"), QStringLiteral("UKIJ_Mac Ekran")}},
        {ugElipbeFamily, {QStringLiteral("UKIJ Qara"), QStringLiteral("UKIJ Ekran")}},
        {sanFamily, {QStringLiteral("OSP-DIN")}},
    };
    return table;
}

void installSubstitutions()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const auto &[asked, installedFamilies] : substitutionTable())
        QFont::insertSubstitutions(asked, installedFamilies);
}

QFont font(const QString &family, qreal size)
{
    installSubstitutions();
    QFont f(family);
    // Sizes are in points of a 1:1 logical pixel grid; whole pixels keep glyphs crisp.
    f.setPixelSize(qMax(1, qRound(size)));
    return f;
}

int lineHeight(const QFont &font)
{
    // Fonts compare equal whatever screen they were resolved for: only pixel sizes, which
    // no screen changes, are kept. GUI thread only, as every widget is.
    if (font.pixelSize() <= 0)
        return QFontMetrics(font).height();
    static QHash<QFont, int> heights;
    auto found = heights.constFind(font);
    if (found != heights.cend())
        return *found;
    const int height = QFontMetrics(font).height();
    heights.insert(font, height);
    return height;
}

} // namespace Fonts

QFont UgFont(qreal size)
{
    return Fonts::font(Fonts::ugFamily, size);
}

QFont UgElipbeFont(qreal size)
{
    return Fonts::font(Fonts::ugElipbeFamily, size);
}

QFont SanFont(qreal size)
{
    return Fonts::font(Fonts::sanFamily, size);
}

QFont systemFont(qreal size, QFont::Weight weight)
{
    QFont f; // the application's default family
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(weight);
    return f;
}
