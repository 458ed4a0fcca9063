#include "app/MainView.h"

#include "app/LangSelectView.h"
#include "widgets/Colors.h"
#include "widgets/Transitions.h"

#include <QResizeEvent>
#include <QTimer>

MainView::MainView(Application *app, HomeFactory homeFactory, QWidget *parent)
    : QWidget(parent), m_app(app), m_homeFactory(std::move(homeFactory))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, namedColor(QStringLiteral("Bg2")));
    setPalette(pal);

    m_gate = new LangSelectView(
        app, Binding<bool>([this] { return m_showLang; }, [this](bool v) { setShowLang(v); }), this);
    m_gate->setGeometry(rect());
    m_gate->show();
    m_gate->installEventFilter(this);
}

void MainView::setShowLang(bool show)
{
    if (show || !m_showLang)
        return; // the gate is shown once per run
    m_showLang = false;
    if (m_gate) {
        m_gate->hide();
        m_gate->deleteLater();
    }
    // The gate's disappearance brings in the home screen, at once: it starts below the
    // window, so the next frame still shows only the background.
    presentHome();
}

bool MainView::eventFilter(QObject *watched, QEvent *event)
{
    // Once the gate is on screen, the wait for its reply is spent making the home screen,
    // so that it can start moving in as soon as the gate closes.
    if (watched == m_gate && event->type() == QEvent::Paint && !m_prepareQueued) {
        m_prepareQueued = true;
        m_gate->removeEventFilter(this);
        QTimer::singleShot(0, this, &MainView::prepareHome);
    }
    return QWidget::eventFilter(watched, event);
}

void MainView::prepareHome()
{
    if (m_showHome || m_preparedHome || !m_homeFactory)
        return;
    QWidget *home = m_homeFactory(m_app, this);
    if (!home)
        return;
    // Hidden below the window: nothing of it shows, and its requests wait for it to appear.
    home->hide();
    home->setGeometry(rect().translated(0, height()));
    home->ensurePolished();
    // Sizing the texts now loads their fonts and shapes them while the gate still waits,
    // instead of when the home screen is first laid out.
    for (QWidget *child : home->findChildren<QWidget *>())
        (void)child->sizeHint();
    m_preparedHome = home;
}

void MainView::presentHome()
{
    m_showHome = true;
    QWidget *home = m_preparedHome ? m_preparedHome.data() : m_homeFactory ? m_homeFactory(m_app, this) : nullptr;
    m_preparedHome = nullptr;
    if (!home) {
        home = new QWidget(this); // nothing to show yet: the plain page background
    }
    m_home = home;
    Transitions::slideInFromBottom(home);
    emit homeShown();
}

void MainView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_gate)
        m_gate->setGeometry(rect());
    // The home screen came in sliding, and has covered the view since (Transitions).
}
