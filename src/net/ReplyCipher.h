#pragma once

#include <QString>
#include <optional>

// The service enciphers a reply's "data" as Base64 of the UTF-8 of the JSON text with
// each UTF-16 unit XORed by the reply key's character at the same position modulo 32.

// Absent when the text is not standard padded Base64 or not UTF-8.
std::optional<QString> decodeJiamiData(const QString &data, const QString &replyKey);
// The inverse, as the service does it (the fake service uses it).
QString encodeJiamiData(const QString &jsonText, const QString &replyKey);
