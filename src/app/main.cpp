#include "app/StartupOptions.h"
#include "app/TovrinForMacApp.h"
#include "home/HomeView.h"
#include "home/Pages.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    StartupOptions::beforeApplication();
    QApplication qapp(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tovrin"));
    QCoreApplication::setApplicationName(QStringLiteral("tovrin"));

    installPages();
    TovrinForMacApp app(
        [](Application *application, QWidget *parent) { return new HomeView(application, parent); });
    app.show();
    return qapp.exec();
}
