/*
 * Places its cells by hand, one per column, again on every addCell and resize.
 */
#include "widgets/CellLine.h"

#include <QAbstractButton>
#include <QStyle>
#include <QtMath>

CellLine::CellLine(int columns, int spacing, QSize cell, int height, QWidget *parent)
    : QWidget(parent), m_columns(columns), m_spacing(spacing), m_cell(cell)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(height);
}

void CellLine::addCell(QAbstractButton *cell)
{
    m_cells.append(cell);
    place();
}

void CellLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void CellLine::place()
{
    // A column never narrower than 10, however narrow the line.
    const double column = qMax(10.0, (width() - (m_columns - 1) * m_spacing) / double(m_columns));
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        // Width 1000, 4 columns and spacing 20 make columns 235 wide, so a 200-wide cell at index
        // 1 sits at 255 + 17.5, rounded to 273; visualRect mirrors it in right-to-left layouts.
        const int x = qRound(i * (column + m_spacing) + (column - m_cell.width()) / 2);
        m_cells.at(i)->setGeometry(QStyle::visualRect(layoutDirection(), rect(), QRect(QPoint(x, 0), m_cell)));
    }
}
