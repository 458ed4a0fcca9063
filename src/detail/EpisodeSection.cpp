/*
 * Assembles the information tab's episodes column: the header, a kColumns-wide grid, and the group
 * tabs only with two or more groups. setSelectedGroup hands one stored group to the grid and
 * mirrors the choice on the tabs. A tab click is only forwarded as groupClicked: its receiver must
 * call setSelectedGroup for the grid to change.
 */
#include "detail/EpisodeSection.h"

#include "detail/EpisodeGrid.h"
#include "detail/EpisodeHeader.h"
#include "detail/GroupTabs.h"

#include <QVBoxLayout>

EpisodeSection::EpisodeSection(const DetailItem &item, const QList<QList<SetList>> &groups,
                               const QStringList &labels, int selected, qint64 current, QWidget *parent)
    : QWidget(parent), m_groups(groups)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_header = new EpisodeHeader(item.curSet, item.maxSet, this);
    column->addWidget(m_header);
    m_grid = new EpisodeGrid(kColumns, this);
    m_grid->setCurrentIndex(current);
    connect(m_grid, &EpisodeGrid::episodeTapped, this, &EpisodeSection::episodeTapped);
    column->addWidget(m_grid);
    if (groups.size() >= 2) {
        column->addSpacing(6);
        m_tabs = new GroupTabs(labels, selected, this);
        connect(m_tabs, &GroupTabs::tabClicked, this, &EpisodeSection::groupClicked);
        column->addWidget(m_tabs, 0, Qt::AlignLeading);
    }
    // Runs after m_tabs is created or left null, so the tabs' check below is meaningful.
    setSelectedGroup(selected);
}

void EpisodeSection::setSelectedGroup(int index)
{
    // An out-of-range index changes nothing; with no groups the grid stays empty.
    if (index < 0 || index >= m_groups.size())
        return;
    m_grid->setEpisodes(m_groups.at(index));
    if (m_tabs)
        m_tabs->setSelected(index);
}

void EpisodeSection::setCurrentIndex(qint64 index)
{
    m_grid->setCurrentIndex(index);
}
