#pragma once

#include <QRect>

class QWidget;

// The part of widget (in its own coordinates) that its ancestors up to the window still
// show, a scroll area's viewport included; empty while it is hidden or clipped away.
// Images wait for this before they load.
QRect visibleArea(const QWidget *widget);

// The same, up to the nearest scroll area's viewport only: where the page itself stands in
// the window does not count, so a page sliding in (still below the window's edge) builds
// its lazy lists all the same. Lists that build their items lazily build what lies in and
// near this area.
QRect viewportArea(const QWidget *widget);
