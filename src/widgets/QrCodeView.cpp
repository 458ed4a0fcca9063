#include "widgets/QrCodeView.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

QrCodeView::QrCodeView(QWidget *parent) : QWidget(parent) {}

QImage QrCodeView::encode(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QByteArray bytes = text.toUtf8();
    // Level M, as scanners of payment and sign-in codes expect; bytes as they are.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0)
        return {};
    const int n = code->width;
    const int side = n + 2 * kQuietZone;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < n; ++y) {
        uchar *line = image.scanLine(y + kQuietZone);
        for (int x = 0; x < n; ++x) {
            if (code->data[y * n + x] & 1)
                line[x + kQuietZone] = 0;
        }
    }
    return image;
}

void QrCodeView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_modules = encode(text);
    update();
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    if (m_modules.isNull())
        return;
    QPainter p(this);
    // Whole device pixels per module where the widget is large enough: a blurred edge
    // between modules is what makes a camera misread a code.
    const qreal dpr = devicePixelRatioF();
    const int sidePx = int(qMin(width(), height()) * dpr);
    const int modules = m_modules.width();
    const int perModule = sidePx / modules;
    const qreal drawn = (perModule >= 1 ? perModule * modules : sidePx) / dpr;
    const QRectF target((width() - drawn) / 2, (height() - drawn) / 2, drawn, drawn);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, m_modules);
}
