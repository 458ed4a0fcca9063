#pragma once

#include "models/CollectionModels.h"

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
// Every reply is checked against the load it was asked for: once the title or the kind
// of comments changed, an older reply changes nothing. Callbacks belong to the view, so
// none runs after it is gone.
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

    // Where the list goes after a page of `items` comments (one at least) that the service
    // numbered currentPage of lastPage, the page received before it being `previous`: the
    // page to ask for next (now for a short page, when the loading row appears for a full
    // one), or none when this kind of comments has ended.
    struct NextPage
    {
        qint64 page = 0;
        bool now = false;
    };
    static std::optional<NextPage> nextPage(qsizetype items, qint64 currentPage, qint64 lastPage, qint64 previous);

    qint64 movieId() const { return m_movieId; }
    qint64 commentPage() const { return m_commentPage; }
    const std::optional<QList<CommentItem>> &commentList() const { return m_commentList; }
    qsizetype listSize() const { return m_commentList ? m_commentList->size() : 0; }
    bool commentHasMore() const { return m_commentHasMore; }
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
    void getComments(Done done);
    void applyReply(const std::optional<QJsonObject> &reply, const Done &done);
    void endOfKind(const Done &done);
    void logCount() const;
    void updateFace();

    qint64 m_movieId = 0;
    qint64 m_commentPage = 1;
    std::optional<QList<CommentItem>> m_commentList;
    bool m_commentHasMore = true;
    bool m_commentLoading = false;
    QString m_commentType = QStringLiteral("comment");
    // The page last received of the current kind (0 before the first): a chain of
    // immediate fetches goes on only while the service moves forward.
    qint64 m_receivedPage = 0;
    // Changes with the title and with the kind of comments; a reply asked for under
    // another value is dropped.
    quint64 m_generation = 0;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_emptyState = nullptr;
    QScrollArea *m_scroll = nullptr;
    CommentListBody *m_body = nullptr;
};
