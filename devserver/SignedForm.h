#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

// The service's side of the client's request signature: entries joined as key=value in
// the byte order of their keys, the constant appended, md5 of the whole.
class SignedForm
{
public:
    using Entries = QHash<QString, QString>;

    // A JSON object's entries as the signer writes them: texts unchanged, whole numbers
    // in decimal.
    static Entries fromJson(const QJsonObject &object);
    static bool signatureHolds(const Entries &entries, const QString &sign, const QString &prefix,
                               const QString &constant);
};
