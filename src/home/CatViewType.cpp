/*
 * Builds the home feed's shortcut row: four fixed tiles from fixedItems, each a CatTile painted
 * inside a PlaintButton and set in four equal columns. takeFeedSize derives the tile size from the
 * feed width, and setFeedSize pushes that size into every tile before the buttons are laid out
 * again. The row paints the tiles' shadows itself, using its contents margins as room. A tap hands
 * the tile's type to the shared ObserverdParam.
 */
#include "home/CatViewType.h"

#include "app/Log.h"
#include "pages/ObserverdParam.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/Icons.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundedCorners.h"
#include "widgets/Shadow.h"
#include "widgets/SizeRule.h"
#include "widgets/TextDirection.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

namespace {

constexpr qreal kStackSpacing = 8;
constexpr int kColumns = 4;

// A length as the log has always shown it: a fraction, even when whole (462.0).
QString decimalText(qreal value)
{
    // Whole values below 1e15 print with one decimal, so 462 becomes "462.0"; fractions, huge
    // values, infinities and NaN use the shortest form.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// One shortcut tile, drawn centred in its cell: coloured rounded card, the symbol over
// the name. Its shadow is drawn by the row, which has room for it.
class CatTile : public QWidget
{
public:
    CatTile(const CatViewType::Item &item, const CatViewType &row)
        : m_item(item), m_color(hexColor(item.value(QStringLiteral("color"))))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // The tile copies its sizes from the row, so the row's takeFeedSize must already have run;
        // setFeedSize calls takeSizes again for later sizes.
        takeSizes(row);
    }

    void takeSizes(const CatViewType &row)
    {
        m_itemW = row.itemW();
        m_itemH = row.itemH();
        m_radius = row.cornerRadius();
        m_font = UgFont(row.nameSize());
        update();
    }

    QRectF card() const
    {
        // The button cell can be larger than the tile, so the coloured card keeps the row's tile
        // size and is centred in it.
        return QRectF((width() - m_itemW) / 2, (height() - m_itemH) / 2, m_itemW, m_itemH);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRectF area = card();
        painter.fillPath(RoundedCorners::path(area, m_radius), m_color);

        const QFontMetricsF metrics(m_font);
        // The symbol box is a third of the tile height, and the symbol is drawn at a quarter of
        // it. The box, the gap and one text line are centred together as a stack; for a tile 112
        // high, the box is about 37.3 and the stack is 45.3 plus the font height.
        const qreal box = m_itemH / 3;
        const qreal stack = box + kStackSpacing + metrics.height();
        const qreal top = area.center().y() - stack / 2;
        const QRectF iconRect(area.center().x() - box / 2, top, box, box);
        Icons::draw(painter, m_item.value(QStringLiteral("icon")), iconRect, 0.25 * m_itemH, Qt::white);

        const QRectF nameRect(area.left(), top + box + kStackSpacing, area.width(), metrics.height());
        painter.setFont(m_font);
        painter.setPen(Qt::white);
        const QString name = m_item.value(QStringLiteral("name"));
        painter.drawText(nameRect, Qt::AlignCenter | Qt::TextSingleLine | TextDirection::flag(name), name);
    }

private:
    CatViewType::Item m_item;
    QColor m_color;
    qreal m_itemW = 0;
    qreal m_itemH = 0;
    qreal m_radius = 0;
    QFont m_font;
};

} // namespace

CatViewType::CatViewType(const HomeItem &row, const QSizeF &feedSize, ObserverdParam *showRank,
                         QWidget *parent)
    : QWidget(parent), m_size(feedSize), m_tab(row), m_s(sizeRule(16)), m_items(fixedItems()),
      m_showRank(showRank)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Room around the tiles for their shadows, beyond the row's place in the feed.
    setContentsMargins(Shadow::cardShadowRoom());
    // This must run before the tiles are made, because each CatTile reads itemW, itemH and the
    // radius from the row.
    takeFeedSize(feedSize);
    logLine(QStringLiteral("catType  init ") + decimalText(m_itemW));

    for (const Item &item : std::as_const(m_items)) {
        auto *button = new PlaintButton(new CatTile(item, *this), this);
        button->setAccessibleName(item.value(QStringLiteral("name")));
        const QString type = item.value(QStringLiteral("type"));
        // The type is captured by value per button, so each tap reports its own tile's kind.
        connect(button, &QAbstractButton::clicked, this, [this, type] { onTap(type); });
        m_buttons.append(button);
    }
    layoutTiles();
}

void CatViewType::takeFeedSize(const QSizeF &feedSize)
{
    m_size = feedSize;
    // For example, a feed 1000 wide with s at 16 gives (1000 - 48) / 4 = 238 wide and 0.56 * 238 =
    // 133.28 high.
    m_itemW = (feedSize.width() - (kColumns - 1) * m_s) / kColumns;
    m_itemH = 0.56 * m_itemW;
}

void CatViewType::setFeedSize(const QSizeF &feedSize)
{
    // An unchanged size returns early, so the tiles are neither resized nor laid out again.
    if (feedSize == m_size)
        return;
    takeFeedSize(feedSize);
    for (PlaintButton *button : std::as_const(m_buttons))
        static_cast<CatTile *>(button->label())->takeSizes(*this);
    // sizeHint is derived from m_size, so the parent layout has to be told it changed.
    updateGeometry();
    layoutTiles();
}

QList<CatViewType::Item> CatViewType::fixedItems()
{
    auto item = [](const char *id, const char *type, const QString &name, const char *color,
                   const char *icon) {
        return Item{{QStringLiteral("id"), QString::fromLatin1(id)},
                    {QStringLiteral("type"), QString::fromLatin1(type)},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("color"), QString::fromLatin1(color)},
                    {QStringLiteral("icon"), QString::fromLatin1(icon)}};
    };
    return {
        item("1", "today", QStringLiteral("بۈگۈن"), "#0062FB", "calendar"),
        item("2", "recommend", QStringLiteral("تەۋسىيەلەر"), "#00D75A", "lightbulb.fill"),
        item("3", "rank", QStringLiteral("ئەڭلەر"), "#F89B32", "flame.fill"),
        item("4", "filter", QStringLiteral("تۈرلەر"), "#FF416A", "command"),
    };
}

qreal CatViewType::nameSize() const
{
    return sizeRule(28);
}

qreal CatViewType::cornerRadius() const
{
    return sizeRule(16);
}

QSize CatViewType::sizeHint() const
{
    // The height is 0.136 of the feed width, 136 for a feed 1000 wide, plus the shadow margins on
    // each side.
    return QSize(qRound(m_size.width()), qRound(0.136 * m_size.width())).grownBy(contentsMargins());
}

QRectF CatViewType::tileRect(int index) const
{
    // An index outside the buttons gives an empty rectangle.
    if (index < 0 || index >= m_buttons.size())
        return {};
    const QRect cell = m_buttons.at(index)->geometry();
    // This repeats CatTile::card in the row's coordinates, so the shadow falls exactly under the
    // coloured area.
    return QRectF(cell.x() + (cell.width() - m_itemW) / 2, cell.y() + (cell.height() - m_itemH) / 2, m_itemW,
                  m_itemH);
}

void CatViewType::layoutTiles()
{
    // Four flexible columns with a gap of s between them; each cell is a whole button,
    // at least a tile high (a tile may stand out of the row's place, as its shadow does).
    const QRect area = contentsRect();
    const qreal cellW = (area.width() - (kColumns - 1) * m_s) / kColumns;
    // A cell is never shorter than the rounded-up tile height.
    const int cellH = qMax(area.height(), qCeil(m_itemH));
    // When the tile is taller than the contents area, top lands above area.top() and the buttons
    // reach into the shadow margins.
    const int top = area.top() + (area.height() - cellH) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const qreal left = i * (cellW + m_s);
        // Both edges are rounded from the same float, so neighbouring cells never overlap or leave
        // a stray pixel. With cellW 238.5 and s 16, cell 1 has left 254.5, so x0 = 255, x1 = 493
        // and the width is 238.
        const int x0 = qRound(left);
        const int x1 = qRound(left + cellW);
        // In right-to-left the same cell offsets are measured from the right edge, so the first
        // tile sits on the right.
        const int x = rtl ? area.right() + 1 - x1 : area.left() + x0;
        m_buttons[i]->setGeometry(x, top, x1 - x0, cellH);
    }
}

void CatViewType::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The shadows spill past the tiles, so the row paints them beneath its buttons, where the
    // tiles' own rectangles would not clip them.
    for (int i = 0; i < m_buttons.size(); ++i)
        Shadow::drawCardShadow(painter, tileRect(i), cornerRadius());
}

void CatViewType::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTiles();
}

void CatViewType::changeEvent(QEvent *event)
{
    // A direction change moves the first tile to the other side, so the cells are laid out again.
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutTiles();
    QWidget::changeEvent(event);
}

void CatViewType::onTap(const QString &type)
{
    // The kind goes in before the request is raised, so whoever answers show already
    // reads the right kind.
    if (m_showRank)
        m_showRank->request(type);
}
