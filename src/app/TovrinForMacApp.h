#pragma once

#include "app/MainView.h"

#include <memory>

class Application;
class AppWindow;

// Duties of the application as a whole, done once before anything is shown.
class AppDelegate
{
public:
    // SVG images can be decoded, closing the window ends the program, and the program
    // has its display name ("TovrinTV").
    static void install();
};

// The program: the one Application object and the one window holding MainView.
class TovrinForMacApp
{
public:
    explicit TovrinForMacApp(MainView::HomeFactory homeFactory = {});
    ~TovrinForMacApp();

    Application *app() const { return m_app.get(); }
    AppWindow *window() const { return m_window; }
    MainView *mainView() const { return m_mainView; }
    void show();

private:
    std::unique_ptr<Application> m_app;
    AppWindow *m_window = nullptr; // owned by m_windowHolder
    MainView *m_mainView = nullptr;
    std::unique_ptr<AppWindow> m_windowHolder;
};
