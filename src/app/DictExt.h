#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Typed reads out of decoded JSON objects with a default; a missing key and null both
// give the default.
QString getString(const QJsonObject &dict, const QString &key, const QString &fallback = {});
qint64 getInt(const QJsonObject &dict, const QString &key, qint64 fallback = 0);
double getDouble(const QJsonObject &dict, const QString &key, double fallback = 0);
bool getBool(const QJsonObject &dict, const QString &key, bool fallback = false);
QStringList getStringArray(const QJsonObject &dict, const QString &key, const QStringList &fallback = {});
QJsonObject getDict(const QJsonObject &dict, const QString &key, const QJsonObject &fallback = {});
QList<QJsonObject> getDictArray(const QJsonObject &dict, const QString &key, const QList<QJsonObject> &fallback = {});

// Signing of the requests that prove they come from this client. A parameter set maps
// text keys to integers (qint64) or texts. The shared secrets and the key token's own
// Base64 alphabet come from ServiceSettings; they are only ever digested, never sent or
// logged.
using SignParams = QMap<QString, QVariant>;

// Adds "appId", "timestamp" (milliseconds) and "sign" for a play-progress report.
SignParams signPlayingParams(SignParams params);
// Adds "appId", "timeStamp" (seconds) and "sign" for the play-address key token.
SignParams signUrlParams(SignParams params);
// The same at a given moment (microseconds since 1970), so the truncation of the clock
// can be checked.
SignParams signPlayingParams(SignParams params, qint64 nowMicros);
SignParams signUrlParams(SignParams params, qint64 nowMicros);

// Compact JSON with the keys in byte order, every "/" written as "\/".
QString sortedJsonString(const SignParams &params);
// Base64 of the text's UTF-8, in the standard alphabet or (own) in the one shared with
// the service. With no usable own alphabet the own form is empty.
QString base64Encode(bool own, const QString &text);
// The play-address request's key token for a user (0 when signed out) and a title.
QString urlKeyToken(qint64 userId, qint64 movieId);
QString urlKeyToken(qint64 userId, qint64 movieId, qint64 nowMicros);
