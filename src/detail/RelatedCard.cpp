/*
 * Builds a related title's card: a badged poster, then the whole name without a line limit. The
 * static heightFor measures a name without making a card, and its list overload keeps the tallest,
 * so one line of cards can share a height. sizeHint and resizeEvent measure the live name at the
 * card's width in the same way.
 */
#include "detail/RelatedCard.h"

#include "detail/DetailMetrics.h"
#include "detail/DetailPoster.h"
#include "widgets/Fonts.h"
#include "widgets/LineLimitedText.h"
#include "widgets/MovieCard.h"
#include "widgets/SizeRule.h"

#include <QResizeEvent>

namespace {
QFont nameFont()
{
    return UgFont(22);
}
} // namespace

RelatedCard::RelatedCard(const Related &item, QWidget *parent) : QWidget(parent), m_item(item)
{
    setAttribute(Qt::WA_TranslucentBackground);
    const qreal posterWidth = DetailMetrics::imageSize.width();
    // The picture is requested at 0.55 of the detail image width, though drawn 240 × 360; missing
    // labels pass an empty string.
    m_poster =
        new DetailPoster(MovieCard::posterUrl(item.vPos, posterWidth * 0.55), QSizeF(kWidth, kPosterHeight),
                         DetailImages::badgeUrl(item.labels.value_or(QString())), kPosterHeight * 0.25, this);
    // Same font, width and zero arguments as heightFor uses, so measured and shown heights agree.
    m_name =
        new LineLimitedText(item.name, nameFont(), Qt::white, 0, 0, Qt::AlignLeading | Qt::AlignTop, this);
    m_name->setBlockCentred(true);
    setAccessibleName(item.name);
    resize(sizeHint());
}

int RelatedCard::nameTop()
{
    return kPosterHeight + Metrics::defaultSpacing + kNameTopPadding;
}

int RelatedCard::heightFor(const QString &name)
{
    return nameTop() + LineLimitedText::linesHeight(name, nameFont(), kWidth, 0, 0);
}

int RelatedCard::heightFor(const QList<Related> &items)
{
    int tallest = 0;
    for (const Related &item : items)
        tallest = qMax(tallest, heightFor(item.name));
    // An empty list gives 0.
    return tallest;
}

QSize RelatedCard::sizeHint() const
{
    return {kWidth, nameTop() + m_name->heightForWidth(kWidth)};
}

void RelatedCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_poster->move(0, 0);
    // The name's height follows the actual width, which may differ from kWidth.
    m_name->setGeometry(0, nameTop(), width(), m_name->heightForWidth(width()));
}
