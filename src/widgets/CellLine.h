#pragma once

#include <QList>
#include <QSize>
#include <QWidget>

class QAbstractButton;

// One line of a grid of equal cells (a list's cards, the player's episode numbers): each
// cell centred in its column of equal flexible columns, the spacing between columns, from
// the leading edge. A grid made of such lines builds only the lines near the view.
class CellLine : public QWidget
{
public:
    CellLine(int columns, int spacing, QSize cell, int height, QWidget *parent = nullptr);

    void addCell(QAbstractButton *cell);
    const QList<QAbstractButton *> &cells() const { return m_cells; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    int m_columns;
    int m_spacing;
    QSize m_cell;
    QList<QAbstractButton *> m_cells;
};
