#include "widgets/PlaintButton.h"

#include <QGraphicsOpacityEffect>
#include <QResizeEvent>

PlaintButton::PlaintButton(QWidget *label, QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QAbstractButton::pressed, this, [this] { setDimmed(true); });
    connect(this, &QAbstractButton::released, this, [this] { setDimmed(false); });
    if (label)
        setLabel(label);
}

void PlaintButton::setLabel(QWidget *label)
{
    if (m_label == label)
        return;
    delete m_label;
    m_label = label;
    if (!m_label)
        return;
    if (m_label->parentWidget() != this)
        m_label->setParent(this);
    // Clicks on any part of the label belong to the button.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget *child : m_label->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setGeometry(rect());
    m_label->show();
    updateGeometry();
}

QSize PlaintButton::sizeHint() const
{
    return m_label ? m_label->sizeHint() : QSize(0, 0);
}

QSize PlaintButton::minimumSizeHint() const
{
    return m_label ? m_label->minimumSizeHint() : QSize(0, 0);
}

bool PlaintButton::event(QEvent *event)
{
    // The label's size changed (its text size, say, follows the window): the button is as
    // big as its label, so the layout holding the button must ask it again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QAbstractButton::event(event);
}

void PlaintButton::paintEvent(QPaintEvent *)
{
    // The label draws everything.
}

void PlaintButton::resizeEvent(QResizeEvent *event)
{
    if (m_label)
        m_label->setGeometry(QRect(QPoint(0, 0), event->size()));
    QAbstractButton::resizeEvent(event);
}

void PlaintButton::setDimmed(bool dimmed)
{
    if (!m_label)
        return;
    if (!dimmed) {
        m_label->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(m_label);
    effect->setOpacity(0.6);
    m_label->setGraphicsEffect(effect);
}
