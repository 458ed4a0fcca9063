#pragma once

#include "widgets/SizeRule.h"

#include <QColor>

class PlaintButton;
class QWidget;

// The round close button the pages and panels share: a white cross of size points on a
// disc of fill, padding points wider than the cross on each side. Sized to the disc.
PlaintButton *roundCloseButton(qreal size, const QColor &fill, QWidget *parent = nullptr,
                               qreal padding = Metrics::defaultPadding);
// A cross of another size on a button roundCloseButton made; the disc follows.
void setRoundCloseButtonSize(PlaintButton *button, qreal size);
