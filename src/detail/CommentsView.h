#pragma once

#include "models/CollectionModels.h"
#include "pages/ListPaging.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class CommentListBody;
class QScrollArea;
class QStackedLayout;

// The detail page's comments tab: a title's comments, then its bullet comments, in one
// list that pages forward on its own. It holds the page's comment state; the page sets
// the title and runs the appear and disappear actions (showing and hiding the view runs
// them too, so either way works).
//
// Each kind pages by the rule of every paged list (ListPaging): one request at a time, a
// failed page asked for again, a page that does not advance asked for again a few times,
// a pause apart, and no page after the largest number. Where that rule ends the comments,
// the bullet comments begin. Every reply is checked against the load it was asked for:
// once the title or the kind of comments changed, an older reply changes nothing.
// Callbacks belong to the view, so none runs after it is gone.
class CommentsView : public QWidget
{
    Q_OBJECT
public:
    explicit CommentsView(QWidget *parent = nullptr);

    // resets comment_page 1, comment_list absent, comment_hasMore true, comment_loading
    // false, comment_type "comment"; drops in-flight replies
    void setMovieId(qint64 movieId);
    void loadCommentsIfNeeded(); // the appear action
    void clearCommentsLoading(); // the disappear action
    // The next page, as the loading row asks for it when it comes into view.
    void loadMoreComments();

    static constexpr int kPageSize = 20;

    qint64 movieId() const { return m_movieId; }
    qint64 commentPage() const { return m_paging.page(); }
    const std::optional<QList<CommentItem>> &commentList() const { return m_commentList; }
    qsizetype listSize() const { return m_commentList ? m_commentList->size() : 0; }
    bool commentHasMore() const { return m_paging.hasMore(); }
    bool commentLoading() const { return m_commentLoading; }
    const QString &commentType() const { return m_commentType; }

    // The three faces of the list: spinner, empty state, scrolling list.
    QWidget *spinner() const { return m_spinner; }
    QWidget *emptyState() const { return m_emptyState; }
    QScrollArea *scrollArea() const { return m_scroll; }
    CommentListBody *listBody() const { return m_body; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using Done = std::function<void()>;
    void restartKind(const QString &type);
    void askNext();
    void lookForMore();
    void getComments(const ListPaging::Ticket &ticket, Done done);
    void applyReply(const std::optional<QJsonObject> &reply, const ListPaging::Ticket &ticket,
                    const Done &done);
    void endOfKind(const Done &done);
    void logCount() const;
    void updateFace();

    qint64 m_movieId = 0;
    std::optional<QList<CommentItem>> m_commentList;
    bool m_commentLoading = false;
    QString m_commentType = QStringLiteral("comment");
    // The pages of the current kind; restarted with the title and with the kind, which
    // drops the replies asked for before.
    ListPaging m_paging;
    // A page of the current kind has come: the next request asks for the page after the
    // one the list stands at, not for the first one again.
    bool m_kindBegun = false;
    // After a short page the next one goes without waiting for the loading row; until it
    // is asked for (after the pause, when the page did not advance), what the chain does
    // once that page is in waits here.
    Done m_shortPageChain;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_emptyState = nullptr;
    QScrollArea *m_scroll = nullptr;
    CommentListBody *m_body = nullptr;
};
