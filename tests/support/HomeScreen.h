// The home screen in a window of its own, for the UI tests (header only: the support
// library does not link the UI).
#pragma once

#include "app/Application.h"
#include "app/Consts.h"
#include "home/HomeView.h"

#include <QSize>
#include <QTest>

namespace TestSupport {

// An application and its home screen in a window of the given size; the layout lengths
// are worked out for that window first, as the program does at start.
class HomeScreen
{
public:
    explicit HomeScreen(QSize window) : m_window(sizeScreen(window)), home(&app) {}

    // Resizes, shows and waits until the window is exposed; false when it never is.
    bool show()
    {
        home.resize(m_window);
        home.show();
        return QTest::qWaitForWindowExposed(&home);
    }

private:
    static QSize sizeScreen(QSize window)
    {
        Consts::screenWidth = window.width();
        Consts::screenHeight = window.height();
        return window;
    }
    QSize m_window;

public:
    Application app;
    HomeView home;
};

} // namespace TestSupport
