#pragma once

#include <QCoreApplication>

// What the program sets before its QApplication exists.
namespace StartupOptions {

inline void beforeApplication()
{
    // The player's web view shares GL contexts with the window; Qt wants this set first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace StartupOptions
