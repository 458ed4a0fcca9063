#pragma once

#include "models/PageModels.h"

#include <QList>
#include <QSizeF>
#include <QWidget>
#include <functional>

class LazyColumn;
class MovieCard;
class PlaintButton;

// The history and favourites grid: four columns of poster cards with the name over the
// poster's lower edge. Lines are built only as they come near the visible part, so a
// long history costs what the screen shows.
class RecentGrid : public QWidget
{
    Q_OBJECT
public:
    using OpenItem = std::function<void(const MovieListItem &item)>;

    static constexpr int kColumns = 4;
    static constexpr int kPad = 26; // between columns and between lines

    RecentGrid(const QSizeF &itemSize, OpenItem open, QWidget *parent = nullptr);

    void setItems(const QList<MovieListItem> &items);
    // Cards of another size (the window's width changed): the lines are made again.
    void setItemSize(const QSizeF &itemSize);
    void appendItems(const QList<MovieListItem> &items);
    qsizetype count() const { return m_items.size(); }
    QSizeF itemSize() const { return m_itemSize; }

    // The button of item index, or null while its line is not built.
    PlaintButton *cellButton(qsizetype index) const;
    MovieCard *card(qsizetype index) const;
    qsizetype builtLines() const;

    // Builds the lines that have come near the visible part (after a scroll).
    void updateCells();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildLine(qsizetype line, QWidget *parent);
    int lineHeight(qsizetype line) const;
    qsizetype lineCount() const;

    QSizeF m_itemSize;
    OpenItem m_open;
    QList<MovieListItem> m_items;
    LazyColumn *m_lines = nullptr;
};
