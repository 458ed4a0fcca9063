/*
 * Keeps the item list and shows it as lines of kColumns cards inside a LazyColumn, which is handed
 * two callbacks: buildLine makes a line's widget and lineHeight gives its height. setItems and
 * setItemSize clear the column and append every line again, while appendItems appends only the new
 * lines and rebuilds the old last one. Each card's button hands the item at its index to the open
 * callback.
 */
#include "account/RecentGrid.h"

#include "widgets/CellLine.h"
#include "widgets/LazyColumn.h"
#include "widgets/MovieCard.h"
#include "widgets/PlaintButton.h"
#include "widgets/SizeRule.h"

#include <QVBoxLayout>
#include <cmath>

RecentGrid::RecentGrid(const QSizeF &itemSize, OpenItem open, QWidget *parent)
    : QWidget(parent), m_itemSize(itemSize), m_open(std::move(open))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both callbacks read m_items and m_itemSize when they run, so those must be current before
    // lines are appended.
    m_lines = new LazyColumn([this](qsizetype line, QWidget *p) { return buildLine(line, p); },
                             [this](qsizetype line) { return lineHeight(line); }, this);
    layout->addWidget(m_lines);
}

qsizetype RecentGrid::lineCount() const
{
    // Rounds up: 9 items give (9 + 3) / 4 = 3 lines, the last holding one card; no items give 0.
    return (m_items.size() + kColumns - 1) / kColumns;
}

int RecentGrid::lineHeight(qsizetype line) const
{
    // The pad sits between lines: the last line has none under it.
    const int card = int(std::ceil(m_itemSize.height()));
    return line + 1 < lineCount() ? card + kPad : card;
}

QWidget *RecentGrid::buildLine(qsizetype line, QWidget *parent)
{
    const QSize card(qRound(m_itemSize.width()), qRound(m_itemSize.height()));
    auto *row = new CellLine(kColumns, kPad, card, lineHeight(line), parent);
    const qsizetype first = line * kColumns;
    const qsizetype end = qMin(first + kColumns, m_items.size());
    for (qsizetype i = first; i < end; ++i) {
        const MovieListItem &item = m_items.at(i);
        auto *card = new MovieCard(MovieCard::Item{item.hPos, item.labels, item.name}, false, Qt::AlignCenter,
                                   ContentMode::Fill, m_itemSize, sizeRule(24));
        auto *button = new PlaintButton(card, row);
        button->setAccessibleName(item.name);
        // The index, not the item, is captured: a click opens whatever sits at that index now, and
        // does nothing if the list has shrunk below it or no callback was given.
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            if (i < m_items.size() && m_open)
                m_open(m_items.at(i));
        });
        row->addCell(button);
    }
    return row;
}

void RecentGrid::setItems(const QList<MovieListItem> &items)
{
    m_lines->clear();
    m_items = items;
    m_lines->append(lineCount());
}

void RecentGrid::setItemSize(const QSizeF &itemSize)
{
    if (itemSize == m_itemSize)
        return;
    m_itemSize = itemSize;
    // Lines keep their cards' size and text size: every one is made again, as it would
    // be in a grid made at the new size.
    m_lines->clear();
    m_lines->append(lineCount());
}

void RecentGrid::appendItems(const QList<MovieListItem> &items)
{
    if (items.isEmpty())
        return;
    const qsizetype linesBefore = lineCount();
    m_items.append(items);
    m_lines->append(lineCount() - linesBefore);
    // The old last line gains the pad under it, and the rest of its columns when it was short.
    if (linesBefore > 0) {
        m_lines->rebuild(linesBefore - 1);
        m_lines->reestimate();
    }
}

PlaintButton *RecentGrid::cellButton(qsizetype index) const
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    auto *line = static_cast<CellLine *>(m_lines->row(index / kColumns));
    if (!line)
        return nullptr;
    const qsizetype column = index % kColumns;
    return column < line->cells().size() ? static_cast<PlaintButton *>(line->cells().at(column)) : nullptr;
}

MovieCard *RecentGrid::card(qsizetype index) const
{
    PlaintButton *button = cellButton(index);
    return button ? static_cast<MovieCard *>(button->label()) : nullptr;
}

qsizetype RecentGrid::builtLines() const
{
    return m_lines->builtCount();
}

void RecentGrid::updateCells()
{
    m_lines->updateRows();
}

QSize RecentGrid::sizeHint() const
{
    return m_lines->sizeHint();
}

void RecentGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_lines->updateRows();
}
