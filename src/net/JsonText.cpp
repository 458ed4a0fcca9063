/*
 * Converts between JSON text and Qt JSON values. classifyJson parses bytes and retries inside
 * brackets to tell a bare top-level value from invalid text, and stringToDict is built on it.
 * jsonTextToDict parses on its own and folds every non-object into an empty object. The writers
 * all produce compact text, and toJsonText handles bare values by writing a one-element array and
 * trimming its brackets.
 */
#include "net/JsonText.h"

#include <QJsonDocument>
#include <QJsonParseError>

JsonParse classifyJson(const QByteArray &bytes, QJsonObject *object)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError) {
        if (doc.isObject()) {
            if (object)
                *object = doc.object();
            return JsonParse::Object;
        }
        return JsonParse::OtherValue;
    }
    // QJsonDocument takes only objects and arrays at the top; a bare value is still
    // JSON, which shows when it is wrapped in a list.
    QJsonParseError wrappedError{};
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + bytes + "]", &wrappedError);
    // The single-element check rejects text holding several values: "1,2" becomes "[1,2]", with
    // two elements. Empty input becomes "[]", with none, so it is Invalid.
    if (wrappedError.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return JsonParse::OtherValue;
    return JsonParse::Invalid;
}

QJsonObject jsonTextToDict(const QString &text)
{
    if (text == QLatin1String("{}") || text == QLatin1String("[]"))
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Failing input gives the same empty object as "{}", so the caller cannot tell them apart.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return doc.object();
}

std::optional<QJsonObject> stringToDict(const QString &text)
{
    QJsonObject object;
    if (classifyJson(text.toUtf8(), &object) != JsonParse::Object)
        return std::nullopt;
    return object;
}

QString dictToJsonText(const QJsonObject &dict)
{
    return QString::fromUtf8(QJsonDocument(dict).toJson(QJsonDocument::Compact));
}

QString dictArrayToJsonText(const QJsonArray &dicts)
{
    return anyArrayToJsonText(dicts);
}

QString anyArrayToJsonText(const QJsonArray &values)
{
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

QString toJsonText(const QJsonValue &value)
{
    if (value.isObject())
        return dictToJsonText(value.toObject());
    if (value.isArray())
        return anyArrayToJsonText(value.toArray());
    // A bare value: write it inside a list and take the list's brackets off.
    const QString wrapped = anyArrayToJsonText(QJsonArray{value});
    // For example, 42 is written as "[42]" and trimmed to "42".
    return wrapped.mid(1, wrapped.size() - 2);
}
