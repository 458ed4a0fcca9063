/*
 * Lays three children over one square: the code view, a spinner and a red cross, all centred on
 * codeRect, two insets in from the edge. Each setter stores its input and calls arrange, which
 * places the children and picks which of them show; resizeEvent does the same. paintEvent fills
 * the white square one inset in and draws gold corner marks in the outer band.
 */
#include "account/VipQrBox.h"

#include "widgets/BusyIndicator.h"
#include "widgets/QrCodeView.h"
#include "widgets/SymbolView.h"

#include <QPainter>
#include <QPainterPath>

VipQrBox::VipQrBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_code = new QrCodeView(this);
    m_spinner = new BusyIndicator(this);
    m_spinner->setColor(Qt::black); // on the white square
    m_cross = new SymbolView(QStringLiteral("x.circle"), 60, QColor(255, 0, 0, qRound(0.8 * 255)), this);
    arrange();
}

void VipQrBox::setSide(int side)
{
    // Clamped to four insets (120), so codeRect never gets a negative size. Example: a side of 400
    // gives a white square of 340 and a code frame of 280.
    m_side = qMax(2 * 2 * kInset, side);
    setFixedSize(m_side, m_side);
    arrange();
}

void VipQrBox::setCode(const QString &address)
{
    m_code->setText(address);
    arrange();
}

void VipQrBox::setRefused(bool refused)
{
    m_refused = refused;
    arrange();
}

QRect VipQrBox::whiteRect() const
{
    return rect().adjusted(kInset, kInset, -kInset, -kInset);
}

QRect VipQrBox::codeRect() const
{
    return rect().adjusted(2 * kInset, 2 * kInset, -2 * kInset, -2 * kInset);
}

void VipQrBox::arrange()
{
    const QRect frame = codeRect();
    const bool hasCode = m_code->hasCode();
    m_code->setGeometry(frame);
    m_code->setVisible(hasCode);
    // With a refusal the cross; else a spinner until a code is drawn.
    m_cross->setVisible(m_refused);
    m_spinner->setVisible(!m_refused && !hasCode);
    const QSize crossSize(60, 60);
    m_cross->setGeometry(QRect(frame.center() - QPoint(30, 30), crossSize));
    // The spinner is a sixth of the frame's shorter side, centred: a 280 frame gives 46.
    const int spin = qMin(frame.width(), frame.height()) / 6;
    m_spinner->setGeometry(QRect(frame.center() - QPoint(spin / 2, spin / 2), QSize(spin, spin)));
}

void VipQrBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void VipQrBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(whiteRect(), Qt::white);
    // Two capsules per corner make an L round the outer edge.
    const QColor gold(0xFC, 0xDB, 0x83);
    const qreal w = width();
    const qreal h = height();
    const qreal l = kMarkLength;
    const qreal t = kMarkWidth;
    const QRectF marks[] = {
        {0, 0, l, t},         {0, 0, t, l},         // top left
        {0, h - t, l, t},     {0, h - l, t, l},     // bottom left
        {w - l, 0, l, t},     {w - t, 0, t, l},     // top right
        {w - l, h - t, l, t}, {w - t, h - l, t, l}, // bottom right
    };
    // Each rect becomes a capsule: a corner radius of half the thickness rounds its short ends.
    for (const QRectF &r : marks) {
        QPainterPath capsule;
        capsule.addRoundedRect(r, t / 2, t / 2);
        p.fillPath(capsule, gold);
    }
}
