#include "account/RecentGrid.h"

#include "widgets/LazyColumn.h"
#include "widgets/MovieCard.h"
#include "widgets/PlaintButton.h"
#include "widgets/SizeRule.h"

#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace {

// One line of the grid: up to four cards, each centred in its column.
class GridLine : public QWidget
{
public:
    GridLine(const QSizeF &itemSize, int height, QWidget *parent)
        : QWidget(parent), m_itemSize(itemSize)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedHeight(height);
    }

    void addCell(PlaintButton *button)
    {
        m_cells.append(button);
        place();
    }
    const QList<PlaintButton *> &cells() const { return m_cells; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    void place()
    {
        // Four flexible columns with the pad between them; a cell keeps the card's size.
        const double column =
            qMax(10.0, (width() - (RecentGrid::kColumns - 1) * RecentGrid::kPad) / double(RecentGrid::kColumns));
        const QSize card(qRound(m_itemSize.width()), qRound(m_itemSize.height()));
        for (qsizetype i = 0; i < m_cells.size(); ++i) {
            const double left = i * (column + RecentGrid::kPad);
            const int x = qRound(left + (column - card.width()) / 2);
            m_cells.at(i)->setGeometry(QStyle::visualRect(layoutDirection(), rect(),
                                                          QRect(QPoint(x, 0), card)));
        }
    }

    QSizeF m_itemSize;
    QList<PlaintButton *> m_cells;
};

} // namespace

RecentGrid::RecentGrid(const QSizeF &itemSize, OpenItem open, QWidget *parent)
    : QWidget(parent), m_itemSize(itemSize), m_open(std::move(open))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lines = new LazyColumn([this](qsizetype line, QWidget *p) { return buildLine(line, p); },
                             [this](qsizetype line) { return lineHeight(line); }, this);
    layout->addWidget(m_lines);
}

qsizetype RecentGrid::lineCount() const
{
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
    auto *row = new GridLine(m_itemSize, lineHeight(line), parent);
    const qsizetype first = line * kColumns;
    const qsizetype end = qMin(first + kColumns, m_items.size());
    for (qsizetype i = first; i < end; ++i) {
        const MovieListItem &item = m_items.at(i);
        auto *card = new MovieCard(MovieCard::Item{item.hPos, item.labels, item.name}, false, Qt::AlignCenter,
                                   ContentMode::Fill, m_itemSize, sizeRule(24));
        auto *button = new PlaintButton(card, row);
        button->setAccessibleName(item.name);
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
    auto *line = static_cast<GridLine *>(m_lines->row(index / kColumns));
    if (!line)
        return nullptr;
    const qsizetype column = index % kColumns;
    return column < line->cells().size() ? line->cells().at(column) : nullptr;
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
