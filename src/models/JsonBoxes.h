#pragma once

#include "models/JsonReader.h"

#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

// Values of no fixed shape inside records.

// A JSON null. Every JSONNull is equal to every other one and hashes as nothing.
struct JSONNull
{
    friend bool operator==(const JSONNull &, const JSONNull &) { return true; }
};
inline size_t qHash(const JSONNull &, size_t seed = 0)
{
    return seed;
}

template <> struct JsonDecode<JSONNull>
{
    template <typename V> static JSONNull read(const V &, QJsonValue::Type type, const JsonPath &at)
    {
        if (type == QJsonValue::Null)
            return {};
        throwDecodeError(DecodeError::Kind::TypeMismatch, at, QStringLiteral("Wrong type for JSONNull"));
    }
};

// The name of one member of a free-form object. Any text makes one; it has no integer form.
struct JSONCodingKey
{
    QString key;

    static std::optional<JSONCodingKey> fromString(const QString &text) { return JSONCodingKey{text}; }
    static std::optional<JSONCodingKey> fromInt(int) { return std::nullopt; }
    std::optional<int> intValue() const { return std::nullopt; }
};

struct JSONAnyValue;

// Any JSON value, shared and never changed once made. Copies share the same value.
// Reading order decides the kind: true stays a boolean, 3 is an integer, 3.5 a double,
// "3" a text.
class JSONAny
{
public:
    using List = QList<JSONAny>;
    using Map = QMap<QString, JSONAny>; // member name -> value; a repeated name keeps the last

    JSONAny(); // a JSON null
    explicit JSONAny(std::shared_ptr<const JSONAnyValue> value) : m_value(std::move(value)) {}

    const JSONAnyValue &value() const { return *m_value; }

    bool isBool() const;
    bool isInteger() const;
    bool isDouble() const;
    bool isString() const;
    bool isNull() const;
    bool isList() const;
    bool isMap() const;
    bool toBool() const;
    qint64 toInteger() const;
    double toDouble() const;
    QString toString() const;
    List toList() const;
    Map toMap() const;

    // Reads any JSON value; fails only for a value that is none of the JSON kinds.
    static JSONAny fromJson(const QJsonValue &value, const JsonPath &at);

private:
    std::shared_ptr<const JSONAnyValue> m_value;
};

struct JSONAnyValue
{
    std::variant<bool, qint64, double, QString, JSONNull, JSONAny::List, JSONAny::Map> value;
};

template <> struct JsonDecode<JSONAny>
{
    template <typename V> static JSONAny read(const V &v, QJsonValue::Type, const JsonPath &at)
    {
        return JSONAny::fromJson(QJsonValue(v), at);
    }
};

// A value that the service sends either as a whole number or as a text.
struct TypeUnion
{
    std::variant<qint64, QString> value;

    bool isInteger() const { return std::holds_alternative<qint64>(value); }
    bool isString() const { return std::holds_alternative<QString>(value); }
    qint64 integer() const { return isInteger() ? std::get<qint64>(value) : 0; }
    QString string() const { return isString() ? std::get<QString>(value) : QString(); }
};

template <> struct JsonDecode<TypeUnion>
{
    template <typename V> static TypeUnion read(const V &v, QJsonValue::Type type, const JsonPath &at)
    {
        if (const std::optional<qint64> n = jsonInteger(v, type))
            return TypeUnion{*n};
        if (type == QJsonValue::String)
            return TypeUnion{v.toString()};
        throwDecodeError(DecodeError::Kind::TypeMismatch, at, QStringLiteral("Wrong type for TypeUnion"));
    }
};
