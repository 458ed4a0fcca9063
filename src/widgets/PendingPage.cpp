/*
 * Builds a placeholder page with a close button at the top leading corner, a centred message, and
 * a Bg2 background. Clicking close sets the bound flag to false. Hiding the page is left to
 * whatever watches that binding.
 */
#include "widgets/PendingPage.h"

#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/SymbolView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

PendingPage::PendingPage(Binding<bool> show, QWidget *parent) : QWidget(parent), m_show(std::move(show))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto *close = new QPushButton(this);
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedSize(44, 44);
    // The cross is a child of the 44x44 button and lets mouse events through, so every click on it
    // lands on the button.
    auto *icon = new SymbolView(QStringLiteral("xmark"), 22, Qt::white, close);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setGeometry(close->rect());
    connect(close, &QPushButton::clicked, this, [this] { m_show.set(false); });
    layout->addWidget(close, 0, Qt::AlignLeading | Qt::AlignTop);
    auto *text = new QLabel(QStringLiteral("بۇ بەت تېخى تەييار ئەمەس"), this);
    // Plain text format means the label never parses its text as markup.
    text->setTextFormat(Qt::PlainText);
    text->setFont(UgFont(24));
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 255, 255, 204));
    text->setPalette(pal);
    // Stretches of 1 above and 2 below place the message a third of the way down the space under
    // the button.
    layout->addStretch(1);
    layout->addWidget(text, 0, Qt::AlignCenter);
    layout->addStretch(2);
}

void PendingPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole rect is filled on every paint because the page draws its own background.
    p.fillRect(rect(), namedColor(QStringLiteral("Bg2")));
}
