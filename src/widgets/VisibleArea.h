#pragma once

#include <QRect>

class QWidget;

// The part of widget (in its own coordinates) that its ancestors up to the window still
// show, a scroll area's viewport included; empty while it is hidden or clipped away.
// Lists that build their items lazily build what lies in and near this area.
QRect visibleArea(const QWidget *widget);
