#pragma once

#include <QDeadlineTimer>
#include <QTimer>
#include <QtGlobal>

#include <limits>
#include <optional>

// The bookkeeping of a list loaded page by page: one request at a time, a reply that
// belongs to a list cleared since is dropped, and a page that failed is asked for again
// by the next try rather than skipped.
//
// The list stands at the page the service says it sent, so the service's numbers also
// decide where the list ends: at the largest page number, which has no page after it,
// and where asking for the next page keeps bringing one numbered no further than the page
// before. Such a page is asked for again a few times, a pause apart (a service that
// answers the same page every time is not asked as fast as it answers), then the list ends.
class ListPaging
{
public:
    static constexpr int kStallTries = 3;      // asks that bring no further page before the list ends
    static constexpr int kStallPauseMs = 1000; // between those asks

    // What a request carries to its reply.
    struct Ticket
    {
        quint64 generation = 0;
        qint64 asked = 1;       // the page asked for
        qint64 pageBefore = 1;  // where a failure leaves the page
        bool following = false; // asked for as the page after pageBefore, not as a first page
    };

    // The number of the page after page; none after the largest number there is.
    static std::optional<qint64> pageAfter(qint64 page)
    {
        if (page == std::numeric_limits<qint64>::max())
            return std::nullopt;
        return page + 1;
    }

    qint64 page() const { return m_page; }
    bool loading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    // How long the next page still waits after a page that did not advance, rounded up (a
    // timer of that length finds the pause over); 0 when it may go.
    int pauseLeftMs() const
    {
        const qint64 ns = qBound<qint64>(0, m_pause.remainingTimeNSecs(), qint64(kStallPauseMs) * 1000000);
        return int((ns + 999999) / 1000000);
    }

    // A new list from page 1: replies to the requests made before are dropped.
    void restart()
    {
        ++m_generation;
        m_page = 1;
        m_hasMore = true;
        m_loading = false;
        m_stalls = 0;
        m_pause = QDeadlineTimer();
    }
    // The request for the current page (the first after a restart).
    Ticket start()
    {
        m_loading = true;
        return Ticket{m_generation, m_page, m_page, false};
    }
    // The request for the next page; nothing while one is under way, during the pause
    // after a page that did not advance, or after the largest page number.
    std::optional<Ticket> next()
    {
        if (m_loading || !m_pause.hasExpired())
            return std::nullopt;
        const auto after = pageAfter(m_page);
        if (!after)
            return std::nullopt;
        const qint64 before = m_page;
        m_page = *after;
        m_loading = true;
        return Ticket{m_generation, m_page, before, true};
    }
    // Whether ticket's reply belongs to the list shown now; when it does, its request is over.
    bool accept(const Ticket &ticket)
    {
        if (ticket.generation != m_generation)
            return false;
        m_loading = false;
        return true;
    }
    // The reply brought no page: the next try asks for the same one.
    void failed(const Ticket &ticket) { m_page = ticket.pageBefore; }
    // The reply to ticket brought a page the service numbers reported: where the list
    // stands now. A number below the first page counts as before it (0).
    void arrived(const Ticket &ticket, qint64 reported)
    {
        m_page = qMax<qint64>(0, reported);
        if (ticket.following && m_page <= ticket.pageBefore) {
            if (++m_stalls >= kStallTries)
                m_hasMore = false;
            else
                m_pause = QDeadlineTimer(kStallPauseMs);
        } else {
            m_stalls = 0;
        }
        if (!pageAfter(m_page))
            m_hasMore = false;
    }
    // The reply to ticket brought the last page there is: the list ends with it.
    void ended(const Ticket &ticket, qint64 reported)
    {
        arrived(ticket, reported);
        m_hasMore = false;
    }
    // Whether more pages may follow. arrived() only ever ends the list, so what a reply
    // itself says about more pages is set before it.
    void setHasMore(bool more) { m_hasMore = more; }
    // Calls lookAgain on context once the next page may go. A short page can leave the
    // loading row in sight, where it never comes into view again: after every reply the
    // list looks for itself, once it has grown or the pause after a page that did not
    // advance is over.
    template <typename Context, typename Function> void whenFree(Context *context, Function lookAgain) const
    {
        QTimer::singleShot(pauseLeftMs(), context, lookAgain);
    }

private:
    quint64 m_generation = 0;
    qint64 m_page = 1;
    bool m_loading = false;
    bool m_hasMore = true;
    int m_stalls = 0;        // pages asked for in a row that did not advance
    QDeadlineTimer m_pause;  // expired unless a page did not advance just now
};
