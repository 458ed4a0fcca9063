/*
 * Works out a two-column card size from the feed width and rebuilds the GridRow only when the feed
 * size changes.
 */
#include "home/ViewType2.h"

ViewType2::ViewType2(const HomeItem &row, const QSizeF &feedSize, OpenDetail openDetail, QWidget *parent)
    : GridRow(row, std::move(openDetail), kColumns, kSpacing, kLineSpacing, false, parent), m_size(feedSize)
{
    build(childSizeFor(feedSize.width()));
}

QSizeF ViewType2::childSizeFor(qreal width)
{
    // Two cards share the width minus one 16-pixel gap: a width of 1016 gives w = 500 and a height
    // of 282.5.
    const qreal w = (width - kSpacing) * 0.5;
    return {w, 0.565 * w};
}

void ViewType2::setFeedSize(const QSizeF &size)
{
    if (size == m_size)
        return;
    m_size = size;
    build(childSizeFor(size.width()));
}
