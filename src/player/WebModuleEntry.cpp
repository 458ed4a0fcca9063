// What the program calls in the web engine's library once it has loaded it.
#include "account/LicenseView.h"
#include "player/CustomWebView.h"

extern "C" Q_DECL_EXPORT WebPlayerBridge *tovrinNewWebPlayer(QObject *parent)
{
    return new CustomWebView(parent);
}

extern "C" Q_DECL_EXPORT QWidget *tovrinNewLicenseView(const Binding<bool> *show, int index, const QStringList *urls,
                                                       QWidget *parent)
{
    return new LicenseView(*show, index, *urls, parent);
}
