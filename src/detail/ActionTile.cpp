/*
 * Paints one action tile of the detail page and sizes it from the poster height and the window
 * width. updateSizes fixes the widget to a size derived once per width and repaints only when that
 * size changes. setLook swaps the symbol, caption, style and colour and repaints. Painting stacks
 * the symbol over the caption in the space above a bottom padding, with a white disc behind the
 * symbol in the Palette style.
 */
#include "detail/ActionTile.h"

#include "app/Consts.h"
#include "detail/DetailMetrics.h"
#include "widgets/DetailStyle.h"
#include "widgets/Fonts.h"
#include "widgets/Icons.h"
#include "widgets/SizeRule.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kRadius = 16;
constexpr int kBottomPadding = 6;
constexpr int kCaptionDrop = 10;

qreal screenW()
{
    // A width of zero or less, before the screen is known, is read as 1920.
    return Consts::screenWidth > 0 ? Consts::screenWidth : 1920;
}
} // namespace

ActionTile::ActionTile(const QString &symbol, const QString &caption, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_caption(caption)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateSizes();
}

qreal ActionTile::tileWidth(qreal posterHeight, qreal screenWidth)
{
    // The poster height's 28% is truncated before 3840 ÷ W is subtracted; a 500 poster at W = 1920
    // gives 140 − 2 = 138.
    return std::trunc(posterHeight * 0.28) - 3840 / screenWidth;
}

void ActionTile::setLook(const QString &symbol, const QString &caption, Style style, const QColor &primary)
{
    m_symbol = symbol;
    m_caption = caption;
    m_style = style;
    m_primary = primary;
    update();
}

void ActionTile::updateSizes()
{
    const qreal w = tileWidth(DetailMetrics::imageSize.height(), screenW());
    // Height is ten more than width, both rounded; a width of 138 gives a 138 × 148 tile.
    const QSize size(qRound(w), qRound(w + 10));
    // An unchanged size skips setFixedSize and the repaint.
    if (size == m_size)
        return;
    m_size = size;
    setFixedSize(size);
    update();
}

QSize ActionTile::sizeHint() const
{
    return m_size;
}

void ActionTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DetailStyle::faint());
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);

    const qreal iconSize = sizeRule(42, screenW());
    const QFont captionFont = UgFont(sizeRule(22, screenW()));
    const QFontMetrics metrics(captionFont);
    const qreal side = Icons::side(iconSize);
    // The symbol over the caption, the pair centred above the bottom padding; the caption
    // is drawn 10 lower than its place in the stack.
    const qreal stack = side + Metrics::defaultSpacing + metrics.height();
    // Centres the stack in the height less the bottom padding; a height of 148 and a stack of 80
    // gives (148 − 6 − 80) ÷ 2 = 31.
    const qreal top = (height() - kBottomPadding - stack) / 2;
    const QRectF iconRect((width() - side) / 2, top, side, side);
    if (m_style == Style::Palette) {
        painter.setBrush(Qt::white);
        painter.drawEllipse(iconRect.adjusted(side * 0.12, side * 0.12, -side * 0.12, -side * 0.12));
    }
    Icons::draw(painter, m_symbol, iconRect, iconSize, m_primary);
    // kCaptionDrop places the caption 10 below its slot in the stack, so the pair sits lower than
    // the centring alone would put it.
    const QRectF captionRect(0, top + side + Metrics::defaultSpacing + kCaptionDrop, width(),
                             metrics.height());
    painter.setFont(captionFont);
    painter.setPen(Qt::white);
    painter.drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_caption);
}
