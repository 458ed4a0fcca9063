#pragma once

#include <QColor>
#include <QString>

// The app's named colours ("Bg2", "blue", "SecondText", ...).
QColor namedColor(const QString &name);

// The sRGB components hexColor reads, each the read number / 255. Blue is read from
// the fifth character to the end, so a long text can give a value above 1.
struct HexRgb
{
    double red = 0;
    double green = 0;
    double blue = 0;
};
HexRgb hexComponents(const QString &text);

// A colour from "#474548", "0x474548" or "474548" text, as the service sends them.
// Short texts are padded with "0" on the right (so "fff" is fff000, not white); a part
// without hex digits reads as 0. Opacity is always 1.
QColor hexColor(const QString &text);
