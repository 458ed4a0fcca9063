#pragma once

#include "models/DetailModels.h"

#include <QWidget>

class EpisodeGrid;
class EpisodeHeader;
class QScrollArea;

// The episodes tab: the header row over an eight-column grid of every episode, which
// scrolls on its own within the window's height less 100. Every cell wears the members'
// badge.
class AllEpisodesBlock : public QWidget
{
    Q_OBJECT
public:
    AllEpisodesBlock(const DetailItem &item, qint64 current, QWidget *parent = nullptr);

    static constexpr int kColumns = 8;

    void setCurrentIndex(qint64 index);
    void applyMetrics();

    EpisodeHeader *header() const { return m_header; }
    EpisodeGrid *grid() const { return m_grid; }
    QScrollArea *scrollArea() const { return m_scroll; }

signals:
    void episodeTapped(const SetList &episode);

private:
    EpisodeHeader *m_header = nullptr;
    EpisodeGrid *m_grid = nullptr;
    QScrollArea *m_scroll = nullptr;
};
