/*
 * Lays out a horizontal row with a close button at the leading end. After it comes either a
 * stretch or an expanding title label. Clicking the button writes false into the bound show flag.
 * The title's alignment is worked out from the layout direction when it is built, and again
 * whenever that direction changes.
 */
#include "widgets/NavBar.h"

#include "widgets/Fonts.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundCloseButton.h"
#include "widgets/SizeRule.h"
#include "widgets/SymbolView.h"
#include "widgets/TextDirection.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

NavBar::NavBar(const QString &title, Binding<bool> show, qreal hPad, bool isLight, QWidget *parent)
    : QWidget(parent), m_show(std::move(show))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    // Layout margins are whole pixels, so hPad is rounded; the vertical margins stay fixed at 16.
    const int pad = qRound(hPad);
    layout->setContentsMargins(pad, 16, pad, 16);
    layout->setSpacing(Metrics::defaultSpacing);

    // Dark disc on light pages, a faint grey one on the dark pages.
    m_close = roundCloseButton(
        20, isLight ? QColor(0, 0, 0, qRound(0.8 * 255)) : QColor(142, 142, 147, qRound(0.3 * 255)), this);
    // The button's label, kept typed as a SymbolView so closeSymbol() can return it.
    m_symbol = static_cast<SymbolView *>(m_close->label());
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_show.set(false); });
    layout->addWidget(m_close, 0, Qt::AlignVCenter);

    // Without a title, the stretch holds the button at the leading end and m_title stays null.
    if (title.isEmpty()) {
        layout->addStretch(1);
        return;
    }
    m_title = new QLabel(title, this);
    // Plain text, so any markup in the title is shown as written.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(UgFont(24));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(pal);
    alignTitle();
    // With stretch 1 the label takes the rest of the row, so its alignment alone decides where the
    // text sits.
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(m_title, 1);
}

void NavBar::alignTitle()
{
    // The bar's trailing end, not the end the Uyghur title reads towards.
    if (m_title)
        m_title->setAlignment(TextDirection::bySide(layoutDirection(), Qt::AlignTrailing | Qt::AlignVCenter));
}

void NavBar::changeEvent(QEvent *event)
{
    // A flipped direction swaps which side is trailing.
    if (event->type() == QEvent::LayoutDirectionChange)
        alignTitle();
    QWidget::changeEvent(event);
}
