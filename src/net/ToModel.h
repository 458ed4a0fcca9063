#pragma once

#include "app/Log.h"
#include "models/DecodeError.h"
#include "models/JsonReader.h"

#include <QJsonDocument>
#include <QList>
#include <QString>
#include <optional>

// Decodes JSON text (a reply's "data", or a stored copy of one) into a record or a list of
// records. Any fault anywhere gives absent and one log line "to model err : " with the
// error's kind and path; there is never a partly filled record.

namespace ToModelDetail {
// Parses the text; throws DecodeError when it is not an object (or, when wantList, a list).
QJsonValue parseTop(const QString &jsonText, bool wantList);
void logFailure(const DecodeError &error);
} // namespace ToModelDetail

template <typename T> std::optional<T> toModel(const QString &jsonText)
{
    try {
        const QJsonValue top = ToModelDetail::parseTop(jsonText, false);
        const JsonPath root;
        return decodeJson<T>(top, root);
    } catch (const DecodeError &error) {
        ToModelDetail::logFailure(error);
        return std::nullopt;
    }
}

template <typename T> std::optional<QList<T>> toModelList(const QString &jsonText)
{
    try {
        const QJsonValue top = ToModelDetail::parseTop(jsonText, true);
        const JsonPath root;
        return decodeJson<QList<T>>(top, root);
    } catch (const DecodeError &error) {
        ToModelDetail::logFailure(error);
        return std::nullopt;
    }
}
