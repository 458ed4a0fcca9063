#include "home/ViewType7.h"

#include "widgets/MovieCard.h"
#include "widgets/SizeRule.h"

#include <QHBoxLayout>

QSizeF ViewType7::childSize(double feedWidth)
{
    const double w = (feedWidth - 180) / 6;
    return {w, 1.5032 * w};
}

ViewType7::ViewType7(const HomeItem &row, double feedWidth, OpenDetail openDetail, QWidget *parent)
    : QWidget(parent), m_childSize(childSize(feedWidth)), m_tab(row), m_openDetail(std::move(openDetail))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    const QList<ChildItem> tiles = row.data.value_or(QList<ChildItem>{});
    // Equal room on both sides: the line sits in the middle of the row.
    layout->addStretch(1);
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const ChildItem &tile = tiles.at(i);
        const bool first = i == 0;
        const QSizeF size = first ? QSizeF(3 * m_childSize.width(), m_childSize.height()) : m_childSize;
        auto *card = new MovieCard(
            MovieCard::Item{tile.src1.value_or(QString()), tile.labels.value_or(QString()), tile.name}, true,
            first ? Qt::AlignTrailing : Qt::AlignHCenter, first ? ContentMode::Fill : ContentMode::Fit, size,
            sizeRule(24), this);
        // The card takes its own taps: no widget around it.
        card->setCursor(Qt::PointingHandCursor);
        // It draws its name: assistive tools read it from the card.
        card->setAccessibleName(tile.name);
        connect(card, &QAbstractButton::clicked, this, [this, tile] {
            if (m_openDetail)
                m_openDetail(tilePlayerData(tile));
        });
        layout->addWidget(card, 0, Qt::AlignTop);
    }
    layout->addStretch(1);
}
