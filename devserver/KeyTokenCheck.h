#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// Reads a play-address key token as the service does: own-alphabet Base64 of a JSON
// object whose "iv" is the own-alphabet Base64 of the md5 of the same object's text
// without "iv", and whose "sign" is the md5 of its other entries joined in key order with
// "&appKey=" and the key.
class KeyTokenCheck
{
public:
    KeyTokenCheck(const QString &key, const QString &alphabet);

    // The token's entries when it reads back and both digests hold; nothing otherwise.
    std::optional<QJsonObject> check(const QString &token) const;

private:
    std::optional<QByteArray> decode(const QString &token) const;
    QString encode(const QByteArray &bytes) const;

    QString m_key;
    QString m_alphabet;
};
