// Where a paged list stands in its scroll area, as drawn (header only: the support library
// does not link the UI).
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QScrollBar>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>

namespace TestSupport {

// Scrolls area down a screen at a time, screens times, waiting each time until settled
// (the pages the loading row asks for are in); false when it cannot go that far.
inline bool scrollDownScreens(QAbstractScrollArea *area, int screens, const std::function<bool()> &settled)
{
    QScrollBar *bar = area->verticalScrollBar();
    for (int i = 0; i < screens; ++i) {
        const int target = bar->value() + area->viewport()->height();
        // As far as the list goes, until it has grown that far (its end asks for pages).
        if (!QTest::qWaitFor([&] { return bar->setValue(target), bar->value() == target && settled(); }, 10000))
            return false;
    }
    return true;
}

// Why first (a list's first row or card) is not drawn at the top of area's view: empty
// when it is. Its top lies in the upper quarter of the view, and the window shows the
// row's own pixels where it paints.
inline QString notDrawnAtTop(QAbstractScrollArea *area, QWidget *first)
{
    if (!first || !first->isVisible())
        return QStringLiteral("the first row is not there");
    QWidget *view = area->viewport();
    const int top = first->mapTo(view, QPoint(0, 0)).y();
    if (top < 0 || top > view->height() / 4)
        return QStringLiteral("the first row's top is at %1 in a view %2 high").arg(top).arg(view->height());
    // A pixel the row itself paints opaque, in the part of it in sight.
    const QImage own = first->grab().toImage();
    const int bottom = qMin(first->height(), view->height() - top);
    QPoint inside(-1, -1);
    for (int y = bottom / 2; y < bottom && inside.x() < 0; y += 4) {
        for (int x = first->width() / 4; x < first->width() * 3 / 4; x += 4) {
            if (own.pixelColor(x, y).alpha() == 255) {
                inside = QPoint(x, y);
                break;
            }
        }
    }
    if (inside.x() < 0)
        return QStringLiteral("the first row paints nothing opaque in sight");
    const QImage shown = first->window()->grab().toImage();
    const QPoint at = first->mapTo(first->window(), inside);
    if (shown.pixelColor(at) != own.pixelColor(inside))
        return QStringLiteral("the window shows %1 where the first row draws %2")
            .arg(shown.pixelColor(at).name(), own.pixelColor(inside).name());
    return {};
}

} // namespace TestSupport
