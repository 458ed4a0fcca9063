// Helpers for UI tests that show pages over the demo catalogue (header only: the support
// library does not link the UI).
#pragma once

#include "app/Application.h"
#include "net/Http.h"
#include "support/TestSupport.h"
#include "widgets/MyImageView.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace TestSupport {

// Loads the fake's configuration into app (the label badges come with it); false when it
// never answers.
inline bool loadDemoConfig(Application &app, QObject *context)
{
    bool configured = false;
    Http::get(QStringLiteral("/tvapi/Index/getAppConfig"), context, [&](const Http::Reply &reply) {
        if (reply)
            app.saveConfig(reply->value(QStringLiteral("data")).toObject());
        configured = true;
    });
    return QTest::qWaitFor([&configured] { return configured; }, 10000);
}

// Every poster in sight under root has arrived (and there is at least one).
inline bool postersInSightArrived(QWidget *root)
{
    QList<MyImageView *> posters;
    for (MyImageView *view : root->findChildren<MyImageView *>()) {
        if (view->isOnScreen() && MyImageView::wantsRequest(view->url()))
            posters << view;
    }
    return !posters.isEmpty() &&
           std::all_of(posters.cbegin(), posters.cend(), [](MyImageView *v) { return v->hasImage(); });
}

// Renders widget and writes it to the output folder as NAME-WxH.png (window's size).
inline QImage saveShot(QWidget *widget, const QString &name, const QSize &window)
{
    const QImage shot = widget->grab().toImage();
    const QString file = QDir(outputDir()).filePath(
        QStringLiteral("%1-%2x%3.png").arg(name).arg(window.width()).arg(window.height()));
    if (!shot.save(file))
        qWarning("could not write %s", qPrintable(file));
    return shot;
}

} // namespace TestSupport
