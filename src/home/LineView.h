/*
 * A widget that shows one row's image, loaded from the row's source address and stretched to the
 * widget's full size on each resize.
 */
#pragma once

#include "models/HomeModels.h"
#include "pages/TileTap.h"

#include <QWidget>

class MyImageView;

// One full-width image between rows; it has no tap.
class LineView : public QWidget
{
    Q_OBJECT
public:
    LineView(const HomeItem &row, OpenDetail openDetail, QWidget *parent = nullptr);

    MyImageView *image() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    HomeItem m_tab;
    OpenDetail m_openDetail;
    MyImageView *m_image = nullptr;
};
