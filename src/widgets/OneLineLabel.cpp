/*
 * Keeps its text flattened to one line and measures it with the widget's font. The width hint is
 * cached until the text or the font changes. Painting goes through the static drawLine, which
 * other views use too, and textRect() repeats drawLine's elision and placement so callers can find
 * where the text was drawn.
 */
#include "widgets/OneLineLabel.h"

#include "widgets/TextDirection.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QtMath>

QString OneLineLabel::oneLine(QString text)
{
    // Newline, Unicode line separator and paragraph separator all become spaces.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    return text;
}

OneLineLabel::OneLineLabel(const QString &text, const QFont &font, const QColor &color,
                           Qt::Alignment alignment, qreal padding, QWidget *parent)
    : QWidget(parent), m_text(oneLine(text)), m_color(color), m_alignment(alignment), m_padding(padding)
{
    setFont(font);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OneLineLabel::setText(const QString &text)
{
    m_text = oneLine(text);
    // The cached hint is dropped, and updateGeometry makes the layout ask for a new one.
    m_hint = QSize();
    updateGeometry();
    update();
}

QString OneLineLabel::shownText() const
{
    const QRectF inner = QRectF(rect()).adjusted(m_padding, m_padding, -m_padding, -m_padding);
    // Width is floored and never below 0. For example, a width of 100 with padding 8 elides to 84
    // pixels.
    return fontMetrics().elidedText(m_text, Qt::ElideRight, qMax(0, qFloor(inner.width())));
}

QRectF OneLineLabel::textRect() const
{
    const QRectF inner = QRectF(rect()).adjusted(m_padding, m_padding, -m_padding, -m_padding);
    const QString shown = shownText();
    // The drawn width, capped at the inner width.
    const qreal w = qMin<qreal>(fontMetrics().horizontalAdvance(shown), inner.width());
    // Leading or trailing is resolved into a visual side for the layout direction; only the
    // horizontal bits are kept.
    const Qt::Alignment h =
        QStyle::visualAlignment(layoutDirection(), m_alignment) & Qt::AlignHorizontal_Mask;
    // For example, inner left 8, width 84, text 40 and centred: x = 8 + (84 − 40) / 2 = 30.
    qreal x = inner.left();
    if (h & Qt::AlignRight)
        x = inner.right() - w;
    else if (h & Qt::AlignHCenter)
        x = inner.left() + (inner.width() - w) / 2;
    return QRectF(x, inner.top(), w, inner.height());
}

QSize OneLineLabel::sizeHint() const
{
    // Measuring the whole unelided text costs the most, so it is done once and kept.
    if (!m_hint.isValid()) {
        const QFontMetrics fm = fontMetrics();
        m_hint = QSize(qCeil(fm.horizontalAdvance(m_text) + 2 * m_padding), qCeil(fm.height() + 2 * m_padding));
    }
    return m_hint;
}

void OneLineLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // Metrics change with the font, so the cached hint is dropped.
        m_hint = QSize();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

int OneLineLabel::hintHeight() const
{
    // The font's line height: cheap, unlike the width, which shapes the whole text.
    return qCeil(fontMetrics().height() + 2 * m_padding);
}

QSize OneLineLabel::minimumSizeHint() const
{
    // Only the padding is asked for, since the text elides down to nothing.
    return QSize(qCeil(2 * m_padding), hintHeight());
}

void OneLineLabel::drawLine(QPainter &painter, const QRectF &rect, const QString &text,
                            Qt::Alignment alignment, Qt::LayoutDirection direction)
{
    // Elided with the painter's font, which is the widget's font when painting a widget.
    const QString shown =
        painter.fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, qFloor(rect.width())));
    // The vertical bits are replaced: the line is always centred vertically, and
    // TextDirection::flag adds a flag taken from the text itself.
    const Qt::Alignment side = TextDirection::bySide(direction, alignment) & ~Qt::AlignVertical_Mask;
    painter.drawText(rect, int(side | Qt::AlignVCenter | Qt::TextSingleLine) | TextDirection::flag(text),
                     shown);
}

void OneLineLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_color);
    // The same inset as shownText and textRect, so those match what is drawn.
    const QRectF inner = QRectF(rect()).adjusted(m_padding, m_padding, -m_padding, -m_padding);
    drawLine(painter, inner, m_text, m_alignment, layoutDirection());
}
