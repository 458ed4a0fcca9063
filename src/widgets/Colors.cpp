#include "widgets/Colors.h"

#include <QHash>
#include <limits>

QColor namedColor(const QString &name)
{
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("Background"), QColor(0x10, 0x11, 0x16)},
        {QStringLiteral("Bg2"), QColor(0x14, 0x15, 0x1a)},
        {QStringLiteral("blue"), QColor(0x2f, 0x7c, 0xf6)},
        {QStringLiteral("SecondText"), QColor(0x8a, 0x8d, 0x96)},
        {QStringLiteral("cardBg"), QColor(0x23, 0x25, 0x2e)},
        {QStringLiteral("bg3"), QColor(0x2c, 0x2e, 0x38)},
        {QStringLiteral("lineColor"), QColor(0x3b, 0x3e, 0x4a)},
        {QStringLiteral("bgAlpha"), QColor(255, 255, 255, 18)},
    };
    return colors.value(name, QColor(Qt::magenta)); // loud, so a missing name is seen at once
}

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// One part read the way a scanner reads hex: blanks skipped, an optional 0x, then
// digits up to the first non-digit; none gives 0 and too many saturate.
quint64 scanHex(QStringView part)
{
    qsizetype i = 0;
    while (i < part.size() && part.at(i).isSpace())
        ++i;
    // "0x" counts as a prefix only before a digit; "0x" alone reads as the digit 0.
    if (i + 2 < part.size() && part.at(i) == QLatin1Char('0') &&
        (part.at(i + 1) == QLatin1Char('x') || part.at(i + 1) == QLatin1Char('X')) &&
        hexDigit(part.at(i + 2)) >= 0)
        i += 2;
    quint64 value = 0;
    for (; i < part.size(); ++i) {
        const int d = hexDigit(part.at(i));
        if (d < 0)
            break;
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            value = std::numeric_limits<quint64>::max();
        else
            value = (value << 4) | quint64(d);
    }
    return value;
}

} // namespace

HexRgb hexComponents(const QString &text)
{
    QString hex = text;
    if (hex.startsWith(QLatin1String("0x")) || hex.startsWith(QLatin1String("0X")))
        hex.remove(0, 2);
    else if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    while (hex.size() < 6)
        hex.append(QLatin1Char('0'));
    const QStringView view(hex);
    return HexRgb{double(scanHex(view.mid(0, 2))) / 255.0, double(scanHex(view.mid(2, 2))) / 255.0,
                  double(scanHex(view.mid(4))) / 255.0};
}

QColor hexColor(const QString &text)
{
    const HexRgb rgb = hexComponents(text);
    // Out-of-range components make an extended-range colour rather than being clipped here.
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue), 1.0f);
}
