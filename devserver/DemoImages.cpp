/*
 * Draws the demo service's pictures on request: title posters, stills and banners, round studio
 * and avatar images, category tabs, divider lines, filter icons and language badges. render
 * matches the path against fixed patterns and looks up the title, studio or category it names. It
 * then paints a scene with QPainter and encodes it, or writes an SVG for a badge; an unknown id or
 * key gives nothing. answer reads the requested width or height and keeps rendered bytes in a
 * QCache weighted by size. Its ETag comes from path and size, so a matching If-None-Match gets
 * 304. Colours follow from a seed taken from the id.
 */
#include "DemoImages.h"

#include "DemoTitles.h"
#include "HomeFeed.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// Enough for a few hundred posters at their usual widths.
constexpr qsizetype kCacheBytes = 96 * 1024 * 1024;
// One week in seconds. After that the ETag lets a client revalidate instead of downloading again.
const QByteArray kCacheControl = "public, max-age=604800";

// Text needs the font database of a GUI application; a bare core application (a test
// that never asked for one) still gets the coloured image without the writing.
bool canDrawText()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

QColor colourFor(int seed)
{
    // Hue steps 47 degrees per seed, so neighbouring ids look different (seed 3 gives hue 141);
    // saturation and value stay fixed.
    return QColor::fromHsv(int((seed * 47L) % 360), 150, 190);
}

QFont uiFont(qreal pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("UKIJ Ekran"));
    // Sizes are rounded and never go below 6 px, the same floor drawFitted shrinks to.
    font.setPixelSize(qMax(6, int(std::lround(pixelSize))));
    font.setBold(bold);
    return font;
}

// Draws text right to left, wrapped, shrinking it until it fits the box.
void drawFitted(QPainter &p, const QRectF &box, const QString &text, qreal pixelSize, const QColor &colour,
                Qt::Alignment alignment = Qt::AlignCenter, bool bold = true)
{
    // Returns without drawing, rather than failing, when there is no GUI font database, the text
    // is empty, or the box is under 4 px.
    if (!canDrawText() || text.isEmpty() || box.width() < 4 || box.height() < 4)
        return;
    QTextOption option(alignment | Qt::AlignAbsolute); // "right" means right, whatever the direction
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    QFont font = uiFont(pixelSize, bold);
    // At most eight tries, each 15% smaller: 42 px goes to 35, 29, 24. After the eighth the text
    // is drawn at the last size even if it still overflows. The half-pixel slack on width absorbs
    // rounding in boundingRect.
    for (int i = 0; i < 8; ++i) {
        p.setFont(font);
        const QRectF need = p.boundingRect(box, text, option);
        if (need.height() <= box.height() && need.width() <= box.width() + 0.5)
            break;
        font.setPixelSize(qMax(6, int(font.pixelSize() * 0.85)));
    }
    p.setFont(font);
    // A soft shadow keeps light text legible on the lighter end of a gradient.
    p.setPen(QColor(0, 0, 0, 110));
    // The shadow is offset down by size / 18 px, at least 1: 36 px text gets a 2 px shadow.
    p.drawText(box.translated(0, qMax(1.0, font.pixelSize() / 18.0)), text, option);
    p.setPen(colour);
    p.drawText(box, text, option);
}

QString factsOf(const DemoTitle &t)
{
    return QStringLiteral("%1  ·  %2").arg(t.year).arg(t.score);
}

// A scene for a title: a sky in its colour, a glowing disc and two ranges of hills whose
// shape follows the title, darkening towards the bottom. No writing: the lower part of a
// poster is where a card lays the title's name.
void paintScene(QPainter &p, const QRectF &area, int seed, const QColor &c, qreal horizon)
{
    const qreal w = area.width();
    const qreal h = area.height();
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, c.lighter(140));
    sky.setColorAt(horizon, c.darker(130));
    sky.setColorAt(1, c.darker(400));
    p.fillRect(area, sky);

    // The sun sits between 30% and 70% of the width, depending on the seed: seed 5 gives 185 % 100
    // = 85, so 0.64 of the width. Its height is 55% of the way down to the horizon.
    const QPointF sun(area.left() + w * (0.3 + 0.4 * ((seed * 37) % 100) / 100.0),
                      area.top() + h * horizon * 0.55);
    // The disc radius is a fifth of the shorter side; the glow reaches 2.4 times that and fades to
    // transparent.
    const qreal radius = std::min(w, h) * 0.2;
    QRadialGradient glow(sun, radius * 2.4);
    glow.setColorAt(0, QColor(255, 244, 214, 150));
    glow.setColorAt(0.4, QColor(255, 236, 190, 60));
    glow.setColorAt(1, QColor(255, 236, 190, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, radius * 2.4, radius * 2.4);
    p.setBrush(QColor(255, 240, 205, 200));
    p.drawEllipse(sun, radius, radius);

    // Each ridge is 49 points across the full width, with t running over one turn so two sine
    // waves of different frequency shift with the seed. base and height are fractions of the image
    // height, and the path closes along the bottom edge.
    auto ridge = [&](qreal base, qreal height, qreal phase, const QColor &fill) {
        QPainterPath hills(QPointF(area.left(), area.bottom()));
        const int steps = 48;
        for (int i = 0; i <= steps; ++i) {
            const qreal x = area.left() + w * i / steps;
            const qreal t = qreal(i) / steps * 6.2832;
            const qreal y = area.top() + h * (base - height * (0.55 + 0.3 * std::sin(t * 1.3 + phase) +
                                                               0.15 * std::sin(t * 3.1 + phase * 2)));
            hills.lineTo(x, y);
        }
        hills.lineTo(area.bottomRight());
        hills.closeSubpath();
        p.setBrush(fill);
        p.drawPath(hills);
    };
    // The nearer ridge is drawn second, lower and darker, so it covers the foot of the first.
    ridge(horizon + 0.08, 0.16, seed * 0.7, c.darker(220));
    ridge(horizon + 0.2, 0.12, seed * 1.9 + 1, c.darker(320));
    // Darkening starts just below the horizon and reaches alpha 150 at the bottom edge.
    QLinearGradient ground(QPointF(0, area.top() + h * (horizon + 0.1)), area.bottomLeft());
    ground.setColorAt(0, QColor(0, 0, 0, 0));
    ground.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(area, ground);
}

// The title's name in the middle of the picture, its kind above it and its year and score
// below it: all in the upper two thirds.
QImage posterImage(const DemoTitle &t, int w, int h)
{
    // RGB32 needs no alpha because the scene covers every pixel. Text sizes scale with width: w
    // 512 starts the name at 73 px.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintScene(p, QRectF(0, 0, w, h), t.id, colourFor(t.id), 0.5);
    const qreal pad = w * 0.08;
    // The kind at the top left: the label badge takes the top right corner.
    drawFitted(p, QRectF(pad, pad, w * 0.5 - pad, h * 0.06), DemoTitles::kindName(t.kind), w / 14.0,
               QColor(255, 255, 255, 220), Qt::AlignLeft | Qt::AlignVCenter, false);
    drawFitted(p, QRectF(pad, h * 0.4, w - 2 * pad, h * 0.2), t.name, w / 7.0, Qt::white);
    drawFitted(p, QRectF(pad, h * 0.6, w - 2 * pad, h * 0.06), factsOf(t), w / 16.0,
               QColor(255, 255, 255, 210), Qt::AlignCenter, false);
    return img;
}

QImage stillImage(const DemoTitle &t, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintScene(p, QRectF(0, 0, w, h), t.id, colourFor(t.id), 0.45);
    // Padding and text sizes follow the height here, since a still is wide.
    const qreal pad = h * 0.08;
    // Below the label badge's pill in the top right corner, above the card's name band.
    drawFitted(p, QRectF(w * 0.3, h * 0.18, w * 0.7 - pad, h * 0.26), t.name, h / 6.0, Qt::white,
               Qt::AlignRight | Qt::AlignVCenter);
    drawFitted(p, QRectF(w * 0.3, h * 0.45, w * 0.7 - pad, h * 0.1),
               DemoTitles::kindName(t.kind) + QStringLiteral("  ·  ") + factsOf(t), h / 13.0,
               QColor(255, 255, 255, 210), Qt::AlignRight | Qt::AlignVCenter, false);
    return img;
}

QImage bannerImage(const DemoTitle &t, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintScene(p, QRectF(0, 0, w, h), t.id, colourFor(t.id), 0.55);
    // A veil on the text's side keeps the name readable over the scene.
    QLinearGradient veil(0, 0, w, 0);
    // Transparent over the left 35%, deepening to alpha 120 at the right edge, behind the text box
    // that spans 45% to 85% of the width.
    veil.setColorAt(0.35, QColor(0, 0, 0, 0));
    veil.setColorAt(1, QColor(0, 0, 0, 120));
    p.fillRect(img.rect(), veil);
    // Clear of the chevrons at either end and of the play pill below the middle.
    drawFitted(p, QRectF(w * 0.45, h * 0.16, w * 0.4, h * 0.4), t.name, h / 4.0, Qt::white,
               Qt::AlignRight | Qt::AlignVCenter);
    drawFitted(p, QRectF(w * 0.45, h * 0.56, w * 0.4, h * 0.14),
               DemoTitles::kindName(t.kind) + QStringLiteral("  ·  ") + factsOf(t), h / 10.0,
               QColor(255, 255, 255, 210), Qt::AlignRight | Qt::AlignVCenter, false);
    return img;
}

QImage roundImage(int seed, int side, const QString &text)
{
    // Premultiplied ARGB with a transparent fill leaves the corners outside the disc clear.
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QColor c = colourFor(seed);
    QRadialGradient g(QPointF(side * 0.35, side * 0.3), side * 0.8);
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c.darker(220));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(0, 0, side, side));
    // Studios pass their name as text; avatars pass an empty string and get the figure instead.
    if (!text.isEmpty()) {
        const qreal inset = side * 0.18;
        drawFitted(p, QRectF(inset, inset, side - 2 * inset, side - 2 * inset), text, side / 7.0, Qt::white);
    } else {
        // A person: head and shoulders.
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawEllipse(QPointF(side * 0.5, side * 0.4), side * 0.17, side * 0.17);
        QPainterPath body;
        body.addEllipse(QPointF(side * 0.5, side * 0.92), side * 0.33, side * 0.28);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, side, side));
        // Intersecting the body ellipse with the disc clips the shoulders to the round edge.
        p.drawPath(body.intersected(circle));
    }
    return img;
}

QImage tabImage(const QString &caption, int id, int w)
{
    // Height is 40% of width, at least 8 px, so 160 wide gives 64. A corner radius of h / 2 makes
    // pill ends, and the caption is inset 0.35 × h on each side.
    const int h = qMax(8, int(std::lround(w * 0.4)));
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, w, h);
    if (id == 7) { // membership: gold
        g.setColorAt(0, QColor("#F7DC8C"));
        g.setColorAt(1, QColor("#C98B1E"));
    } else {
        // Other tabs take a colour from id × 11, lighter at the top-left corner.
        g.setColorAt(0, colourFor(id * 11).lighter(140));
        g.setColorAt(1, colourFor(id * 11));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), h / 2.0, h / 2.0);
    drawFitted(p, QRectF(h * 0.35, 0, w - h * 0.7, h), caption, h * 0.5,
               id == 7 ? QColor("#3A2400") : Qt::white);
    return img;
}

QImage lineImage(int n, int w)
{
    // Height is a fixed fraction of width, at least 4 px: 1920 wide gives 70.
    const int h = qMax(4, int(std::lround(w * 0.036488)));
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QColor c = colourFor(n * 97).lighter(150);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, Qt::transparent);
    g.setColorAt(0.5, c);
    g.setColorAt(1, Qt::transparent);
    // A streak 6% of the height thick, at least 1 px, at mid height, fading out at both ends.
    p.fillRect(QRectF(0, h * 0.47, w, qMax(1.0, h * 0.06)), g);
    static const QStringList captions = {QStringLiteral("ئالاھىدە تەۋسىيە"),
                                         QStringLiteral("يېڭى قوشۇلغانلار"),
                                         QStringLiteral("كۆپچىلىك ياقتۇرغانلار")};
    // Captions cycle with n: 1, 4 and 7 take the first. Adding the list size puts n 0 on the last
    // caption.
    const QString caption = captions.at((n - 1 + captions.size()) % captions.size());
    const QRectF pill(w * 0.38, h * 0.08, w * 0.24, h * 0.84);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 24, 40, 230));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    drawFitted(p, pill.adjusted(pill.height() * 0.4, 0, -pill.height() * 0.4, 0), caption, h * 0.55, c);
    return img;
}

QImage iconImage(int n, int side, bool selected)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Selected icons are filled in their colour with an opaque outline; unselected ones are an
    // outline at alpha 150 with no fill.
    p.setPen(QPen(selected ? QColor("#FFFFFF") : QColor(255, 255, 255, 150), side / 12.0));
    p.setBrush(selected ? colourFor(n * 29) : Qt::transparent);
    const qreal m = side * 0.15;
    p.drawRoundedRect(QRectF(m, m, side - 2 * m, side - 2 * m), side * 0.18, side * 0.18);
    return img;
}

// One row per badge key: the two caption texts, the gradient's start and end colours, and the text
// colour.
struct Badge
{
    const char *key;
    const char *ug;
    const char *zh;
    const char *from;
    const char *to;
    const char *ink;
};

const Badge kBadges[] = {
    {"vip", "VIP", "会员", "#F7DC8C", "#C98B1E", "#3A2400"},
    {"new", "يېڭى", "新片", "#5BD6A0", "#1E9E6A", "#FFFFFF"},
    {"hot", "قىزىق", "热播", "#FF7A59", "#E0283C", "#FFFFFF"},
    {"free", "ھەقسىز", "免费", "#6FC3FF", "#2A7BE0", "#FFFFFF"},
    {"toplam", "توپلام", "合集", "#B58CFF", "#6A3FD1", "#FFFFFF"},
};

// The badge is a square picture (the client fits it into a square corner) with a pill at
// its top right. The pill is as wide as its text plus a margin each side; a text too long
// for the square gets a smaller size instead of spilling out of its pill.
struct BadgeLayout
{
    qreal fontSize = 0;
    qreal pillWidth = 0;
    qreal baseline = 0;
};

constexpr qreal kBadgeSide = 96;
constexpr qreal kBadgeInset = 4;
constexpr qreal kPillHeight = 40;
constexpr qreal kPillMargin = 12;

// Tries sizes 24 down to 10 and keeps the first whose text fits 64 px (96 - 2 × 4 - 2 × 12). If
// none fits, size 10 is kept with a pill wider than that. Without fonts, width is guessed from the
// character count: three characters at 24 give 44.64 px, so the pill is 68.64 wide and the
// baseline is 4 + (40 + 19.2 - 6) / 2 = 30.6.
BadgeLayout badgeLayout(const QString &text)
{
    BadgeLayout out;
    const qreal widest = kBadgeSide - 2 * kBadgeInset - 2 * kPillMargin;
    for (qreal size = 24; size >= 10; size -= 1) {
        qreal advance = 0;
        qreal ascent = size * 0.8;
        qreal descent = size * 0.25;
        if (canDrawText()) {
            const QFontMetricsF metrics(uiFont(size, true));
            advance = metrics.horizontalAdvance(text);
            ascent = metrics.ascent();
            descent = metrics.descent();
        } else {
            advance = text.size() * size * 0.62; // no font database: a fair guess
        }
        // The pill is never narrower than its 40 px height, and the baseline centres ascent and
        // descent inside it.
        out = {size, std::max(kPillHeight, advance + 2 * kPillMargin),
               kBadgeInset + (kPillHeight + ascent - descent) / 2};
        if (advance <= widest)
            break;
    }
    return out;
}

// Only the fixed texts of the table go into the SVG, never anything from the request.
std::optional<QByteArray> badgeSvg(const QString &key, bool chinese)
{
    for (const Badge &b : kBadges) {
        if (key != QLatin1String(b.key))
            continue;
        const QString text = QString::fromUtf8(chinese ? b.zh : b.ug);
        const BadgeLayout layout = badgeLayout(text);
        // Right-aligns the pill to the square's inner edge.
        const qreal pillX = kBadgeSide - kBadgeInset - layout.pillWidth;
        const QString svg =
            QStringLiteral(
                R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">)svg"
                R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">)svg"
                R"svg(<stop offset="0" stop-color="%1"/><stop offset="1" stop-color="%2"/></linearGradient></defs>)svg"
                R"svg(<rect x="%5" y="%6" width="%7" height="%8" rx="12" ry="12" fill="url(#g)"/>)svg"
                R"svg(<text x="%9" y="%10" font-family="UKIJ Ekran" font-size="%11" font-weight="bold" )svg"
                R"svg(fill="%3" text-anchor="middle">%4</text></svg>)svg")
                .arg(QLatin1String(b.from), QLatin1String(b.to), QLatin1String(b.ink), text)
                .arg(pillX, 0, 'f', 1)
                .arg(kBadgeInset, 0, 'f', 1)
                .arg(layout.pillWidth, 0, 'f', 1)
                .arg(kPillHeight, 0, 'f', 1)
                .arg(pillX + layout.pillWidth / 2, 0, 'f', 1)
                .arg(layout.baseline, 0, 'f', 1)
                .arg(layout.fontSize, 0, 'f', 0);
        return svg.toUtf8();
    }
    // An unknown key gives nothing, which answer turns into a 404.
    return std::nullopt;
}

QByteArray encode(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Only JPEG gets a quality setting (85); PNG is written with defaults.
    if (qstrcmp(format, "jpg") == 0)
        writer.setQuality(85);
    writer.write(img);
    return bytes;
}

int readSize(const QUrlQuery &query, const QString &name)
{
    bool ok = false;
    const double v = query.queryItemValue(name).toDouble(&ok);
    // Missing, non-numeric or below-1 values all read as 0, meaning "not given"; the negated
    // comparison also rejects NaN. Larger values are capped at kMaxWidth and rounded, so 300.6
    // gives 301.
    if (!ok || !(v >= 1))
        return 0;
    return int(std::lround(std::min<double>(v, DemoImages::kMaxWidth)));
}

} // namespace

// Cache capacity is counted in bytes, because each insert's cost is the encoded size.
DemoImages::DemoImages() : m_cache(kCacheBytes) {}

std::optional<DemoImages::Image> DemoImages::render(const QString &path, int width, int height)
{
    // The patterns are compiled once per process. Ids are digits only.
    static const QRegularExpression titleImage(
        QStringLiteral(R"(^/(movie/v|movie/h|cdn/banner)/(\d+)\.jpg$)"));
    static const QRegularExpression roundPng(QStringLiteral(R"(^/cdn/(studio|avatar)/(\d+)\.png$)"));
    static const QRegularExpression tabPng(QStringLiteral(R"(^/cdn/tabs/(\d+)\.png$)"));
    static const QRegularExpression linePng(QStringLiteral(R"(^/cdn/line/(\d+)\.png$)"));
    static const QRegularExpression iconPng(QStringLiteral(R"(^/cdn/filter/(\d+)(_s)?\.png$)"));
    static const QRegularExpression badge(QStringLiteral(R"(^/cdn/labels/([a-z]+)_(ug|zh)\.svg$)"));

    const QByteArray jpeg = "image/jpeg";
    const QByteArray png = "image/png";

    // Width from "w=", else from "h=" by the image's aspect, else the image's own size.
    auto sized = [width, height](int fallback, double aspect) {
        if (width > 0)
            return width;
        if (height > 0)
            return std::clamp(int(std::lround(height / aspect)), 1, kMaxWidth);
        return fallback;
    };

    if (const auto m = titleImage.match(path); m.hasMatch()) {
        const DemoTitle *t = DemoTitles::byId(m.captured(2).toInt());
        if (!t)
            return std::nullopt;
        const QString kind = m.captured(1);
        // Posters are 2:3 and stills 16:9; anything else that matches here is a 4:1 banner.
        if (kind == QLatin1String("movie/v")) {
            const int w = sized(512, 1.5);
            return Image{encode(posterImage(*t, w, qMax(1, int(std::lround(w * 1.5)))), "jpg"), jpeg};
        }
        if (kind == QLatin1String("movie/h")) {
            const int w = sized(768, 0.5625);
            return Image{encode(stillImage(*t, w, qMax(1, int(std::lround(w * 0.5625)))), "jpg"), jpeg};
        }
        const int w = sized(1200, 0.25);
        return Image{encode(bannerImage(*t, w, qMax(1, int(std::lround(w * 0.25)))), "jpg"), jpeg};
    }
    if (const auto m = roundPng.match(path); m.hasMatch()) {
        const int id = m.captured(2).toInt();
        // Studios seed their colour with id × 13, so a studio and an avatar with the same id
        // differ. An unknown studio gives nothing, while any avatar id is drawn.
        if (m.captured(1) == QLatin1String("studio")) {
            const DemoStudio *s = DemoTitles::studioById(id);
            if (!s)
                return std::nullopt;
            return Image{encode(roundImage(id * 13, sized(256, 1), s->name), "png"), png};
        }
        return Image{encode(roundImage(id, sized(128, 1), QString()), "png"), png};
    }
    if (const auto m = tabPng.match(path); m.hasMatch()) {
        const int id = m.captured(1).toInt();
        for (const HomeFeed::Category &c : HomeFeed::categories()) {
            // Only categories that carry an img get a tab picture.
            if (c.id == id && !c.img.isEmpty())
                return Image{encode(tabImage(c.text, id, sized(160, 0.4)), "png"), png};
        }
        return std::nullopt;
    }
    if (const auto m = linePng.match(path); m.hasMatch())
        return Image{encode(lineImage(m.captured(1).toInt(), sized(1920, 0.036488)), "png"), png};
    // The _s suffix asks for the selected icon.
    if (const auto m = iconPng.match(path); m.hasMatch())
        return Image{encode(iconImage(m.captured(1).toInt(), sized(96, 1), !m.captured(2).isEmpty()), "png"),
                     png};
    if (const auto m = badge.match(path); m.hasMatch()) {
        if (auto svg = badgeSvg(m.captured(1), m.captured(2) == QLatin1String("zh")))
            return Image{*svg, "image/svg+xml"};
    }
    return std::nullopt;
}

DevServer::Answer DemoImages::answer(const DevServer::Request &request)
{
    const int width = readSize(request.query, QStringLiteral("w"));
    // h is read only when w is absent, so a request with both is sized by w alone.
    const int height = width > 0 ? 0 : readSize(request.query, QStringLiteral("h"));
    // Size is part of the key, so one path at two widths is cached and tagged separately. The ETag
    // is the first 16 hex digits of the key's MD5, tied to path and size rather than to the bytes.
    const QString key = request.path + QStringLiteral("|w=%1|h=%2").arg(width).arg(height);
    const QByteArray etag =
        '"' + QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex().left(16) + '"';

    DevServer::Answer answer;
    // The cache owns the pointer it returns; it stays valid until a later insert may evict it.
    Image *image = m_cache.object(key);
    if (!image) {
        auto rendered = render(request.path, width, height);
        if (!rendered) {
            answer.status = 404;
            answer.contentType = "text/plain; charset=utf-8";
            answer.body = "no such image";
            return answer;
        }
        // m_drawn counts renders, that is, cache misses that produced an image.
        ++m_drawn;
        const qsizetype cost = qMax<qsizetype>(1, rendered->bytes.size());
        image = new Image(std::move(*rendered));
        // QCache deletes an object it refuses to store, so the bytes are copied out before insert.
        Image copy = *image;
        if (!m_cache.insert(key, image, cost)) {
            // Larger than the whole cache: serve it without keeping it.
            answer.body = copy.bytes;
            answer.contentType = copy.contentType;
            answer.headers = {{"Cache-Control", kCacheControl}, {"ETag", etag}};
            return answer;
        }
    }
    answer.headers = {{"Cache-Control", kCacheControl}, {"ETag", etag}};
    answer.contentType = image->contentType;
    // A matching If-None-Match gets 304 with the caching headers but no body.
    if (request.header("If-None-Match") == etag) {
        answer.status = 304;
        return answer;
    }
    answer.body = image->bytes;
    return answer;
}
