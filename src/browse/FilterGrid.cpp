/*
 * Lays out the records as a grid of fixed-size cells in m_metrics.columns columns, and builds each
 * cell only when its line nears the visible part. m_cells runs parallel to m_records, and a null
 * QPointer marks a record whose button is not built yet. Each built cell is a PlaintButton around
 * a FilterCell, or around a MovieCard when the look puts the name over the poster, and a click
 * hands the cell's record to the open callback. setMetrics and setRecords delete every built cell
 * and start over, while appendRecords only lengthens m_cells. Each of them resets the fixed height
 * before updateCells builds what is in sight.
 */
#include "browse/FilterGrid.h"

#include "browse/FilterCell.h"
#include "widgets/Fonts.h"
#include "widgets/MovieCard.h"
#include "widgets/PlaintButton.h"
#include "widgets/SizeRule.h"
#include "widgets/VisibleArea.h"

#include <QEvent>
#include <QFontMetrics>
#include <QtMath>
#include <algorithm>

FilterGrid::FilterGrid(OpenTitle open, QWidget *parent) : FilterGrid(std::move(open), Look{}, parent) {}

FilterGrid::FilterGrid(OpenTitle open, const Look &look, QWidget *parent)
    : QWidget(parent), m_open(std::move(open)), m_look(look)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The width expands and the height is fixed: updateHeight sets it from the line count, so an
    // enclosing scroll area sees the grid's whole length.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateHeight();
}

void FilterGrid::setMetrics(const FilterGridMetrics &metrics)
{
    m_metrics = metrics;
    clearCells(); // posters are asked for at their width: build them anew
    // Every slot is null again, so updateCells rebuilds each cell in sight at the new poster size.
    m_cells.resize(m_records.size());
    updateHeight();
    updateCells();
}

void FilterGrid::setLook(const Look &look, const FilterGridMetrics &metrics)
{
    m_look = look;
    setMetrics(metrics);
}

void FilterGrid::setRecords(const QList<FilterMovieList> &records)
{
    clearCells();
    m_records = records;
    m_cells.resize(m_records.size());
    updateHeight();
    updateCells();
}

void FilterGrid::appendRecords(const QList<FilterMovieList> &records)
{
    m_records.append(records);
    m_cells.resize(m_records.size());
    updateHeight();
    updateCells();
}

int FilterGrid::lineCount() const
{
    // Rounds up: 10 records in 4 columns make (10 + 3) / 4 = 3 lines. qMax keeps a zero column
    // count from dividing by zero.
    const int n = qMax(1, m_metrics.columns);
    return int((m_records.size() + n - 1) / n);
}

int FilterGrid::nameHeight() const
{
    if (m_look.nameOverPoster)
        return 0;
    // The name line is the font's height plus 16 points above and below it. A MovieCard draws its
    // name over the poster, so it adds no height.
    return QFontMetrics(UgFont(sizeRule(m_look.cell.nameSize))).height() + 2 * 16;
}

int FilterGrid::cellHeight() const
{
    return qCeil(m_metrics.itemH) + nameHeight();
}

QRect FilterGrid::cellRect(qsizetype index) const
{
    const int n = qMax(1, m_metrics.columns);
    const int line = int(index / n);
    const int column = int(index % n);
    const double s = m_metrics.spacing;
    // Flexible columns share the width; each poster sits in the middle of its column.
    const double columnW = qMax(10.0, (width() - (n - 1) * s) / n);
    // For a width of 1000, 4 columns, spacing 36 and itemW 200, columnW = (1000 − 108) / 4 = 223,
    // and column 1 starts at 1 × 259 + 11.5 = 270.5.
    const double x = column * (columnW + s) + (columnW - m_metrics.itemW) / 2;
    const int y = line * (cellHeight() + m_look.lineSpacing);
    // Right to left mirrors the cell across the width: that 270.5 becomes 1000 − 270.5 − 200 =
    // 529.5, rounded to 530.
    const int left = qRound(layoutDirection() == Qt::RightToLeft ? width() - x - m_metrics.itemW : x);
    return QRect(left, y, m_metrics.itemW, cellHeight());
}

PlaintButton *FilterGrid::cellButton(qsizetype index) const
{
    return index >= 0 && index < m_cells.size() ? m_cells.at(index).data() : nullptr;
}

FilterCell *FilterGrid::cell(qsizetype index) const
{
    PlaintButton *button = cellButton(index);
    return button ? qobject_cast<FilterCell *>(button->label()) : nullptr;
}

MovieCard *FilterGrid::card(qsizetype index) const
{
    PlaintButton *button = cellButton(index);
    return button ? qobject_cast<MovieCard *>(button->label()) : nullptr;
}

qsizetype FilterGrid::builtCount() const
{
    return std::count_if(m_cells.cbegin(), m_cells.cend(),
                         [](const QPointer<PlaintButton> &c) { return !c.isNull(); });
}

void FilterGrid::clearCells()
{
    // Deleting the buttons takes them off the grid at once. The callers then resize m_cells again
    // with nulls.
    for (const QPointer<PlaintButton> &cell : std::as_const(m_cells))
        delete cell.data();
    m_cells.clear();
}

void FilterGrid::updateHeight()
{
    const int lines = lineCount();
    // Three lines of 350 with spacing 8 give 3 × 350 + 2 × 8 = 1066. No records give a height of
    // 0.
    setFixedHeight(lines > 0 ? lines * cellHeight() + (lines - 1) * m_look.lineSpacing : 0);
}

void FilterGrid::updateCells()
{
    // Before the first metrics itemW is 0, so nothing is built. A later resize, show or scroll
    // tries again.
    if (m_records.isEmpty() || m_metrics.itemW <= 0)
        return;
    const QRect visible = viewportArea(this);
    if (visible.isEmpty())
        return;
    // A screen's height of cells ahead in both directions, so a scroll finds them ready.
    const int step = cellHeight() + m_look.lineSpacing;
    const int n = qMax(1, m_metrics.columns);
    const int firstLine = qMax(0, (visible.top() - visible.height()) / step);
    const int lastLine = qMin(lineCount() - 1, (visible.bottom() + visible.height()) / step);
    const int nameH = nameHeight();
    for (int line = firstLine; line <= lastLine; ++line) {
        for (int column = 0; column < n; ++column) {
            const qsizetype index = qsizetype(line) * n + column;
            if (index >= m_records.size())
                break;
            // Built cells are kept, so repeated calls only fill the gaps.
            if (m_cells.at(index))
                continue;
            const FilterMovieList &record = m_records.at(index);
            QWidget *cell = nullptr;
            if (m_look.nameOverPoster) {
                cell = new MovieCard(MovieCard::Item{record.vPos, record.labels, record.name}, false,
                                     Qt::AlignCenter, ContentMode::Fill, QSizeF(m_metrics.itemW, m_metrics.itemH),
                                     sizeRule(m_look.cardTextSize));
            } else {
                cell = new FilterCell(record, m_metrics.itemW, m_metrics.itemH, nameH, m_look.cell);
            }
            auto *button = new PlaintButton(cell, this);
            if (m_look.nameOverPoster)
                button->setLayoutDirection(Qt::LeftToRight);
            button->setAccessibleName(m_records.at(index).name);
            button->setGeometry(cellRect(index));
            // The lambda keeps the index rather than the record, and the size check keeps at() in
            // range.
            connect(button, &QAbstractButton::clicked, this, [this, index] {
                if (index < m_records.size() && m_open)
                    m_open(m_records.at(index));
            });
            button->show();
            // A QPointer turns null if the button is deleted elsewhere, so a later updateCells
            // builds it again.
            m_cells[index] = button;
        }
    }
}

void FilterGrid::placeCells()
{
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (m_cells.at(i))
            m_cells.at(i)->setGeometry(cellRect(i));
    }
}

void FilterGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Positions follow width(), so the built cells are moved first. Then the cells now near sight
    // are built.
    placeCells();
    updateCells();
}

void FilterGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateCells();
}

void FilterGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // cellRect mirrors positions by layout direction, so only the built cells are moved and no new
    // ones are needed.
    if (event->type() == QEvent::LayoutDirectionChange)
        placeCells();
}
