/*
 * Builds the column shown beside the comments and the episode list: a bare scroll area around a
 * content widget that showTitle fills from a DetailItem. Each showTitle call clears the content
 * and lays it out again from top to bottom: the poster with its badge, the name, a facts row
 * (star, score, duration and an optional rating icon), the categories, and a full-width play
 * button. The play button's clicks are re-emitted as playClicked, and the page answers by playing
 * its current episode. sizeHint reports the full content height, so a page that is tall enough
 * shows the column without scrolling.
 */
#include "detail/DetailSideColumn.h"

#include "app/StringExt.h"
#include "detail/DetailMetrics.h"
#include "detail/DetailPoster.h"
#include "widgets/DetailStyle.h"
#include "widgets/FeedParts.h"
#include "widgets/Fonts.h"
#include "widgets/Icons.h"
#include "widgets/LineLimitedText.h"
#include "widgets/MovieCard.h"
#include "widgets/PlainLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/SizeRule.h"
#include "widgets/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// "play.circle" in two colours: the triangle gray, the ring white. The Material glyph of
// the whole symbol is drawn gray, then its bare ring (the same outline) white over it.
class PlaySymbol : public QWidget
{
public:
    explicit PlaySymbol(qreal size, QWidget *parent = nullptr) : QWidget(parent), m_size(size)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // The widget is square, its side rounded up from Icons::side for the glyph size asked for.
        const int side = qCeil(Icons::side(size));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(Icons::font(m_size));
        // The direction is fixed to left-to-right, so both drawText calls place their glyph the
        // same way on any page.
        painter.setLayoutDirection(Qt::LeftToRight);
        const int flags = Qt::AlignCenter | Qt::TextSingleLine;
        painter.setPen(DetailStyle::gray());
        painter.drawText(rect(), flags, Icons::ligature(QStringLiteral("play.circle")));
        // The ring is drawn white over the gray symbol in the same rect with the same flags, so
        // only the triangle stays gray.
        painter.setPen(Qt::white);
        painter.drawText(rect(), flags, QStringLiteral("radio_button_unchecked"));
    }

private:
    qreal m_size;
};

// The play button's face: its caption and symbol on a faint capsule across the column.
class PlayFace : public QWidget
{
public:
    explicit PlayFace(QWidget *parent = nullptr) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto *row = new QHBoxLayout(this);
        // The padding uses the column's constants: 40 on the sides, 10 above and below.
        row->setContentsMargins(DetailSideColumn::kButtonHPadding, DetailSideColumn::kButtonVPadding,
                                DetailSideColumn::kButtonHPadding, DetailSideColumn::kButtonVPadding);
        row->setSpacing(Metrics::defaultSpacing);
        // Stretches on both sides centre the caption and the symbol in the full-width capsule.
        row->addStretch(1);
        row->addWidget(plainLabel(QStringLiteral("قويىمەن"), UgFont(18), Qt::white, this), 0,
                       Qt::AlignVCenter);
        row->addWidget(new PlaySymbol(20, this), 0, Qt::AlignVCenter);
        row->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        DetailStyle::fillCapsule(painter, QRectF(rect()), DetailStyle::faint());
    }
};

} // namespace

DetailSideColumn::DetailSideColumn(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The width is fixed at the poster width, 300; the height follows the page.
    const int width = qRound(DetailMetrics::imageSize.width());
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    m_scroll = bareScrollArea(m_content, this);
    outer->addWidget(m_scroll);
}

void DetailSideColumn::showTitle(const DetailItem &item, qint64 duration)
{
    // Everything is drawn anew from the record: a switch of titles replaces it all.
    delete m_content->layout();
    for (QWidget *old : m_content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        DetailStyle::retire(old);

    const QSizeF posterSize = DetailMetrics::imageSize;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    // The poster is requested at the column width, and the badge is a quarter of the poster
    // height: 0.25 × 450 = 112.5.
    m_poster = new DetailPoster(MovieCard::posterUrl(item.vPos, posterSize.width()), posterSize,
                                DetailImages::badgeUrl(item.labels.value_or(QString())),
                                posterSize.height() * 0.25, m_content);
    column->addWidget(m_poster);

    m_name = new LineLimitedText(item.name, UgElipbeFont(20), Qt::white, 0, 4,
                                 Qt::AlignTrailing | Qt::AlignTop, m_content);
    auto *nameBox = new QWidget(m_content);
    auto *nameLayout = new QVBoxLayout(nameBox);
    // The top margin adds kNameTopPadding (8) above the name, on top of the column's 22-point
    // spacing.
    nameLayout->setContentsMargins(0, kNameTopPadding, 0, 0);
    nameLayout->addWidget(m_name);
    column->addWidget(nameBox);

    m_facts = new QWidget(m_content);
    auto *facts = new QHBoxLayout(m_facts);
    facts->setContentsMargins(0, 0, 0, 0);
    facts->setSpacing(Metrics::defaultSpacing);
    facts->addWidget(new SymbolView(QStringLiteral("star.fill"), 20, DetailStyle::yellow(), m_facts), 0,
                     Qt::AlignVCenter);
    m_score = plainLabel(item.score, systemFont(26), DetailStyle::yellow(), m_facts);
    facts->addWidget(m_score, 0, Qt::AlignVCenter);
    facts->addStretch(1);
    m_duration = plainLabel(durationText(duration), UgFont(18), DetailStyle::gray(), m_facts);
    facts->addWidget(m_duration, 0, Qt::AlignVCenter);
    // Reset on every build, so ratingIcon() is null for a title without movieRating even after one
    // that had it.
    m_icon = nullptr;
    if (item.movieRating) {
        m_icon = new RatingIcon(item.movieRating->icon, m_facts);
        facts->addWidget(m_icon, 0, Qt::AlignVCenter);
    }
    column->addWidget(m_facts);

    m_categories = new LineLimitedText(item.catInfos, UgFont(20), DetailStyle::gray(), 2, 4,
                                       Qt::AlignTrailing | Qt::AlignTop, m_content);
    column->addWidget(m_categories);

    m_play = new PlaintButton(new PlayFace, m_content);
    m_play->setAccessibleName(QStringLiteral("قويىمەن"));
    // Expanding horizontally lets the capsule span the whole column width.
    m_play->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_play, &QAbstractButton::clicked, this, &DetailSideColumn::playClicked);
    column->addWidget(m_play);
    // The trailing stretch keeps the items packed at the top when the viewport is taller than they
    // are.
    column->addStretch(1);
    updateGeometry();
}

QSize DetailSideColumn::sizeHint() const
{
    // As tall as everything in it: a page with the room shows the column whole.
    QLayout *column = m_content->layout();
    // heightForWidth gives -1 for a layout without height-for-width, and qMax with the layout's
    // sizeHint height covers that; before the first showTitle there is no layout and the height is
    // 0.
    const int h = column ? column->heightForWidth(width()) : 0;
    return {width(), qMax(h, column ? column->sizeHint().height() : 0)};
}
