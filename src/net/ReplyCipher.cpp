/*
 * Turns a reply's enciphered "data" text back into plain text, and plain text into that form.
 * Decoding takes three checks in order: every character must be in the strict Base64 form, the
 * decoded bytes must be UTF-8, and only then is the XOR with the key applied. Encoding applies the
 * same XOR and then UTF-8 and Base64. XOR undoes itself, so both directions share one helper.
 */
#include "net/ReplyCipher.h"

#include <QByteArray>
#include <QStringDecoder>

namespace {
bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict RFC 4648: only the alphabet, padding only at the end, length a multiple of four.
bool isStrictBase64(const QByteArray &text)
{
    // A length that is not a multiple of four is rejected before any character is looked at.
    if (text.size() % 4 != 0)
        return false;
    qsizetype padding = 0;
    // Counts at most two trailing '=' and leaves them out of the alphabet check. Any '=' earlier
    // in the text is not in the alphabet, so it fails there. For "QQ==", padding is 2 and only
    // "QQ" is checked.
    while (padding < 2 && padding < text.size() && text.at(text.size() - 1 - padding) == '=')
        ++padding;
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        if (!isBase64Char(text.at(i)))
            return false;
    }
    return true;
}

QString xorWithKey(const QString &text, const QString &key)
{
    QString out;
    out.reserve(text.size());
    const qsizetype keyLength = key.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t unit = text.at(i).unicode();
        // A lone surrogate cannot be XORed as a code point, so it becomes U+FFFD before the key is
        // applied.
        if (QChar::isSurrogate(unit))
            unit = 0xFFFD; // the service works on code points; half a pair is no code point
        // The key index wraps at 32 first and then at the key's length. With a 20-unit key, unit
        // 45 uses key unit 45 % 32 = 13. An empty key XORs with 0 and leaves each unit as it was.
        const char16_t k = keyLength > 0 ? key.at(i % 32 % keyLength).unicode() : 0;
        out.append(QChar(char16_t(unit ^ k)));
    }
    return out;
}
} // namespace

std::optional<QString> decodeJiamiData(const QString &data, const QString &replyKey)
{
    const QByteArray ascii = data.toLatin1();
    // Characters that are not in the Base64 alphabet after the Latin-1 conversion are rejected
    // here, before any decoding.
    if (ascii.size() != data.size() || !isStrictBase64(ascii))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Stateless decoding with a later hasError check means a truncated or malformed UTF-8 sequence
    // gives absent rather than replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return xorWithKey(text, replyKey);
}

QString encodeJiamiData(const QString &jsonText, const QString &replyKey)
{
    // Base64 output is plain ASCII, so reading it as Latin-1 gives the same characters.
    return QString::fromLatin1(xorWithKey(jsonText, replyKey).toUtf8().toBase64());
}
