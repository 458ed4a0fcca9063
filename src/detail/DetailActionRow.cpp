/*
 * Builds the detail page's row of action tiles: play, favourite, and optionally subscribe and
 * search, chosen by the Shape flags. Each tile is an ActionTile face inside a PlaintButton, and
 * its clicks are re-emitted as the row's signals. setCollected and setSubscribed switch the
 * favourite and subscribe tiles between their on and off looks. updateSizes refits every existing
 * button to its face's new size hint.
 */
#include "detail/DetailActionRow.h"

#include "detail/ActionTile.h"
#include "widgets/PlaintButton.h"
#include "widgets/SizeRule.h"

#include <QHBoxLayout>

namespace {
// Colour of the favourite and subscribe tiles in their on state.
const QColor kGreen(52, 199, 89);

void addGap(QHBoxLayout *row)
{
    row->addSpacing(DetailActionRow::kGap);
}
} // namespace

DetailActionRow::DetailActionRow(const Shape &shape, QWidget *parent) : QWidget(parent), m_shape(shape)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The layout is set on this widget before any addTile call, because addTile finds it through
    // layout().
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::defaultSpacing);
    if (shape.play) {
        m_play = addTile(QStringLiteral("play.circle"), QStringLiteral("قويىمەن"));
        connect(m_play, &QAbstractButton::clicked, this, &DetailActionRow::playClicked);
    }
    // The gap comes also without the play tile: a collection's row begins with it.
    addGap(row);
    // Built with an empty look, which setCollected at the end of the constructor replaces.
    m_favourite = addTile(QString(), QString());
    connect(m_favourite, &QAbstractButton::clicked, this, &DetailActionRow::favouriteClicked);
    if (shape.subscribe) {
        addGap(row);
        m_subscribe = addTile(QString(), QString());
        connect(m_subscribe, &QAbstractButton::clicked, this, &DetailActionRow::subscribeClicked);
    }
    if (shape.search) {
        addGap(row);
        m_search = addTile(QStringLiteral("magnifyingglass"), QStringLiteral("ئىزدەيمەن"));
        connect(m_search, &QAbstractButton::clicked, this, &DetailActionRow::searchClicked);
    }
    row->addStretch(1);
    // Gives the favourite tile, and the subscribe tile if it exists, their off looks.
    setCollected(false);
    setSubscribed(false);
}

PlaintButton *DetailActionRow::addTile(const QString &symbol, const QString &caption)
{
    auto *face = new ActionTile(symbol, caption);
    auto *button = new PlaintButton(face, this);
    button->setFixedSize(face->sizeHint());
    // The cast holds because the only layout on this widget is the QHBoxLayout made in the
    // constructor.
    static_cast<QHBoxLayout *>(layout())->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

ActionTile *DetailActionRow::tile(PlaintButton *button) const
{
    // A null button gives a null tile; otherwise the button's label is the ActionTile that addTile
    // gave it.
    return button ? static_cast<ActionTile *>(button->label()) : nullptr;
}

void DetailActionRow::setCollected(bool collected)
{
    // No null check, because the favourite tile is built for every shape.
    if (collected)
        tile(m_favourite)
            ->setLook(QStringLiteral("checkmark.circle.fill"), QStringLiteral("قوشۇلدى"),
                      ActionTile::Style::Palette, kGreen);
    else
        tile(m_favourite)
            ->setLook(QStringLiteral("plus.circle.fill"), QStringLiteral("قوشىمەن"), ActionTile::Style::Plain,
                      Qt::white);
}

void DetailActionRow::setSubscribed(bool subscribed)
{
    // The subscribe tile exists only when the shape asked for it.
    if (!m_subscribe)
        return;
    if (subscribed)
        tile(m_subscribe)
            ->setLook(QStringLiteral("rectangle.stack.badge.person.crop"), QStringLiteral("مۇشتەرى"),
                      ActionTile::Style::Plain, kGreen);
    else
        tile(m_subscribe)
            ->setLook(QStringLiteral("rectangle.stack.fill.badge.plus"), QStringLiteral("مۇشتەرى"),
                      ActionTile::Style::Plain, Qt::white);
}

void DetailActionRow::updateSizes()
{
    // Tiles the shape left out are null and skipped.
    for (PlaintButton *button : {m_play, m_favourite, m_subscribe, m_search}) {
        if (!button)
            continue;
        ActionTile *face = tile(button);
        face->updateSizes();
        // The button's fixed size follows the face's new hint, as it did when the tile was added.
        button->setFixedSize(face->sizeHint());
    }
}
