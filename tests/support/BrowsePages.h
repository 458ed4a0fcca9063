// What the browse page tests share: the set-up of a page the overlay opens, reply bodies
// for the fake service, the demo configuration (its label badges), the ids of a list,
// posters in sight, and screenshots.
#pragma once

#include "app/Application.h"
#include "home/PageOverlay.h"
#include "net/Http.h"
#include "pages/DetailOverlay.h"
#include "support/TestSupport.h"
#include "widgets/MyImageView.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>

namespace TestSupport {

// A page the overlay opens, for one test: the fake service, the page's slot and the flag
// it is bound to, and no title page opening over it. A test class takes it as a second
// base and calls setUpCase() from init(), before scripting the service, and
// tearDownCase() from cleanup().
template <typename Page> class OverlaidPageCase
{
protected:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<Page> m_page;
    bool m_show = true;

    void setUpCase()
    {
        resetAppState();
        m_server = startFakeService();
        m_show = true;
        DetailOverlay::setFactory({});
    }
    void tearDownCase()
    {
        m_page.reset();
        m_server.reset();
        PageOverlay::clearFactories();
    }
};

// A plain reply; an undefined data leaves the "data" key out.
inline QByteArray envelope(const QJsonValue &data, int code = 1)
{
    QJsonObject reply{{"code", code}, {"msg", "ok"}, {"isJiami", 0}};
    if (!data.isUndefined())
        reply.insert("data", data);
    return QJsonDocument(reply).toJson();
}

inline DevServer::Answer answer(const QByteArray &body, int delayMs = 0, int status = 200)
{
    return DevServer::Answer{status, body, "application/json; charset=utf-8", delayMs};
}

// Loads the demo catalogue's configuration into app; false when it never came.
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

// The ids of a page's list in order; none when it has no list yet.
template <typename Item> QList<qint64> ids(const std::optional<QList<Item>> &list)
{
    QList<qint64> out;
    if (list) {
        for (const Item &item : *list)
            out.append(item.id);
    }
    return out;
}

// count ids in a row from first.
inline QList<qint64> idRange(qint64 first, int count)
{
    QList<qint64> out;
    for (int i = 0; i < count; ++i)
        out.append(first + i);
    return out;
}

// The pictures under root that stand in sight and are fetched from an address.
inline QList<MyImageView *> picturesInSight(QWidget *root)
{
    QList<MyImageView *> pictures;
    for (MyImageView *view : root->findChildren<MyImageView *>()) {
        if (view->isOnScreen() && MyImageView::wantsRequest(view->url()))
            pictures << view;
    }
    return pictures;
}

// Every picture in sight under root has arrived (true when there is none).
inline bool picturesInSightArrived(QWidget *root)
{
    const QList<MyImageView *> pictures = picturesInSight(root);
    return std::all_of(pictures.cbegin(), pictures.cend(), [](MyImageView *v) { return v->hasImage(); });
}

// Every poster in sight under root has arrived (and there is at least one).
inline bool postersInSightArrived(QWidget *root)
{
    return !picturesInSight(root).isEmpty() && picturesInSightArrived(root);
}

// Grabs widget into the test output folder as name.png and gives the image.
inline QImage saveShot(QWidget *widget, const QString &name)
{
    const QImage shot = widget->grab().toImage();
    const QString file = QDir(outputDir()).filePath(name + QStringLiteral(".png"));
    if (!shot.save(file))
        qWarning("could not write %s", qPrintable(file));
    return shot;
}

// The same, named NAME-WxH.png after the window's size.
inline QImage saveShot(QWidget *widget, const QString &name, const QSize &window)
{
    return saveShot(widget, QStringLiteral("%1-%2x%3").arg(name).arg(window.width()).arg(window.height()));
}

} // namespace TestSupport
