/*
 * Paints a tab: a shape with rounded top corners and square bottom ones, gold or dark by its
 * selected state, with the text centred in brown or white.
 */
#include "account/VipTabLabel.h"

#include "widgets/Fonts.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"
#include "widgets/TextDirection.h"

#include <QPainter>

VipTabLabel::VipTabLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setAttribute(Qt::WA_TranslucentBackground);
    keepRuledFont(this, [] { return UgFont(sizeRule(26)); });
}

void VipTabLabel::setSelected(bool selected)
{
    // An unchanged state skips the repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void VipTabLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RoundedCorners::Radii radii{kRadius, kRadius, 0, 0};
    p.fillPath(RoundedCorners::path(QSizeF(size()), RoundedCorners::clamped(radii, QSizeF(size()))),
               m_selected ? QColor(0xFC, 0xDB, 0x84) : QColor(0x25, 0x25, 0x25));
    p.setPen(m_selected ? QColor(0x79, 0x4B, 0x15) : QColor(Qt::white));
    // The direction flag is taken from the text itself.
    p.drawText(rect(), Qt::AlignCenter | TextDirection::flag(m_text), m_text);
}
