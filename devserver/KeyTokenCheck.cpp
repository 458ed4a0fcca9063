/*
 * Checks play-address key tokens. decode maps each token character from the instance's
 * 64-character alphabet onto the standard Base64 alphabet and then decodes strictly, and encode
 * maps the other way. check decodes the token and parses it as a JSON object. It then recomputes
 * "iv" from the decoded text with its own "iv" entry cut out, and verifies "sign" over the
 * remaining entries through SignedForm. If any step does not hold, check gives nothing.
 */
#include "KeyTokenCheck.h"

#include "SignedForm.h"

#include <QCryptographicHash>
#include <QJsonDocument>

namespace {
// The standard Base64 alphabet. Position i here pairs with position i of the instance's alphabet,
// so the two map onto each other character by character.
const QByteArray kStandard = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}
} // namespace

KeyTokenCheck::KeyTokenCheck(const QString &key, const QString &alphabet) : m_key(key), m_alphabet(alphabet) {}

std::optional<QByteArray> KeyTokenCheck::decode(const QString &token) const
{
    // An alphabet of any other length cannot pair with kStandard, so every token is refused.
    if (m_alphabet.size() != 64 || token.isEmpty())
        return std::nullopt;
    QByteArray standard;
    standard.reserve(token.size());
    for (const QChar c : token) {
        // Padding is the same in both alphabets and passes through unchanged.
        if (c == QLatin1Char('=')) {
            standard.append('=');
            continue;
        }
        const qsizetype at = m_alphabet.indexOf(c);
        if (at < 0)
            return std::nullopt;
        standard.append(kStandard.at(at));
    }
    // Strict decoding: bad padding or a bad length gives no result instead of partial bytes.
    auto decoded = QByteArray::fromBase64Encoding(standard, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QString KeyTokenCheck::encode(const QByteArray &bytes) const
{
    QByteArray out = bytes.toBase64();
    for (char &c : out) {
        if (c != '=')
            c = m_alphabet.at(kStandard.indexOf(c)).toLatin1();
    }
    return QString::fromLatin1(out);
}

std::optional<QJsonObject> KeyTokenCheck::check(const QString &token) const
{
    if (m_key.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> text = decode(token);
    if (!text)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject entries = doc.object();
    const QString iv = entries.value(QStringLiteral("iv")).toString();
    const QString sign = entries.value(QStringLiteral("sign")).toString();
    if (iv.isEmpty() || sign.isEmpty())
        return std::nullopt;

    // The text the iv was made from is this one without its "iv" entry, byte for byte.
    QString escapedIv = iv;
    // The search runs over the token's raw JSON text, which writes "/" as "\/". The entry is
    // rebuilt the same way so indexOf can match it byte for byte. It must end in a comma, so an
    // "iv" that is the object's last entry is not found and the token fails.
    escapedIv.replace(QLatin1Char('/'), QLatin1String("\\/"));
    const QByteArray ivEntry = QStringLiteral("\"iv\":\"%1\",").arg(escapedIv).toUtf8();
    QByteArray first = *text;
    const qsizetype at = first.indexOf(ivEntry);
    if (at < 0)
        return std::nullopt;
    first.remove(at, ivEntry.size());
    // The iv is the own-alphabet Base64 of the md5 as lowercase hex text, not of the raw digest
    // bytes.
    if (encode(md5Hex(first).toLatin1()) != iv)
        return std::nullopt;

    // Neither digest covers itself or the other, so both are taken out before the signature is
    // checked over what remains.
    QJsonObject signedEntries = entries;
    signedEntries.remove(QStringLiteral("iv"));
    signedEntries.remove(QStringLiteral("sign"));
    if (!SignedForm::signatureHolds(SignedForm::fromJson(signedEntries), sign, QStringLiteral("&appKey="), m_key))
        return std::nullopt;
    return entries;
}
