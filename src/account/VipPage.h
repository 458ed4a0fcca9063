#pragma once

#include "app/Binding.h"
#include "models/UserModels.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class BusyIndicator;
class LazyColumn;
class LineLimitedText;
class PlaintButton;
class QJsonValue;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QStackedLayout;
class QVBoxLayout;
class QVariantAnimation;
class VipPriceCard;
class VipQrBox;
class VipRightsGrid;
class VipTabLabel;

// The membership purchase page. A signed-in user picks a one-time or an auto-renewing
// price; the page shows the payment QR code of an order for it (a recent order of the
// same user and price is reused), asks the service whether it has been paid (one check
// at a time, 3 s after the last answer), then refreshes the user and closes itself.
// Choosing another price takes the code before it off the screen until the new one is drawn.
// Without a signed-in user it closes at once; when its user leaves (signs out, or another
// signs in), the order's code goes from the screen and the page closes.
class VipPage : public QWidget
{
    Q_OBJECT
public:
    // A payment order together with what it was made for: the price row and the user.
    // Polling, the kind of check and the cache entry all follow the order, never the
    // price the page happens to show when a reply arrives.
    struct Order
    {
        QrCodeItem item;
        PriceList price;
        qint64 userId = 0;
    };

    explicit VipPage(Binding<bool> show, QWidget *parent = nullptr);
    ~VipPage() override;

    static constexpr int kPollMs = 3000;
    static constexpr int kNoticeSide = 400;
    static constexpr int kNoticeScaleMs = 250;
    // The poll period of pages made from now on; tests shorten it or stop it.
    static void setPollInterval(int ms);

    // The prefix of a user's order cache: orders are never shared between users.
    static QString orderPrefix(qint64 userId);
    // A reply flag: JSON true or 1 is true, false or 0 is false; anything else is neither.
    static std::optional<bool> flagOf(const QJsonValue &value);

    // The page's steps, as its controls and timer run them.
    void selectTab(int index);
    void selectPrice(int position);
    // Sends the check the order needs, unless one is still out; the next tick follows a
    // poll period after its answer.
    void pollTick();
    void closeVipPage();

    // State.
    int tabIndex() const { return m_tabIndex; }
    int priceIndex() const { return m_priceIndex; }
    bool loading() const { return m_loading; } // the price list is being fetched
    const std::optional<PriceListModel> &priceModel() const { return m_priceModel; }
    const QList<PriceList> &priceList() const { return m_priceList; }
    bool qrMaking() const { return m_qrMaking; }
    bool hasQrImage() const;
    const std::optional<Order> &currentOrder() const { return m_order; }
    int checkType() const { return m_checkType; }
    bool showLoadingTip() const { return m_showLoadingTip; }
    const QString &showLoadingTipText() const { return m_showLoadingTipText; }
    bool yiQianyue() const { return m_yiQianyue; }
    bool isPolling() const { return m_polling; }
    int pollInterval() const { return m_pollMs; }

    // Parts, for tests.
    PlaintButton *closeButton() const { return m_close; }
    QList<PlaintButton *> tabButtons() const { return m_tabButtons; }
    QList<VipTabLabel *> tabLabels() const { return m_tabLabels; }
    // The price buttons and their cards in order: the built ones (those in and near sight),
    // nulls elsewhere.
    QList<PlaintButton *> priceButtons() const;
    QList<VipPriceCard *> priceCards() const;
    LazyColumn *cardColumn() const { return m_cards; }
    VipQrBox *qrBox() const { return m_qrBox; }
    QWidget *scanNotes() const { return m_scanNotes; }
    QLabel *refusalText() const { return m_refusal; }
    QWidget *noticePanel() const { return m_notice; }
    QLabel *noticeText() const { return m_noticeText; }
    QWidget *loadingSpinner() const { return m_loadingSpinner; }
    QScrollArea *scrollArea() const { return m_scroll; }
    VipRightsGrid *rightsGrid() const { return m_rights; }

signals:
    void priceListLoaded();
    void orderFinished(); // an order request or cache look-up ended, whatever it gave
    void pollFinished();  // a check's reply was handled
    void closing();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void loadIfLoggedIn();
    void loadPriceList();
    void makePayQr(const PriceList &row);
    void endOrder();
    bool drawQrCode(const Order &order);
    void refuse();
    void leaveOrder();
    void clearOrder();
    void userLeft();
    // Whether userId is the user signed in now, with a token to act for them.
    static bool signedIn(qint64 userId);

    void schedulePoll();
    void checkSent();
    void checkAnswered();
    void stopPolling();
    void checkPayStatus();
    void checkOrder(const Order &order);
    void checkQianYue(const Order &order);
    void checkPayingOrder(const Order &order);
    void paid(const Order &order, bool withTip);
    void onPaySuccess(const Order &order);
    void showPayingTip();
    void stopTimer();
    bool settled() const { return m_closed || m_paid; }

    void buildHeader(QVBoxLayout *column);
    QWidget *buildPrices();
    QWidget *buildQrColumn();
    void rebuildCards();
    QWidget *buildCard(qsizetype position, QWidget *parent);
    void updateTabs();
    void updateQr();
    void layoutSizes();
    void placeNotice();

    Binding<bool> m_show;
    int m_tabIndex = 0;
    int m_priceIndex = -1;
    bool m_loading = false;
    std::optional<PriceListModel> m_priceModel;
    QList<PriceList> m_priceList;
    bool m_qrMaking = false;
    std::optional<Order> m_order; // the order polled; drawn unless another price was chosen after it
    int m_pollMs = 0;
    bool m_polling = false;   // from the page's appearance to its disappearance or a payment
    bool m_checking = false;  // a check is out
    quint64 m_pollTicket = 0; // the booked tick's; bumped to void it
    int m_checkType = -1; // -1 none, 0 order, 1 agreement, 2 pending payment
    bool m_showLoadingTip = false;
    QString m_showLoadingTipText;
    bool m_yiQianyue = false;
    bool m_appeared = false;
    bool m_timerStopped = false;
    bool m_closed = false;
    bool m_paid = false; // the success steps ran; later checks change nothing

    PlaintButton *m_close = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loadingSpinner = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_priceColumn = nullptr;
    QSpacerItem *m_cardsGap = nullptr; // above the first card; none without cards
    LazyColumn *m_cards = nullptr;
    int m_cardEstimate = 0; // a card's height before it is built
    QList<PlaintButton *> m_tabButtons;
    QList<VipTabLabel *> m_tabLabels;
    QWidget *m_qrColumn = nullptr;
    VipQrBox *m_qrBox = nullptr;
    QWidget *m_scanNotes = nullptr;
    QLabel *m_refusal = nullptr;
    VipRightsGrid *m_rights = nullptr;
    QWidget *m_contentArea = nullptr;
    QWidget *m_notice = nullptr;
    QLabel *m_noticeText = nullptr;
    QVariantAnimation *m_noticeScale = nullptr;
};
