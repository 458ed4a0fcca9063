/*
 * Passes every posted message to the receiver given at construction, and drops the message when no
 * receiver was given.
 */
#include "web/AppModelBridge.h"

AppModelBridge::AppModelBridge(Receiver receiver, QObject *parent) : QObject(parent), m_receiver(std::move(receiver))
{
}

void AppModelBridge::postMessage(const QJsonValue &body)
{
    if (m_receiver)
        m_receiver(body);
}
