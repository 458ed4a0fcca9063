#include "widgets/Transitions.h"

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
    widget->setProperty(kAnimatingProperty, true);
    QObject::connect(animation, &QPropertyAnimation::finished, widget,
                     [widget] { widget->setProperty(kAnimatingProperty, false); });
    return animation;
}
} // namespace

namespace Transitions {

void slideInFromBottom(QWidget *widget, int durationMs)
{
    QWidget *parent = widget->parentWidget();
    const QRect target = parent ? parent->rect() : widget->geometry();
    widget->setGeometry(target.translated(0, target.height()));
    widget->show();
    widget->raise();
    auto *animation = moveAnimation(widget, widget->pos(), target.topLeft(), durationMs);
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget] {
        if (QWidget *p = widget->parentWidget())
            widget->setGeometry(p->rect()); // the parent may have been resized meanwhile
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void slideOutToBottom(QWidget *widget, int durationMs)
{
    const QPoint end(widget->x(),
                     widget->parentWidget() ? widget->parentWidget()->height() : widget->height());
    auto *animation = moveAnimation(widget, widget->pos(), end, durationMs);
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget] {
        widget->hide();
        widget->deleteLater();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool isAnimating(const QWidget *widget)
{
    return widget && widget->property(kAnimatingProperty).toBool();
}

} // namespace Transitions
