#include "home/GridRow.h"

#include "home/MoreMosaic.h"
#include "widgets/MovieCard.h"
#include "widgets/MyImageView.h"
#include "widgets/PlaintButton.h"
#include "widgets/Shadow.h"
#include "widgets/SizeRule.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>
#include <algorithm>

void GridRow::makeTileButton(MovieCard *card)
{
    // As a plain button holding the card would: focus by tab, the hand, dimmed while pressed.
    card->setFocusPolicy(Qt::TabFocus);
    card->setCursor(Qt::PointingHandCursor);
    connect(card, &QAbstractButton::pressed, card, [card] {
        auto *effect = new QGraphicsOpacityEffect(card);
        effect->setOpacity(0.6);
        card->setGraphicsEffect(effect);
    });
    connect(card, &QAbstractButton::released, card, [card] { card->setGraphicsEffect(nullptr); });
}

int GridRow::foldCount(int tiles, int columns, int from)
{
    if (from <= 0 || tiles < from || columns <= 0)
        return 0;
    int k = 4;
    while ((tiles - k) % columns != columns - 1)
        ++k;
    return k;
}

QStringList GridRow::mosaicImages(QList<ChildItem> folded)
{
    std::shuffle(folded.begin(), folded.end(), *QRandomGenerator::global());
    QStringList paths;
    for (qsizetype i = 0; i < folded.size() && paths.size() < 4; ++i)
        paths.append(folded.at(i).src1.value_or(QString()));
    return paths;
}

GridRow::GridRow(const HomeItem &row, OpenDetail openDetail, int columns, qreal columnSpacing,
                 qreal lineSpacing, bool nameIsBottom, QWidget *parent)
    : QWidget(parent), m_tab(row), m_openDetail(std::move(openDetail)), m_columns(columns),
      m_columnSpacing(columnSpacing), m_lineSpacing(lineSpacing), m_nameIsBottom(nameIsBottom),
      m_dataList(row.data.value_or(QList<ChildItem>()))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GridRow::foldTiles(int from)
{
    const int n = int(m_dataList.size());
    const int k = foldCount(n, m_columns, from);
    if (k == 0)
        return;
    const QList<ChildItem> folded = m_dataList.mid(n - k);
    m_dataList = m_dataList.first(n - k);
    m_dataListEnd = mosaicImages(folded);
}

MovieCard *GridRow::card(int index) const
{
    return m_buttons.value(index);
}

int GridRow::lineCount() const
{
    const int cellsCount = int(m_buttons.size()) + (m_more ? 1 : 0);
    return (cellsCount + m_columns - 1) / m_columns;
}

QList<QWidget *> GridRow::cells() const
{
    QList<QWidget *> out;
    out.reserve(m_buttons.size() + 1);
    for (MovieCard *card : m_buttons)
        out.append(card);
    if (m_more)
        out.append(m_more);
    return out;
}

void GridRow::build(const QSizeF &childSize)
{
    m_childSize = childSize;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    delete m_more;
    m_more = nullptr;

    const qreal textSize = sizeRule(24);
    for (const ChildItem &tile : std::as_const(m_dataList)) {
        // The card is the tile's button: a widget around each card would add one more to
        // what a row builds, shows and polishes for every tile.
        auto *card = new MovieCard(
            MovieCard::Item{tile.src1.value_or(QString()), tile.labels.value_or(QString()), tile.name},
            m_nameIsBottom, Qt::AlignHCenter, ContentMode::Fit, childSize, textSize, this);
        makeTileButton(card);
        // The row draws the card's shadow, with room around the card (see paintEvent).
        card->setCastsShadow(false);
        card->setAccessibleName(tile.name);
        connect(card, &MovieCard::shadowChanged, this, [this, card] {
            update(card->geometry().marginsAdded(Shadow::cardShadowRoom()));
        });
        connect(card, &QAbstractButton::clicked, this, [this, tile] {
            if (m_openDetail)
                m_openDetail(tilePlayerData(tile));
        });
        card->show();
        m_buttons.append(card);
    }
    if (!m_dataListEnd.isEmpty()) {
        if (QWidget *label = makeMoreLabel()) {
            // The "more" tile answers a press with nothing, as it always has.
            m_more = new PlaintButton(label, this);
            m_more->show();
        }
    }

    // Every line is as tall as its tallest cell.
    m_lineHeights.clear();
    const QList<QWidget *> all = cells();
    for (int i = 0; i < all.size(); ++i) {
        const int line = i / m_columns;
        if (line >= m_lineHeights.size())
            m_lineHeights.append(0);
        m_lineHeights[line] = qMax(m_lineHeights[line], all.at(i)->sizeHint().height());
    }
    int height = 0;
    for (int line = 0; line < m_lineHeights.size(); ++line)
        height += m_lineHeights.at(line) + (line > 0 ? qRound(m_lineSpacing) : 0);
    // Room under the last line for its shadows; the feed lets it overlap the next row.
    const int room = height > 0 ? Shadow::cardShadowRoom().bottom() : 0;
    setContentsMargins(0, 0, 0, room);
    setFixedHeight(height + room);
    updateGeometry();
    place();
}

QSize GridRow::sizeHint() const
{
    const qreal width = m_columns * m_childSize.width() + (m_columns - 1) * m_columnSpacing;
    return {qRound(width), height()};
}

void GridRow::place()
{
    const QList<QWidget *> all = cells();
    if (all.isEmpty())
        return;
    // Flexible columns share the width left after the spacings.
    const qreal columnWidth = (width() - (m_columns - 1) * m_columnSpacing) / m_columns;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int y = 0;
    for (int i = 0; i < all.size(); ++i) {
        const int line = i / m_columns;
        const int column = i % m_columns;
        if (column == 0 && line > 0)
            y += m_lineHeights.at(line - 1) + qRound(m_lineSpacing);
        const qreal left = column * (columnWidth + m_columnSpacing);
        const int x0 = qRound(left);
        const int x1 = qRound(left + columnWidth);
        const QRect cell(rtl ? width() - x1 : x0, y, x1 - x0, m_lineHeights.at(line));

        QWidget *widget = all.at(i);
        const QSize hint = widget->sizeHint();
        // Cards with the name below take their column's width, so the name can use it;
        // the others keep their own size in the middle of their cell. Cells sit at the
        // top of their line.
        const int w = (m_nameIsBottom && widget != m_more) ? cell.width() : hint.width();
        widget->setGeometry(cell.x() + (cell.width() - w) / 2, cell.y(), w, hint.height());
    }
}

void GridRow::paintEvent(QPaintEvent *)
{
    // The shadows go under the cards and spill into the gaps and the room below, which
    // the cards' own rectangles would cut off.
    QPainter painter(this);
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        const MovieCard *c = card(int(i));
        const QRectF area = c ? c->shadowArea() : QRectF();
        if (area.isEmpty())
            continue;
        painter.setOpacity(c->poster()->opacity());
        const QPointF at(c->mapTo(this, QPoint(0, 0)));
        Shadow::drawCardShadow(painter, area.translated(at), c->cornerRadius(), c->coveredArea().translated(at));
    }
    if (const MoreMosaic *mosaic = m_more ? m_more->findChild<MoreMosaic *>() : nullptr) {
        painter.setOpacity(1);
        Shadow::drawCardShadow(painter, QRectF(QRect(mosaic->mapTo(this, QPoint(0, 0)), mosaic->size())),
                               MoreMosaic::kCornerRadius);
    }
}

void GridRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void GridRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
    QWidget::changeEvent(event);
}
