#pragma once

#include "app/Binding.h"

#include <QWidget>

// Stands in for a page that this build does not have yet: a plain page with a close
// button that clears its flag, so the screens around it behave as they will later.
class PendingPage : public QWidget
{
    Q_OBJECT
public:
    PendingPage(Binding<bool> show, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Binding<bool> m_show;
};
