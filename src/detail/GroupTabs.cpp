#include "detail/GroupTabs.h"

#include "widgets/Fonts.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr int kCaptionPadding = 4;
constexpr int kUnderline = 4;
constexpr int kUnderlineDrop = 6;

QFont captionFont(qreal scale = 1)
{
    QFont font = systemFont(20, QFont::DemiBold);
    if (scale < 1)
        font.setPixelSize(qMax(1, qFloor(font.pixelSize() * scale)));
    return font;
}

// The row's width with its captions, padding and spacing all at scale.
qreal rowWidth(const QStringList &labels, qreal scale)
{
    const QFontMetricsF metrics(captionFont(scale));
    qreal w = 0;
    for (const QString &label : labels)
        w += metrics.horizontalAdvance(label) + 2 * kCaptionPadding * scale;
    return w + qMax<qsizetype>(0, labels.size() - 1) * GroupTabs::kSpacing * scale;
}
} // namespace

GroupTabs::GroupTabs(const QStringList &labels, int selected, QWidget *parent)
    : QWidget(parent), m_labels(labels), m_selected(selected)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void GroupTabs::setSelected(int index)
{
    if (m_selected == index)
        return;
    m_selected = index;
    update();
}

int GroupTabs::captionHeight() const
{
    return QFontMetrics(captionFont()).height();
}

// Below its natural width the whole row shrinks evenly, so that every group stays on
// screen and within reach: the row neither scrolls nor wraps.
qreal GroupTabs::scale() const
{
    const qreal natural = rowWidth(m_labels, 1);
    if (width() <= 0 || natural <= width())
        return 1;
    qreal scale = width() / natural;
    // Text does not shrink exactly in proportion; a step or two settles it.
    for (int step = 0; step < 3; ++step) {
        const qreal w = rowWidth(m_labels, scale);
        if (w <= width())
            break;
        scale *= width() / w;
    }
    return scale;
}

QRect GroupTabs::tabRect(int index) const
{
    if (index < 0 || index >= m_labels.size())
        return {};
    // Laid out once per width: a long series has many tabs, and paints and taps ask often.
    const int rtl = isRightToLeft() ? 1 : 0;
    if (m_layoutWidth != width() || m_layoutRtl != rtl) {
        m_layoutWidth = width();
        m_layoutRtl = rtl;
        m_layoutScale = scale();
        m_tabRects.clear();
        const QFontMetricsF metrics(captionFont(m_layoutScale));
        qreal x = 0;
        for (const QString &label : m_labels) {
            const qreal w = metrics.horizontalAdvance(label) + 2 * kCaptionPadding * m_layoutScale;
            int left = qFloor(x);
            const int right = qMin(qFloor(x + w), width());
            const int tabWidth = right - left;
            if (rtl)
                left = width() - right;
            m_tabRects.append(QRect(left, 0, tabWidth, captionHeight()));
            x += w + kSpacing * m_layoutScale;
        }
    }
    return m_tabRects.at(index);
}

int GroupTabs::tabAt(const QPoint &point) const
{
    for (int i = 0; i < m_labels.size(); ++i) {
        // The underline below the caption belongs to the tab too.
        if (tabRect(i).adjusted(0, 0, 0, kUnderlineDrop + kUnderline).contains(point))
            return i;
    }
    return -1;
}

QSize GroupTabs::sizeHint() const
{
    return {qCeil(rowWidth(m_labels, 1)), captionHeight() + kUnderlineDrop + kUnderline};
}

void GroupTabs::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_labels.isEmpty())
        return;
    tabRect(0); // lays the row out for this width
    painter.setFont(captionFont(m_layoutScale));
    for (int i = 0; i < m_labels.size(); ++i) {
        const QRect caption = tabRect(i);
        painter.setPen(Qt::white);
        painter.drawText(caption, Qt::AlignCenter, m_labels.at(i));
        if (i != m_selected)
            continue;
        // Along the caption's bottom edge, 6 points below it.
        const QRectF line(caption.left(), caption.bottom() + 1 + kUnderlineDrop - kUnderline / 2.0,
                          caption.width(), kUnderline);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(line, kUnderline / 2.0, kUnderline / 2.0);
    }
}

void GroupTabs::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
    event->accept();
}

void GroupTabs::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    if (pressed >= 0 && tabAt(event->position().toPoint()) == pressed)
        emit tabClicked(pressed);
}
