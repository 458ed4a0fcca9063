#include "widgets/QrCodeView.h"

#include <QPainter>

QrCodeView::QrCodeView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QrCodeView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_code = QrMatrix::encode(text);
    update();
}

QRect QrCodeView::codeRect() const
{
    if (m_code.isEmpty())
        return {};
    // Whole pixels per module, so no module is smeared across two pixels; at least one
    // even when the view is too small to hold the code with its quiet zone.
    const int scale = qMax(1, qMin(width(), height()) / (m_code.width + 2 * kQuietModules));
    const int side = scale * m_code.width;
    return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect code = codeRect();
    if (code.isEmpty())
        return;
    const int scale = code.width() / m_code.width;
    for (int y = 0; y < m_code.width; ++y) {
        for (int x = 0; x < m_code.width; ++x) {
            if (m_code.isDark(x, y))
                painter.fillRect(code.x() + x * scale, code.y() + y * scale, scale, scale, Qt::black);
        }
    }
}
