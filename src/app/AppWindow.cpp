/*
 * Holds the content widget as its only child and tracks its own size. The first show runs launch,
 * which stores the size in Consts and loads the user. Resizes before that are ignored, and later
 * ones go through onSizeChanged, which applies at most one size per debounce period.
 */
#include "app/AppWindow.h"

#include "app/Application.h"
#include "app/Consts.h"
#include "app/EventBus.h"
#include "app/Log.h"
#include "app/StorageUtil.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

AppWindow::AppWindow(Application *app, QWidget *content, QWidget *parent)
    : QWidget(parent), m_app(app), m_content(content)
{
    setMinimumSize(kMinWidth, kMinHeight);
    // A title of its own: left empty, X11 window managers get an empty WM_NAME and the
    // program's file name in its place.
    setWindowTitle(QGuiApplication::applicationDisplayName());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

QString AppWindow::sizeText(const QSizeF &size)
{
    // Prints up to 15 significant digits and adds ".0" to whole numbers, so 1280 becomes "1280.0",
    // while 1280.5 and exponent forms stay as they are.
    auto number = [](double v) {
        QString s = QString::number(v, 'g', 15);
        if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
            s += QStringLiteral(".0");
        return s;
    };
    return QLatin1Char('(') + number(size.width()) + QStringLiteral(", ") + number(size.height()) +
           QLatin1Char(')');
}

void AppWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs once, on the first show, when width and height are the shown window's.
    if (!m_launched) {
        m_launched = true;
        launch();
    }
}

void AppWindow::launch()
{
    Consts::screenWidth = width();
    Consts::screenHeight = height();
    m_app->loadUser();
    StorageUtil::dropCopiesFromSettings();
    Consts::appVersion = QStringLiteral(TOVRIN_VERSION);
}

void AppWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_launched)
        onSizeChanged(QSizeF(event->size()));
}

void AppWindow::onSizeChanged(const QSizeF &size)
{
    m_tmepSize = size;
    // Example: changes at 0, 100 and 250 ms give one post at 300 ms with the 250 ms size, and a
    // change at 320 ms starts a new wait. The window is the timer's context, so the timer does not
    // fire after the window is gone.
    if (m_sizeChanging)
        return;
    m_sizeChanging = true;
    // Not restarted by later changes: a steady drag still applies a size every 0.3 s.
    QTimer::singleShot(kResizeDebounceMs, this, [this] {
        logLine(QStringLiteral("onChange Size : ") + sizeText(m_tmepSize));
        Consts::screenWidth = m_tmepSize.width();
        Consts::screenHeight = m_tmepSize.height();
        EventBus::post(QStringLiteral("window_size_changed"), m_tmepSize);
        m_sizeChanging = false;
    });
}
