#include "detail/CommentsView.h"

#include "app/Log.h"
#include "detail/CommentListBody.h"
#include "models/PageModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "pages/ListPaging.h"
#include "widgets/Assets.h"
#include "widgets/BusyIndicator.h"
#include "widgets/FeedParts.h"

#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedLayout>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

const QString kComment = QStringLiteral("comment");
const QString kDanmu = QStringLiteral("danmu");

} // namespace

CommentsView::CommentsView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_spinner = new QWidget(this);
    auto *spinnerLayout = new QVBoxLayout(m_spinner);
    spinnerLayout->addWidget(new BusyIndicator(m_spinner), 0, Qt::AlignCenter);
    m_stack->addWidget(m_spinner);

    m_emptyState = feedEmptyState(QStringLiteral("ئىنكاس يوق ~ "), this);
    m_stack->addWidget(m_emptyState);

    m_body = new CommentListBody;
    m_scroll = bareScrollArea(m_body, this);
    m_stack->addWidget(m_scroll);
    connect(m_body, &CommentListBody::loadingRowAppeared, this, &CommentsView::loadMoreComments);

    updateFace();
}

void CommentsView::setMovieId(qint64 movieId)
{
    ++m_generation; // whatever is still out belongs to the previous title
    m_movieId = movieId;
    m_commentPage = 1;
    m_commentList.reset();
    m_commentHasMore = true;
    m_commentLoading = false;
    m_commentType = kComment;
    m_receivedPage = 0;
    m_body->clear();
    m_body->setHasMore(true);
    updateFace();
}

void CommentsView::loadCommentsIfNeeded()
{
    if (m_commentList || m_commentLoading)
        return;
    // A first fetch may still be out from before the tab was left: this one replaces it,
    // or both pages would land in the list.
    ++m_generation;
    getComments({});
}

void CommentsView::clearCommentsLoading()
{
    m_commentLoading = false;
}

void CommentsView::loadMoreComments()
{
    const auto after = ListPaging::pageAfter(m_commentPage);
    if (m_commentLoading || !after)
        return;
    m_commentPage = *after;
    getComments({});
}

void CommentsView::getComments(Done done)
{
    m_commentLoading = true;
    const QString path = QStringLiteral("/tvapi/MovieController/getCommentsV2?movie_id=") +
                         QString::number(m_movieId) + QStringLiteral("&page=") +
                         QString::number(m_commentPage) + QStringLiteral("&limit=") +
                         QString::number(kPageSize) + QStringLiteral("&type=") + m_commentType;
    const quint64 generation = m_generation;
    Http::get(path, this, [this, generation, done = std::move(done)](const Http::Reply &reply) {
        // Asked for another title or kind than the one the list now shows.
        if (generation != m_generation)
            return;
        applyReply(reply, done);
    });
}

void CommentsView::applyReply(const std::optional<QJsonObject> &reply, const Done &done)
{
    m_commentLoading = false;
    // A failure ends this link of a chain; the links before it still finish.
    const auto finish = [&done] {
        if (done)
            done();
    };
    if (!reply) {
        logLine(QStringLiteral("Comment 请求失败!"));
        return finish();
    }
    if (!Http::isSuccess(*reply))
        return finish();
    const QJsonValue data = reply->value(QStringLiteral("data"));
    if (!data.isObject())
        return finish();
    const auto page = toModel<Paginate<CommentItem>>(dictToJsonText(data.toObject()));
    if (!page)
        return finish();
    if (!page->data) {
        logLine(QStringLiteral("Comment 请求失败 , Data is nil !"));
        return finish();
    }

    const qint64 previous = m_receivedPage;
    m_commentPage = page->currentPage;
    m_receivedPage = page->currentPage;
    const QList<CommentItem> &items = *page->data;
    if (items.isEmpty())
        return endOfKind(done);

    m_commentHasMore = true;
    if (m_commentList)
        m_commentList->append(items);
    else
        m_commentList = items;
    m_body->appendItems(items);
    m_body->setHasMore(true);
    updateFace();

    const auto next = nextPage(items.size(), page->currentPage, page->lastPage, previous);
    if (next && !next->now) {
        logCount(); // the next page waits for the loading row
        return finish();
    }
    const Done then = [this, done] {
        logCount();
        if (done)
            done();
    };
    if (!next)
        return endOfKind(then);
    m_commentPage = next->page;
    getComments(then);
}

std::optional<CommentsView::NextPage> CommentsView::nextPage(qsizetype items, qint64 currentPage, qint64 lastPage,
                                                             qint64 previous)
{
    // No page follows the largest number a page can have, as in every paged list.
    const auto after = ListPaging::pageAfter(currentPage);
    if (!after)
        return std::nullopt;
    if (items >= kPageSize)
        return NextPage{*after, false};
    // A short page: the next one at once. A service that keeps answering short pages past
    // its last page, or without moving on, would keep that going for ever: the kind ends
    // there instead.
    if (currentPage > lastPage || currentPage <= previous)
        return std::nullopt;
    return NextPage{*after, true};
}

void CommentsView::endOfKind(const Done &done)
{
    if (m_commentType == kComment) {
        logLine(QStringLiteral("评论 所有数据读取完毕! ") + QString::number(m_commentPage) +
                QStringLiteral("!"));
        ++m_generation; // a comments reply still out must not land among the bullet comments
        m_commentType = kDanmu;
        m_commentPage = 1;
        m_receivedPage = 0;
        m_commentHasMore = true;
        getComments(done);
        return;
    }
    if (!m_commentList)
        m_commentList = QList<CommentItem>();
    m_commentHasMore = false;
    m_body->setHasMore(false);
    updateFace();
    logLine(QStringLiteral("弹幕 所有数据读取完毕! ") + QString::number(m_commentPage) + QStringLiteral("!"));
    if (done)
        done();
}

void CommentsView::logCount() const
{
    logLine(QStringLiteral("评论数量:") + QString::number(listSize()));
}

void CommentsView::updateFace()
{
    if (!m_commentList)
        m_stack->setCurrentWidget(m_spinner);
    else if (m_commentList->isEmpty())
        m_stack->setCurrentWidget(m_emptyState);
    else
        m_stack->setCurrentWidget(m_scroll);
}

void CommentsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        loadCommentsIfNeeded();
}

void CommentsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        clearCommentsLoading();
}

void CommentsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A taller viewport shows more rows without the list itself moving.
    m_body->updateRows();
}
