#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QObject;
class QScrollArea;
class QWidget;

// Pieces every paged list shares.

// A scroll area that draws nothing of its own and shows no scroll bars; the page's
// colours show through it.
QScrollArea *bareScrollArea(QWidget *content, QWidget *parent);
// The loading and end texts under a paged list: white at 0.8, 10 of trailing padding.
QLabel *feedFooterText(const QString &text, QWidget *parent);
// The loading row under a paged list: that text and a spinner, centred, with no margins.
QWidget *feedLoadingRow(QWidget *parent);
// The empty list: a 180 × 180 "no_data" picture in white at 0.8 over text in the footer's
// style, centred in the space it is given.
QWidget *feedEmptyState(const QString &text, QWidget *parent);
// A spinner centred in the space it is given: a list's first page on its way.
QWidget *feedSpinner(QWidget *parent);
// Whether a paged list's loading row is in sight, once the layouts still pending after a
// page arrived have placed it (right after, the row still sits under the old, shorter
// list). Their requests climb one widget a round: grid, list, scroll content, scroll area.
bool loadingRowInSight(const QWidget *row);

// Scrolls list back to its top.
void scrollToTop(QAbstractScrollArea *list);
// A paged list's place in its pane shows the spinner while the list's first page is on
// its way, else shown (the list, or what stands for an empty one). The spinner stands in
// for a list being replaced (another tab, another query): the new list starts at its
// top, whatever the old one was scrolled to. Stack is a QStackedWidget or a QStackedLayout.
template <typename Stack>
void showListOrSpinner(Stack *stack, QWidget *spinner, QAbstractScrollArea *list, bool waiting, QWidget *shown)
{
    if (waiting)
        scrollToTop(list);
    stack->setCurrentWidget(waiting ? spinner : shown);
}
// A paged list's pane: the spinner while nothing has come (absent), the empty state for
// an empty list, else the list; the loading row while more may come, the end text after.
template <typename Stack>
void showFeedState(Stack *stack, bool arrived, bool empty, QWidget *spinner, QWidget *emptyState,
                   QAbstractScrollArea *list, QWidget *loadingRow, QWidget *endText, bool hasMore)
{
    showListOrSpinner(stack, spinner, list, !arrived, empty ? emptyState : list);
    loadingRow->setVisible(hasMore);
    endText->setVisible(!hasMore);
}
// Calls check whenever a paged list's loading row may have come into sight: when the
// on-screen tracker reports it arriving, and on every scroll step of scroll, since a page
// that lands mid-scroll can move the row away and back between two tracker checks. The
// caller unwatches row with the tracker when it goes.
void followLoadingRow(QScrollArea *scroll, QWidget *row, QObject *context, const std::function<void()> &check);
