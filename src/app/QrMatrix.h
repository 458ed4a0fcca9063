#pragma once

#include <QByteArray>
#include <QString>

// The modules of a text's QR code (medium error correction, the smallest version that
// holds it), row by row: 1 for a dark module. Drawing is left to the caller.
struct QrMatrix
{
    int width = 0;      // modules on a side; 0 when the text is empty or too long
    QByteArray modules; // width * width

    static QrMatrix encode(const QString &text);
    bool isDark(int x, int y) const { return modules.at(qsizetype(y) * width + x) != 0; }
    bool isEmpty() const { return width == 0; }
};
