#include "DemoImages.h"

#include "DemoTitles.h"
#include "HomeFeed.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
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
const QByteArray kCacheControl = "public, max-age=604800";

// Text needs the font database of a GUI application; a bare core application (a test
// that never asked for one) still gets the coloured image without the writing.
bool canDrawText()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

QColor colourFor(int seed)
{
    return QColor::fromHsv(int((seed * 47L) % 360), 150, 190);
}

QFont uiFont(qreal pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("UKIJ Ekran"));
    font.setPixelSize(qMax(6, int(std::lround(pixelSize))));
    font.setBold(bold);
    return font;
}

// Draws text right to left, wrapped, shrinking it until it fits the box.
void drawFitted(QPainter &p, const QRectF &box, const QString &text, qreal pixelSize, const QColor &colour,
                Qt::Alignment alignment = Qt::AlignCenter, bool bold = true)
{
    if (!canDrawText() || text.isEmpty() || box.width() < 4 || box.height() < 4)
        return;
    QTextOption option(alignment | Qt::AlignAbsolute); // "right" means right, whatever the direction
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    QFont font = uiFont(pixelSize, bold);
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
    p.drawText(box.translated(0, qMax(1.0, font.pixelSize() / 18.0)), text, option);
    p.setPen(colour);
    p.drawText(box, text, option);
}

void paintBackdrop(QPainter &p, const QSizeF &size, const QColor &c, bool vertical)
{
    QLinearGradient g(0, 0, vertical ? 0 : size.width(), vertical ? size.height() : size.height() * 0.3);
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c.darker(260));
    p.fillRect(QRectF(QPointF(0, 0), size), g);
    const qreal m = std::min(size.width(), size.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawEllipse(QPointF(size.width() * 0.78, size.height() * 0.28), m * 0.55, m * 0.55);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawEllipse(QPointF(size.width() * 0.18, size.height() * 0.8), m * 0.5, m * 0.5);
}

QString footerOf(const DemoTitle &t)
{
    return QStringLiteral("%1  ·  %2  ·  %3").arg(t.score).arg(t.year).arg(t.id);
}

QImage posterImage(const DemoTitle &t, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QColor c = colourFor(t.id);
    paintBackdrop(p, img.size(), c, true);
    const qreal pad = w * 0.08;
    drawFitted(p, QRectF(pad, pad, w - 2 * pad, h * 0.1), DemoTitles::kindName(t.kind), w / 14.0,
               QColor(255, 255, 255, 210), Qt::AlignRight | Qt::AlignTop, false);
    drawFitted(p, QRectF(pad, h * 0.3, w - 2 * pad, h * 0.42), t.name, w / 7.5, Qt::white);
    drawFitted(p, QRectF(pad, h * 0.84, w - 2 * pad, h * 0.1), footerOf(t), w / 16.0,
               QColor(255, 255, 255, 200), Qt::AlignCenter, false);
    return img;
}

QImage stillImage(const DemoTitle &t, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintBackdrop(p, img.size(), colourFor(t.id), false);
    const qreal pad = h * 0.1;
    drawFitted(p, QRectF(w * 0.3, h * 0.22, w * 0.7 - pad, h * 0.45), t.name, h / 6.0, Qt::white,
               Qt::AlignRight | Qt::AlignVCenter);
    drawFitted(p, QRectF(pad, h * 0.72, w - 2 * pad, h * 0.16),
               DemoTitles::kindName(t.kind) + QStringLiteral("  ·  ") + footerOf(t), h / 12.0,
               QColor(255, 255, 255, 200), Qt::AlignRight | Qt::AlignVCenter, false);
    return img;
}

QImage bannerImage(const DemoTitle &t, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QColor c = colourFor(t.id);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, c.darker(320));
    g.setColorAt(0.55, c.darker(140));
    g.setColorAt(1, c.lighter(115));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(255, 255, 255, 14 + 6 * i));
        p.drawEllipse(QPointF(w * (0.12 + 0.1 * i), h * (0.2 + 0.15 * (i % 3))), h * (0.9 - 0.12 * i),
                      h * (0.9 - 0.12 * i));
    }
    const qreal pad = h * 0.12;
    drawFitted(p, QRectF(w * 0.45, h * 0.18, w * 0.55 - pad, h * 0.42), t.name, h / 4.0, Qt::white,
               Qt::AlignRight | Qt::AlignVCenter);
    drawFitted(p, QRectF(w * 0.45, h * 0.6, w * 0.55 - pad, h * 0.16),
               DemoTitles::kindName(t.kind) + QStringLiteral("  ·  ") + footerOf(t), h / 10.0,
               QColor(255, 255, 255, 210), Qt::AlignRight | Qt::AlignVCenter, false);
    return img;
}

QImage roundImage(int seed, int side, const QString &text)
{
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
        p.drawPath(body.intersected(circle));
    }
    return img;
}

QImage tabImage(const QString &caption, int id, int w)
{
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
    p.fillRect(QRectF(0, h * 0.47, w, qMax(1.0, h * 0.06)), g);
    static const QStringList captions = {QStringLiteral("ئالاھىدە تەۋسىيە"),
                                         QStringLiteral("يېڭى قوشۇلغانلار"),
                                         QStringLiteral("كۆپچىلىك ياقتۇرغانلار")};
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
    p.setPen(QPen(selected ? QColor("#FFFFFF") : QColor(255, 255, 255, 150), side / 12.0));
    p.setBrush(selected ? colourFor(n * 29) : Qt::transparent);
    const qreal m = side * 0.15;
    p.drawRoundedRect(QRectF(m, m, side - 2 * m, side - 2 * m), side * 0.18, side * 0.18);
    return img;
}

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

// Only the fixed texts of the table go into the SVG, never anything from the request.
std::optional<QByteArray> badgeSvg(const QString &key, bool chinese)
{
    for (const Badge &b : kBadges) {
        if (key != QLatin1String(b.key))
            continue;
        const QString text = QString::fromUtf8(chinese ? b.zh : b.ug);
        const QString svg =
            QStringLiteral(
                R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">)svg"
                R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">)svg"
                R"svg(<stop offset="0" stop-color="%1"/><stop offset="1" stop-color="%2"/></linearGradient></defs>)svg"
                R"svg(<rect x="6" y="6" width="84" height="38" rx="12" ry="12" fill="url(#g)"/>)svg"
                R"svg(<text x="48" y="33" font-family="UKIJ Ekran, sans-serif" font-size="22" font-weight="bold" )svg"
                R"svg(fill="%3" text-anchor="middle">%4</text></svg>)svg")
                .arg(QLatin1String(b.from), QLatin1String(b.to), QLatin1String(b.ink), text);
        return svg.toUtf8();
    }
    return std::nullopt;
}

QByteArray encode(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "jpg") == 0)
        writer.setQuality(85);
    writer.write(img);
    return bytes;
}

int readSize(const QUrlQuery &query, const QString &name)
{
    bool ok = false;
    const double v = query.queryItemValue(name).toDouble(&ok);
    if (!ok || !(v >= 1))
        return 0;
    return int(std::lround(std::min<double>(v, DemoImages::kMaxWidth)));
}

} // namespace

DemoImages::DemoImages() : m_cache(kCacheBytes) {}

std::optional<DemoImages::Image> DemoImages::render(const QString &path, int width, int height)
{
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
            if (c.id == id && !c.img.isEmpty())
                return Image{encode(tabImage(c.text, id, sized(160, 0.4)), "png"), png};
        }
        return std::nullopt;
    }
    if (const auto m = linePng.match(path); m.hasMatch())
        return Image{encode(lineImage(m.captured(1).toInt(), sized(1920, 0.036488)), "png"), png};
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
    const int height = width > 0 ? 0 : readSize(request.query, QStringLiteral("h"));
    const QString key = request.path + QStringLiteral("|w=%1|h=%2").arg(width).arg(height);
    const QByteArray etag =
        '"' + QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex().left(16) + '"';

    DevServer::Answer answer;
    Image *image = m_cache.object(key);
    if (!image) {
        auto rendered = render(request.path, width, height);
        if (!rendered) {
            answer.status = 404;
            answer.contentType = "text/plain; charset=utf-8";
            answer.body = "no such image";
            return answer;
        }
        ++m_drawn;
        const qsizetype cost = qMax<qsizetype>(1, rendered->bytes.size());
        image = new Image(std::move(*rendered));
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
    if (request.header("If-None-Match") == etag) {
        answer.status = 304;
        return answer;
    }
    answer.body = image->bytes;
    return answer;
}
