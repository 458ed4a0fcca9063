/*
 * Lays out and paints one comment card from fixed per-kind metrics, so a row's height can be
 * worked out without building the widget. The static heightFor and the instance relayout go
 * through the same helpers (bodyOf, layoutContent, bodyHeight, rowHeight), which keeps the
 * measured height equal to the built row's. relayout stores a left-to-right Geometry for the
 * current width, places the avatar and reply child widgets through mirrored(), and paintEvent
 * draws the rest from that geometry. A resize or a layout-direction change runs relayout again,
 * and each reply row lays itself out the same way.
 */
#include "detail/CommentRow.h"

#include "app/Consts.h"
#include "app/StringExt.h"
#include "widgets/Fonts.h"
#include "widgets/Icons.h"
#include "widgets/MyImageView.h"
#include "widgets/SizeRule.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>

namespace {

constexpr qreal kPadding = 16;
constexpr qreal kColumnSpacing = 22; // like column, body, avatar
constexpr qreal kBodySpacing = 10;   // header, content, spacer, replies
constexpr qreal kLineSpacing = 10;   // between the content's lines
constexpr qreal kCountPadding = 4;
constexpr qreal kDot = 6;
constexpr qreal kCornerRadius = 16;
constexpr qreal kHeaderTextSize = 20;

// Sizes that differ between a comment and a reply; every other measure is shared by both kinds.
struct Style
{
    qreal likeWidth;
    qreal heartSize;
    qreal countSize;
    qreal avatar;
    qreal dotPadding;
    qreal textSize;
    qreal backgroundOpacity;
};

const Style &styleOf(CommentRow::Kind kind)
{
    // Field order is likeWidth, heartSize, countSize, avatar, dotPadding, textSize,
    // backgroundOpacity.
    static const Style comment{100, 46, 26, 80, 16, 22, 0.2};
    static const Style reply{40, 40, 22, 60, 10, 18, 0.25};
    // Any kind other than Comment gets the reply style.
    return kind == CommentRow::Kind::Comment ? comment : reply;
}

QColor white(qreal opacity)
{
    // Opacity runs from 0 to 1 and becomes an alpha from 0 to 255; 0.5 gives qRound(127.5) = 128.
    return QColor(255, 255, 255, qRound(opacity * 255));
}

QFont contentFont(const Style &style)
{
    QFont font = UgFont(style.textSize);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

QFont countFont(const Style &style)
{
    return systemFont(style.countSize, QFont::DemiBold);
}

qreal headerHeight()
{
    return qCeil(QFontMetricsF(UgFont(kHeaderTextSize)).height());
}

qreal likeColumnHeight(const Style &style)
{
    // The heart's side, the default spacing, then the count's line with kCountPadding above and
    // below it; relayout places the heart and count in this same order.
    return Icons::side(style.heartSize) + Metrics::defaultSpacing + kCountPadding +
           qCeil(QFontMetricsF(countFont(style)).height()) + kCountPadding;
}

// The content's lines at width, placed with the row's line spacing; aligned to the
// trailing side of the row (right in a left-to-right row) whatever the text's own direction.
std::unique_ptr<QTextLayout> layoutContent(const QString &content, const Style &style, qreal width,
                                           Qt::LayoutDirection rowDirection, qreal *height)
{
    QString text = content;
    // "\r\n" is replaced first, or it would turn into two separators and show an empty line.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(text, contentFont(style));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // AlignAbsolute keeps Left and Right from being swapped by the text's own direction, so the
    // side depends only on the row.
    option.setAlignment((rowDirection == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight) |
                        Qt::AlignAbsolute);
    layout->setTextOption(option);
    // Caching matters because relayout keeps this layout in m_content and paintEvent draws it
    // again on every paint.
    layout->setCacheEnabled(true);
    qreal y = 0;
    int lines = 0;
    layout->beginLayout();
    // A row not yet given its width (a fresh widget is 100 wide) lays out nothing rather
    // than one glyph per line.
    for (QTextLine line = width >= 1 ? layout->createLine() : QTextLine(); line.isValid();
         line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + kLineSpacing;
        ++lines;
    }
    layout->endLayout();
    *height = lines > 0 ? qCeil(y - kLineSpacing) : 0;
    return layout;
}

} // namespace

// Where everything lies in a left-to-right row of a given width; a right-to-left row
// draws it mirrored.
struct CommentRow::Geometry
{
    qreal width = 0;
    qreal height = 0;
    QRectF like;
    QRectF heart;
    QRectF count;
    QRectF header;
    QRectF time;
    QRectF dot;
    QRectF name;
    QString timeShown;
    QString nameShown;
    QRectF content;
    QList<QRectF> replies;
    QRectF avatar;
};

namespace {

struct BodyWidth
{
    qreal x;
    qreal width;
};

BodyWidth bodyOf(const Style &style, qreal rowWidth)
{
    // Comment row 600 wide: x = 16 + 100 + 22 = 138, right = 600 - 16 - 80 - 22 = 482, width 344.
    // A row too narrow for both columns gets width 0, not a negative width.
    const qreal x = kPadding + style.likeWidth + kColumnSpacing;
    const qreal right = rowWidth - kPadding - style.avatar - kColumnSpacing;
    return {x, qMax<qreal>(0, right - x)};
}

// Adds up the reply heights with the default spacing between them, none before the first. When
// heights is given, each one is also recorded so relayout can stack the reply rows.
qreal repliesHeight(const QList<CommentItem> &replies, int width, QList<qreal> *heights = nullptr)
{
    qreal total = 0;
    for (qsizetype i = 0; i < replies.size(); ++i) {
        const qreal h = CommentRow::heightFor(replies.at(i), CommentRow::Kind::Reply, width);
        if (heights)
            heights->append(h);
        total += h + (i > 0 ? Metrics::defaultSpacing : 0);
    }
    return total;
}

// Body height: header, content, then for a comment the spacer and its replies.
qreal bodyHeight(const CommentItem &item, CommentRow::Kind kind, qreal contentHeight, int bodyWidth)
{
    qreal h = headerHeight() + kBodySpacing + contentHeight;
    if (kind == CommentRow::Kind::Comment) {
        h += kBodySpacing + kBodySpacing; // the 10-point spacer
        if (item.childs && !item.childs->isEmpty())
            h += kBodySpacing + repliesHeight(*item.childs, bodyWidth);
    }
    return h;
}

qreal rowHeight(const Style &style, qreal body)
{
    // The card is as tall as its tallest column (like column, body or avatar) plus padding above
    // and below, rounded up to whole points.
    return qCeil(2 * kPadding + qMax(qMax(likeColumnHeight(style), body), style.avatar));
}

} // namespace

CommentRow::CommentRow(const CommentItem &item, Kind kind, QWidget *parent)
    : QWidget(parent), m_item(item), m_kind(kind), m_timeText(timeAgoText(item.time))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const Style &style = styleOf(kind);
    // Asks for the avatar image at width 128 and clips it to a circle the size of the style's
    // avatar.
    const QString url = appendParams(QStringLiteral("w=128"), Consts::fullUrl(item.avatar));
    m_avatar = new MyImageView(url, QSizeF(style.avatar, style.avatar), ContentMode::Fill, true, this);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, style.avatar, style.avatar));
    m_avatar->setClipPath(circle);
    // Only a comment builds child rows. Reply rows never build any, which is why replies show one
    // level deep.
    if (kind == Kind::Comment && item.childs) {
        for (const CommentItem &reply : *item.childs)
            m_replies.append(new CommentRow(reply, Kind::Reply, this));
    }
    // Runs before any paint or accessor call, since those dereference m_geometry.
    relayout();
}

CommentRow::~CommentRow() = default;

int CommentRow::heightFor(const CommentItem &item, Kind kind, int width)
{
    const Style &style = styleOf(kind);
    const BodyWidth body = bodyOf(style, width);
    qreal contentHeight = 0;
    // The row direction only picks the alignment, which leaves line breaks and heights unchanged,
    // so left-to-right gives the same height as either direction.
    layoutContent(item.content, style, body.width, Qt::LeftToRight, &contentHeight);
    return int(rowHeight(style, bodyHeight(item, kind, contentHeight, int(body.width))));
}

int CommentRow::heightForWidth(int width) const
{
    return heightFor(m_item, m_kind, width);
}

QSize CommentRow::sizeHint() const
{
    // A row that has no width yet reports its height at 600.
    const int w = width() > 0 ? width() : 600;
    return {w, heightFor(m_item, m_kind, w)};
}

QRectF CommentRow::mirrored(const QRectF &rect) const
{
    if (layoutDirection() != Qt::RightToLeft)
        return rect;
    // Flips only x. In a 600-wide row, a rect at x 16 and 100 wide moves to x 484.
    return QRectF(width() - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
}

void CommentRow::relayout()
{
    const Style &style = styleOf(m_kind);
    auto g = std::make_unique<Geometry>();
    g->width = width();
    const BodyWidth body = bodyOf(style, g->width);

    // Like column: the heart, then the count with 4 points above and below.
    g->like = QRectF(kPadding, kPadding, style.likeWidth, likeColumnHeight(style));
    const qreal side = Icons::side(style.heartSize);
    g->heart = QRectF(g->like.center().x() - side / 2, kPadding, side, side);
    const QFontMetricsF countMetrics(countFont(style));
    // The count box is at least as wide as the like column and grows for a wider number, staying
    // centred on the column.
    const qreal countWidth =
        qMax(style.likeWidth, countMetrics.horizontalAdvance(QString::number(m_item.zan)));
    g->count = QRectF(g->like.center().x() - countWidth / 2,
                      g->heart.bottom() + Metrics::defaultSpacing + kCountPadding, countWidth,
                      qCeil(countMetrics.height()));

    // Header, at the trailing end of the body: time, dot, name (the name next to the avatar).
    const qreal hh = headerHeight();
    g->header = QRectF(body.x, kPadding, body.width, hh);
    const QFontMetricsF headerMetrics(UgFont(kHeaderTextSize));
    const qreal gap = Metrics::defaultSpacing + style.dotPadding;
    const qreal timeWidth = qMin(headerMetrics.horizontalAdvance(m_timeText), body.width);
    // The name gets what is left after the time, the dot and a gap on each side of the dot. The
    // header is then filled from the body's right edge: name, dot, time.
    const qreal nameRoom = qMax<qreal>(0, body.width - timeWidth - 2 * gap - kDot);
    g->nameShown = headerMetrics.elidedText(m_item.name, Qt::ElideRight, nameRoom);
    g->timeShown = headerMetrics.elidedText(m_timeText, Qt::ElideRight, timeWidth + 1);
    const qreal nameWidth = qMin(headerMetrics.horizontalAdvance(g->nameShown), nameRoom);
    const qreal right = body.x + body.width;
    g->name = QRectF(right - nameWidth, kPadding, nameWidth, hh);
    g->dot = QRectF(g->name.left() - gap - kDot, kPadding + (hh - kDot) / 2, kDot, kDot);
    g->time = QRectF(g->dot.left() - gap - timeWidth, kPadding, timeWidth, hh);

    qreal contentHeight = 0;
    // Kept for paintEvent, laid out with the real direction so the lines' alignment matches the
    // row.
    m_content = layoutContent(m_item.content, style, body.width, layoutDirection(), &contentHeight);
    g->content = QRectF(body.x, g->header.bottom() + kBodySpacing, body.width, contentHeight);

    if (!m_replies.isEmpty()) {
        QList<qreal> heights;
        // m_replies is filled only from m_item.childs, so childs is set here.
        repliesHeight(*m_item.childs, int(body.width), &heights);
        // Three spacings match bodyHeight: one after the content, the 10-point spacer, and one
        // before the replies.
        qreal y = g->content.bottom() + 3 * kBodySpacing;
        for (const qreal h : std::as_const(heights)) {
            g->replies.append(QRectF(body.x, y, body.width, h));
            y += h + Metrics::defaultSpacing;
        }
    }

    g->avatar = QRectF(g->width - kPadding - style.avatar, kPadding, style.avatar, style.avatar);
    // Uses the same computation as heightFor, so the height the list measured for this item is the
    // one the row lays out to.
    g->height = rowHeight(style, bodyHeight(m_item, m_kind, contentHeight, int(body.width)));
    m_geometry = std::move(g);

    // Child widget geometry is set in the parent's coordinates and is not flipped for direction,
    // so each rect is mirrored here.
    m_avatar->setGeometry(mirrored(m_geometry->avatar).toRect());
    for (qsizetype i = 0; i < m_replies.size() && i < m_geometry->replies.size(); ++i)
        m_replies.at(i)->setGeometry(mirrored(m_geometry->replies.at(i)).toRect());
    update();
}

QRectF CommentRow::likeColumnRect() const
{
    return mirrored(m_geometry->like);
}

QRectF CommentRow::heartRect() const
{
    return mirrored(m_geometry->heart);
}

QRectF CommentRow::contentRect() const
{
    return mirrored(m_geometry->content);
}

QRectF CommentRow::headerRect() const
{
    return mirrored(m_geometry->header);
}

QColor CommentRow::heartColor() const
{
    // A liked comment's heart is red at 80% opacity, otherwise it is half-transparent white.
    return m_item.isLike ? QColor(255, 59, 48, qRound(0.8 * 255)) : white(0.5);
}

void CommentRow::paintEvent(QPaintEvent *)
{
    const Style &style = styleOf(m_kind);
    const Geometry &g = *m_geometry;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(142, 142, 147, qRound(style.backgroundOpacity * 255)));
    // The card covers the whole widget, with rounded corners over the translucent background.
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);

    Icons::draw(painter, QStringLiteral("heart.fill"), mirrored(g.heart), style.heartSize, heartColor());
    painter.setPen(white(0.5));
    painter.setFont(countFont(style));
    painter.drawText(mirrored(g.count), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     QString::number(m_item.zan));

    painter.setFont(UgFont(kHeaderTextSize));
    // Each text runs in its own reading direction ("2 سائەت ئىلگىرى" reads from the right).
    for (const auto &[box, text] : {std::pair{g.time, g.timeShown}, std::pair{g.name, g.nameShown}}) {
        painter.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(mirrored(box), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.3));
    painter.drawEllipse(mirrored(g.dot));

    painter.setPen(white(0.8));
    // Only the layout's origin is mirrored. The lines inside already sit on the trailing side
    // through the alignment set in layoutContent.
    m_content->draw(&painter, mirrored(g.content).topLeft());
}

void CommentRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Body width, wrapping and header elision all depend on the width, so each resize lays the row
    // out again.
    relayout();
}

void CommentRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // mirrored() and the content alignment read the layout direction, so a change redoes both.
    if (event->type() == QEvent::LayoutDirectionChange)
        relayout();
}
