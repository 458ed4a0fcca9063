#include "app/TovrinForMacApp.h"

#include "app/AppWindow.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/KeychainTokenStore.h"
#include "app/Log.h"
#include "widgets/Assets.h"

#include <QApplication>
#include <QImageReader>
#include <QScreen>

namespace {
// Sizes worked out before the window first shows (and has a size of its own) are made
// for the main screen's available area.
void takeScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || screen->availableSize().isEmpty())
        return;
    Consts::screenWidth = screen->availableSize().width();
    Consts::screenHeight = screen->availableSize().height();
}
} // namespace

void AppDelegate::install()
{
    ensureAssets();
    // Qt decodes SVG through its image-format plugin; make sure it is there.
    if (!QImageReader::supportedImageFormats().contains("svg"))
        logLine(QStringLiteral("SVG image support is missing: label badges will not show"));
    QApplication::setQuitOnLastWindowClosed(true);
    // The name people see: the window's title, and what window lists show for it.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("TovrinTV"));
    // No layout direction of our own: the window follows the system's, and Uyghur text
    // still runs right to left inside its labels.
}

TovrinForMacApp::TovrinForMacApp(MainView::HomeFactory homeFactory) : m_app(std::make_unique<Application>())
{
    AppDelegate::install();
    takeScreenSize();
    TokenStore::installIfNone(std::make_unique<KeychainTokenStore>()); // tests bring their own
    m_mainView = new MainView(m_app.get(), std::move(homeFactory));
    m_windowHolder = std::make_unique<AppWindow>(m_app.get(), m_mainView);
    m_window = m_windowHolder.get();
}

TovrinForMacApp::~TovrinForMacApp() = default;

void TovrinForMacApp::show()
{
    m_window->resize(1280, 800);
    m_window->show();
}
