#pragma once

#include "models/DecodeError.h"
#include "models/JsonPath.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <concepts>
#include <cstddef>
#include <limits>
#include <optional>

// The strict field readers every record is decoded with. A record's decode function reads
// its keys in table order through a JsonObjectReader:
//
//     UserData u;
//     u.isVip = r.boolean("isVip");
//     u.vipDay = r.optInteger("vip_day");
//
// Kinds are never converted: text is only a JSON string, an integer only a whole JSON
// number within 64 bits, a boolean only true or false. A required key that is missing,
// null or of another kind throws a DecodeError carrying the path; an optional key gives
// absent only when missing or null. toModel catches the error, so nothing is half read.

class JsonObjectReader;

[[noreturn]] void throwDecodeError(DecodeError::Kind kind, const JsonPath &at, const QString &description);

namespace JsonKinds {
// "a text", "null", ... for error descriptions.
QString describe(QJsonValue::Type type);
[[noreturn]] void mismatch(const char *expected, QJsonValue::Type found, const JsonPath &at);
[[noreturn]] void nullFound(const char *expected, const JsonPath &at);
} // namespace JsonKinds

// A record decodes itself from an object through a reader.
template <typename T>
concept JsonRecord = requires(const JsonObjectReader &r)
{
    {
        T::decode(r)
        } -> std::same_as<T>;
};

// How a value of type T is read from one JSON value (V is QJsonValue or QJsonValueConstRef)
// whose type the caller has already asked for: each ask is a call into Qt, and a page
// of tiles asks thousands of times.
template <typename T> struct JsonDecode;

template <typename T, typename V> T decodeJson(const V &v, const JsonPath &at)
{
    return JsonDecode<T>::read(v, v.type(), at);
}

template <> struct JsonDecode<QString>
{
    template <typename V> static QString read(const V &v, QJsonValue::Type type, const JsonPath &at)
    {
        if (type == QJsonValue::String)
            return v.toString();
        if (type == QJsonValue::Null)
            JsonKinds::nullFound("text", at);
        JsonKinds::mismatch("text", type, at);
    }
};

template <> struct JsonDecode<bool>
{
    template <typename V> static bool read(const V &v, QJsonValue::Type type, const JsonPath &at)
    {
        if (type == QJsonValue::Bool)
            return v.toBool();
        if (type == QJsonValue::Null)
            JsonKinds::nullFound("boolean", at);
        JsonKinds::mismatch("boolean", type, at);
    }
};

// A whole number, or absent; used by integer fields and by the free-form boxes. The
// parser keeps an integer literal within 64 bits exactly (also beyond 2^53); a literal
// outside that range, or a number with a fraction, is no integer.
template <typename V> std::optional<qint64> jsonInteger(const V &v, QJsonValue::Type type)
{
    if (type != QJsonValue::Double)
        return std::nullopt;
    // toInteger gives its default for anything that is not a whole 64-bit number, so two
    // different defaults tell a real value from the fallback without a variant.
    constexpr qint64 a = std::numeric_limits<qint64>::min();
    const qint64 x = v.toInteger(a);
    if (x != a)
        return x;
    if (v.toInteger(a + 1) == a)
        return a; // the number really is the smallest 64-bit integer
    return std::nullopt;
}

template <> struct JsonDecode<qint64>
{
    template <typename V> static qint64 read(const V &v, QJsonValue::Type type, const JsonPath &at)
    {
        if (const std::optional<qint64> n = jsonInteger(v, type))
            return *n;
        if (type == QJsonValue::Null)
            JsonKinds::nullFound("integer", at);
        if (type == QJsonValue::Double)
            throwDecodeError(
                DecodeError::Kind::TypeMismatch, at,
                QStringLiteral("Expected an integer but found the number %1, which is not a whole "
                               "number within 64 bits.")
                    .arg(v.toDouble(), 0, 'g', 17));
        JsonKinds::mismatch("integer", type, at);
    }
};

template <typename T> struct JsonDecode<QList<T>>
{
    template <typename V> static QList<T> read(const V &v, QJsonValue::Type type, const JsonPath &at)
    {
        if (type != QJsonValue::Array) {
            if (type == QJsonValue::Null)
                JsonKinds::nullFound("list", at);
            JsonKinds::mismatch("list", type, at);
        }
        const QJsonArray array = v.toArray();
        QList<T> list;
        list.reserve(array.size());
        qsizetype index = 0;
        for (auto it = array.constBegin(), end = array.constEnd(); it != end; ++it, ++index) {
            const JsonPath element(&at, index);
            list.append(decodeJson<T>(*it, element));
        }
        return list;
    }
};

// Reads the members of one JSON object by key, in the order its caller asks.
class JsonObjectReader
{
public:
    // A key is a literal, matched exactly.
    struct Key
    {
        template <std::size_t N> constexpr Key(const char (&text)[N]) : view(text, qsizetype(N - 1)) {}
        QLatin1StringView view;
    };

    JsonObjectReader(const QJsonObject &object, const JsonPath &path) : m_object(object), m_path(path) {}

    const JsonPath &path() const { return m_path; }

    // Any decodable type: missing key or null fails.
    template <typename T> T required(Key key) const
    {
        const auto it = m_object.constFind(key.view);
        const JsonPath at(&m_path, key.view);
        if (it == m_object.constEnd())
            missingKey(key, at);
        return decodeJson<T>(*it, at);
    }

    // Missing key or null gives absent; anything else must decode as T.
    template <typename T> std::optional<T> optional(Key key) const
    {
        const auto it = m_object.constFind(key.view);
        if (it == m_object.constEnd())
            return std::nullopt;
        const auto value = *it;
        const QJsonValue::Type type = value.type();
        if (type == QJsonValue::Null)
            return std::nullopt;
        const JsonPath at(&m_path, key.view);
        return JsonDecode<T>::read(value, type, at);
    }

    QString text(Key key) const { return required<QString>(key); }
    std::optional<QString> optText(Key key) const { return optional<QString>(key); }
    qint64 integer(Key key) const { return required<qint64>(key); }
    std::optional<qint64> optInteger(Key key) const { return optional<qint64>(key); }
    bool boolean(Key key) const { return required<bool>(key); }
    std::optional<bool> optBoolean(Key key) const { return optional<bool>(key); }
    template <typename T> QList<T> list(Key key) const { return required<QList<T>>(key); }
    template <typename T> std::optional<QList<T>> optList(Key key) const { return optional<QList<T>>(key); }
    template <JsonRecord T> T record(Key key) const { return required<T>(key); }
    template <JsonRecord T> std::optional<T> optRecord(Key key) const { return optional<T>(key); }

private:
    [[noreturn]] static void missingKey(Key key, const JsonPath &at);

    const QJsonObject &m_object;
    const JsonPath &m_path;
};

// Defined whole after the reader, which it needs complete: clang refuses an out-of-line
// member of a constrained partial specialization.
template <JsonRecord T> struct JsonDecode<T>
{
    template <typename V> static T read(const V &v, QJsonValue::Type type, const JsonPath &at)
    {
        if (type != QJsonValue::Object) {
            if (type == QJsonValue::Null)
                JsonKinds::nullFound("object", at);
            JsonKinds::mismatch("object", type, at);
        }
        const QJsonObject object = v.toObject();
        const JsonObjectReader reader(object, at);
        return T::decode(reader);
    }
};
