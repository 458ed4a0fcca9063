/*
 * Sets the organization and application names, registers the pages, then makes the window with a
 * home-view factory and shows it. The caller keeps the window alive.
 */
#include "shell/AppStart.h"

#include "app/TovrinForMacApp.h"
#include "home/HomeView.h"
#include "shell/Pages.h"

#include <QCoreApplication>

std::unique_ptr<TovrinForMacApp> startApp()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tovrin"));
    QCoreApplication::setApplicationName(QStringLiteral("tovrin"));
    installPages();
    auto app = std::make_unique<TovrinForMacApp>(
        [](Application *application, QWidget *parent) { return new HomeView(application, parent); });
    app->show();
    return app;
}
