#include "detail/CommentsView.h"

#include "app/Log.h"
#include "detail/CommentListBody.h"
#include "models/PageModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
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
#include <utility>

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
    m_movieId = movieId;
    m_commentList.reset();
    m_commentLoading = false;
    restartKind(kComment); // whatever is still out belongs to the previous title
    m_body->clear();
    m_body->setHasMore(true);
    updateFace();
}

void CommentsView::restartKind(const QString &type)
{
    m_commentType = type;
    m_paging.restart();
    m_kindBegun = false;
    m_shortPageChain = {};
}

void CommentsView::loadCommentsIfNeeded()
{
    if (m_commentList || m_commentLoading)
        return;
    // A first fetch may still be out from before the tab was left: this one replaces it,
    // or both pages would land in the list.
    restartKind(m_commentType);
    getComments(m_paging.start(), {});
}

void CommentsView::clearCommentsLoading()
{
    m_commentLoading = false;
}

void CommentsView::loadMoreComments()
{
    if (m_commentLoading || !m_paging.hasMore())
        return;
    // A kind whose first page failed (the bullet comments, under the comments) asks for
    // that first page again, not for the one after it.
    if (!m_kindBegun) {
        if (!m_paging.loading())
            getComments(m_paging.start(), {});
        return;
    }
    askNext();
}

void CommentsView::askNext()
{
    // Nothing while a request is out or the pause after a page that did not advance is on;
    // a short page's chain waiting for this page goes along with it.
    if (const auto ticket = m_paging.next())
        getComments(*ticket, std::exchange(m_shortPageChain, {}));
}

void CommentsView::lookForMore()
{
    if (m_commentLoading || !m_paging.hasMore() || !m_kindBegun)
        return;
    // The loading row may have come into view while a page was out or during the pause,
    // and a row that stays in view does not come into view again.
    if (m_shortPageChain || loadingRowInSight(m_body->loadingRow()))
        askNext();
}

void CommentsView::getComments(const ListPaging::Ticket &ticket, Done done)
{
    m_commentLoading = true;
    const QString path = QStringLiteral("/tvapi/MovieController/getCommentsV2?movie_id=") +
                         QString::number(m_movieId) + QStringLiteral("&page=") +
                         QString::number(ticket.asked) + QStringLiteral("&limit=") +
                         QString::number(kPageSize) + QStringLiteral("&type=") + m_commentType;
    Http::get(path, this, [this, ticket, done = std::move(done)](const Http::Reply &reply) {
        // Asked for another title or kind than the one the list now shows.
        if (!m_paging.accept(ticket))
            return;
        applyReply(reply, ticket, done);
    });
}

void CommentsView::applyReply(const std::optional<QJsonObject> &reply, const ListPaging::Ticket &ticket,
                              const Done &done)
{
    m_commentLoading = false;
    // A failure ends this link of a chain; the links before it still finish. The next try
    // asks for the same page.
    const auto fail = [this, &ticket, &done] {
        m_paging.failed(ticket);
        if (done)
            done();
    };
    if (!reply) {
        logLine(QStringLiteral("Comment 请求失败!"));
        return fail();
    }
    if (!Http::isSuccess(*reply))
        return fail();
    const QJsonValue data = reply->value(QStringLiteral("data"));
    if (!data.isObject())
        return fail();
    const auto page = toModel<Paginate<CommentItem>>(dictToJsonText(data.toObject()));
    if (!page)
        return fail();
    if (!page->data) {
        logLine(QStringLiteral("Comment 请求失败 , Data is nil !"));
        return fail();
    }

    m_kindBegun = true;
    const QList<CommentItem> &items = *page->data;
    if (items.isEmpty()) {
        m_paging.ended(ticket, page->currentPage);
        return endOfKind(done);
    }
    if (m_commentList)
        m_commentList->append(items);
    else
        m_commentList = items;
    m_body->appendItems(items);
    updateFace();

    // A service that keeps answering short pages past its last page would keep the chain
    // of short pages going for ever: the kind ends there instead.
    const bool shortPage = items.size() < kPageSize;
    if (shortPage && page->currentPage > page->lastPage)
        m_paging.ended(ticket, page->currentPage);
    else
        m_paging.arrived(ticket, page->currentPage);

    if (!shortPage && m_paging.hasMore()) {
        logCount(); // the next page waits for the loading row
        if (done)
            done();
        m_paging.whenFree(this, &CommentsView::lookForMore);
        return;
    }
    Done then = [this, done] {
        logCount();
        if (done)
            done();
    };
    if (!m_paging.hasMore())
        return endOfKind(then);
    // A short page: the next one at once, or once the pause after a page that did not
    // advance is over.
    m_shortPageChain = std::move(then);
    askNext();
    if (m_shortPageChain)
        m_paging.whenFree(this, &CommentsView::lookForMore);
}

void CommentsView::endOfKind(const Done &done)
{
    if (m_commentType == kComment) {
        logLine(QStringLiteral("评论 所有数据读取完毕! ") + QString::number(m_paging.page()) +
                QStringLiteral("!"));
        restartKind(kDanmu); // a comments reply still out must not land among the bullet comments
        getComments(m_paging.start(), done);
        return;
    }
    if (!m_commentList)
        m_commentList = QList<CommentItem>();
    m_body->setHasMore(false);
    updateFace();
    logLine(QStringLiteral("弹幕 所有数据读取完毕! ") + QString::number(m_paging.page()) +
            QStringLiteral("!"));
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
