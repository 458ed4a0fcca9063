#include "browse/FilterGridMetrics.h"

#include "widgets/SizeRule.h"

#include <QtGlobal>
#include <cmath>

FilterGridMetrics FilterGridMetrics::compute(double x, double leftW, double screenWidth)
{
    FilterGridMetrics m;
    const double pane = x - leftW - kGap;
    m.paneWidth = std::isfinite(pane) ? int(std::trunc(pane)) : 0;
    const int fullColumns = int(std::trunc(double(m.paneWidth) / kColumnStep));
    m.columns = qMax(1, fullColumns);
    m.limit = 4 * m.columns;
    m.spacing = sizeRule(26, screenWidth);
    // The width uses the whole points of the spacing; the grid itself spaces by the
    // exact value, so a poster and its column may differ by a fraction of a point.
    const int wholeSpacing = int(std::trunc(m.spacing));
    if (fullColumns >= 1)
        m.itemW = (m.paneWidth - (m.columns - 1) * wholeSpacing) / m.columns;
    else
        m.itemW = qMax(0, m.paneWidth);
    m.itemH = m.itemW * kAspect;
    return m;
}
