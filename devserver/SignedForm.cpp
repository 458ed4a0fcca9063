/*
 * Checks the client's md5 request signature and turns JSON bodies into the string entries that
 * signature covers.
 */
#include "SignedForm.h"

#include <QCryptographicHash>
#include <QStringList>
#include <algorithm>

SignedForm::Entries SignedForm::fromJson(const QJsonObject &object)
{
    Entries out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue v = it.value();
        // Numbers become whole decimals, truncated toward zero (2.7 gives "2"); booleans, arrays,
        // objects and null give empty text.
        out.insert(it.key(), v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString());
    }
    return out;
}

bool SignedForm::signatureHolds(const Entries &entries, const QString &sign, const QString &prefix,
                                const QString &constant)
{
    if (constant.isEmpty() || sign.isEmpty())
        return false;
    QStringList keys = entries.keys();
    // Keys compare by UTF-8 bytes rather than by QString's UTF-16 order, so the order is the byte
    // order the signer uses.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    QStringList pieces;
    for (const QString &key : keys)
        pieces.append(key + QLatin1Char('=') + entries.value(key));
    const QByteArray text = (pieces.join(QLatin1Char('&')) + prefix + constant).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex()) == sign;
}
