/*
 * Builds a section as a header over a CardStrip that stays hidden until it has cards. The strip's
 * factory asks the section's makeCard for each index and wraps the result in a PlaintButton that
 * takes the card's accessible name and reports the index to the tap callback. A missing makeCard
 * or a null card leaves that slot empty.
 */
#include "detail/CardSection.h"

#include "detail/CardStrip.h"
#include "detail/DetailSectionHeader.h"
#include "widgets/PlaintButton.h"

#include <QVBoxLayout>

CardSection::CardSection(const QString &title, int cardWidth, MakeCard makeCard, Tapped tapped,
                         QWidget *parent)
    : QWidget(parent), m_makeCard(std::move(makeCard)), m_tapped(std::move(tapped))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSectionSpacing);
    m_header = new DetailSectionHeader(title, this);
    column->addWidget(m_header);
    m_strip = new CardStrip(
        cardWidth, kCardSpacing,
        [this](qsizetype index, QWidget *parent) -> QWidget * {
            QWidget *card = m_makeCard ? m_makeCard(index) : nullptr;
            if (!card)
                return nullptr;
            auto *button = new PlaintButton(card, parent);
            button->setAccessibleName(card->accessibleName());
            // The index is captured per button, so each tap reports the card that button was built
            // for, wherever the strip has scrolled.
            connect(button, &QAbstractButton::clicked, this, [this, index] {
                if (m_tapped)
                    m_tapped(index);
            });
            return button;
        },
        this);
    column->addWidget(m_strip);
    m_strip->hide();
}

void CardSection::setCount(qsizetype count, int cardHeight)
{
    m_strip->setCount(count, cardHeight);
    m_strip->setVisible(count > 0);
}
