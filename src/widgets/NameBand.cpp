/*
 * Paints a strip that fades from clear at the top to black at the bottom. The fill is trimmed to
 * an optional clip path, and one white line of text goes over it, inset by the padding. The text
 * is drawn through OneLineLabel::drawLine, so it elides and aligns like a OneLineLabel.
 */
#include "widgets/NameBand.h"

#include "widgets/Fonts.h"
#include "widgets/OneLineLabel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

NameBand::NameBand(const QString &text, const QFont &font, Qt::Alignment alignment, qreal padding,
                   QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_alignment(alignment), m_padding(padding)
{
    // Line breaks become spaces, as the text is drawn on a single line.
    m_text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks pass through to whatever lies beneath the strip.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NameBand::setClipPath(const QPainterPath &path)
{
    m_clip = path;
    update();
}

QFont NameBand::nameFont() const
{
    // Unset properties of m_font are filled from the widget's font. For example, a line height of
    // 20.4 with padding 8 gives qCeil(36.4) = 37.
    return QFont(m_font.resolve(font()), this);
}

int NameBand::preferredHeight() const
{
    return qCeil(Fonts::lineHeight(nameFont()) + 2 * m_padding);
}

QRectF NameBand::textArea() const
{
    return QRectF(rect()).adjusted(m_padding, m_padding, -m_padding, -m_padding);
}

void NameBand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A vertical gradient across the widget's height.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, Qt::transparent);
    gradient.setColorAt(1, Qt::black);
    QPainterPath area;
    area.addRect(QRectF(rect()));
    // A filled path keeps the rounded corners antialiased, as the poster's are.
    painter.fillPath(m_clip.isEmpty() ? area : m_clip.intersected(area), gradient);
    painter.setPen(Qt::white);
    painter.setFont(m_font);
    OneLineLabel::drawLine(painter, textArea(), m_text, m_alignment, layoutDirection());
}
