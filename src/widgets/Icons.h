#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// The system symbols the screens name ("xmark", "clock", "play.circle", ...) drawn from
// the Material Icons font by ligature name, at any size and colour.
namespace Icons {
inline const QString family = QStringLiteral("Material Icons");

// Symbol name -> Material ligature.
const QHash<QString, QString> &table();
// The ligature of a symbol; empty for a name the table does not know (nothing is drawn).
QString ligature(const QString &symbol);

// The icon font so that a symbol matches the system font of `size` points: its glyph
// box is a little larger than the font size, as a symbol's is next to text.
QFont font(qreal size);
// The side of the square a symbol of `size` occupies.
qreal side(qreal size);

// Draws the symbol centred in rect.
void draw(QPainter &painter, const QString &symbol, const QRectF &rect, qreal size, const QColor &color);
QPixmap pixmap(const QString &symbol, qreal size, const QColor &color, qreal devicePixelRatio = 1);
} // namespace Icons
