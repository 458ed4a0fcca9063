#include "widgets/SizeRule.h"

#include "app/Consts.h"
#include "app/EventBus.h"

#include <QFont>
#include <QWidget>

double sizeRule(double k)
{
    return sizeRule(k, Consts::screenWidth);
}

double sizeRule(double k, double screenWidth)
{
    // The width is set from the window, which is never narrower than 1002; a zero or
    // unset width must not turn every length into minus infinity.
    if (!(screenWidth > 0))
        return k;
    return k - 3840.0 / screenWidth;
}

void followWindowSize(QObject *owner, std::function<void()> apply)
{
    // The registration's identity is owner's child: both go with owner.
    auto *target = new EventTarget(owner);
    EventBus::on(target, QStringLiteral("window_size_changed"),
                 [apply = std::move(apply)](const QVariant &) { apply(); });
}

void keepRuledFont(QWidget *widget, std::function<QFont()> font)
{
    widget->setFont(font());
    followWindowSize(widget, [widget, font = std::move(font)] { widget->setFont(font()); });
}
