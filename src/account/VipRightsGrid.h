#pragma once

#include "models/UserModels.h"

#include <QList>
#include <QWidget>

class MyImageView;
class QGridLayout;
class QLabel;

// The member rights under the prices: nine equal columns of an icon with its name.
class VipRightsGrid : public QWidget
{
    Q_OBJECT
public:
    explicit VipRightsGrid(QWidget *parent = nullptr);

    void setIcons(const QList<Icon> &icons);
    // Fits the columns to a width: the icons grow with their column.
    void setGridWidth(int width);

    static constexpr int kColumns = 9;
    static constexpr int kGap = 36;     // between columns and between rows
    static constexpr int kMinColumn = 10;
    static constexpr int kIconPadding = 10;

    int columnWidth() const { return m_columnWidth; }
    QList<MyImageView *> images() const { return m_images; }
    QList<QLabel *> names() const { return m_names; }

private:
    void applyWidth();

    QGridLayout *m_grid = nullptr;
    int m_columnWidth = kMinColumn;
    QList<QWidget *> m_cells;
    QList<MyImageView *> m_images;
    QList<QLabel *> m_names;
};
