/*
 * Fills a grid of kColumns columns with one cell per icon, an image over its wrapped name, placed
 * row by row in the list's order. setIcons rebuilds every cell, and setGridWidth works out one
 * column width. applyWidth then sizes each cell and image from the stored width, so the width also
 * holds for cells built by a later setIcons.
 */
#include "account/VipRightsGrid.h"

#include "app/Consts.h"
#include "widgets/Fonts.h"
#include "widgets/MyImageView.h"
#include "widgets/PlainLabel.h"
#include "widgets/SizeRule.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

VipRightsGrid::VipRightsGrid(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kGap);
    m_grid->setVerticalSpacing(kGap);
}

void VipRightsGrid::setIcons(const QList<Icon> &icons)
{
    // Old cells go first. The three lists stay parallel, one entry per cell, because applyWidth
    // indexes them together.
    qDeleteAll(m_cells);
    m_cells.clear();
    m_images.clear();
    m_names.clear();
    for (int i = 0; i < icons.size(); ++i) {
        const Icon &icon = icons.at(i);
        auto *cell = new QWidget(this);
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *image = new MyImageView(Consts::fullUrl(icon.icon_png), QSizeF(kMinColumn, kMinColumn),
                                      ContentMode::Fit, true, cell);
        column->addSpacing(kIconPadding);
        column->addWidget(image, 0, Qt::AlignHCenter);
        column->addSpacing(kIconPadding + 20);
        QLabel *name = plainLabel(icon.name, QFont(), Qt::white, cell);
        keepRuledFont(name, [] { return UgFont(sizeRule(20)); });
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(true);
        column->addWidget(name);
        m_grid->addWidget(cell, i / kColumns, i % kColumns, Qt::AlignTop);
        m_cells.append(cell);
        m_images.append(image);
        m_names.append(name);
    }
    for (int c = 0; c < kColumns; ++c)
        m_grid->setColumnStretch(c, 1);
    applyWidth();
}

void VipRightsGrid::setGridWidth(int width)
{
    // Example: 1500 wide, less 8 gaps of 36, is 1212, which gives a column of 134. Small widths
    // floor at kMinColumn.
    m_columnWidth = qMax(kMinColumn, (width - (kColumns - 1) * kGap) / kColumns);
    applyWidth();
}

void VipRightsGrid::applyWidth()
{
    // The image fills the column less its padding on both sides, so 134 gives 114. The floor of 1
    // keeps a 10 column from a negative size.
    const qreal side = qMax(1, m_columnWidth - 2 * kIconPadding);
    for (int i = 0; i < m_cells.size(); ++i) {
        m_cells.at(i)->setFixedWidth(m_columnWidth);
        m_images.at(i)->setFrameSize(QSizeF(side, side));
        m_images.at(i)->setFixedSize(int(side), int(side));
    }
}
