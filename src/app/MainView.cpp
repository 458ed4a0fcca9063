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
    // The gate's disappearance brings in the home screen.
    QTimer::singleShot(0, this, &MainView::presentHome);
}

void MainView::presentHome()
{
    m_showHome = true;
    QWidget *home = m_homeFactory ? m_homeFactory(m_app, this) : nullptr;
    if (!home) {
        home = new QWidget(this); // nothing to show yet: the plain page background
    }
    m_home = home;
    home->setGeometry(rect());
    Transitions::slideInFromBottom(home);
    emit homeShown();
}

void MainView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_gate)
        m_gate->setGeometry(rect());
    if (m_home && !Transitions::isAnimating(m_home))
        m_home->setGeometry(rect());
}
