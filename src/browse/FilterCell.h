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
    FilterCell(const FilterMovieList &record, int itemW, double itemH, int nameHeight,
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
    MyImageView *m_poster = nullptr;
    MyImageView *m_badge = nullptr;
    OneLineLabel *m_name = nullptr;
};
