#pragma once

#include "app/Binding.h"

#include <QWidget>

class Application;

// The start-up gate: a spinner while the server configuration is fetched. It closes
// itself by clearing showLang once a configuration (fresh or stored) is in place.
class LangSelectView : public QWidget
{
    Q_OBJECT
public:
    LangSelectView(Application *app, Binding<bool> showLang, QWidget *parent = nullptr);

private:
    void requestConfig();
    void closeGate();

    Application *m_app;
    Binding<bool> m_showLang;
};
