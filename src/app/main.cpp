#include "app/TovrinForMacApp.h"
#include "home/AppStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // No GL set-up here: the web engine sets what it needs itself when its library is
    // loaded, and a window without a web view draws without GL.
    QApplication qapp(argc, argv);
    const std::unique_ptr<TovrinForMacApp> app = startApp();
    return qapp.exec();
}
