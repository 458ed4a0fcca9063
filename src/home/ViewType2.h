#pragma once

#include "home/GridRow.h"

// A grid row of two wide cards per line, names over the images.
class ViewType2 : public GridRow
{
    Q_OBJECT
public:
    static constexpr int kColumns = 2;
    static constexpr qreal kSpacing = 16;
    static constexpr qreal kLineSpacing = 36;

    ViewType2(const HomeItem &row, const QSizeF &feedSize, OpenDetail openDetail, QWidget *parent = nullptr);

    static QSizeF childSizeFor(qreal width);
    // A new feed size (after a window resize): the cards take the new width.
    void setFeedSize(const QSizeF &size);

private:
    QSizeF m_size;
};
