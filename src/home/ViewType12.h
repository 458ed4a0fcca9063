#pragma once

#include "home/GridRow.h"

// A grid row of six tall posters per line, names below them. From 9 tiles on, the last
// ones fold into a "more" tile that completes the last line.
class ViewType12 : public GridRow
{
    Q_OBJECT
public:
    static constexpr int kColumns = 6;
    static constexpr qreal kSpacing = 36;
    static constexpr qreal kLineSpacing = 36;
    static constexpr int kFoldFrom = 9;
    static constexpr qreal kChevronSize = 86;
    static constexpr qreal kMoreTextSize = 26;

    ViewType12(const HomeItem &row, const QSizeF &feedSize, OpenDetail openDetail, QWidget *parent = nullptr);

    static QSizeF childSizeFor(qreal width);
    // A new feed size (after a window resize): the cards take the new width.
    void setFeedSize(const QSizeF &size);

protected:
    QWidget *makeMoreLabel() override;

private:
    QSizeF m_size;
};
