#pragma once

#include "models/DetailModels.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class EpisodeGrid;
class EpisodeHeader;
class GroupTabs;

// The information tab's episodes: the header row, a ten-column grid of the selected
// group, and with two or more groups, the group tabs below it.
class EpisodeSection : public QWidget
{
    Q_OBJECT
public:
    EpisodeSection(const DetailItem &item, const QList<QList<SetList>> &groups, const QStringList &labels,
                   int selected, qint64 current, QWidget *parent = nullptr);

    static constexpr int kColumns = 10;

    void setSelectedGroup(int index);
    void setCurrentIndex(qint64 index);

    EpisodeHeader *header() const { return m_header; }
    EpisodeGrid *grid() const { return m_grid; }
    GroupTabs *groupTabs() const { return m_tabs; } // null with one group

signals:
    void episodeTapped(const SetList &episode);
    void groupClicked(int index);

private:
    QList<QList<SetList>> m_groups;
    EpisodeHeader *m_header = nullptr;
    EpisodeGrid *m_grid = nullptr;
    GroupTabs *m_tabs = nullptr;
};
