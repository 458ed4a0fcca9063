/*
 * Paints a grid of episode cells with a fixed column count, numbering each cell by its episode
 * index, highlighting the one that equals the current index, and marking some with a badge at the
 * trailing top corner. Layout is height-for-width: the row count comes from the episode and column
 * counts, every cell shares one whole-pixel width and a height taken from the caption font, and
 * right-to-left mirrors the columns. cellRect is the single geometry source for painting and
 * hit-testing; a tap is reported only when a left-button press and release land on the same cell.
 */
#include "detail/EpisodeGrid.h"

#include "app/Consts.h"
#include "widgets/DetailStyle.h"
#include "widgets/Fonts.h"
#include "widgets/RoundedCorners.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace {
// The caption padding above and below the text sets the cell height; the badge shift pushes the
// badge 4 past the cell's top and trailing edges, where the cell's rounded outline trims it.
constexpr int kCaptionPadding = 10;
constexpr qreal kCellRadius = 6;
constexpr QSizeF kBadgeSize{42, 26};
constexpr qreal kBadgeRadius = 8;
constexpr qreal kBadgeShift = 4;
constexpr qreal kBadgeTextPadding = 14;

QFont captionFont()
{
    return systemFont(22, QFont::Bold);
}
} // namespace

// A zero or negative column count becomes 1, so rows, cellWidth and cellAt never divide by zero.
EpisodeGrid::EpisodeGrid(int columns, QWidget *parent) : QWidget(parent), m_columns(qMax(1, columns))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets a layout give the grid the height its rows need at the width it gets.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EpisodeGrid::setEpisodes(const QList<SetList> &episodes)
{
    m_episodes = episodes;
    // A pending press on the old list is dropped, since its position may now mean another episode
    // or none.
    m_pressed = -1;
    // The row count may have changed, and with it the height the layout should give.
    updateGeometry();
    update();
}

void EpisodeGrid::setBadgeOnEveryCell(bool every)
{
    m_badgeOnEveryCell = every;
    update();
}

void EpisodeGrid::setCurrentIndex(qint64 index)
{
    if (m_current == index)
        return;
    m_current = index;
    update();
}

int EpisodeGrid::cellHeight() const
{
    // The font's line height plus 10 above and below; a 30-pixel line height gives a 50-pixel
    // cell.
    return QFontMetrics(captionFont()).height() + 2 * kCaptionPadding;
}

int EpisodeGrid::rows() const
{
    // Ceiling division: 25 episodes in 6 columns give 5 rows.
    return int((m_episodes.size() + m_columns - 1) / m_columns);
}

qreal EpisodeGrid::cellWidth() const
{
    // The width left after the column gaps, split evenly and never under 10.
    return qMax<qreal>(10, (width() - qreal(m_columns - 1) * kSpacing) / m_columns);
}

int EpisodeGrid::heightForWidth(int) const
{
    // The width is ignored because cell height does not depend on it; 3 rows give 3 cell heights
    // plus 2 gaps.
    const int r = rows();
    return r == 0 ? 0 : r * cellHeight() + (r - 1) * kSpacing;
}

QSize EpisodeGrid::sizeHint() const
{
    return {m_columns * 60, heightForWidth(0)};
}

QSize EpisodeGrid::minimumSizeHint() const
{
    // 10 per column plus the gaps, matching cellWidth's floor of 10.
    return {m_columns * 10 + (m_columns - 1) * kSpacing, heightForWidth(0)};
}

QRect EpisodeGrid::cellRect(int position) const
{
    if (position < 0 || position >= m_episodes.size())
        return {};
    const int row = position / m_columns;
    const int column = position % m_columns;
    // Whole pixels, the same for every cell: the cells share one badge shape.
    const int w = qFloor(cellWidth());
    int x = column * (w + kSpacing);
    // In right-to-left, column 0 sits at the right edge: x is mirrored against the widget width.
    if (isRightToLeft())
        x = width() - x - w;
    const int y = row * (cellHeight() + kSpacing);
    return QRect(x, y, w, cellHeight());
}

int EpisodeGrid::cellAt(const QPoint &point) const
{
    const int h = cellHeight() + kSpacing;
    // A negative y or a non-positive row height gives no cell.
    if (point.y() < 0 || h <= 0)
        return -1;
    const int row = point.y() / h;
    // Only the row is computed directly; the column is found by testing each cell's rect, so gaps,
    // points past the last cell and mirrored layouts all resolve through cellRect.
    for (int column = 0; column < m_columns; ++column) {
        const int position = row * m_columns + column;
        if (cellRect(position).contains(point))
            return position;
    }
    return -1;
}

bool EpisodeGrid::showsBadge(const SetList &episode)
{
    return !Consts::V && episode.requireVip == 1;
}

bool EpisodeGrid::hasBadge(int position) const
{
    // setBadgeOnEveryCell overrides the per-episode rule; positions outside the list never have a
    // badge.
    return position >= 0 && position < m_episodes.size() &&
           (m_badgeOnEveryCell || showsBadge(m_episodes.at(position)));
}

// Top-trailing corner, nudged out by 4.
QRectF EpisodeGrid::badgeRect(const QRectF &cell) const
{
    // For a left-to-right cell spanning x 0 to 100, x = 100 - 42 + 4 = 62, so the badge runs from
    // 62 to 104 and sits 4 above the cell top.
    const qreal x =
        isRightToLeft() ? cell.left() - kBadgeShift : cell.right() - kBadgeSize.width() + kBadgeShift;
    return {QPointF(x, cell.top() - kBadgeShift), kBadgeSize};
}

// The badge as the cell's rounding trims it. Cells share a size, so the shape is made
// once and moved, instead of clipping every cell.
QPainterPath EpisodeGrid::badgeShape(const QRectF &cell) const
{
    // Rebuilt only when the cell size or the direction changes; otherwise the cached path is moved
    // to the cell.
    if (cell.size() != m_badgeShapeSize || isRightToLeft() != m_badgeShapeRtl) {
        const QRectF origin(QPointF(0, 0), cell.size());
        QPainterPath badge;
        badge.addRoundedRect(badgeRect(origin), kBadgeRadius, kBadgeRadius);
        // Intersected with the cell's rounded outline, so the part pushed outside the cell is cut
        // away.
        m_badgeShape = badge.intersected(RoundedCorners::path(origin, kCellRadius));
        m_badgeShapeSize = cell.size();
        m_badgeShapeRtl = isRightToLeft();
    }
    return m_badgeShape.translated(cell.topLeft());
}

void EpisodeGrid::paintEvent(QPaintEvent *event)
{
    if (m_episodes.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont caption = captionFont();
    const QFont badgeFont = systemFont(16, QFont::Bold);

    const int rowHeight = cellHeight() + kSpacing;
    const QRect exposed = event->rect();
    // Only rows touching the exposed rect are painted: with a row height of 60, an exposed rect
    // from y 130 to 250 paints rows 2 through 4.
    const int firstRow = qMax(0, exposed.top() / rowHeight);
    const int lastRow = qMin(rows() - 1, exposed.bottom() / rowHeight);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const int position = row * m_columns + column;
            // The last row may be short.
            if (position >= m_episodes.size())
                break;
            const SetList &episode = m_episodes.at(position);
            // The current cell is matched by the episode's index field, not by its position in the
            // list.
            const bool current = episode.index == m_current;
            const QRectF cell = cellRect(position);
            const QPainterPath clip = RoundedCorners::path(cell, kCellRadius);

            painter.fillPath(clip, current ? DetailStyle::faint() : DetailStyle::gray());
            painter.setFont(caption);
            painter.setPen(Qt::white);
            painter.drawText(cell, Qt::AlignCenter, QString::number(episode.index));
            if (!hasBadge(position))
                continue;
            const QRectF badge = badgeRect(cell);
            // The current cell's badge uses yellow at 70% alpha; the others use full yellow.
            painter.fillPath(badgeShape(cell), current ? DetailStyle::withAlpha(DetailStyle::yellow(), 0.7)
                                                       : DetailStyle::yellow());
            painter.setFont(badgeFont);
            // The letter is inset 14 on each side and set in the badge's bottom-leading corner.
            const QRectF text = badge.adjusted(kBadgeTextPadding, 0, -kBadgeTextPadding, 0);
            painter.drawText(text, Qt::AlignLeading | Qt::AlignBottom, QStringLiteral("V"));
        }
    }
}

void EpisodeGrid::mousePressEvent(QMouseEvent *event)
{
    // A press with any other button clears m_pressed, so its release cannot emit.
    m_pressed = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
    event->accept();
}

void EpisodeGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    // Cleared before the checks, so each press gives at most one tap, and a release over another
    // cell or outside every cell gives none.
    if (pressed < 0 || event->button() != Qt::LeftButton || cellAt(event->position().toPoint()) != pressed)
        return;
    emit episodeTapped(m_episodes.at(pressed));
}
