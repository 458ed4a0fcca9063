#pragma once

#include "widgets/MyImageView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <functional>

// What the widget benchmarks share: waiting without blocking the event loop, the
// "everything in sight is drawn" test, and the median of a set of times.
namespace BenchSupport {

// The reply key the benchmarks share with the fake service (test data, not a real key).
inline const QString kReplyKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// Runs the event loop until done holds; false after timeoutMs.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Every remote image in sight under root has its picture.
inline bool visibleImagesShown(const QWidget &root)
{
    for (MyImageView *view : root.findChildren<MyImageView *>()) {
        if (view->isOnScreen() && MyImageView::wantsRequest(view->url()) && !view->hasImage())
            return false;
    }
    return true;
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace BenchSupport
