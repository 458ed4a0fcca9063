/*
 * Parses JSON text into its top-level value and turns each failure into a DecodeError. The
 * templates in ToModel.h catch these and log them through logFailure. A text that fails to parse
 * is reported in one of two ways: as a type mismatch when it is a lone scalar, or as corrupted
 * data otherwise.
 */
#include "net/ToModel.h"

#include "net/JsonText.h"

#include <QJsonParseError>

namespace ToModelDetail {

QJsonValue parseTop(const QString &jsonText, bool wantList)
{
    const QByteArray bytes = jsonText.toUtf8();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    const JsonPath root;
    // QJsonDocument only takes an object or an array at the top, so a valid bare scalar also lands
    // in this branch. classifyJson separates that case from text that is broken.
    if (error.error != QJsonParseError::NoError) {
        // A bare value (5, "x", true, null) is JSON, just not a record or a list.
        if (!bytes.trimmed().isEmpty() && classifyJson(bytes) == JsonParse::OtherValue)
            throwDecodeError(DecodeError::Kind::TypeMismatch, root,
                             wantList ? QStringLiteral("Expected a list but found a bare value instead.")
                                      : QStringLiteral("Expected an object but found a bare value instead."));
        // Reached for empty or whitespace-only text and for text that is not JSON at all. The
        // parser's message and byte offset go into the error.
        throwDecodeError(DecodeError::Kind::DataCorrupted, root,
                         QStringLiteral("The given data was not valid JSON: %1 at offset %2.")
                             .arg(error.errorString())
                             .arg(error.offset));
    }
    // wantList only shapes the bare-value message. A parsed array or object is returned as it is,
    // and decodeJson reports a shape that does not fit T.
    if (doc.isArray())
        return QJsonValue(doc.array());
    return QJsonValue(doc.object());
}

void logFailure(const DecodeError &error)
{
    // One log line per failed decode, with the prefix the header describes, followed by the
    // error's own text.
    logLine(QStringLiteral("to model err : ") + error.toText());
}

} // namespace ToModelDetail
