/*
 * Builds the descriptions for failed decodes and throws them as DecodeError, writing the path out
 * only when the error is thrown.
 */
#include "models/JsonReader.h"

void throwDecodeError(DecodeError::Kind kind, const JsonPath &at, const QString &description)
{
    throw DecodeError{kind, at.toString(), description};
}

namespace JsonKinds {

QString describe(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    // Undefined has no JSON form and is described as "nothing".
    return QStringLiteral("nothing");
}

void mismatch(const char *expected, QJsonValue::Type found, const JsonPath &at)
{
    // For example, a number where text was expected gives "Expected text but found a number
    // instead."
    throwDecodeError(DecodeError::Kind::TypeMismatch, at,
                     QStringLiteral("Expected %1 but found %2 instead.")
                         .arg(QLatin1StringView(expected), describe(found)));
}

void nullFound(const char *expected, const JsonPath &at)
{
    // Null gets its own kind, ValueNotFound, apart from TypeMismatch: a null integer gives
    // "Expected integer value but found null instead."
    throwDecodeError(
        DecodeError::Kind::ValueNotFound, at,
        QStringLiteral("Expected %1 value but found null instead.").arg(QLatin1StringView(expected)));
}

} // namespace JsonKinds

void JsonObjectReader::missingKey(Key key, const JsonPath &at)
{
    // The path already ends with this key, since required builds that level before it reports the
    // missing key.
    throwDecodeError(DecodeError::Kind::KeyNotFound, at,
                     QStringLiteral("No value associated with key \"%1\".").arg(key.view));
}
