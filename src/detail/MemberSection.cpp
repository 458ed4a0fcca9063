/*
 * Supplies a CardSection with member cards: the first lambda makes the card for an index, the
 * second emits openMember for a tapped index, both reading m_items.
 */
#include "detail/MemberSection.h"

#include "detail/MemberCard.h"

MemberSection::MemberSection(QWidget *parent)
    : CardSection(
          QStringLiteral("توپلام"), MemberCard::kWidth,
          [this](qsizetype index) -> QWidget * {
              // Out-of-range indexes yield no card instead of reading past the list.
              if (index < 0 || index >= m_items.size())
                  return nullptr;
              return new MemberCard(m_items.at(index));
          },
          [this](qsizetype index) {
              if (index >= 0 && index < m_items.size())
                  emit openMember(m_items.at(index));
          },
          parent)
{
}

void MemberSection::setItems(const QList<Child> &items)
{
    m_items = items;
    // Every card gets the same height, so the count alone sizes the row.
    setCount(m_items.size(), MemberCard::cardHeight());
}
