// The membership page's payment polling: one check at a time, chosen by the kind of order
// drawn, each a poll period after the answer to the one before, until the order is paid.
#include "account/VipPage.h"

#include "app/Consts.h"
#include "app/Delay.h"
#include "app/Log.h"
#include "app/StorageUtil.h"
#include "models/UserModels.h"
#include "net/Http.h"

#include <QJsonObject>
#include <QLabel>
#include <QVariantAnimation>

namespace {

const QString kPaying = QStringLiteral("پۇل تۆلىنىۋاتىدۇ...");

} // namespace

void VipPage::pollTick()
{
    // A check still out is waited for: with a slow service, checks sent on every tick
    // would hold all the connections to its host and stall every other request.
    if (settled() || m_checking)
        return;
    // An order is polled only for its own user, with that user's token.
    if (m_checkType >= 0 && m_order && signedIn(m_order->userId))
        checkPayStatus();
    if (!m_checking)
        schedulePoll(); // nothing went out; its answer books the next tick otherwise
}

void VipPage::schedulePoll()
{
    if (!m_polling || settled())
        return;
    const quint64 ticket = ++m_pollTicket; // a newer booking or a stop voids this one
    Delay::run(m_pollMs, this, [this, ticket] {
        if (ticket == m_pollTicket)
            pollTick();
    });
}

void VipPage::checkSent()
{
    m_checking = true;
    ++m_pollTicket;
}

void VipPage::checkAnswered()
{
    m_checking = false;
    schedulePoll();
    emit pollFinished();
}

void VipPage::stopPolling()
{
    m_polling = false;
    ++m_pollTicket;
}

void VipPage::checkPayStatus()
{
    const Order order = *m_order;
    // Order numbers and agreement ids are the user's business: logged masked.
    switch (m_checkType) {
    case 0:
        if (!order.item.outTradeNo)
            return;
        logLine(QStringLiteral("checkOrder : ") + maskSecret(*order.item.outTradeNo));
        checkOrder(order);
        break;
    case 1:
        if (!order.item.id)
            return;
        logLine(QStringLiteral("checkQianYue : ") + maskSecret(*order.item.id));
        checkQianYue(order);
        break;
    case 2:
        logLine(QStringLiteral("checkPayingOrder : ") + maskSecret(order.item.id.value_or(QString())));
        checkPayingOrder(order);
        break;
    default:
        break;
    }
}

void VipPage::checkOrder(const Order &order)
{
    checkSent();
    // Order numbers and record ids are the service's text: each goes as one value.
    const QString path = QStringLiteral("/tvapi/UserController/checkOrder?out_trade_no=") +
                         Http::queryValue(*order.item.outTradeNo);
    Http::getEncoded(path, this, [this, order](const Http::Reply &reply) {
        if (!settled()) {
            const auto data = Http::successData(reply);
            if (data && flagOf(data->value(QStringLiteral("order_paid"))) == true)
                paid(order, true);
        }
        checkAnswered();
    });
}

void VipPage::checkQianYue(const Order &order)
{
    checkSent();
    const QString path =
        QStringLiteral("/api/UserCenter/checkQianYue?recordId=") + Http::queryValue(*order.item.id);
    Http::getEncoded(path, this, [this, order](const Http::Reply &reply) {
        if (!settled() && reply && Http::isSuccess(*reply)) {
            // Signed: the first payment follows; poll for it from the next tick, even when
            // another price was chosen since.
            onPaySuccess(order);
            m_order = order;
            m_checkType = 2;
            showPayingTip();
        }
        checkAnswered();
    });
}

void VipPage::checkPayingOrder(const Order &order)
{
    checkSent();
    Http::get(QStringLiteral("/api/UserCenter/checkPayingOrder"), this, [this, order](const Http::Reply &reply) {
        if (!settled()) {
            // Done only when the service says so: a missing or odd flag is no payment.
            const auto data = Http::successData(reply);
            if (data && flagOf(data->value(QStringLiteral("has_paying_order"))) == false)
                paid(order, false);
        }
        checkAnswered();
    });
}

void VipPage::paid(const Order &order, bool withTip)
{
    m_paid = true; // a check answered after this changes nothing
    stopPolling();
    onPaySuccess(order);
    if (withTip)
        showPayingTip();
    Consts::refreshUserInfo(this, [this] {
        if (!m_closed) // its user may have left meanwhile, and the page with them
            closeVipPage();
    });
}

void VipPage::onPaySuccess(const Order &order)
{
    logLine(QStringLiteral("支付成功!"));
    // The paid order's own entry, whatever price is chosen now.
    StorageUtil::saveQrItem(orderPrefix(order.userId), order.price.id, QString());
}

void VipPage::showPayingTip()
{
    m_showLoadingTipText = kPaying;
    m_noticeText->setText(m_showLoadingTipText);
    if (!m_showLoadingTip) {
        m_showLoadingTip = true;
        m_noticeScale->start(); // grows from its centre
        placeNotice();
    }
    updateQr();
}

void VipPage::stopTimer()
{
    logLine(QStringLiteral("stop Timer !"));
    m_timerStopped = true;
    stopPolling();
}
