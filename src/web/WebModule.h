#pragma once

#include "app/Binding.h"

#include <QStringList>

class QObject;
class QWidget;
class WebPlayerBridge;

// The web engine's views live in a library of their own, loaded when the first one is
// made. Linked into the program, the engine sets up GL and its share context while the
// application starts (tens of megabytes and a tenth of a second), though most runs never
// open a web page before the feed is up. The library has its views drawn in software
// (WebModuleEntry), so the window, drawn without GL, takes them in as it is.
namespace WebModule {

// Loads the library once; false (with a warning) when it cannot be found or opened.
bool load();

// Where load looks for the library, in order: beside the program, then, for the installed
// program, in its installation's library folder.
QStringList candidates();

// The web player page's engine (CustomWebView); without the library, one that shows
// nothing and loads nothing.
WebPlayerBridge *newPlayer(QObject *parent = nullptr);

// The agreements sheet (LicenseView); null without the library.
QWidget *newLicenseView(const Binding<bool> &show, int index, const QStringList &urls, QWidget *parent);

} // namespace WebModule
