#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class Application;

// The root view: the start-up gate first, then the home screen moving in from the bottom.
class MainView : public QWidget
{
    Q_OBJECT
public:
    using HomeFactory = std::function<QWidget *(Application *app, QWidget *parent)>;

    MainView(Application *app, HomeFactory homeFactory, QWidget *parent = nullptr);

    bool showLang() const { return m_showLang; }
    bool showHome() const { return m_showHome; }
    QWidget *gate() const { return m_gate; }
    QWidget *home() const { return m_home; }

signals:
    void homeShown();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setShowLang(bool show);
    void prepareHome();
    void presentHome();

    Application *m_app;
    HomeFactory m_homeFactory;
    bool m_showLang = true;
    bool m_showHome = false;
    QPointer<QWidget> m_gate;
    QPointer<QWidget> m_home;
    // Made hidden while the gate waits for its reply, shown (and so started) when it closes.
    QPointer<QWidget> m_preparedHome;
    bool m_prepareQueued = false;
};
