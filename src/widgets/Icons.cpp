/*
 * Draws symbols by name with a ligature icon font. A fixed table turns each symbol name into the
 * font's ligature word, and drawing that word in the icon family at 1.2 times the asked size makes
 * one glyph. draw paints into a given rect, and pixmap renders the same into a square transparent
 * pixmap at a device pixel ratio.
 */
#include "widgets/Icons.h"

#include <QPainter>
#include <QtMath>

namespace {
// A Material glyph fills about 5/6 of its em box; this makes it read as large as a
// system symbol set in the same point size.
constexpr qreal kSymbolScale = 1.2;
} // namespace

namespace Icons {

const QHash<QString, QString> &table()
{
    // Built once, on the first call; a name not listed has no ligature.
    static const QHash<QString, QString> symbols = {
        {QStringLiteral("xmark"), QStringLiteral("close")},
        {QStringLiteral("x.circle"), QStringLiteral("highlight_off")},
        {QStringLiteral("checkmark"), QStringLiteral("check")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("check_circle_outline")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("check_circle")},
        {QStringLiteral("clock"), QStringLiteral("schedule")},
        {QStringLiteral("clock.fill"), QStringLiteral("watch_later")},
        {QStringLiteral("calendar"), QStringLiteral("calendar_today")},
        {QStringLiteral("command"), QStringLiteral("keyboard_command_key")},
        {QStringLiteral("play.circle"), QStringLiteral("play_circle_outline")},
        {QStringLiteral("play.fill"), QStringLiteral("play_arrow")},
        {QStringLiteral("pause.fill"), QStringLiteral("pause")},
        {QStringLiteral("plus.circle"), QStringLiteral("add_circle_outline")},
        {QStringLiteral("plus.circle.fill"), QStringLiteral("add_circle")},
        {QStringLiteral("chevron.left"), QStringLiteral("chevron_left")},
        {QStringLiteral("chevron.right"), QStringLiteral("chevron_right")},
        {QStringLiteral("chevron.right.2"), QStringLiteral("keyboard_double_arrow_right")},
        {QStringLiteral("gobackward.15"), QStringLiteral("fast_rewind")},
        {QStringLiteral("goforward.15"), QStringLiteral("fast_forward")},
        {QStringLiteral("speaker.wave.3.fill"), QStringLiteral("volume_up")},
        {QStringLiteral("speaker.slash.fill"), QStringLiteral("volume_off")},
        {QStringLiteral("4k.tv"), QStringLiteral("4k")},
        {QStringLiteral("flame.fill"), QStringLiteral("local_fire_department")},
        {QStringLiteral("lightbulb.fill"), QStringLiteral("lightbulb")},
        {QStringLiteral("heart.fill"), QStringLiteral("favorite")},
        {QStringLiteral("star.fill"), QStringLiteral("star")},
        {QStringLiteral("gear.circle.fill"), QStringLiteral("settings")},
        {QStringLiteral("person.circle.fill"), QStringLiteral("account_circle")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("search")},
        {QStringLiteral("sparkle.magnifyingglass"), QStringLiteral("manage_search")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("grid_view")},
        {QStringLiteral("speedometer"), QStringLiteral("speed")},
        {QStringLiteral("lines.measurement.horizontal"), QStringLiteral("straighten")},
        {QStringLiteral("rectangle.stack.fill.badge.plus"), QStringLiteral("library_add")},
        {QStringLiteral("rectangle.stack.badge.person.crop"), QStringLiteral("subscriptions")},
    };
    return symbols;
}

QString ligature(const QString &symbol)
{
    // value() gives an empty string for an unknown name, which draw treats as nothing to paint.
    return table().value(symbol);
}

QFont font(qreal size)
{
    QFont f(family);
    // Example: size 20 becomes a 24-pixel font; a result under 1 is raised to 1.
    f.setPixelSize(qMax(1, qRound(side(size))));
    // Ligatures are what turn "close" into one glyph; never let a fallback family draw letters.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

qreal side(qreal size)
{
    // The square a symbol of this size takes, used both as the font's pixel size and as the
    // pixmap's side.
    return size * kSymbolScale;
}

void draw(QPainter &painter, const QString &symbol, const QRectF &rect, qreal size, const QColor &color)
{
    const QString name = ligature(symbol);
    // An unknown symbol leaves the painter untouched.
    if (name.isEmpty())
        return;
    // save and restore keep the caller's font, pen and direction.
    painter.save();
    painter.setFont(font(size));
    painter.setPen(color);
    // Symbols are pictures, not words: the same on either reading direction.
    painter.setLayoutDirection(Qt::LeftToRight);
    // Centred in rect, so a rect larger than side(size) leaves an even margin around the glyph.
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, name);
    painter.restore();
}

QPixmap pixmap(const QString &symbol, qreal size, const QColor &color, qreal devicePixelRatio)
{
    // Rounded up in device pixels: size 20 at ratio 1.5 gives 24 × 1.5 = 36 pixels, drawn in a 24
    // × 24 logical square.
    const int px = qCeil(side(size) * devicePixelRatio);
    QPixmap out(px, px);
    out.setDevicePixelRatio(devicePixelRatio);
    // Starts transparent, so an unknown symbol yields a clear pixmap of the full size.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter, symbol, QRectF(0, 0, side(size), side(size)), size, color);
    return out;
}

} // namespace Icons
