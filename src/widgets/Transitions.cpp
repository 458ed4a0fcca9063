/*
 * Slides pages in and out by animating pos, and keeps a page sized to its parent. moveAnimation
 * marks the widget with a dynamic property while its animation runs; ParentCover, a child object
 * of the page, filters the parent's resizes and, while that mark is set, changes only the size, so
 * the slide keeps deciding the position. slideInFromBottom sets up coverParent before starting its
 * animation.
 */
#include "widgets/Transitions.h"

#include <QEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace {
const char *kAnimatingProperty = "_tovrin_animating";

QPropertyAnimation *moveAnimation(QWidget *widget, const QPoint &from, const QPoint &to, int durationMs)
{
    auto *animation = new QPropertyAnimation(widget, "pos", widget);
    animation->setDuration(durationMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    // isAnimating reads this mark; the finished handler clears it, and with the widget as context
    // it never runs once the widget is gone.
    widget->setProperty(kAnimatingProperty, true);
    QObject::connect(animation, &QPropertyAnimation::finished, widget,
                     [widget] { widget->setProperty(kAnimatingProperty, false); });
    return animation;
}

// Watches a page's parent for resizes and lays the page over all of it again. It is the
// page's child, so it goes with the page; the parent forgets a filter that is gone.
class ParentCover : public QObject
{
public:
    explicit ParentCover(QWidget *page) : QObject(page), m_page(page), m_parent(page->parentWidget())
    {
        if (m_parent)
            m_parent->installEventFilter(this);
    }

    QWidget *covered() const { return m_parent; }

    void fit()
    {
        // Does nothing once the parent is destroyed (the QPointer turns null) or the page has
        // moved to another parent.
        if (!m_parent || m_page->parentWidget() != m_parent)
            return;
        if (Transitions::isAnimating(m_page))
            m_page->resize(m_parent->size());
        else
            m_page->setGeometry(m_parent->rect());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_parent && event->type() == QEvent::Resize)
            fit();
        // Returning false lets the parent handle its own resize as usual.
        return false;
    }

private:
    QWidget *m_page;
    QPointer<QWidget> m_parent;
};
} // namespace

namespace Transitions {

void coverParent(QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    ParentCover *cover = nullptr;
    // An existing cover is found among the widget's children and reused, so calling this again
    // adds no second filter on the same parent.
    for (QObject *child : widget->children()) {
        if ((cover = dynamic_cast<ParentCover *>(child)))
            break;
    }
    if (cover && cover->covered() != parent) {
        delete cover; // reparented: the old parent is no longer the one to cover
        cover = nullptr;
    }
    if (!cover)
        cover = new ParentCover(widget);
    cover->fit();
}

void slideInFromBottom(QWidget *widget, int durationMs)
{
    QWidget *parent = widget->parentWidget();
    const QRect target = parent ? parent->rect() : widget->geometry();
    // It starts one full height below the target, at y = 1080 for a 1080-high parent, and is
    // raised above its siblings before moving.
    widget->setGeometry(target.translated(0, target.height()));
    widget->show();
    widget->raise();
    auto *animation = moveAnimation(widget, widget->pos(), target.topLeft(), durationMs);
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget] {
        if (QWidget *p = widget->parentWidget())
            widget->setGeometry(p->rect()); // the parent may have been resized meanwhile
    });
    if (parent)
        coverParent(widget); // while it slides, its size already follows the parent's
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void slideOutToBottom(QWidget *widget, int durationMs)
{
    // The end keeps x and puts the top at the parent's bottom edge, fully out of sight; without a
    // parent, y becomes the widget's own height.
    const QPoint end(widget->x(),
                     widget->parentWidget() ? widget->parentWidget()->height() : widget->height());
    auto *animation = moveAnimation(widget, widget->pos(), end, durationMs);
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget] {
        widget->hide();
        // deleteLater lets the finished signal return before the widget, and the animation it
        // owns, go.
        widget->deleteLater();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool isAnimating(const QWidget *widget)
{
    // A null widget counts as not animating.
    return widget && widget->property(kAnimatingProperty).toBool();
}

} // namespace Transitions
