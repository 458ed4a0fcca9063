#pragma once

#include <memory>

class TovrinForMacApp;

// What the program does between making its QApplication and running its event loop: its
// names, its pages, and the one window with the home screen, shown. The program and the
// start-up benchmark start the same way through it.
std::unique_ptr<TovrinForMacApp> startApp();
