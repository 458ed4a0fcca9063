#pragma once

#include "app/Consts.h"

#include <QSizeF>

// Sizes shared by the detail page's sections.
namespace DetailMetrics {

// The poster size the title panel, the side column and the action tiles derive from.
inline constexpr QSizeF imageSize{300, 450};

// Horizontal padding of the page: 36 − 3840 ÷ window width (34 at 1920).
inline qreal horizontalPadding()
{
    const qreal width = Consts::screenWidth > 0 ? Consts::screenWidth : 1920;
    return 36 - 3840 / width;
}

} // namespace DetailMetrics
