#pragma once

#include <QtGlobal>

#include <optional>

// The bookkeeping of a list loaded page by page: one request at a time, a reply that
// belongs to a list cleared since is dropped, and a page that failed is asked for again
// by the next try rather than skipped.
class ListPaging
{
public:
    // What a request carries to its reply.
    struct Ticket
    {
        quint64 generation = 0;
        int asked = 1;      // the page asked for
        int pageBefore = 1; // where a failure leaves the page
    };

    int page() const { return m_page; }
    bool loading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }

    // A new list from page 1: replies to the requests made before are dropped.
    void restart()
    {
        ++m_generation;
        m_page = 1;
        m_hasMore = true;
        m_loading = false;
    }
    // The request for the current page (the first after a restart).
    Ticket start(int pageBefore = 1)
    {
        m_loading = true;
        return Ticket{m_generation, m_page, pageBefore};
    }
    // The request for the next page; nothing while one is under way.
    std::optional<Ticket> next()
    {
        if (m_loading)
            return std::nullopt;
        const int before = m_page;
        ++m_page;
        return start(before);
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
    // A page arrived: the page it reports is where the list stands.
    void arrived(int currentPage) { m_page = currentPage; }
    void setHasMore(bool more) { m_hasMore = more; }

private:
    quint64 m_generation = 0;
    int m_page = 1;
    bool m_loading = false;
    bool m_hasMore = true;
};
