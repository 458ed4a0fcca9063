#include "detail/CardStrip.h"

#include "widgets/DetailStyle.h"
#include "widgets/FocusRelease.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

CardStrip::CardStrip(int cardWidth, int spacing, Factory factory, QWidget *parent)
    : QScrollArea(parent), m_cardWidth(qMax(1, cardWidth)), m_spacing(qMax(0, spacing)),
      m_factory(std::move(factory))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWidgetResizable(false);
    m_content = new QWidget;
    setWidget(m_content);
    m_content->setAutoFillBackground(false); // setWidget turns it on
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CardStrip::updateCards);
    setCount(0, 0);
}

void CardStrip::setCount(qsizetype count, int cardHeight)
{
    clearCards();
    m_count = qMax<qsizetype>(0, count);
    m_cardHeight = qMax(0, cardHeight);
    const qint64 width = m_count > 0 ? m_count * qint64(m_cardWidth) + (m_count - 1) * qint64(m_spacing) : 0;
    // QWidget sizes are ints: a line longer than that is cut (a million cards and more).
    m_content->setFixedSize(int(std::min<qint64>(width, QWIDGETSIZE_MAX)), m_cardHeight);
    setFixedHeight(m_cardHeight);
    horizontalScrollBar()->setValue(layoutDirection() == Qt::RightToLeft ? horizontalScrollBar()->maximum()
                                                                         : 0);
    updateCards();
}

QRect CardStrip::cardRect(qsizetype index) const
{
    const qint64 x = index * qint64(m_cardWidth + m_spacing);
    const int left = int(layoutDirection() == Qt::RightToLeft ? m_content->width() - x - m_cardWidth : x);
    return QRect(left, 0, m_cardWidth, m_cardHeight);
}

QWidget *CardStrip::card(qsizetype index) const
{
    return m_cards.value(index).data();
}

void CardStrip::clearCards()
{
    QList<QWidget *> old;
    for (const QPointer<QWidget> &card : std::as_const(m_cards))
        old.append(card);
    m_cards.clear();
    retireCards(old);
}

void CardStrip::retireCards(const QList<QWidget *> &cards)
{
    // Out of the line before they go: hiding the card that holds the focus would pass it
    // to the next card and scroll the line, which calls updateCards() back. Deleted later,
    // not now: the line is often replaced from a tap on one of its own cards.
    releaseFocus(m_content, cards);
    for (QWidget *card : cards)
        DetailStyle::retire(card);
}

void CardStrip::updateCards()
{
    const int seen = viewport()->width();
    if (m_count == 0 || seen <= 0 || !isVisible())
        return;
    // The part of the line in sight, in layout order from the line's start.
    const int left = m_content->mapFrom(viewport(), QPoint(0, 0)).x();
    const qint64 start =
        layoutDirection() == Qt::RightToLeft ? qint64(m_content->width()) - left - seen : qint64(left);
    const qint64 step = m_cardWidth + m_spacing;
    // A screen's width ahead on each side is built; cards more than three away are dropped.
    auto first = [&](qint64 from) { return std::clamp<qint64>(from / step, 0, m_count - 1); };
    const qsizetype buildFrom = first(start - seen);
    const qsizetype buildTo = first(start + 2 * seen);
    const qsizetype keepFrom = first(start - 3 * seen);
    const qsizetype keepTo = first(start + 4 * seen);
    QList<QWidget *> dropped;
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (it.key() < keepFrom || it.key() > keepTo || !it.value()) {
            dropped.append(it.value());
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    retireCards(dropped);
    for (qsizetype i = buildFrom; i <= buildTo; ++i) {
        if (m_cards.contains(i))
            continue;
        QWidget *card = m_factory ? m_factory(i, m_content) : nullptr;
        if (!card)
            continue;
        card->setGeometry(cardRect(i));
        card->show();
        m_cards.insert(i, card);
    }
}

void CardStrip::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateCards();
}

void CardStrip::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    updateCards();
}

void CardStrip::wheelEvent(QWheelEvent *event)
{
    // Up and down belong to the page around the line; only sideways movement scrolls it.
    if (qAbs(event->angleDelta().x()) > qAbs(event->angleDelta().y()))
        QScrollArea::wheelEvent(event);
    else
        event->ignore();
}
