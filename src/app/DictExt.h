#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Typed reads out of decoded JSON objects with a default; a missing key and null both
// give the default.
QString getString(const QJsonObject &dict, const QString &key, const QString &fallback = {});
qint64 getInt(const QJsonObject &dict, const QString &key, qint64 fallback = 0);
double getDouble(const QJsonObject &dict, const QString &key, double fallback = 0);
bool getBool(const QJsonObject &dict, const QString &key, bool fallback = false);
QStringList getStringArray(const QJsonObject &dict, const QString &key, const QStringList &fallback = {});
QJsonObject getDict(const QJsonObject &dict, const QString &key, const QJsonObject &fallback = {});
QList<QJsonObject> getDictArray(const QJsonObject &dict, const QString &key, const QList<QJsonObject> &fallback = {});
