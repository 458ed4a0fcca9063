/*
 * Builds one fixed-size cell of the filter results: a poster clipped to a rounded rectangle, an
 * optional label badge in its top trailing corner, and a one-line name below. The cell is itemW
 * wide and ceil(itemH) plus nameHeight high. place() lays the children out again on resize and
 * whenever the layout direction changes, which moves the badge to the other side.
 */
#include "browse/FilterCell.h"

#include "app/Consts.h"
#include "widgets/Fonts.h"
#include "widgets/MovieCard.h"
#include "widgets/MyImageView.h"
#include "widgets/OneLineLabel.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"

#include <QEvent>
#include <QPainterPath>
#include <QtMath>

FilterCell::FilterCell(const FilterMovieList &record, int itemW, double itemH, int nameHeight,
                       QWidget *parent)
    : FilterCell(record, itemW, itemH, nameHeight, Look{}, parent)
{
}

FilterCell::FilterCell(const FilterMovieList &record, int itemW, double itemH, int nameHeight,
                       const Look &look, QWidget *parent)
    : QWidget(parent), m_id(record.id), m_itemW(itemW), m_itemH(itemH), m_radius(look.radius)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(record.name);
    m_poster = new MyImageView(posterUrl(record, itemW), QSizeF(itemW, itemH), ContentMode::Fit, true, this);
    const QString label = Consts::getLabel(record.labels);
    if (!label.isEmpty()) {
        // The side is a third of the item's height or width, as the look chooses; a 200-wide item
        // gets a side of 66.67.
        const qreal side = (look.badgeByHeight ? itemH : itemW) / 3.0;
        m_badge = new MyImageView(Consts::fullUrl(label), QSizeF(side, side), ContentMode::Fit, true, this);
    }
    m_name = new OneLineLabel(record.name, UgFont(sizeRule(look.nameSize)), Qt::white, Qt::AlignHCenter, 0, this);
    m_name->setFixedHeight(nameHeight);
    setFixedSize(itemW, qCeil(itemH) + nameHeight);
    place();
}

QString FilterCell::posterUrl(const FilterMovieList &record, int itemW)
{
    return MovieCard::posterUrl(record.vPos, itemW);
}

void FilterCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void FilterCell::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
}

void FilterCell::place()
{
    const QPainterPath rounded = RoundedCorners::path(QRectF(0, 0, m_itemW, m_itemH), m_radius);
    m_poster->move(0, 0);
    m_poster->setClipPath(rounded);
    if (m_badge) {
        // Top-trailing: the top-left corner when reading right to left.
        const int side = m_badge->width();
        // With itemW 200, a badge 66 wide sits at x 134 when reading left to right.
        const QPoint at(layoutDirection() == Qt::RightToLeft ? 0 : m_itemW - side, 0);
        m_badge->move(at);
        // The poster's rounded shape is moved into the badge's own coordinates, so the badge is
        // cut along the same corner as the poster.
        m_badge->setClipPath(rounded.translated(-at));
        m_badge->raise();
    }
    // The name sits below the poster, from the same rounded-up height that the cell's fixed size
    // uses.
    m_name->setGeometry(0, qCeil(m_itemH), m_itemW, m_name->height());
}
