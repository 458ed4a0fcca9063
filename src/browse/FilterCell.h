#pragma once

#include "models/FilterStudioModels.h"

#include <QWidget>

class MyImageView;
class OneLineLabel;

// One title of the filter grid: its poster (with the label badge in the top-trailing
// corner), rounded, and its name on one line below.
class FilterCell : public QWidget
{
    Q_OBJECT
public:
    // The sizes that differ between the grids drawn with these cells.
    struct Look
    {
        double nameSize = 22; // K of the name's font size K − 3840/W
        qreal radius = 16;    // the poster's corners
        bool badgeByHeight = false; // the badge's side: a third of the poster's height, else of its width
    };

    FilterCell(const FilterMovieList &record, int itemW, double itemH, int nameHeight,
               QWidget *parent = nullptr);
    FilterCell(const FilterMovieList &record, int itemW, double itemH, int nameHeight, const Look &look,
               QWidget *parent = nullptr);

    // The poster address at a poster width: "w=<width>.0", rounded up by the image host's steps.
    static QString posterUrl(const FilterMovieList &record, int itemW);
    static constexpr qreal kRadius = 16;

    MyImageView *poster() const { return m_poster; }
    MyImageView *badge() const { return m_badge; } // null without a label badge
    OneLineLabel *nameLabel() const { return m_name; }
    qint64 titleId() const { return m_id; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void place();

    qint64 m_id;
    int m_itemW;
    double m_itemH;
    qreal m_radius;
    MyImageView *m_poster = nullptr;
    MyImageView *m_badge = nullptr;
    OneLineLabel *m_name = nullptr;
};
