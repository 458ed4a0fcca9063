#pragma once

#include "models/HomeModels.h"
#include "pages/TileTap.h"

#include <QSizeF>
#include <QWidget>

// One line of poster cards, in the middle of the row: the first three cards wide, the
// rest one card each.
class ViewType7 : public QWidget
{
    Q_OBJECT
public:
    ViewType7(const HomeItem &row, double feedWidth, OpenDetail openDetail, QWidget *parent = nullptr);

    static constexpr int kSpacing = 36;
    // One ordinary card: six cards and five gaps fill the feed width.
    static QSizeF childSize(double feedWidth);

    QSizeF cardSize() const { return m_childSize; }

private:
    QSizeF m_childSize;
    HomeItem m_tab;
    OpenDetail m_openDetail;
};
