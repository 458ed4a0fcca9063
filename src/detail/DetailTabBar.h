#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class CapsuleText;
class PlaintButton;
class QHBoxLayout;

// The title page's header: the round close button, then the tab strip (episodes when
// the title has several, comments, information) on a faint capsule. The selected tab's
// capsule is blue.
class DetailTabBar : public QWidget
{
    Q_OBJECT
public:
    struct Tab
    {
        int tab = 0; // 0 information, 1 comments, 2 episodes
        QString text;
    };

    explicit DetailTabBar(QWidget *parent = nullptr);

    void setTabs(const QList<Tab> &tabs);
    void setSelected(int tab);

    const QList<Tab> &tabs() const { return m_tabs; }
    PlaintButton *closeButton() const { return m_close; }
    // The button of a tab (0, 1 or 2); null when the strip has none.
    PlaintButton *tabButton(int tab) const;
    CapsuleText *tabFace(int tab) const;

signals:
    void closeClicked();
    void tabClicked(int tab);

private:
    QList<Tab> m_tabs;
    QList<PlaintButton *> m_buttons;
    PlaintButton *m_close = nullptr;
    QWidget *m_strip = nullptr;
    QHBoxLayout *m_stripLayout = nullptr;
    int m_selected = 0;
};
