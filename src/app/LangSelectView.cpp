/*
 * Shows a spinner on the Bg2 background and fetches the server configuration once the event loop
 * runs. A failed request loads the stored configuration; a successful reply whose data is an
 * object is saved. Either way the gate closes by clearing showLang.
 */
#include "app/LangSelectView.h"

#include "app/Application.h"
#include "app/Log.h"
#include "net/Http.h"
#include "widgets/BusyIndicator.h"
#include "widgets/Colors.h"

#include <QTimer>
#include <QVBoxLayout>

LangSelectView::LangSelectView(Application *app, Binding<bool> showLang, QWidget *parent)
    : QWidget(parent), m_app(app), m_showLang(std::move(showLang))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, namedColor(QStringLiteral("Bg2")));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(new BusyIndicator(this), 0, Qt::AlignCenter);
    layout->addStretch();

    // Queued with a zero delay, so the request starts from the event loop after construction has
    // finished.
    QTimer::singleShot(0, this, &LangSelectView::requestConfig);
}

void LangSelectView::requestConfig()
{
    logLine(QStringLiteral("开始Config 请求..."));
    Http::get(QStringLiteral("/tvapi/Index/getAppConfig"), this, [this](const Http::Reply &reply) {
        // With no reply at all, the stored configuration stands in and the gate closes anyway.
        if (!reply) {
            logLine(QStringLiteral("Config 请求失败!"));
            m_app->loadConfig();
            closeGate();
            return;
        }
        const QJsonValue data = reply->value(QStringLiteral("data"));
        if (Http::isSuccess(*reply) && data.isObject()) {
            m_app->saveConfig(data.toObject());
            logLine(QStringLiteral("Config已更新!"));
            closeGate();
        }
        // Any other answer leaves the gate standing: the configuration is required.
    });
}

void LangSelectView::closeGate()
{
    logLine(QStringLiteral("Start Main !"));
    m_showLang.set(false);
}
