#pragma once

#include "app/Consts.h"
#include "app/ServiceSettings.h"
#include "app/SettingsStore.h"
#include "widgets/MyImageView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QList>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

// What the widget benchmarks share: a throwaway home and the client pointed at the fake
// service, waiting without blocking the event loop, the "everything in sight is drawn"
// test, and the median of a set of times.
namespace BenchSupport {

// The reply key the benchmarks share with the fake service (test data, not a real key).
inline const QString kReplyKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// Offscreen unless told otherwise, and HOME in home so no run reads or leaves a person's
// settings. Call before the QApplication is made.
inline void isolate(const QTemporaryDir &home)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toUtf8());
}

// Empty settings, then the client pointed at the fake service at base, with lengths
// worked out for a screen of the window's size.
inline void useFakeService(const QString &base, QSize window)
{
    QStandardPaths::setTestModeEnabled(true);
    SettingsStore::clearAll();
    ServiceSettings settings;
    settings.apiBase = settings.staticBase = base;
    settings.replyKey = kReplyKey;
    ServiceSettings::set(settings);
    Consts::screenWidth = window.width();
    Consts::screenHeight = window.height();
}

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

// A paint within one 60 Hz frame never drops one.
inline constexpr double kPaintFloorMs = 1000.0 / 60.0;

// Paints widget whole 60 times and prints the median and worst times against that floor.
inline void paintTimes(QWidget &widget, const char *what)
{
    QImage canvas(widget.size(), QImage::Format_ARGB32_Premultiplied);
    QList<double> paints;
    for (int i = 0; i < 60; ++i) {
        QPainter painter(&canvas);
        QElapsedTimer timer;
        timer.start();
        widget.render(&painter);
        paints << double(timer.nsecsElapsed()) / 1e6;
    }
    const double worst = *std::max_element(paints.cbegin(), paints.cend());
    std::printf("%s paint: median %.2f ms, worst %.2f ms (%.2f× the %.1f ms one-frame floor)\n", what,
                median(paints), worst, median(paints) / kPaintFloorMs, kPaintFloorMs);
}

} // namespace BenchSupport
