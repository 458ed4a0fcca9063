#pragma once

#include "home/GridRow.h"

// A grid row of four 16:9 cards per line, names over the images. From 21 tiles on, the
// last ones fold into a "more" tile that completes the last line.
class ViewType4 : public GridRow
{
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr int kFoldFrom = 21;

    ViewType4(const HomeItem &row, const QSizeF &feedSize, OpenDetail openDetail, QWidget *parent = nullptr);

    static QSizeF childSizeFor(qreal width, qreal space);
    qreal space() const { return m_space; }
    // A new feed size (after a window resize): the cards take the new width; the spacing
    // stays the one chosen when the row was made.
    void setFeedSize(const QSizeF &size);

protected:
    QWidget *makeMoreLabel() override;

private:
    qreal m_space;
    QSizeF m_size;
};
