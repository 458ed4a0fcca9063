/*
 * Builds a four-column 16:9 grid whose gaps come from sizeRule(16). It rebuilds only on a changed
 * feed size and supplies a MoreMosaic as its "more" tile.
 */
#include "home/ViewType4.h"

#include "home/MoreMosaic.h"
#include "widgets/SizeRule.h"

ViewType4::ViewType4(const HomeItem &row, const QSizeF &feedSize, OpenDetail openDetail, QWidget *parent)
    : GridRow(row, std::move(openDetail), kColumns, sizeRule(16), sizeRule(16), false, parent),
      m_space(sizeRule(16)), m_size(feedSize)
{
    foldTiles(kFoldFrom);
    build(childSizeFor(feedSize.width(), m_space));
}

QSizeF ViewType4::childSizeFor(qreal width, qreal space)
{
    // With gap s, four cards and three gaps fill the width: a width of 1048 and s = 16 give w =
    // 250 and a height of 140.625.
    const qreal w = (width - 3 * space) * 0.25;
    return {w, 0.5625 * w};
}

void ViewType4::setFeedSize(const QSizeF &size)
{
    if (size == m_size)
        return;
    m_size = size;
    build(childSizeFor(size.width(), m_space));
}

QWidget *ViewType4::makeMoreLabel()
{
    return new MoreMosaic(dataListEnd(), childSize(), sizeRule(52), sizeRule(26));
}
