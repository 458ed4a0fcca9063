#pragma once

#include "app/Binding.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class NavBar;
class PlaintButton;
class QLabel;
class QWebEngineProfile;
class QWebEngineView;

// The agreements sheet: a column of three tabs (user agreement, privacy, payment) beside
// a white area that shows the chosen agreement page under a light close bar. The page's
// web view exists only while the sheet does, in a profile that keeps nothing on disk, and
// goes nowhere off the agreements host.
class LicenseView : public QWidget
{
    Q_OBJECT
public:
    // urls: the three agreement addresses, in the order of the tabs.
    LicenseView(Binding<bool> show, int index, const QStringList &urls, QWidget *parent = nullptr);
    ~LicenseView() override;

    static constexpr int kColumnMaxWidth = 230;
    static const QStringList &tabTitles();

    void selectAgreement(int index);

    int index() const { return m_index; }
    const QStringList &urls() const { return m_urls; }
    QList<PlaintButton *> tabButtons() const { return m_tabs; }
    QWidget *tabColumn() const { return m_column; }
    QWidget *whiteArea() const { return m_white; }
    NavBar *navBar() const { return m_nav; }
    QWebEngineView *webView() const { return m_web; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateTabs();
    void loadSelected();

    Binding<bool> m_show;
    int m_index;
    QStringList m_urls;
    QWidget *m_column = nullptr;
    QWidget *m_white = nullptr;
    NavBar *m_nav = nullptr;
    QList<PlaintButton *> m_tabs;
    QList<QLabel *> m_tabLabels;
    QWebEngineView *m_web = nullptr;
    QWebEngineProfile *m_profile = nullptr;
};
