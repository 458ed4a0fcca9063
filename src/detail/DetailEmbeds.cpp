// DetailView: where the page embeds the sections built in their own files (title panel,
// side column, parent banner, related titles, collection members, comments). Each one
// falls back to a plain stand-in while its files are not in the tree, so the page
// builds either way; with every section present, the fallbacks can go.
#include "detail/DetailView.h"

#include "detail/DetailActionRow.h"
#include "detail/DetailMetrics.h"
#include "home/TileTap.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#if __has_include("detail/DetailTitlePanel.h")
#include "detail/DetailTitlePanel.h"
#define TOVRIN_HAS_TITLE_PANEL 1
#endif
#if __has_include("detail/DetailSideColumn.h")
#include "detail/DetailSideColumn.h"
#define TOVRIN_HAS_SIDE_COLUMN 1
#endif
#if __has_include("detail/ParentBanner.h")
#include "detail/ParentBanner.h"
#define TOVRIN_HAS_PARENT_BANNER 1
#endif
#if __has_include("detail/RelatedSection.h")
#include "detail/RelatedSection.h"
#define TOVRIN_HAS_RELATED_SECTION 1
#endif
#if __has_include("detail/MemberSection.h")
#include "detail/MemberSection.h"
#define TOVRIN_HAS_MEMBER_SECTION 1
#endif
#if __has_include("detail/CommentsView.h")
#include "detail/CommentsView.h"
#define TOVRIN_HAS_COMMENTS_VIEW 1
#endif

namespace {
// A transparent stand-in of a given height.
[[maybe_unused]] QWidget *standIn(int height)
{
    auto *widget = new QWidget;
    if (height > 0)
        widget->setFixedHeight(height);
    return widget;
}
} // namespace

QWidget *DetailView::makeTitlePanel(DetailActionRow *row)
{
#ifdef TOVRIN_HAS_TITLE_PANEL
    auto *panel = new DetailTitlePanel;
    if (m_is_toplam && m_toplamInfo)
        panel->showCollection(m_toplamInfo->info);
    else if (m_detailItem)
        panel->showTitle(*m_detailItem, m_duration);
    panel->setActionRow(row);
    return panel;
#else
    QWidget *panel = standIn(0);
    panel->setMinimumHeight(qRound(DetailMetrics::imageSize.height()));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(qRound(DetailMetrics::imageSize.width()) + 26, 0, 0, 0);
    column->addStretch(1);
    column->addWidget(row);
    return panel;
#endif
}

QWidget *DetailView::makeSideColumn()
{
#ifdef TOVRIN_HAS_SIDE_COLUMN
    auto *column = new DetailSideColumn;
    connect(column, &DetailSideColumn::playClicked, this, [this] { playSet(m_current_set_index); });
    return column;
#else
    return standIn(0);
#endif
}

void DetailView::showSideColumnTitle()
{
#ifdef TOVRIN_HAS_SIDE_COLUMN
    if (m_detailItem)
        static_cast<DetailSideColumn *>(m_sideColumn)->showTitle(*m_detailItem, m_duration);
#endif
}

QWidget *DetailView::makeParentBanner(const ParentItem &item)
{
#ifdef TOVRIN_HAS_PARENT_BANNER
    auto *banner = new ParentBanner;
    banner->setItem(item);
    connect(banner, &ParentBanner::openParent, this, [this](qint64) { openParentToplam(); });
    return banner;
#else
    Q_UNUSED(item);
    return standIn(1);
#endif
}

QWidget *DetailView::makeRelatedSection(const QList<Related> &items)
{
#ifdef TOVRIN_HAS_RELATED_SECTION
    auto *section = new RelatedSection;
    section->setItems(items);
    connect(section, &RelatedSection::openRelated, this,
            [this](const Related &entry) { openMovie(detailHandOff(entry.id, entry.isToplam == 1)); });
    return section;
#else
    Q_UNUSED(items);
    return standIn(1);
#endif
}

QWidget *DetailView::makeMemberSection(const QList<Child> &items)
{
#ifdef TOVRIN_HAS_MEMBER_SECTION
    auto *section = new MemberSection;
    section->setItems(items);
    connect(section, &MemberSection::openMember, this,
            [this](const Child &entry) { openMovie(detailHandOff(entry.id, entry.isToplam == 1)); });
    return section;
#else
    Q_UNUSED(items);
    return standIn(1);
#endif
}

QWidget *DetailView::makeCommentsView()
{
#ifdef TOVRIN_HAS_COMMENTS_VIEW
    return new CommentsView;
#else
    return standIn(0);
#endif
}

void DetailView::commentsSetMovieId(qint64 movieId)
{
#ifdef TOVRIN_HAS_COMMENTS_VIEW
    static_cast<CommentsView *>(m_commentsView)->setMovieId(movieId);
#else
    Q_UNUSED(movieId);
#endif
}

void DetailView::commentsAppear()
{
#ifdef TOVRIN_HAS_COMMENTS_VIEW
    static_cast<CommentsView *>(m_commentsView)->loadCommentsIfNeeded();
#endif
}

void DetailView::commentsDisappear()
{
#ifdef TOVRIN_HAS_COMMENTS_VIEW
    static_cast<CommentsView *>(m_commentsView)->clearCommentsLoading();
#endif
}
