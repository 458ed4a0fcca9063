/*
 * Parses and formats the short texts the screens exchange with the service: strict number readers
 * built on std::from_chars, query-string helpers that read a named integer or round image size
 * pieces to the host's steps, MD5 and URL-safe base64 decoding, and durations and ages in the
 * app's language. Unreadable input gives an empty text, zero or nullopt rather than an error.
 */
#include "app/StringExt.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {
// Sizes the image hosts keep ready; anything larger is served at the ceiling.
constexpr int kSizeSteps[] = {64, 128, 256, 512, 768, 1024};
// Returned when x is not below any step, which includes 1024 itself.
constexpr int kSizeCeiling = 1200;

const QString kMinute = QStringLiteral(" مىنۇت ");
const QString kHour = QStringLiteral(" سائەت ");

// The two letters may stand anywhere in the piece, not only at its start.
bool isSizePiece(const QString &piece)
{
    return piece.contains(QLatin1String("w=")) || piece.contains(QLatin1String("h="));
}

// Reads text as a decimal integer with an optional sign; nothing else around it.
std::optional<qint64> readInteger(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    const char *first = latin.constData();
    const char *last = first + latin.size();
    // std::from_chars accepts a leading '-' but not '+', so one '+' is stepped over here, and a
    // second sign after it is refused.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '+' || *first == '-'))
            return std::nullopt;
    }
    if (text.size() != latin.size() || first == last)
        return std::nullopt;
    qint64 value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, 10);
    if (ec != std::errc() || end != last)
        return std::nullopt;
    return value;
}
} // namespace

std::optional<double> readNumber(const QString &text)
{
    // Only ASCII can form a number; anything else (or an embedded NUL) fails.
    for (const QChar c : text) {
        if (c.unicode() == 0 || c.unicode() > 0x7f)
            return std::nullopt;
    }
    const QByteArray latin = text.toLatin1();
    const char *first = latin.constData();
    const char *last = first + latin.size();
    bool negative = false;
    // The sign is taken off by hand so that the hex branch sees bare digits, and so that a lone or
    // doubled sign ("-", "+-1") is refused before parsing.
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    if (first == last || *first == '+' || *first == '-')
        return std::nullopt;
    auto format = std::chars_format::general;
    // In hex mode from_chars does not accept the "0x" prefix, so it is stripped. At least one
    // character must follow it; "0x" alone is read in general format, stops after the 0 and fails
    // the end check.
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        first += 2;
        format = std::chars_format::hex;
        if (*first == '+' || *first == '-')
            return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, format);
    if (end != last || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too large in magnitude becomes infinity, too small zero, as the C reader does.
        const std::string_view digits(first, size_t(last - first));
        // On out-of-range, from_chars leaves value unchanged, so the result is chosen from the
        // exponent's sign: "1e400" gives infinity, while "1e-400" and "0x1p-2000" give 0. The sign
        // taken off earlier is applied afterwards.
        const size_t exponent = digits.find_first_of(format == std::chars_format::hex ? "pP" : "eE");
        const bool tiny =
            exponent != std::string_view::npos && exponent + 1 < digits.size() && digits[exponent + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

int imageSizeStep(double x)
{
    for (const int step : kSizeSteps) {
        // The step must be strictly greater: 100 gives 128, but exactly 128 gives 256.
        if (double(step) > x)
            return step;
    }
    return kSizeCeiling; // also nan, which is greater than nothing
}

QString appendParams(const QString &params, const QString &url)
{
    QStringList pieces = params.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (QString &piece : pieces) {
        if (!isSizePiece(piece))
            continue;
        const QStringList parts = piece.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            continue;
        // An unreadable size reads as 0 and so gets the smallest step. "w=300&q=80" appended to
        // "a.jpg" gives "a.jpg?w=512&q=80", and "w=abc" becomes "w=64".
        const int step = imageSizeStep(readNumber(parts.at(1)).value_or(0));
        piece = parts.at(0) + QLatin1Char('=') + QString::number(step);
    }
    const QLatin1Char separator(url.contains(QLatin1Char('?')) ? '&' : '?');
    return url + separator + pieces.join(QLatin1Char('&'));
}

qint64 getIntParam(const QString &text, const QString &name)
{
    const QStringList pieces = text.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts.at(0) != name)
            continue;
        // Only the first piece with the name counts. "a=&a=5" gives 0, because the bare "a" ends
        // the search; an unreadable value does the same.
        if (parts.size() < 2)
            return 0;
        return readInteger(parts.at(1)).value_or(0);
    }
    return 0;
}

QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

std::optional<QString> base64UrlDecode(const QString &text)
{
    QString translated = text;
    // URL-safe base64 uses '_' and '-' in place of '/' and '+'. Padding restores a multiple of
    // four, so "YQ" becomes "YQ==" and decodes to "a". A five-character text gets three '=' and is
    // refused below.
    translated.replace(QLatin1Char('_'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('+'));
    if (const qsizetype rest = translated.size() % 4; rest != 0)
        translated.append(QString(4 - rest, QLatin1Char('=')));

    // Characters outside the alphabet are skipped; what is left must still be whole
    // groups of four with padding only at the end.
    QByteArray kept;
    kept.reserve(translated.size());
    qsizetype padding = 0;
    for (const QChar c : translated) {
        const char16_t u = c.unicode();
        const bool alphabet = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                              u == '+' || u == '/';
        if (u == '=') {
            ++padding;
            kept.append('=');
        } else if (alphabet) {
            if (padding > 0)
                return std::nullopt;
            kept.append(char(u));
        }
    }
    if (padding > 2 || kept.size() % 4 != 0)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(kept, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Only ASCII output is accepted, so the Latin-1 conversion gives the same characters UTF-8
    // would.
    for (const char byte : *decoded) {
        if (uchar(byte) > 0x7f)
            return std::nullopt;
    }
    return QString::fromLatin1(*decoded);
}

QString durationText(qint64 seconds)
{
    // Seconds are floored to whole minutes: 3659 s gives 60 minutes, because hours begin only at
    // 3660.
    if (seconds < 61)
        return {};
    const qint64 minutes = seconds / 60;
    if (seconds < 3660)
        return QString::number(minutes) + kMinute;
    // 3725 s gives 1 hour and a rest of 62 % 60 = 2 minutes; 7200 s gives 2 hours and no minute
    // part.
    const qint64 rest = minutes % 60;
    QString text = QString::number(seconds / 3600) + kHour;
    if (rest != 0)
        text += QString::number(rest) + kMinute;
    return text;
}

QString timeAgoText(const QString &time)
{
    return timeAgoText(time, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

QString timeAgoText(const QString &time, double now)
{
    const double then = readNumber(time).value_or(0);
    const double age = std::trunc(now - then);
    // A time stamp so far off that its age has no whole number of seconds is no real date.
    if (!(age >= -9.2e18 && age <= 9.2e18))
        return {};
    // The negated comparison also refuses NaN, such as a time text of "nan" gives. Inside the
    // bounds the cast cannot overflow.
    const qint64 a = qint64(age);
    // Every age under 61 s gives the same word, including negative ages from times ahead of now.
    if (a < 61)
        return QStringLiteral("بايام");
    // The bounds are inclusive, so 3600 s still reads as 60 minutes. Months count as 30 days, so
    // ages up to 360 days show months.
    if (a <= 3600)
        return QString::number(a / 60) + QStringLiteral(" مىنۇت ئىلگىرى");
    if (a <= 86400)
        return QString::number(a / 3600) + QStringLiteral(" سائەت ئىلگىرى");
    if (a <= 2592000)
        return QString::number(a / 86400) + QStringLiteral(" كۈن بۇرۇن");
    if (a <= 31104000)
        return QString::number(a / 2592000) + QStringLiteral(" ئاي بۇرۇن");
    if (then < -9.0e15) // beyond any calendar date
        return {};
    // fromMSecsSinceEpoch gives local time. No field is zero-padded, so a minute of 7 prints as
    // "7".
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(then * 1000.0)));
    const QDate d = at.date();
    const QTime t = at.time();
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute());
}
