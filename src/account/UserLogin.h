#pragma once

#include "app/Binding.h"

#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class Application;
class BusyIndicator;
class CustomTextField;
class InputBox;
class MyImageView;
class PlaintButton;
class QLabel;
class QSpacerItem;
class QStackedLayout;
class TWToastView;

// The sign-in page: a QR code to scan with the phone (polled until it is confirmed) beside
// a mobile number and SMS code form, and below them the line that opens the agreements.
// Either way a sign-in keeps the user through Application::saveLogin and closes the page.
// Every delayed step (code retry, poll, countdown tick) is tied to the page, so a closed
// page sends nothing more.
class UserLogin : public QWidget
{
    Q_OBJECT
public:
    UserLogin(Binding<bool> show, Application *app, QWidget *parent = nullptr);
    ~UserLogin() override;

    static constexpr int kMaxPolls = 15;
    static constexpr int kPollDelayMs = 3000;  // between a poll's reply and the next poll
    static constexpr int kRetryDelayMs = 3000; // after a refused code request
    static constexpr int kTickMs = 1000;       // the SMS countdown
    static constexpr int kIdleSec = 60;        // the countdown's length; 60 means idle
    static constexpr int kMobileLength = 11;
    static constexpr int kCodeLimit = 6;

    // The three agreement pages on the agreements host, in the order of the sheet's tabs.
    static QStringList agreementUrls();

    // The page's operations, as its controls and timers run them.
    void getLoginCode();
    void checkLogin();
    void refreshQrcode();
    void sendSms();
    void countDown();
    void submitLogin();
    void openLicense();

    // State.
    const QString &mobile() const { return m_mobile; }
    const QString &code() const { return m_code; }
    void setMobile(const QString &text);
    void setCode(const QString &text);
    bool isMobileFocused() const { return m_isMobileFocused; }
    bool isCodeFocused() const { return m_isCodeFocused; }
    const QString &uniqId() const { return m_uniqId; }
    const QString &loginCode() const { return m_loginCode; }
    int maxCount() const { return m_maxCount; }
    bool isPolling() const { return m_polling; }
    int sec() const { return m_sec; }
    bool isCounting() const { return m_timerConnected; }
    bool logining() const { return m_logining; }
    bool showToast() const { return m_showToast; }
    const QString &toastText() const { return m_toastText; }
    bool showLicense() const { return m_showLicense; }
    // The send-code button's text: "تەستىق كودى" while idle, else the seconds as "09s".
    static QString secText(int sec);

    // Parts, for tests.
    QWidget *qrBox() const { return m_qrBox; }
    MyImageView *qrImage() const { return m_qrImage; }
    BusyIndicator *qrSpinner() const { return m_qrSpinner; }
    CustomTextField *mobileField() const { return m_mobileField; }
    CustomTextField *codeField() const { return m_codeField; }
    PlaintButton *sendButton() const { return m_sendButton; }
    QLabel *sendLabel() const { return m_sendLabel; }
    PlaintButton *loginButton() const { return m_loginButton; }
    BusyIndicator *loginSpinner() const { return m_loginSpinner; }
    PlaintButton *agreementButton() const { return m_agreementButton; }
    TWToastView *toastView() const;
    // The agreements sheet while it is open. Only a widget here: its type lives in the web
    // views' library, loaded at run time.
    QWidget *licenseView() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitHeight();
    void applyWindowSizes();
    bool isShown() const { return m_show.get(); }

    void requestLoginCode(std::function<void()> done);
    void scheduleCheckLogin();
    void smsLogin();
    // The shared end of both ways in: keeps the user in data and closes the page; false
    // (and nothing kept) when data is not a signed-in user.
    bool loginSucceeded(const QJsonValue &data);
    void toast(const QString &text);
    void setShowToast(bool show);
    void setShowLicense(bool show);
    void startCountDown();
    void scheduleTick(quint64 generation);
    void stopCountDown();

    void buildQrPanel(QWidget *parent);
    void buildSmsPanel(QWidget *parent);
    QWidget *buildAgreementLine(QWidget *parent);
    void updateQrBox();
    void updateSendLabel();
    void updateLoginButton();

    Binding<bool> m_show;
    QPointer<Application> m_app;
    QString m_mobile;
    QString m_code;
    QString m_uniqId;
    QString m_loginCode;
    int m_maxCount = kMaxPolls;
    bool m_isMobileFocused = false;
    bool m_isCodeFocused = false;
    int m_sec = kIdleSec;
    bool m_timerConnected = false;
    quint64 m_timerGeneration = 0; // bumped on cancel, so a pending tick of an old run is void
    bool m_logining = false;
    bool m_sending = false; // a send-code request is on its way
    bool m_showToast = false;
    QString m_toastText;
    quint64 m_toastGeneration = 0;
    bool m_showLicense = false;
    bool m_polling = false; // a poll is on its way or waits for its next turn
    bool m_started = false;

    QWidget *m_column = nullptr;
    QSpacerItem *m_navGap = nullptr;
    QSpacerItem *m_agreementGap = nullptr;
    QSpacerItem *m_panelGap = nullptr; // between the QR panel and the SMS panel
    QWidget *m_smsPanel = nullptr;
    QWidget *m_qrBox = nullptr;
    QStackedLayout *m_qrStack = nullptr;
    MyImageView *m_qrImage = nullptr;
    BusyIndicator *m_qrSpinner = nullptr;
    InputBox *m_mobileBox = nullptr;
    InputBox *m_codeBox = nullptr;
    CustomTextField *m_mobileField = nullptr;
    CustomTextField *m_codeField = nullptr;
    PlaintButton *m_sendButton = nullptr;
    QLabel *m_sendLabel = nullptr;
    PlaintButton *m_loginButton = nullptr;
    QLabel *m_loginText = nullptr;
    BusyIndicator *m_loginSpinner = nullptr;
    PlaintButton *m_agreementButton = nullptr;
    QPointer<TWToastView> m_toast;
    QPointer<QWidget> m_license;
};
