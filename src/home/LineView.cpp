#include "home/LineView.h"

#include "app/Consts.h"
#include "widgets/MyImageView.h"

#include <QResizeEvent>

LineView::LineView(const HomeItem &row, OpenDetail openDetail, QWidget *parent)
    : QWidget(parent), m_tab(row), m_openDetail(std::move(openDetail))
{
    m_image = new MyImageView(Consts::fullUrl(row.src), QSizeF(1, 1), ContentMode::Fit, true, this);
}

void LineView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The image fills the row: the frame it was made with is only a start.
    m_image->move(0, 0);
    m_image->setFrameSize(QSizeF(size()));
}
