/*
 * Implements JSONAny, an unchangeable shared JSON value, by building a JSONAnyValue variant
 * recursively from a QJsonValue. Queries unwrap the variant through two helpers: holds tests the
 * alternative, and get returns it or a default-made value on a kind mismatch. For example,
 * toInteger on a text gives 0, and toList on a number gives an empty list. Every value made here
 * is held by a shared_ptr to const, so copies share one tree.
 */
#include "models/JsonBoxes.h"

namespace {

template <typename T> bool holds(const JSONAnyValue &v)
{
    return std::holds_alternative<T>(v.value);
}

template <typename T> T get(const JSONAnyValue &v)
{
    // get_if avoids the throw of std::get; a value of another kind falls back to T{}.
    const T *p = std::get_if<T>(&v.value);
    return p ? *p : T{};
}

JSONAny make(JSONAnyValue value)
{
    return JSONAny(std::make_shared<const JSONAnyValue>(std::move(value)));
}

} // namespace

JSONAny::JSONAny()
{
    // A function-local static, so every default JSONAny shares one null and only the first call
    // allocates.
    static const std::shared_ptr<const JSONAnyValue> null =
        std::make_shared<const JSONAnyValue>(JSONAnyValue{JSONNull{}});
    m_value = null;
}

bool JSONAny::isBool() const
{
    return holds<bool>(*m_value);
}
bool JSONAny::isInteger() const
{
    return holds<qint64>(*m_value);
}
bool JSONAny::isDouble() const
{
    return holds<double>(*m_value);
}
bool JSONAny::isString() const
{
    return holds<QString>(*m_value);
}
bool JSONAny::isNull() const
{
    return holds<JSONNull>(*m_value);
}
bool JSONAny::isList() const
{
    return holds<List>(*m_value);
}
bool JSONAny::isMap() const
{
    return holds<Map>(*m_value);
}
bool JSONAny::toBool() const
{
    return get<bool>(*m_value);
}
qint64 JSONAny::toInteger() const
{
    return get<qint64>(*m_value);
}
double JSONAny::toDouble() const
{
    return get<double>(*m_value);
}
QString JSONAny::toString() const
{
    return get<QString>(*m_value);
}
JSONAny::List JSONAny::toList() const
{
    return get<List>(*m_value);
}
JSONAny::Map JSONAny::toMap() const
{
    return get<Map>(*m_value);
}

JSONAny JSONAny::fromJson(const QJsonValue &value, const JsonPath &at)
{
    switch (value.type()) {
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        List list;
        list.reserve(array.size());
        qsizetype index = 0;
        for (const QJsonValue &element : array) {
            // Each element's path level lives on the stack only for its recursive call, which uses
            // it if it needs to name a failing position.
            const JsonPath path(&at, index++);
            list.append(fromJson(element, path));
        }
        return make({std::move(list)});
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        Map map;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            // The key is copied into name so that the dynamic path level can point at a QString
            // that stays alive through the recursive call.
            const JSONCodingKey name{it.key()};
            const JsonPath path(&at, &name.key);
            map.insert(name.key, fromJson(it.value(), path));
        }
        return make({std::move(map)});
    }
    case QJsonValue::Bool:
        return make({value.toBool()});
    case QJsonValue::Double:
        // Whole numbers within 64 bits become integers, so 3 is stored as a qint64 while 3.5 or
        // 1e30 stay doubles.
        if (const std::optional<qint64> n = jsonInteger(value, QJsonValue::Double))
            return make({*n});
        return make({value.toDouble()});
    case QJsonValue::String:
        return make({value.toString()});
    case QJsonValue::Null:
        return make({JSONNull{}});
    // Undefined is the only kind with no JSON form, so it falls through to the throw.
    case QJsonValue::Undefined:
        break;
    }
    throwDecodeError(DecodeError::Kind::TypeMismatch, at, QStringLiteral("Cannot decode JSONAny"));
}
