#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class CardStrip;
class DetailSectionHeader;

// A section of the detail page made of a header row and, 10 below, a sideways line of
// cards, each a button. What a card shows and what its tap does are the section's.
class CardSection : public QWidget
{
    Q_OBJECT
public:
    using MakeCard = std::function<QWidget *(qsizetype index)>;
    using Tapped = std::function<void(qsizetype index)>;

    static constexpr int kCardSpacing = 16;
    static constexpr int kSectionSpacing = 10;

    DetailSectionHeader *header() const { return m_header; }
    CardStrip *strip() const { return m_strip; }

protected:
    CardSection(const QString &title, int cardWidth, MakeCard makeCard, Tapped tapped, QWidget *parent);
    // A new line of count cards of one height; an empty line takes no room.
    void setCount(qsizetype count, int cardHeight);

private:
    MakeCard m_makeCard;
    Tapped m_tapped;
    DetailSectionHeader *m_header = nullptr;
    CardStrip *m_strip = nullptr;
};
