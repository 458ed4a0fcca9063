/*
 * Encodes the text's UTF-8 bytes with libqrencode in 8-bit mode at level M, version 0 so the
 * smallest that fits, and copies each module's low bit, its darkness, into a row-major array.
 */
#include "app/QrMatrix.h"

#include <qrencode.h>

QrMatrix QrMatrix::encode(const QString &text)
{
    QrMatrix matrix;
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return matrix;
    QRcode *code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return matrix;
    matrix.width = code->width;
    matrix.modules.resize(qsizetype(code->width) * code->width);
    for (qsizetype i = 0; i < matrix.modules.size(); ++i)
        matrix.modules[i] = char(code->data[i] & 1); // the other bits say what kind of module
    QRcode_free(code);
    return matrix;
}
