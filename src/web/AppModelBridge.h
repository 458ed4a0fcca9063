#pragma once

#include <QJsonValue>
#include <QObject>
#include <functional>

// The one object the web player page reaches over the web channel, as "AppModel": it
// takes posted messages and nothing else. Whether a message is let through is its
// owner's decision (the page's origin).
class AppModelBridge : public QObject
{
    Q_OBJECT
public:
    using Receiver = std::function<void(const QJsonValue &body)>;

    explicit AppModelBridge(Receiver receiver, QObject *parent = nullptr);

    Q_INVOKABLE void postMessage(const QJsonValue &body);

private:
    Receiver m_receiver;
};
