#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// Conversions between JSON text and the objects and lists that replies arrive in.

// "{}", "[]", text that does not parse and JSON that is not an object give an empty object.
QJsonObject jsonTextToDict(const QString &text);
// An object, or absent for anything else (top-level fragments parse but are not objects).
std::optional<QJsonObject> stringToDict(const QString &text);

// Compact JSON text in UTF-8.
QString dictToJsonText(const QJsonObject &dict);
QString dictArrayToJsonText(const QJsonArray &dicts);
QString anyArrayToJsonText(const QJsonArray &values);
QString toJsonText(const QJsonValue &value);

// How a byte string parses as JSON when top-level fragments (a bare text, number,
// true/false/null) are allowed.
enum class JsonParse
{
    Object,
    OtherValue,
    Invalid
};
JsonParse classifyJson(const QByteArray &bytes, QJsonObject *object = nullptr);
