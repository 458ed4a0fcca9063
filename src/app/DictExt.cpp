#include "app/DictExt.h"

#include <cmath>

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
        if (!item.isObject())
            return fallback;
        out.append(item.toObject());
    }
    return out;
}
