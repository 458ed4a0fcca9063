#pragma once

#include "browse/FilterGridMetrics.h"

#include <QSizeF>

// The search page's cell sizes for the width of its body: three suggestion tiles a row,
// and as many result columns as whole 260-point steps fit.
struct SearchSizes
{
    double spacing = 0;    // between columns: 18 − 3840/W
    QSizeF threeItemSize;  // a suggestion tile's poster
    int columns = 1;       // result columns, at least one
    QSizeF itemSize;       // a result cell's poster

    // For a body x points wide at window width screenWidth. A body narrower than one step
    // still gets one column, as wide as the body.
    static SearchSizes compute(double x, double screenWidth);

    // The result grid's metrics.
    FilterGridMetrics resultMetrics() const;
    // The suggestion grids' metrics: three columns of whole-point tiles.
    FilterGridMetrics suggestionMetrics() const;

    static constexpr int kColumnStep = 260;
    static constexpr double kAspect = 0.565;
    static constexpr double kSuggestionSpacing = 18;
};
