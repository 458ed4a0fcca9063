#pragma once

#include <QWidget>

class PlaintButton;
class QScrollArea;

// The account-deletion notice over the whole account page: a dark backdrop and a white
// panel with the notice in Chinese and in Uyghur and one confirm button. A click
// anywhere else on it, panel included, dismisses it.
class ZhuxiaoDialog : public QWidget
{
    Q_OBJECT
public:
    explicit ZhuxiaoDialog(QWidget *parent = nullptr);

    static constexpr int kPanelW = 500;
    static constexpr int kPanelH = 600;

    static QString chineseNotice();
    static QString uyghurNotice();

    QWidget *panel() const { return m_panel; }
    PlaintButton *confirmButton() const { return m_confirm; }
    QScrollArea *scroll() const { return m_scroll; }

signals:
    void confirmed();
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_panel = nullptr;
    QScrollArea *m_scroll = nullptr;
    PlaintButton *m_confirm = nullptr;
    bool m_pressed = false;
};
