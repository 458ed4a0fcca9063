// DetailView: where the page embeds the sections built in their own files (title panel,
// side column, parent banner, related titles, collection members, comments).
#include "detail/DetailView.h"

#include "detail/CommentsView.h"
#include "detail/DetailActionRow.h"
#include "detail/DetailSideColumn.h"
#include "detail/DetailTitlePanel.h"
#include "detail/MemberSection.h"
#include "detail/ParentBanner.h"
#include "detail/RelatedSection.h"
#include "pages/TileTap.h"

// A collection page with its record fills the panel from the collection, otherwise the title
// record is used; with neither loaded the panel gets only the action row.
QWidget *DetailView::makeTitlePanel(DetailActionRow *row)
{
    auto *panel = new DetailTitlePanel;
    if (m_is_toplam && m_toplamInfo)
        panel->showCollection(m_toplamInfo->info);
    else if (m_detailItem)
        panel->showTitle(*m_detailItem, m_duration);
    panel->setActionRow(row);
    return panel;
}

QWidget *DetailView::makeSideColumn()
{
    auto *column = new DetailSideColumn;
    // m_current_set_index is read when the button is tapped, so the column plays whatever episode
    // is selected at that moment.
    connect(column, &DetailSideColumn::playClicked, this, [this] { playSet(m_current_set_index); });
    return column;
}

void DetailView::showSideColumnTitle()
{
    // m_sideColumn is cast to the DetailSideColumn that makeSideColumn builds; before a title
    // record loads nothing is shown.
    if (m_detailItem)
        static_cast<DetailSideColumn *>(m_sideColumn)->showTitle(*m_detailItem, m_duration);
}

QWidget *DetailView::makeParentBanner(const ParentItem &item)
{
    auto *banner = new ParentBanner;
    banner->setItem(item);
    // The id the banner reports is ignored: openParentToplam reads the parent from the loaded
    // title record.
    connect(banner, &ParentBanner::openParent, this, [this](qint64) { openParentToplam(); });
    return banner;
}

QWidget *DetailView::makeRelatedSection(const QList<Related> &items)
{
    auto *section = new RelatedSection;
    section->setItems(items);
    // A related title switches this page in place; isToplam equal to 1 opens it as a collection.
    connect(section, &RelatedSection::openRelated, this,
            [this](const Related &entry) { openMovie(detailHandOff(entry.id, entry.isToplam == 1)); });
    return section;
}

QWidget *DetailView::makeMemberSection(const QList<Child> &items)
{
    auto *section = new MemberSection;
    section->setItems(items);
    // Collection members switch the page the same way related titles do.
    connect(section, &MemberSection::openMember, this,
            [this](const Child &entry) { openMovie(detailHandOff(entry.id, entry.isToplam == 1)); });
    return section;
}

QWidget *DetailView::makeCommentsView()
{
    return new CommentsView;
}

void DetailView::commentsSetMovieId(qint64 movieId)
{
    // The comment helpers cast m_commentsView to the CommentsView that makeCommentsView returns.
    static_cast<CommentsView *>(m_commentsView)->setMovieId(movieId);
}

void DetailView::commentsAppear()
{
    static_cast<CommentsView *>(m_commentsView)->loadCommentsIfNeeded();
}

void DetailView::commentsDisappear()
{
    static_cast<CommentsView *>(m_commentsView)->clearCommentsLoading();
}
