#pragma once

#include "models/HomeModels.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

// One tab of a ranking list's strips: its text (over its second line, for a day tab) on a
// rounded fill that is blue while the tab is the chosen one.
class RankTabButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Style
    {
        Day,  // two lines, wide padding
        Plain // one line: the type and period tabs
    };

    RankTabButton(const TopTabItem &tab, Style style, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Where the fill is drawn (the plain tabs keep a margin around it).
    QRect fillRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TopTabItem m_tab;
    Style m_style;
    bool m_selected = false;
};

// A row of tabs laid out right to left (the first tab at the right end), on a rounded
// background that hugs the buttons. Clicking a tab reports its position.
class RankTabStrip : public QWidget
{
    Q_OBJECT
public:
    RankTabStrip(const QList<TopTabItem> &tabs, RankTabButton::Style style, const QColor &fill,
                 QWidget *parent = nullptr);

    void setSelected(int position);
    const QList<RankTabButton *> &buttons() const { return m_buttons; }
    QColor fill() const { return m_fill; }

signals:
    void tapped(int position);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<RankTabButton *> m_buttons;
    QColor m_fill;
};
