/*
 * Backs a card section with the related titles: one lambda builds a card for an index of m_items,
 * the other turns a tap on that index into openRelated, and setItems swaps the list.
 */
#include "detail/RelatedSection.h"

#include "detail/RelatedCard.h"

RelatedSection::RelatedSection(QWidget *parent)
    : CardSection(
          QStringLiteral("ياقتۇرىشىڭىز مۇمكىن"), RelatedCard::kWidth,
          [this](qsizetype index) -> QWidget * {
              if (index < 0 || index >= m_items.size())
                  return nullptr;
              return new RelatedCard(m_items.at(index));
          },
          [this](qsizetype index) {
              if (index >= 0 && index < m_items.size())
                  emit openRelated(m_items.at(index));
          },
          parent)
{
}

void RelatedSection::setItems(const QList<Related> &items)
{
    m_items = items;
    // The count and card height are passed only after m_items is replaced, because the builder
    // lambda reads the list by index.
    setCount(m_items.size(), RelatedCard::heightFor(m_items));
}
