#pragma once

#include "models/HomeModels.h"

#include <QAbstractButton>

class MyImageView;

// One tab of the category bar: its caption, or its image when it has one, on a capsule
// that is coloured while the tab is the highlighted one.
class CategoryTabButton : public QAbstractButton
{
    Q_OBJECT
public:
    CategoryTabButton(const TabItem &tab, bool selected, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    bool isSelectedTab() const { return m_selected; }
    const TabItem &tab() const { return m_tab; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF capsuleRect() const;

    TabItem m_tab;
    bool m_selected;
    MyImageView *m_image = nullptr;
};
