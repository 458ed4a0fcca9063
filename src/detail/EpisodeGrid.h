#pragma once

#include "models/DetailModels.h"

#include <QList>
#include <QPainterPath>
#include <QWidget>

// A grid of episode cells in a fixed number of flexible columns, 10 points apart. One
// widget paints the cells that an exposed area touches, so a list of hundreds costs
// nothing until it is seen. A cell shows the episode's number; the current episode's
// cell is lighter; a members' episode carries the "V" badge while the V flag is off (the
// information tab's grid), or every cell carries it (the episodes tab's grid).
// A click on a cell reports its episode.
class EpisodeGrid : public QWidget
{
    Q_OBJECT
public:
    explicit EpisodeGrid(int columns, QWidget *parent = nullptr);

    static constexpr int kSpacing = 10;

    void setEpisodes(const QList<SetList> &episodes);
    // Every cell carries the badge, whatever the episode and the V flag say.
    void setBadgeOnEveryCell(bool every);
    void setCurrentIndex(qint64 index);

    const QList<SetList> &episodes() const { return m_episodes; }
    qint64 currentIndex() const { return m_current; }
    int columns() const { return m_columns; }
    int cellHeight() const;
    QRect cellRect(int position) const;
    int cellAt(const QPoint &point) const; // -1 outside every cell
    // Whether the cell at position carries the members' badge (read at paint time).
    bool hasBadge(int position) const;
    // The information tab's rule: a members' episode while the V flag is off.
    static bool showsBadge(const SetList &episode);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void episodeTapped(const SetList &episode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int rows() const;
    qreal cellWidth() const;
    QRectF badgeRect(const QRectF &cell) const;
    QPainterPath badgeShape(const QRectF &cell) const;

    int m_columns;
    QList<SetList> m_episodes;
    qint64 m_current = 0;
    int m_pressed = -1;
    bool m_badgeOnEveryCell = false;
    mutable QPainterPath m_badgeShape;
    mutable QSizeF m_badgeShapeSize;
    mutable bool m_badgeShapeRtl = false;
};
