#include "app/TovrinForMacApp.h"
#include "home/HomeView.h"
#include "home/Pages.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The player's web view shares GL contexts with the window; Qt wants this set first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qapp(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tovrin"));
    QCoreApplication::setApplicationName(QStringLiteral("tovrin"));

    installPages();
    TovrinForMacApp app(
        [](Application *application, QWidget *parent) { return new HomeView(application, parent); });
    app.show();
    return qapp.exec();
}
