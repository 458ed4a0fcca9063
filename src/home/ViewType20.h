#pragma once

#include "home/GridRow.h"

// A grid row of four 16:9 cards per line, names over the images. Its card size is fixed
// when the row is made; later its columns follow the width it is given.
class ViewType20 : public GridRow
{
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr qreal kSpacing = 36;
    static constexpr qreal kLineSpacing = 36;

    ViewType20(const HomeItem &row, double feedWidth, OpenDetail openDetail, QWidget *parent = nullptr);

    static QSizeF childSizeFor(qreal width);
};
