#pragma once

#include "browse/FilterCell.h"
#include "browse/FilterGridMetrics.h"
#include "models/FilterStudioModels.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class MovieCard;
class PlaintButton;

// The filter page's poster grid: the titles in the columns of the current metrics, each
// a button that opens its title. Cells are built only in and near the part of the grid
// that is in sight, so a long list costs what the screen shows.
class FilterGrid : public QWidget
{
    Q_OBJECT
public:
    using OpenTitle = std::function<void(const FilterMovieList &record)>;

    // How the cells are drawn: the poster with its name on a line below (a FilterCell), or
    // a MovieCard with its name over the poster's lower edge.
    struct Look
    {
        FilterCell::Look cell;
        int lineSpacing = 8;         // between lines of cells
        bool nameOverPoster = false; // MovieCard cells, laid out left to right inside
        double cardTextSize = 24;    // K of a MovieCard name's size K − 3840/W
    };

    explicit FilterGrid(OpenTitle open, QWidget *parent = nullptr);
    FilterGrid(OpenTitle open, const Look &look, QWidget *parent = nullptr);

    void setMetrics(const FilterGridMetrics &metrics);
    // Another look (one of its lengths follows the window) with the metrics that go with
    // it: the cells are made again, once.
    void setLook(const Look &look, const FilterGridMetrics &metrics);
    const FilterGridMetrics &metrics() const { return m_metrics; }
    void setRecords(const QList<FilterMovieList> &records);
    void appendRecords(const QList<FilterMovieList> &records);
    qsizetype count() const { return m_records.size(); }

    int lineCount() const;
    int cellHeight() const;
    int nameHeight() const;
    // Where cell index lies at the grid's current width.
    QRect cellRect(qsizetype index) const;
    // The cell's button, or null while it is not built.
    PlaintButton *cellButton(qsizetype index) const;
    // The cell's FilterCell (null for MovieCard cells) or MovieCard (null for FilterCells).
    FilterCell *cell(qsizetype index) const;
    MovieCard *card(qsizetype index) const;
    const QList<FilterMovieList> &records() const { return m_records; }
    const Look &look() const { return m_look; }
    qsizetype builtCount() const;

    // Builds the cells that have come near the visible part (after a scroll).
    void updateCells();

    static constexpr int kLineSpacing = 8; // the filter page's

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void clearCells();
    void updateHeight();
    void placeCells();

    OpenTitle m_open;
    Look m_look;
    FilterGridMetrics m_metrics;
    QList<FilterMovieList> m_records;
    QList<QPointer<PlaintButton>> m_cells; // one per record; null until built
};
