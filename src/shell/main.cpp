#include "app/HeapPolicy.h"
#include "app/TovrinForMacApp.h"
#include "shell/AppStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    HeapPolicy::configure();
    // No GL set-up here: the web views' library is loaded, and GL set up for it, when the
    // first web view is made (web/WebModule); a window without one draws without GL.
    QApplication qapp(argc, argv);
    const std::unique_ptr<TovrinForMacApp> app = startApp();
    return qapp.exec();
}
