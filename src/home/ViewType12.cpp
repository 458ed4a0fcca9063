/*
 * Works out a six-column poster size from the feed width and hands it to GridRow's build,
 * rebuilding only when the feed size really changes. It also makes the label for the "more" tile:
 * a mosaic above one centred line of text, as wide as one poster.
 */
#include "home/ViewType12.h"

#include "home/MoreMosaic.h"
#include "widgets/Fonts.h"
#include "widgets/OneLineLabel.h"

#include <QVBoxLayout>

ViewType12::ViewType12(const HomeItem &row, const QSizeF &feedSize, OpenDetail openDetail, QWidget *parent)
    : GridRow(row, std::move(openDetail), kColumns, kSpacing, kLineSpacing, true, parent), m_size(feedSize)
{
    foldTiles(kFoldFrom);
    build(childSizeFor(feedSize.width()));
}

QSizeF ViewType12::childSizeFor(qreal width)
{
    // Six posters and five 36-pixel gaps fill the width, so 180 = 5 × 36. A width of 1380 gives w
    // = 200 and a height of about 300.65.
    const qreal w = (width - 180) / 6;
    return {w, 1.50326 * w};
}

void ViewType12::setFeedSize(const QSizeF &size)
{
    // An unchanged size skips the rebuild, so repeated resize events cost nothing.
    if (size == m_size)
        return;
    m_size = size;
    build(childSizeFor(size.width()));
}

QWidget *ViewType12::makeMoreLabel()
{
    // The mosaic with the words below it, lined up with the names under the posters.
    auto *label = new QWidget;
    label->setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(label);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new MoreMosaic(dataListEnd(), childSize(), kChevronSize, 0), 0, Qt::AlignHCenter);
    layout->addWidget(
        new OneLineLabel(MoreMosaic::moreText(), UgFont(kMoreTextSize), Qt::white, Qt::AlignHCenter, 16));
    label->setFixedWidth(qRound(childSize().width()));
    return label;
}
