/*
 * Builds the episodes tab as a column holding the episode header over a scrolling episode grid.
 * The grid's taps are forwarded as the block's own episodeTapped signal, and setCurrentIndex hands
 * the current episode on to the grid.
 */
#include "detail/AllEpisodesBlock.h"

#include "app/Consts.h"
#include "detail/EpisodeGrid.h"
#include "detail/EpisodeHeader.h"
#include "widgets/FeedParts.h"

#include <QScrollArea>
#include <QVBoxLayout>

AllEpisodesBlock::AllEpisodesBlock(const DetailItem &item, qint64 current, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_header = new EpisodeHeader(item.curSet, item.maxSet, this);
    column->addWidget(m_header);

    m_grid = new EpisodeGrid(kColumns);
    m_grid->setEpisodes(item.setList);
    m_grid->setBadgeOnEveryCell(true);
    m_grid->setCurrentIndex(current);
    connect(m_grid, &EpisodeGrid::episodeTapped, this, &AllEpisodesBlock::episodeTapped);
    m_scroll = bareScrollArea(m_grid, this);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded); // this one shows its indicator
    column->addWidget(m_scroll, 1);
    column->addStretch(0); // takes what the scroll area's maximum height leaves
    applyMetrics();
}

void AllEpisodesBlock::setCurrentIndex(qint64 index)
{
    m_grid->setCurrentIndex(index);
}

void AllEpisodesBlock::applyMetrics()
{
    // The scroll area's cap is the screen height less 100, held at zero or more; a screen of 1080
    // caps it at 980. It only changes when applyMetrics is called again.
    m_scroll->setMaximumHeight(qMax(0, int(Consts::screenHeight - 100)));
}
