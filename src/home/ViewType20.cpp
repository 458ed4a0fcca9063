/*
 * Sizes a four-column 16:9 grid once, from the width given at construction.
 */
#include "home/ViewType20.h"

ViewType20::ViewType20(const HomeItem &row, double feedWidth, OpenDetail openDetail, QWidget *parent)
    : GridRow(row, std::move(openDetail), kColumns, kSpacing, kLineSpacing, false, parent)
{
    build(childSizeFor(feedWidth));
}

QSizeF ViewType20::childSizeFor(qreal width)
{
    // A width of 1108 minus three 36-pixel gaps gives w = 250 and a height of 140.625.
    const qreal w = (width - 3 * kSpacing) * 0.25;
    return {w, 0.5625 * w};
}
