// What the program calls in the web engine's library once it has loaded it.
#include "web/CustomWebView.h"
#include "web/LicenseView.h"

#include <QQuickWindow>

namespace {
// The views draw through Qt Quick, by default with GL into textures that their window
// then composes with GL too. A window drawn without GL that takes in the first such view
// is made again by Qt as a GL window: the whole window black for a moment, and a new
// top-level window. A window made with GL from the start would load the GL driver at every
// start-up instead. Drawn in software, a view is painted like any other widget and no GL
// is loaded at all. Set as the library loads, before its first view.
void drawViewsInSoftware()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
Q_CONSTRUCTOR_FUNCTION(drawViewsInSoftware)
} // namespace

extern "C" Q_DECL_EXPORT WebPlayerBridge *tovrinNewWebPlayer(QObject *parent)
{
    return new CustomWebView(parent);
}

extern "C" Q_DECL_EXPORT QWidget *tovrinNewLicenseView(const Binding<bool> *show, int index, const QStringList *urls,
                                                       QWidget *parent)
{
    return new LicenseView(*show, index, *urls, parent);
}
