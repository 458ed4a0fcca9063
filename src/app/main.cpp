#include "app/TovrinForMacApp.h"
#include "home/HomeView.h"
#include "home/Pages.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // No GL set-up here: the web engine sets what it needs itself when its library is
    // loaded, and a window without a web view draws without GL.
    QApplication qapp(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tovrin"));
    QCoreApplication::setApplicationName(QStringLiteral("tovrin"));

    installPages();
    TovrinForMacApp app(
        [](Application *application, QWidget *parent) { return new HomeView(application, parent); });
    app.show();
    return qapp.exec();
}
