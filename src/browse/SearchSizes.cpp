/*
 * Works out the search page's cell sizes from the body's width. For example, with a 1000-point
 * body and a spacing of 16, a suggestion tile is (1000 − 32) / 3 ≈ 322.7 points wide and ≈ 182.3
 * high, and there are trunc(1000 / 260) = 3 result columns. A 200-point body still gets one
 * column, whose cell is the whole 200 points.
 */
#include "browse/SearchSizes.h"

#include "widgets/SizeRule.h"

#include <QtGlobal>
#include <cmath>

SearchSizes SearchSizes::compute(double x, double screenWidth)
{
    SearchSizes out;
    // A NaN, infinite or negative width counts as zero, so every size below comes out as zero.
    if (!std::isfinite(x) || x < 0)
        x = 0;
    const double s = sizeRule(18, screenWidth);
    out.spacing = s;
    const double t = qMax(0.0, (x - 2 * s) / 3);
    out.threeItemSize = QSizeF(t, t * kAspect);
    const int fullColumns = int(std::trunc(x / kColumnStep));
    out.columns = qMax(1, fullColumns);
    // The cell width is reckoned in whole points with integer division: (1000 − 2 × 16) / 3 = 322,
    // where the tile width above is fractional.
    const int wholeX = int(std::trunc(x));
    const int wholeS = int(std::trunc(s));
    const int c = qMax(0, (wholeX - (out.columns - 1) * wholeS) / out.columns);
    out.itemSize = QSizeF(c, c * kAspect);
    return out;
}

FilterGridMetrics SearchSizes::resultMetrics() const
{
    FilterGridMetrics m;
    m.columns = columns;
    m.spacing = spacing;
    m.itemW = int(itemSize.width());
    m.itemH = itemSize.height();
    m.limit = 24;
    return m;
}

FilterGridMetrics SearchSizes::suggestionMetrics() const
{
    FilterGridMetrics m;
    m.columns = 3;
    m.spacing = kSuggestionSpacing;
    m.itemW = int(std::trunc(threeItemSize.width()));
    m.itemH = threeItemSize.height();
    return m;
}
