/*
 * Builds close buttons as a PlaintButton whose label is a white xmark SymbolView on a filled
 * circle. The button's fixed size always tracks the symbol's size hint.
 */
#include "widgets/RoundCloseButton.h"

#include "widgets/PlaintButton.h"
#include "widgets/SymbolView.h"

PlaintButton *roundCloseButton(qreal size, const QColor &fill, QWidget *parent, qreal padding)
{
    auto *symbol = new SymbolView(QStringLiteral("xmark"), size, Qt::white);
    symbol->setCircle(fill, padding);
    auto *button = new PlaintButton(symbol, parent);
    // Sizing happens after setCircle so the hint includes the disc and its padding.
    button->setFixedSize(symbol->sizeHint());
    button->setAccessibleName(QStringLiteral("xmark"));
    return button;
}

void setRoundCloseButtonSize(PlaintButton *button, qreal size)
{
    // The static_cast holds only for buttons that roundCloseButton made, whose label is a
    // SymbolView.
    auto *symbol = static_cast<SymbolView *>(button->label());
    symbol->setSymbolSize(size);
    button->setFixedSize(symbol->sizeHint());
}
