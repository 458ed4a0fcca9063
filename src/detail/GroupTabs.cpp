#include "detail/GroupTabs.h"

#include "widgets/Fonts.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kCaptionPadding = 4;
constexpr int kUnderline = 4;
constexpr int kUnderlineDrop = 6;

QFont captionFont()
{
    return systemFont(20, QFont::DemiBold);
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

QRect GroupTabs::tabRect(int index) const
{
    if (index < 0 || index >= m_labels.size())
        return {};
    const QFontMetrics metrics(captionFont());
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += metrics.horizontalAdvance(m_labels.at(i)) + 2 * kCaptionPadding + kSpacing;
    const int w = metrics.horizontalAdvance(m_labels.at(index)) + 2 * kCaptionPadding;
    if (isRightToLeft())
        x = width() - x - w;
    return {x, 0, w, captionHeight()};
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
    const QFontMetrics metrics(captionFont());
    int w = 0;
    for (const QString &label : m_labels)
        w += metrics.horizontalAdvance(label) + 2 * kCaptionPadding;
    w += qMax<qsizetype>(0, m_labels.size() - 1) * kSpacing;
    return {w, captionHeight() + kUnderlineDrop + kUnderline};
}

void GroupTabs::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(captionFont());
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
