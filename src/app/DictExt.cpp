/*
 * Reads typed values out of decoded JSON objects, and builds the signed parameter sets and the key
 * token sent to the service. Each getter looks its key up once and gives the default whenever the
 * value has the wrong type. Signing adds an app id and a clock reading, joins the entries in UTF-8
 * byte order as key=value pairs, and digests that text together with a secret from
 * ServiceSettings. The key token signs its parameters, digests their sorted JSON into an "iv"
 * entry, and encodes the whole in the own Base64 alphabet; with no valid alphabet the token is
 * empty.
 */
#include "app/DictExt.h"

#include "app/Log.h"
#include "app/ServiceSettings.h"
#include "app/StringExt.h"

#include <QMutex>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

// A JSON number converts to an integer only when it is whole and fits; a boolean counts
// as 0 or 1, and 0 or 1 count as a boolean, as the service's replies mix the two.

QString getString(const QJsonObject &dict, const QString &key, const QString &fallback)
{
    const QJsonValue v = dict.value(key);
    return v.isString() ? v.toString() : fallback;
}

qint64 getInt(const QJsonObject &dict, const QString &key, qint64 fallback)
{
    const QJsonValue v = dict.value(key);
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    // Fractions and values outside the qint64 range are rejected before the cast, which could not
    // represent them: 3.0 gives 3, while 3.5 and 1e19 give the fallback.
    if (d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return fallback;
    return qint64(d);
}

double getDouble(const QJsonObject &dict, const QString &key, double fallback)
{
    const QJsonValue v = dict.value(key);
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return v.isDouble() ? v.toDouble() : fallback;
}

bool getBool(const QJsonObject &dict, const QString &key, bool fallback)
{
    const QJsonValue v = dict.value(key);
    if (v.isBool())
        return v.toBool();
    // Only exactly 0 or 1 count as a boolean: 1.0 gives true, 0 gives false, 2 gives the fallback.
    if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1))
        return v.toDouble() == 1;
    return fallback;
}

QStringList getStringArray(const QJsonObject &dict, const QString &key, const QStringList &fallback)
{
    const QJsonValue v = dict.value(key);
    if (!v.isArray())
        return fallback;
    QStringList out;
    for (const QJsonValue &item : v.toArray()) {
        // One item of the wrong type discards the whole array in favour of the fallback; an empty
        // array gives an empty list, not the fallback.
        if (!item.isString())
            return fallback;
        out.append(item.toString());
    }
    return out;
}

QJsonObject getDict(const QJsonObject &dict, const QString &key, const QJsonObject &fallback)
{
    const QJsonValue v = dict.value(key);
    return v.isObject() ? v.toObject() : fallback;
}

QList<QJsonObject> getDictArray(const QJsonObject &dict, const QString &key,
                                const QList<QJsonObject> &fallback)
{
    const QJsonValue v = dict.value(key);
    if (!v.isArray())
        return fallback;
    QList<QJsonObject> out;
    for (const QJsonValue &item : v.toArray()) {
        // The same all-or-nothing rule as getStringArray: any non-object item gives the fallback.
        if (!item.isObject())
            return fallback;
        out.append(item.toObject());
    }
    return out;
}

namespace {

const QByteArray kStandardAlphabet = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

// Wall-clock microseconds since 1970, which the signers divide down into milliseconds or seconds.
qint64 nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

bool isInteger(const QVariant &value)
{
    // The integer types a SignParams value may hold. Values of these types are written as bare
    // digits; everything else, doubles included, is written as text.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString plainText(const QVariant &value)
{
    // Unsigned values go through toULongLong, so one above the qint64 maximum does not print as
    // negative. Other integers print as plain digits, and anything else as its QVariant text.
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
        return QString::number(value.toULongLong());
    return isInteger(value) ? QString::number(value.toLongLong()) : value.toString();
}

// Keys in the order of their UTF-8 bytes, which is what the service sorts by.
QStringList keysInByteOrder(const SignParams &params)
{
    QStringList keys = params.keys();
    // QByteArray compares byte by byte, so uppercase sorts before lowercase: "B" (0x42) comes
    // before "a" (0x61).
    std::sort(keys.begin(), keys.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    return keys;
}

QString joined(const SignParams &params)
{
    QStringList pieces;
    // For {"mid": 7, "a": "x"} this gives "a=x&mid=7".
    for (const QString &key : keysInByteOrder(params))
        pieces.append(key + QLatin1Char('=') + plainText(params.value(key)));
    return pieces.join(QLatin1Char('&'));
}

// One signing scheme: the app id it adds, the key and unit of its clock reading (microseconds per
// unit), the text put between the joined pairs and the secret, and whether the digested text is
// logged.
struct Signer
{
    const char *appId;
    const char *timeKey;
    qint64 microsPerUnit;
    const char *constantPrefix;
    bool logs;
};

SignParams sign(SignParams params, qint64 micros, const Signer &signer, const QString &constant)
{
    // Works on its own copy of params; an "appId" or clock entry already present is overwritten.
    params.insert(QStringLiteral("appId"), QString::fromLatin1(signer.appId));
    // Integer division truncates toward zero, as the service's own clock reading does.
    params.insert(QString::fromLatin1(signer.timeKey), qint64(micros / signer.microsPerUnit));
    // A "sign" already present is dropped first, so it never enters the digested text and a
    // re-signed set gets a fresh one.
    params.remove(QStringLiteral("sign"));
    const QString text = joined(params) + QString::fromLatin1(signer.constantPrefix);
    // The log shows the text up to where the secret goes, with "****" in its place.
    if (signer.logs)
        logLine(text + QStringLiteral("****"));
    // The secret is appended only for the digest and never stored in params.
    params.insert(QStringLiteral("sign"), md5(text + constant));
    return params;
}

// Play-progress reports count milliseconds and log their text; the key token counts seconds and
// logs nothing.
const Signer kPlayingSigner{"65010405", "timestamp", 1000, "&secret=", true};
const Signer kUrlSigner{"8666", "timeStamp", 1000000, "&appKey=", false};

void appendJsonString(QString &out, const QString &text)
{
    out.append(QLatin1Char('"'));
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out.append(QLatin1String("\\\"")); break;
        case '\\': out.append(QLatin1String("\\\\")); break;
        // Slashes are escaped as "\/", as sortedJsonString's output requires; non-ASCII characters
        // pass through unescaped.
        case '/': out.append(QLatin1String("\\/")); break;
        case '\b': out.append(QLatin1String("\\b")); break;
        case '\f': out.append(QLatin1String("\\f")); break;
        case '\n': out.append(QLatin1String("\\n")); break;
        case '\r': out.append(QLatin1String("\\r")); break;
        case '\t': out.append(QLatin1String("\\t")); break;
        default:
            if (c.unicode() < 0x20)
                out.append(QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(QLatin1Char('"'));
}

// The own alphabet is the standard one reordered; anything else could not be read back
// by the service, so it gives no key token at all (said once per value, not per request).
std::optional<QByteArray> ownAlphabet()
{
    const QString configured = ServiceSettings::current().keyTokenAlphabet;
    QByteArray alphabet = configured.toLatin1();
    QByteArray sortedOwn = alphabet;
    QByteArray sortedStandard = kStandardAlphabet;
    std::sort(sortedOwn.begin(), sortedOwn.end());
    std::sort(sortedStandard.begin(), sortedStandard.end());
    // Valid only when the sorted bytes equal the sorted standard alphabet, that is, the same 64
    // characters each used once in any order.
    if (configured.size() == alphabet.size() && sortedOwn == sortedStandard)
        return alphabet;
    // Each distinct bad value is logged once per process; the mutex guards the static set in case
    // two threads sign at once.
    static QMutex mutex;
    static QSet<QString> reported;
    QMutexLocker lock(&mutex);
    if (!reported.contains(configured)) {
        reported.insert(configured);
        logLine(configured.isEmpty()
                    ? QStringLiteral("key_token_alphabet is not set: no key token")
                    : QStringLiteral("key_token_alphabet is not the 64 Base64 characters reordered: no key token"));
    }
    return std::nullopt;
}

} // namespace

SignParams signPlayingParams(SignParams params, qint64 nowMicros)
{
    return sign(std::move(params), nowMicros, kPlayingSigner, ServiceSettings::current().progressSecret);
}

SignParams signUrlParams(SignParams params, qint64 nowMicros)
{
    return sign(std::move(params), nowMicros, kUrlSigner, ServiceSettings::current().keyTokenKey);
}

SignParams signPlayingParams(SignParams params)
{
    // Without an explicit moment, each overload reads the system clock at the call.
    return signPlayingParams(std::move(params), nowMicros());
}

SignParams signUrlParams(SignParams params)
{
    return signUrlParams(std::move(params), nowMicros());
}

QString sortedJsonString(const SignParams &params)
{
    QString out(QLatin1Char('{'));
    bool first = true;
    for (const QString &key : keysInByteOrder(params)) {
        if (!first)
            out.append(QLatin1Char(','));
        first = false;
        appendJsonString(out, key);
        out.append(QLatin1Char(':'));
        const QVariant &value = params.value(key);
        // Integers are written bare and everything else quoted, e.g.
        // {"mid":7,"terminal":"mac-tv"}.
        if (isInteger(value))
            out.append(plainText(value));
        else
            appendJsonString(out, value.toString());
    }
    out.append(QLatin1Char('}'));
    return out;
}

QString base64Encode(bool own, const QString &text)
{
    QByteArray encoded = text.toUtf8().toBase64();
    if (!own)
        return QString::fromLatin1(encoded);
    const std::optional<QByteArray> alphabet = ownAlphabet();
    if (!alphabet)
        return {};
    // Each character is replaced by the own alphabet's character at the index it has in the
    // standard one. "=" padding is kept, so the length never changes.
    for (char &c : encoded) {
        if (c != '=')
            c = alphabet->at(kStandardAlphabet.indexOf(c));
    }
    return QString::fromLatin1(encoded);
}

QString urlKeyToken(qint64 userId, qint64 movieId, qint64 nowMicros)
{
    SignParams params{{QStringLiteral("terminal"), QStringLiteral("mac-tv")},
                      {QStringLiteral("version"), qint64(2002)},
                      {QStringLiteral("user"), userId},
                      {QStringLiteral("mid"), movieId}};
    // Signing adds appId, timeStamp and sign before either JSON text is built, so both texts carry
    // them.
    params = signUrlParams(std::move(params), nowMicros);
    // iv ties the token to its own first JSON text; sign covers the entries without it.
    const QString iv = base64Encode(true, md5(sortedJsonString(params)));
    // An empty iv means there is no usable own alphabet. The token is then empty rather than
    // encoded in the standard alphabet.
    if (iv.isEmpty())
        return {};
    params.insert(QStringLiteral("iv"), iv);
    // The second text holds iv as well, which in byte order sorts right after appId.
    return base64Encode(true, sortedJsonString(params));
}

QString urlKeyToken(qint64 userId, qint64 movieId)
{
    return urlKeyToken(userId, movieId, nowMicros());
}
