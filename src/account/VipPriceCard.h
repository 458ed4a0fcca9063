#pragma once

#include "models/UserModels.h"

#include <QWidget>

class QLabel;
class LineLimitedText;

// One price of the membership page: the price box (price, list price struck through) and
// the plan's name and description at the trailing side. Gold when it is the chosen price,
// dark blue otherwise. Built afresh whenever the choice changes.
class VipPriceCard : public QWidget
{
    Q_OBJECT
public:
    VipPriceCard(const PriceList &price, bool chosen, QWidget *parent = nullptr);

    bool isChosen() const { return m_chosen; }
    const PriceList &price() const { return m_price; }
    // The card's fill, and the price box's (drawn behind the price).
    QColor fill() const;
    QColor boxFill() const;
    QRect boxRect() const;

    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *originalLabel() const { return m_originalLabel; }
    QLabel *textLabel() const { return m_textLabel; }
    LineLimitedText *descText() const { return m_desc; }

    static constexpr int kBoxWidth = 180;
    static constexpr int kBoxMargin = 4;
    static constexpr qreal kRadius = 16;
    static constexpr qreal kBoxRadius = 14;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PriceList m_price;
    bool m_chosen;
    QWidget *m_box = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLabel *m_originalLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    LineLimitedText *m_desc = nullptr;
};
