// What the screen tests against a failing service check beyond the screen's own outcome:
// whether a spinner, a text or a widget is on screen, and the session and the case left
// sound (header only: the support library does not link the UI).
#pragma once

#include "DevServer.h"
#include "app/Consts.h"
#include "pages/ListPaging.h"
#include "support/Drawn.h"
#include "support/FaultCase.h"
#include "widgets/BusyIndicator.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace TestSupport {

// How many requests one ask of the client may reach the service with: the network layer
// sends a request again, once, when its connection was closed before any answer.
inline qsizetype mostSendsPerAsk(DevServer::Fault fault)
{
    return fault == DevServer::Fault::Reset ? 2 : 1;
}

// After a request that carried token met fault: a 401 signed that session out, anything
// else left it signed in.
inline bool sessionAfter(DevServer::Fault fault, const QString &token)
{
    if (fault == DevServer::Fault::Unauthorized)
        return Consts::token.isEmpty() && !Consts::currentUser;
    return Consts::token == token && Consts::currentUser;
}

// widget is shown, has a size, and lies at least partly inside its window.
inline bool onScreen(const QWidget *widget)
{
    return widget && widget->isVisible() && !widget->size().isEmpty() &&
           inWindow(widget).intersects(widget->window()->rect());
}

// A label under root shows exactly text on screen.
inline bool showsText(const QWidget *root, const QString &text)
{
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text() == text && onScreen(label))
            return true;
    }
    return false;
}

// A spinner under root is on screen.
inline bool showsSpinner(const QWidget *root)
{
    for (const BusyIndicator *spinner : root->findChildren<BusyIndicator *>()) {
        if (onScreen(spinner))
            return true;
    }
    return false;
}

// part is shown and lies, at least in part, inside root.
inline bool drawnIn(const QWidget *root, const QWidget *part)
{
    return part && part->isVisible() && root->rect().intersects(inWindow(part));
}

// What went wrong beyond the screen's own outcome, empty when nothing: the case's problems,
// and a session that a 401 did not end or that anything else did.
inline QString faultAftermath(const FaultCase &c)
{
    QString out = c.problems();
    const bool refused = c.fault() == DevServer::Fault::Unauthorized;
    if (Consts::token.isEmpty() != refused || !Consts::currentUser != refused)
        out += refused ? QStringLiteral(" the session outlived the service's 401")
                       : QStringLiteral(" the session was lost");
    return out.trimmed();
}

// The pages a paged list asks path for while it lives, and when each ask came in. Whatever
// numbers the service gives its pages, a list asks only for pages that exist (1 up to the
// largest 64-bit number), asks for a page that brought no further one again only a few
// times and a pause apart, and so, when the service never moves on, asks for its first
// page and those tries and no more.
//
// A list that pages through several kinds in turn, each from its first page, names the
// query item that tells the kinds apart (kindItem); the rules then hold for each kind.
class PageAsks
{
public:
    PageAsks(DevServer &server, const QString &path, const QString &kindItem = {})
        : m_path(path), m_kindItem(kindItem)
    {
        m_clock.start();
        m_connection =
            QObject::connect(&server, &DevServer::requestReceived, [this](const DevServer::Request &r) {
                if (r.path != m_path)
                    return;
                const QString kind = m_kindItem.isEmpty() ? QString() : r.query.queryItemValue(m_kindItem);
                m_asks.append(Ask{kind, r.query.queryItemValue(QStringLiteral("page")), m_clock.elapsed()});
            });
    }
    ~PageAsks() { QObject::disconnect(m_connection); }
    PageAsks(const PageAsks &) = delete;
    PageAsks &operator=(const PageAsks &) = delete;

    qsizetype count() const { return m_asks.size(); }
    // The pages asked for, in order; the first twenty of them when there are more.
    QString pages() const
    {
        QStringList out;
        for (qsizetype i = 0; i < m_asks.size() && i < 20; ++i)
            out << (m_kindItem.isEmpty() ? QString() : m_asks.at(i).kind + QLatin1Char(':')) +
                       m_asks.at(i).page;
        if (m_asks.size() > 20)
            out << QStringLiteral("… (%1 in all)").arg(m_asks.size());
        return out.join(QLatin1Char(','));
    }

    // What broke those rules, empty when nothing.
    QString problems() const
    {
        QStringList found;
        QHash<QString, qsizetype> perKind;
        for (const Ask &ask : m_asks)
            ++perKind[ask.kind];
        for (auto it = perKind.cbegin(); it != perKind.cend(); ++it) {
            if (it.value() > 1 + ListPaging::kStallTries)
                found << QStringLiteral("%1 asks: %2").arg(it.value()).arg(pages());
        }
        for (qsizetype i = 0; i < m_asks.size(); ++i) {
            const Ask &ask = m_asks.at(i);
            bool number = false;
            const qint64 page = ask.page.toLongLong(&number);
            if (!number || page < 1)
                found << QStringLiteral("asked for page \"%1\"").arg(ask.page);
            // The clocks differ by their steps: a few milliseconds less than the pause pass.
            const qint64 gap = i > 0 ? ask.atMs - m_asks.at(i - 1).atMs : 0;
            const bool again =
                i > 0 && ask.kind == m_asks.at(i - 1).kind && ask.page == m_asks.at(i - 1).page;
            if (again && gap < ListPaging::kStallPauseMs - 20)
                found << QStringLiteral("asked for page %1 again after %2 ms").arg(ask.page).arg(gap);
        }
        return found.join(QStringLiteral("; "));
    }

private:
    struct Ask
    {
        QString kind; // empty for a list of one kind
        QString page;
        qint64 atMs = 0;
    };
    QString m_path;
    QString m_kindItem;
    QElapsedTimer m_clock;
    QList<Ask> m_asks;
    QMetaObject::Connection m_connection;
};

// Keeps scroll at its end, as someone waiting for more at the foot of a list does, until
// ended() holds; false when it does not within timeoutMs.
template <typename Ended> bool scrolledToTheEndUntil(QScrollArea *scroll, Ended ended, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            QScrollBar *bar = scroll->verticalScrollBar();
            bar->setValue(bar->maximum());
            return ended();
        },
        timeoutMs);
}

// Keeps page's list at its foot, as someone waiting for more does, until the list has ended
// with its end text on screen, then waits there past a retry's pause: what went wrong,
// empty when the list ended for good. stuckAsks is how many asks a service that never
// moves on gets (negative: the service moves on).
template <typename Page> QString endsForGood(Page *page, const PageAsks &asks, qsizetype stuckAsks)
{
    const auto ended = [page] { return !page->hasMore() && !page->loading() && onScreen(page->endText()); };
    if (!scrolledToTheEndUntil(page->contentScroll(), ended, FaultCase::settleMs()))
        return QStringLiteral("the list did not end; asked for pages ") + asks.pages();
    if (page->loadingRow()->isVisible())
        return QStringLiteral("the loading row shows under the end");
    const qsizetype asked = asks.count();
    scrolledToTheEndUntil(
        page->contentScroll(), [] { return false; }, ListPaging::kStallPauseMs + 300);
    if (asks.count() != asked)
        return QStringLiteral("asked again after the end: ") + asks.pages();
    if (const QString problems = asks.problems(); !problems.isEmpty())
        return problems;
    if (stuckAsks >= 0 && asks.count() != stuckAsks)
        return QStringLiteral("%1 asks where %2 were due: %3")
            .arg(asks.count())
            .arg(stuckAsks)
            .arg(asks.pages());
    return {};
}

} // namespace TestSupport
