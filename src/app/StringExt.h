#pragma once

#include <QString>
#include <optional>

// Text helpers shared by every screen. None does I/O or fails loudly: every input
// gives a defined value.

// params: pieces joined by "&"; a "w=" / "h=" size piece is rounded up to the image
// host's size steps (64, 128, 256, 512, 768, 1024, ceiling 1200). Appended after "?"
// or "&" (when url already has a query).
QString appendParams(const QString &params, const QString &url);
// text read as a floating-point number: the whole text must be one (sign, decimals,
// exponent, hex, "nan", "inf"); blanks around it are refused.
std::optional<double> readNumber(const QString &text);
// The image host's size step for a requested size x.
int imageSizeStep(double x);
// The integer value of name in "a=1&b=2" text; 0 when absent or unreadable.
qint64 getIntParam(const QString &text, const QString &name);
// Lower-case hex MD5 of the text's UTF-8.
QString md5(const QString &text);
std::optional<QString> base64UrlDecode(const QString &text);
// "1 سائەت 5 مىنۇت " and the like; empty under 61 s.
QString durationText(qint64 seconds);
// "بايام", "5 مىنۇت ئىلگىرى", ... or a date for old times. now: seconds since 1970.
QString timeAgoText(const QString &time);
QString timeAgoText(const QString &time, double now);
