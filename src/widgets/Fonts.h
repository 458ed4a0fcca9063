#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The three custom families, asked for by the names the app was designed with. One
// substitution table maps each to what the system has installed, so the code never
// names a packaged font file.
QFont UgFont(qreal size);       // "UKIJ Ekran": the main Uyghur text
QFont UgElipbeFont(qreal size); // "ALKATIP Elipbe": feeds, detail and browse pages, search field
QFont SanFont(qreal size);      // "DIN 1451 Mittelschrift": player times, prices

// The platform's own UI font at a size in points (one point is one logical pixel).
QFont systemFont(qreal size, QFont::Weight weight = QFont::Normal);

namespace Fonts {
inline const QString ugFamily = QStringLiteral("UKIJ Ekran");
inline const QString ugElipbeFamily = QStringLiteral("ALKATIP Elipbe");
inline const QString sanFamily = QStringLiteral("DIN 1451 Mittelschrift");

// Asked-for family -> installed families, in order of preference.
const QList<std::pair<QString, QStringList>> &substitutionTable();
// Registers the table with QFont once; every font helper calls it, so callers need not.
void installSubstitutions();
// A family at a size in points, rounded to whole pixels.
QFont font(const QString &family, qreal size);
// QFontMetrics(font).height(), kept per font: finding a new font's engine again for every
// tile of a page is a dear part of building it.
int lineHeight(const QFont &font);
} // namespace Fonts
