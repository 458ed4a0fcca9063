#pragma once

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QSize>
#include <functional>

// A sideways-scrolling line of equal cards, top-aligned, in layout order. Only the cards
// in and near the part in sight exist: they are built as they come near and dropped once
// far behind, so a line of thousands costs what a few screens show.
class CardStrip : public QScrollArea
{
    Q_OBJECT
public:
    // Makes the card at index as a child of parent.
    using Factory = std::function<QWidget *(qsizetype index, QWidget *parent)>;

    CardStrip(int cardWidth, int spacing, Factory factory, QWidget *parent = nullptr);

    // A new line of count cards, each cardHeight high; starts at its first card.
    void setCount(qsizetype count, int cardHeight);
    qsizetype count() const { return m_count; }
    int cardWidth() const { return m_cardWidth; }
    int cardHeight() const { return m_cardHeight; }
    int spacing() const { return m_spacing; }

    // Where card index lies in the line's content.
    QRect cardRect(qsizetype index) const;
    // The card, or null while it is not built.
    QWidget *card(qsizetype index) const;
    qsizetype builtCount() const { return m_cards.size(); }
    QWidget *content() const { return m_content; }

    // Builds what has come near and drops what is far (after a scroll or a resize).
    void updateCards();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void clearCards();
    void retireCards(const QList<QWidget *> &cards);

    int m_cardWidth;
    int m_spacing;
    Factory m_factory;
    QWidget *m_content = nullptr;
    qsizetype m_count = 0;
    int m_cardHeight = 0;
    QHash<qsizetype, QPointer<QWidget>> m_cards;
};
