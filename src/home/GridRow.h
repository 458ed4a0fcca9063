#pragma once

#include "models/HomeModels.h"
#include "pages/TileTap.h"

#include <QList>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

class MovieCard;
class PlaintButton;

// What the grid rows share: poster cards in a fixed number of flexible columns, each
// card itself a button that opens its title, and optionally a closing "more" tile in the last
// cell. Lines follow each other with the line spacing; the first tile sits on the
// leading side. The row's height follows from the tile size and the number of lines; its
// bottom contents margin is room for the last line's shadows.
class GridRow : public QWidget
{
    Q_OBJECT
public:
    // Makes a card a tile button of its own: focusable by tab, a pointing hand, dimmed
    // while pressed (the face a plain button gives its label).
    static void makeTileButton(MovieCard *card);

    // How many of `tiles` fold into the "more" tile of a grid of `columns`: none below
    // `from` tiles; otherwise the fewest, at least four, that leave the cards one short of
    // full lines, so the "more" tile completes the last line.
    static int foldCount(int tiles, int columns, int from);
    // The mosaic's four image paths: the folded tiles shuffled, then the first four
    // posters. A tile without a poster gives an empty path (an empty picture).
    static QStringList mosaicImages(QList<ChildItem> folded);

    QSizeF childSize() const { return m_childSize; }
    const QList<ChildItem> &dataList() const { return m_dataList; }
    const QStringList &dataListEnd() const { return m_dataListEnd; }
    int columns() const { return m_columns; }
    qreal columnSpacing() const { return m_columnSpacing; }
    qreal lineSpacing() const { return m_lineSpacing; }
    int lineCount() const;

    const QList<MovieCard *> &cardButtons() const { return m_buttons; } // the cards are the buttons
    MovieCard *card(int index) const;
    PlaintButton *moreTile() const { return m_more; } // null when the row has none

    QSize sizeHint() const override;

protected:
    GridRow(const HomeItem &row, OpenDetail openDetail, int columns, qreal columnSpacing, qreal lineSpacing,
            bool nameIsBottom, QWidget *parent);

    // Splits the row's tiles into cards and the folded rest (from `from` tiles; 0: never).
    void foldTiles(int from);
    // (Re)builds the cards and the "more" tile at a tile size.
    void build(const QSizeF &childSize);
    // The label of the "more" tile, made for the current tile size.
    virtual QWidget *makeMoreLabel() { return nullptr; }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void place();
    QList<QWidget *> cells() const;

    HomeItem m_tab;
    OpenDetail m_openDetail;
    int m_columns;
    qreal m_columnSpacing;
    qreal m_lineSpacing;
    bool m_nameIsBottom;
    QSizeF m_childSize;
    QList<ChildItem> m_dataList;
    QStringList m_dataListEnd;
    QList<MovieCard *> m_buttons;
    PlaintButton *m_more = nullptr;
    QList<int> m_lineHeights;
};
