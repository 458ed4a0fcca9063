/*
 * Lays out the detail page's top panel: the poster on one side and, beside it, a column holding a
 * score and name row, a facts row (titles only), the description and a holder for the page's
 * action row. showTitle and showCollection reduce their record to a Shown value, and build
 * discards the panel's widgets and makes them again from it. The stored Shown lets the window-size
 * callback rebuild with sizes from sizeRule. setActionRow hands in the action row, which build
 * moves out of the discarded widgets before each rebuild and into the new holder afterwards.
 */
#include "detail/DetailTitlePanel.h"

#include "app/StringExt.h"
#include "detail/DetailMetrics.h"
#include "detail/DetailPoster.h"
#include "detail/DetailSectionHeader.h"
#include "detail/TitleFactsRow.h"
#include "widgets/DetailStyle.h"
#include "widgets/Fonts.h"
#include "widgets/LineLimitedText.h"
#include "widgets/MovieCard.h"
#include "widgets/PlainLabel.h"
#include "widgets/SizeRule.h"
#include "widgets/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DetailTitlePanel::DetailTitlePanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed at the poster height, 450.
    setFixedHeight(qRound(DetailMetrics::imageSize.height()));
    // Text sizes are worked out from the window width: draw again once it has settled.
    followWindowSize(this, [this] {
        // Before any record has been shown there is nothing to rebuild.
        if (m_shown)
            build(*m_shown);
    });
}

void DetailTitlePanel::showTitle(const DetailItem &item, qint64 duration)
{
    Shown shown;
    shown.vPos = item.vPos;
    // Only titles get a badge address; showCollection leaves it empty, so a collection poster has
    // no badge.
    shown.badgeUrl = DetailImages::badgeUrl(item.labels.value_or(QString()));
    shown.score = item.score;
    shown.name = item.name;
    shown.detail = item.detail;
    // isTitle decides whether build adds the facts row; it stays false for collections.
    shown.isTitle = true;
    shown.categories = item.catInfos;
    shown.duration = durationText(duration);
    if (item.movieRating)
        shown.ratingIcon = item.movieRating->icon;
    build(shown);
}

void DetailTitlePanel::showCollection(const Info &info)
{
    Shown shown;
    shown.vPos = info.vPos;
    shown.score = info.score;
    shown.name = info.name;
    shown.detail = info.detail;
    build(shown);
}

void DetailTitlePanel::setActionRow(QWidget *row)
{
    // Handing in the same row again does nothing, so the row is not deleted.
    if (m_actionRow == row)
        return;
    // The previous row is deleted: the panel owns the row it was given. Passing null removes the
    // row.
    delete m_actionRow.data();
    m_actionRow = row;
    if (!m_actionRow)
        return;
    // The row is parented to the panel first, so it belongs to the panel even before a holder
    // exists.
    m_actionRow->setParent(this);
    if (m_actionHolder) {
        m_actionRow->setParent(m_actionHolder);
        // The row goes in at index 0, ahead of the holder's stretch, the same order build uses.
        static_cast<QHBoxLayout *>(m_actionHolder->layout())
            ->insertWidget(0, m_actionRow, 0, Qt::AlignVCenter);
        m_actionRow->show();
    } else {
        m_actionRow->hide(); // shown with the first record
    }
}

void DetailTitlePanel::build(const Shown &shown)
{
    m_shown = shown;
    // The action row belongs to the page: keep it out of what is rebuilt.
    if (m_actionRow)
        m_actionRow->setParent(this);
    // The old layout is deleted first, because a widget takes only one layout and a new
    // QHBoxLayout is installed below.
    delete layout();
    DetailStyle::retire(m_poster);
    DetailStyle::retire(m_column);

    const QSizeF posterSize = DetailMetrics::imageSize;
    auto *panel = new QHBoxLayout(this);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(Metrics::defaultSpacing);

    // The picture is requested at half the frame width (150) for a 300 × 450 frame; the badge is
    // 112.5 high.
    m_poster = new DetailPoster(MovieCard::posterUrl(shown.vPos, posterSize.width() * 0.5), posterSize,
                                shown.badgeUrl, posterSize.height() * 0.25, this);
    panel->addWidget(m_poster, 0, Qt::AlignVCenter);
    panel->addSpacing(kInfoPadding);

    m_column = new QWidget(this);
    // The column matches the poster height, so the description's stretch takes whatever height the
    // other rows leave.
    m_column->setFixedHeight(qRound(posterSize.height()));
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kColumnSpacing);
    panel->addWidget(m_column, 1, Qt::AlignVCenter);

    auto *scoreRow = new QWidget(m_column);
    auto *score = new QHBoxLayout(scoreRow);
    score->setContentsMargins(0, 0, 0, 0);
    score->setSpacing(Metrics::defaultSpacing);
    // Sizes go through sizeRule, which depends on the window width; that is why the panel rebuilds
    // when the window settles.
    m_star = new SymbolView(QStringLiteral("star.fill"), sizeRule(36), DetailStyle::yellow(), scoreRow);
    m_score = plainLabel(shown.score, systemFont(sizeRule(46)), DetailStyle::yellow(), scoreRow);
    m_name = new LineLimitedText(shown.name, UgElipbeFont(sizeRule(32)), Qt::white, 0, 0,
                                 Qt::AlignLeading | Qt::AlignVCenter, scoreRow);
    m_bar = new AccentBar(scoreRow);
    score->addWidget(m_star, 0, Qt::AlignVCenter);
    score->addWidget(m_score, 0, Qt::AlignVCenter);
    score->addStretch(1);
    score->addWidget(m_name, 0, Qt::AlignVCenter);
    score->addWidget(m_bar, 0, Qt::AlignVCenter);
    column->addWidget(scoreRow);

    // Reset on every build, so m_facts is null for a collection even after a title.
    m_facts = nullptr;
    if (shown.isTitle) {
        m_facts =
            new TitleFactsRow(shown.categories, shown.duration, shown.ratingIcon, sizeRule(26), m_column);
        column->addWidget(m_facts);
    }

    m_description = new LineLimitedText(shown.detail, UgFont(sizeRule(32)), Qt::white, kDescriptionLines,
                                        kDescriptionLineSpacing, Qt::AlignTrailing | Qt::AlignTop, m_column);
    m_description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(m_description, 1);

    // A new holder is made on each build, and setActionRow inserts into it when a row arrives
    // later.
    m_actionHolder = new QWidget(m_column);
    auto *actions = new QHBoxLayout(m_actionHolder);
    actions->setContentsMargins(0, 0, 0, 0);
    if (m_actionRow) {
        m_actionRow->setParent(m_actionHolder);
        actions->addWidget(m_actionRow, 0, Qt::AlignVCenter);
        m_actionRow->show();
    }
    actions->addStretch(1);
    column->addWidget(m_actionHolder);

    // Children created after the panel is already visible stay hidden until they are shown
    // explicitly.
    m_poster->show();
    m_column->show();
}
