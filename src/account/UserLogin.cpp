/*
 * Builds and runs the sign-in page: a white box showing a QR code image fetched from the service
 * and polled until a scan is confirmed, beside a mobile-number and SMS-code form, above a line
 * that slides in the agreements sheet. The show binding gates the asynchronous work: the code
 * request, the network reply handlers and the poll's delayed step check it before acting, so a
 * closed page sends nothing more. The first real show requests a code and then starts the poll;
 * tapping the image clears the code and starts again with a fresh poll budget. Both ways in end in
 * loginSucceeded, which hands the user record to Application::saveLogin and clears the show
 * binding. The SMS countdown and the toasts carry generation counters so that a stale delayed
 * callback does nothing.
 */
#include "account/UserLogin.h"

#include "account/InputBox.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Delay.h"
#include "app/Log.h"
#include "app/ServiceSettings.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "web/WebModule.h"
#include "widgets/BusyIndicator.h"
#include "widgets/Colors.h"
#include "widgets/CustomTextField.h"
#include "widgets/Fonts.h"
#include "widgets/MyImageView.h"
#include "widgets/NavBar.h"
#include "widgets/PlainLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"
#include "widgets/TWToastView.h"
#include "widgets/Transitions.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The QR and check paths end at "=", so the id is appended to them as the query's value.
const QString kQrCodePath = QStringLiteral("/tvapi/loginController/get_qrcode?old_uniq_id=");
const QString kCheckPath = QStringLiteral("/tvapi/loginController/checkQrLogin?uniq_id=");
// These two are posted with the mobile field, and the sign-in with the code field as well.
const QString kSendSmsPath = QStringLiteral("/api/login/sendSms?type=login");
const QString kSmsLoginPath = QStringLiteral("/api/Login/smsLogin");

constexpr qreal kToastSeconds = 3.0;
constexpr int kCorner = 8;
constexpr int kGap = 36;
// The three gaps below, with the edge gap counted twice, are the 180 px that fitHeight scales down
// in a short window.
constexpr int kEdgeGap = 40;      // above the bar and below the agreement line
constexpr int kNavGap = 40;       // under the bar
constexpr int kAgreementGap = 60; // above the agreement line

// Empty for a missing key and for a value that is not a string, so a numeric "id" reads as empty.
QString textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// The reply's integer "code": absent for no reply, or for a reply without one.
std::optional<qint64> codeOf(const Http::Reply &reply)
{
    // A reply that tests false has no object to read a code from.
    if (!reply)
        return std::nullopt;
    return Http::integerOf(reply->value(QStringLiteral("code")));
}

// A rounded card behind a label, as the send-code and sign-in buttons draw it.
RoundedCorners *card(QWidget *parent = nullptr)
{
    // All four corners take the same radius. The send and sign-in cards are made without a parent
    // because PlaintButton is handed them.
    return new RoundedCorners(namedColor(QStringLiteral("cardBg")), kCorner, kCorner, kCorner, kCorner, parent);
}

} // namespace

// Lays out a column of bar, gap, the row holding the QR panel, a panel gap and the SMS panel, then
// a gap and the agreement line, and finally sets the sizes and first states.
UserLogin::UserLogin(Binding<bool> show, Application *app, QWidget *parent)
    : QWidget(parent), m_show(std::move(show)), m_app(app)
{
    // paintEvent fills the whole rect, so Qt need not erase behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_column = new QWidget(this);
    // The filter catches the column's LayoutRequest so that fitHeight runs again whenever its
    // parts change size.
    m_column->installEventFilter(this);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, kEdgeGap, 0, kEdgeGap);
    column->setSpacing(0);
    column->addWidget(new NavBar(QStringLiteral("كىرىمەن"), m_show, 0, false, m_column));
    m_navGap = new QSpacerItem(0, kNavGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(m_navGap);

    auto *row = new QHBoxLayout;
    row->setSpacing(Metrics::defaultSpacing);
    row->addStretch(1);
    // This must run before the next line, which reads m_qrBox's parent, the card made here, and
    // puts that card in the row.
    buildQrPanel(m_column);
    row->addWidget(m_qrBox->parentWidget(), 0, Qt::AlignVCenter);
    // Its width is set in applyWindowSizes from sizeRule(60).
    m_panelGap = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addSpacerItem(m_panelGap);
    m_smsPanel = new QWidget(m_column);
    buildSmsPanel(m_smsPanel);
    row->addWidget(m_smsPanel, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);

    m_agreementGap = new QSpacerItem(0, kAgreementGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(m_agreementGap);
    column->addWidget(buildAgreementLine(m_column), 0, Qt::AlignHCenter);
    column->addStretch(1);

    // First states: the spinner stands in the QR box (there is no code yet), the send label shows
    // the idle text and the sign-in text shows.
    applyWindowSizes();
    updateQrBox();
    updateSendLabel();
    updateLoginButton();
    followWindowSize(this, [this] { applyWindowSizes(); });
}

UserLogin::~UserLogin()
{
    // Clears the page-showing flag even when the page is deleted without a hide event.
    Consts::setPageShowing(this, false);
}

QStringList UserLogin::agreementUrls()
{
    QString base = ServiceSettings::current().agreementsBase;
    // Trailing slashes are trimmed so joining with paths that start with "/" gives one slash;
    // "abc//" becomes "abc".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return {base + QStringLiteral("/static/html/wap/4_agreement_ug.html"),
            base + QStringLiteral("/static/html/wap/4_privacy_ug.html"),
            base + QStringLiteral("/static/html/wap/4_payment_ug.html")};
}

QString UserLogin::secText(int sec)
{
    // 60 is never shown as seconds: countDown decrements before the label is updated, so a run
    // shows 59 down to 1.
    if (sec == kIdleSec)
        return QStringLiteral("تەستىق كودى");
    // Two digits padded with zero: 9 gives "09s", 42 gives "42s".
    return QStringLiteral("%1s").arg(sec, 2, 10, QLatin1Char('0'));
}

TWToastView *UserLogin::toastView() const
{
    return m_toast;
}

QWidget *UserLogin::licenseView() const
{
    return m_license;
}

// ---- building ----

void UserLogin::buildQrPanel(QWidget *parent)
{
    auto *panel = card(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(kGap, kGap, kGap, kGap);
    layout->setSpacing(Metrics::defaultSpacing);

    m_qrBox = new RoundedCorners(Qt::white, kCorner, kCorner, kCorner, kCorner, panel);
    // StackOne shows one widget at a time; the spinner box is index 0, which updateQrBox relies
    // on, and the image is added after it.
    m_qrStack = new QStackedLayout(m_qrBox);
    m_qrStack->setStackingMode(QStackedLayout::StackOne);
    auto *spinnerBox = new QWidget(m_qrBox);
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    m_qrSpinner = new BusyIndicator(spinnerBox);
    m_qrSpinner->setColor(QColor(0x3c, 0x3c, 0x43)); // the light scheme's spinner on the white box
    spinnerLayout->addWidget(m_qrSpinner, 0, Qt::AlignCenter);
    m_qrStack->addWidget(spinnerBox);
    layout->addWidget(m_qrBox, 0, Qt::AlignHCenter);

    layout->addSpacing(kGap);
    auto *hint = plainLabel(QStringLiteral("ئۈندىداردا سىكانىرلاڭ"), UgFont(26), Qt::white, panel);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint, 0, Qt::AlignHCenter);
}

void UserLogin::buildSmsPanel(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Metrics::defaultSpacing);
    const auto inputFont = [] { return UgFont(sizeRule(22)); };

    // The field reads and writes m_mobile through the binding; its focus callback mirrors editing
    // into the flag and the box's highlight. Its limit is kMobileLength, the exact length sendSms
    // and smsLogin demand.
    m_mobileField = new CustomTextField(
        QStringLiteral("تېلېفون نۇمۇرىڭىزنى كىرگۈزۈڭ"),
        [this](bool editing) {
            m_isMobileFocused = editing;
            m_mobileBox->setFocused(editing);
        },
        {}, Binding<QString>([this] { return m_mobile; }, [this](const QString &v) { m_mobile = v; }),
        kMobileLength, false);
    keepRuledFont(m_mobileField->lineEdit(), inputFont);
    m_mobileBox = new InputBox(m_mobileField, panel);
    layout->addWidget(m_mobileBox);
    layout->addSpacing(kGap);

    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(Metrics::defaultSpacing);
    // Capped at kCodeLimit (6) characters; smsLogin wants more than 3.
    m_codeField = new CustomTextField(
        QStringLiteral("دەلىللەش كودىنى كىرگۈزۈڭ"),
        [this](bool editing) {
            m_isCodeFocused = editing;
            m_codeBox->setFocused(editing);
        },
        {}, Binding<QString>([this] { return m_code; }, [this](const QString &v) { m_code = v; }), kCodeLimit,
        false);
    keepRuledFont(m_codeField->lineEdit(), inputFont);
    m_codeBox = new InputBox(m_codeField, panel);
    codeRow->addWidget(m_codeBox, 1);
    codeRow->addSpacing(kGap);

    auto *sendCard = card();
    auto *sendLayout = new QVBoxLayout(sendCard);
    // The send card's vertical padding of 26 matches the sign-in card's idle padding.
    sendLayout->setContentsMargins(kGap, 26, kGap, 26);
    m_sendLabel = plainLabel(QString(), QFont(), Qt::white, sendCard);
    keepRuledFont(m_sendLabel, inputFont);
    m_sendLabel->setAlignment(Qt::AlignCenter);
    sendLayout->addWidget(m_sendLabel);
    m_sendButton = new PlaintButton(sendCard, panel);
    // sendSms guards itself, so taps during a countdown or a pending request do nothing.
    connect(m_sendButton, &QAbstractButton::clicked, this, &UserLogin::sendSms);
    codeRow->addWidget(m_sendButton);
    layout->addLayout(codeRow);
    layout->addSpacing(kGap);

    auto *loginCard = card();
    auto *loginLayout = new QVBoxLayout(loginCard);
    loginLayout->setContentsMargins(0, 0, 0, 0);
    m_loginText = plainLabel(QStringLiteral("كىرىمەن"), QFont(), Qt::white, loginCard);
    keepRuledFont(m_loginText, inputFont);
    m_loginText->setAlignment(Qt::AlignCenter);
    loginLayout->addWidget(m_loginText);
    // Text and spinner share the card; updateLoginButton shows one of them at a time.
    m_loginSpinner = new BusyIndicator(loginCard);
    loginLayout->addWidget(m_loginSpinner, 0, Qt::AlignCenter);
    m_loginButton = new PlaintButton(loginCard, panel);
    m_loginButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_loginButton, &QAbstractButton::clicked, this, &UserLogin::submitLogin);
    layout->addWidget(m_loginButton);
    layout->addSpacing(kGap);
}

QWidget *UserLogin::buildAgreementLine(QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    const int pad = Metrics::defaultPadding;
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(6);
    layout->addWidget(plainLabel(QStringLiteral("گە قوشۇلۇڭ"), UgFont(24), hexColor(QStringLiteral("#ABADBA")), line));
    // Made without a parent: PlaintButton is handed it as its content.
    auto *label = plainLabel(QStringLiteral("«ئابونتلار كېلىشىمى» ھەم «مەخپىيەتلىك كېلىشىمى»"), UgFont(24),
                             Qt::white);
    m_agreementButton = new PlaintButton(label, line);
    connect(m_agreementButton, &QAbstractButton::clicked, this, &UserLogin::openLicense);
    layout->addWidget(m_agreementButton);
    return line;
}

// The lengths worked out from the window's size, set as a page made at its size now sets
// them: at first, and again once a new size has settled (the texts follow by themselves).
void UserLogin::applyWindowSizes()
{
    // Only the side margins are set here; the top and bottom margins belong to fitHeight.
    auto *column = static_cast<QVBoxLayout *>(m_column->layout());
    const int side = qRound(sizeRule(36));
    const QMargins margins = column->contentsMargins();
    column->setContentsMargins(side, margins.top(), side, margins.bottom());
    m_panelGap->changeSize(qRound(sizeRule(60)), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A square of a quarter of the screen width: 1920 gives 480.
    const int boxSide = qRound(Consts::screenWidth / 4);
    m_qrBox->setFixedSize(boxSide, boxSide);
    // An image already shown is resized and clipped along with the box.
    if (m_qrImage) {
        const QSizeF frame(boxSide, boxSide);
        m_qrImage->setFrameSize(frame);
        m_qrImage->setClipPath(RoundedCorners::path(QRectF(QPointF(0, 0), frame), kCorner));
    }
    // Half the screen width, capped at 600: 1920 gives 600, 1000 gives 500.
    m_smsPanel->setFixedWidth(qRound(qMin(Consts::screenWidth / 2, 600.0)));
    // The gaps are fitted again once the column is laid out with the new sizes.
}

// ---- showing ----

void UserLogin::updateQrBox()
{
    if (m_loginCode.isEmpty()) {
        // The image goes at once; the spinner stands in until a new code is in.
        if (m_qrImage) {
            m_qrStack->removeWidget(m_qrImage);
            m_qrImage->deleteLater();
            m_qrImage = nullptr;
        }
        m_qrStack->setCurrentIndex(0);
        return;
    }
    // The same address is already on screen: it is kept rather than loaded again.
    if (m_qrImage && m_qrImage->url() == m_loginCode)
        return;
    if (m_qrImage) {
        m_qrStack->removeWidget(m_qrImage);
        m_qrImage->deleteLater();
    }
    // The image takes the box's current size, which applyWindowSizes sets.
    const QSizeF side = m_qrBox->size();
    m_qrImage = new MyImageView(m_loginCode, side, ContentMode::Fit, true, m_qrBox);
    m_qrImage->setMemoryOnly(true); // its address may carry the sign-in session
    m_qrImage->setClipPath(RoundedCorners::path(QRectF(QPointF(0, 0), side), kCorner));
    m_qrImage->setCursor(Qt::PointingHandCursor);
    // The filter turns a left click on the image into refreshQrcode.
    m_qrImage->installEventFilter(this);
    m_qrStack->addWidget(m_qrImage);
    m_qrStack->setCurrentWidget(m_qrImage);
}

void UserLogin::updateSendLabel()
{
    m_sendLabel->setText(secText(m_sec));
}

void UserLogin::updateLoginButton()
{
    m_loginText->setVisible(!m_logining);
    m_loginSpinner->setVisible(m_logining);
    // The card gets 22 px of padding above and below while the spinner shows, and 26 px around the
    // text.
    const int pad = m_logining ? 22 : 26;
    m_loginSpinner->parentWidget()->layout()->setContentsMargins(0, pad, 0, pad);
}

void UserLogin::setMobile(const QString &text)
{
    m_mobile = text;
    // The field reads m_mobile through its binding, so it is told to refresh to show a value set
    // in code.
    m_mobileField->refresh();
}

void UserLogin::setCode(const QString &text)
{
    m_code = text;
    m_codeField->refresh();
}

void UserLogin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // the window came back; the page never left
    // The flag is set on every real show; m_started lets only the first one request a code.
    Consts::setPageShowing(this, true);
    if (m_started)
        return;
    m_started = true;
    logLine(QStringLiteral("task !!!"));
    // The first poll follows the first code request whatever it brought.
    requestLoginCode([this] { checkLogin(); });
}

void UserLogin::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return; // minimised: the countdown keeps going
    // A real hide voids any pending countdown tick by bumping its generation.
    stopCountDown();
    Consts::setPageShowing(this, false);
}

void UserLogin::paintEvent(QPaintEvent *)
{
    // The whole page is filled, as WA_OpaquePaintEvent requires.
    QPainter(this).fillRect(rect(), namedColor(QStringLiteral("Bg2")));
}

void UserLogin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The gaps are fitted first, so the column is laid out at the new size with them.
    fitHeight();
    m_column->setGeometry(rect());
}

// With the parts taking 552 px, a 642 px window gives share (642 − 552) / 180 = 0.5, so the edge
// and nav gaps become 20 and the agreement gap 30. At 732 px or more the share is 1, and at 552 px
// or less it is 0.
void UserLogin::fitHeight()
{
    // In a window too short for the page (the smallest is 642 high) the spaces between its
    // parts give way, all by the same share, so the agreement line stays on screen; the
    // panels keep their sizes.
    const int gaps = 2 * kEdgeGap + kNavGap + kAgreementGap;
    auto *column = static_cast<QVBoxLayout *>(m_column->layout());
    const QMargins margins = column->contentsMargins();
    // The gaps now in force are taken off the column's hint to leave the height of everything
    // else.
    const int current = margins.top() + margins.bottom() + m_navGap->sizeHint().height() +
                        m_agreementGap->sizeHint().height();
    const int parts = column->sizeHint().height() - current;
    const double share = qBound(0.0, double(height() - parts) / gaps, 1.0);
    auto scaled = [share](int gap) { return int(gap * share); };
    if (margins.top() == scaled(kEdgeGap) && m_navGap->sizeHint().height() == scaled(kNavGap) &&
        m_agreementGap->sizeHint().height() == scaled(kAgreementGap))
        return; // as they are: laying the column out again would only bring us back here
    column->setContentsMargins(margins.left(), scaled(kEdgeGap), margins.right(), scaled(kEdgeGap));
    m_navGap->changeSize(0, scaled(kNavGap), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_agreementGap->changeSize(0, scaled(kAgreementGap), QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The new spacer sizes take effect on the next layout. That layout brings a LayoutRequest back
    // here, where the equality check above stops the loop.
    column->invalidate();
}

bool UserLogin::eventFilter(QObject *watched, QEvent *event)
{
    // The column was laid out again (its parts changed size, after a window resize say):
    // its gaps are fitted to what its parts now take.
    if (watched == m_column && event->type() == QEvent::LayoutRequest)
        fitHeight();
    // Only a left release refreshes the code, and the event is consumed so the image does not
    // handle it as well.
    if (watched == m_qrImage && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        refreshQrcode();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the QR code ----

void UserLogin::getLoginCode()
{
    // No follow-up: only the first request, from showEvent, starts the poll.
    requestLoginCode({});
}

void UserLogin::requestLoginCode(std::function<void()> done)
{
    logLine(QStringLiteral("getLoginCode ! "));
    if (!isShown())
        return;
    // The id is the service's text: it goes as one value, whatever it holds.
    const QString path = kQrCodePath + Http::queryValue(m_uniqId);
    // The reply handler is tied to the page as its context.
    Http::getEncoded(path, this, [this, done = std::move(done)](const Http::Reply &reply) {
        if (!isShown())
            return;
        const std::optional<qint64> code = codeOf(reply);
        if (!code) {
            logLine(QStringLiteral("getLoginCode 请求失败!"));
        } else if (*code == 1) {
            const QJsonValue data = reply->value(QStringLiteral("data"));
            if (data.isObject()) {
                m_uniqId = textOf(data.toObject(), QStringLiteral("id"));
                m_loginCode = textOf(data.toObject(), QStringLiteral("img_url"));
                updateQrBox();
            }
        } else {
            // Any other code retries after kRetryDelayMs through getLoginCode, until a code 1 or
            // the page closes. A failed request is only logged and not retried.
            Delay::run(kRetryDelayMs, this, [this] { getLoginCode(); });
        }
        // done runs after every reply that reaches here, failed or not, so the first poll starts
        // whatever the request brought.
        if (done)
            done();
    });
}

void UserLogin::checkLogin()
{
    if (!isShown()) {
        // Clearing the flag lets refreshQrcode start a fresh poll later.
        m_polling = false;
        return;
    }
    m_polling = true;
    // The id alone collects the session's token once it is scanned: never in full.
    logLine(maskSecret(m_uniqId));
    Http::getEncoded(kCheckPath + Http::queryValue(m_uniqId), this, [this](const Http::Reply &reply) {
        // The in-flight mark is cleared before any check, so every way out of this handler leaves
        // the poll ended unless it books another.
        m_polling = false;
        if (!isShown())
            return;
        const std::optional<qint64> code = codeOf(reply);
        if (!code) {
            logLine(QStringLiteral("checkLogin 请求失败!"));
            return;
        }
        // Code 3 ends the poll without using up the budget; only a refresh starts it again.
        if (*code == 3) {
            logLine(QStringLiteral("用户还没注册!"));
            return;
        }
        if (*code == 1) {
            loginSucceeded(reply->value(QStringLiteral("data")));
            return;
        }
        // Any code other than 1 and 3 uses up one of kMaxPolls (15) turns. At zero the poll stops,
        // and with kPollDelayMs at 3000 that is about 45 seconds of waiting plus request time.
        --m_maxCount;
        if (m_maxCount < 1) {
            logLine(QStringLiteral("请刷新二维码继续!"));
            return;
        }
        logLine(QStringLiteral("还没扫码,3秒后重试!"));
        scheduleCheckLogin();
    });
}

void UserLogin::scheduleCheckLogin()
{
    // Marked while waiting too, so refreshQrcode does not start a second chain beside this one.
    m_polling = true;
    Delay::run(kPollDelayMs, this, [this] {
        if (!isShown()) {
            m_polling = false;
            return;
        }
        if (m_loginCode.isEmpty()) {
            scheduleCheckLogin(); // a new code is on its way: wait for it
            return;
        }
        checkLogin();
    });
}

void UserLogin::refreshQrcode()
{
    // A refresh gives the new code a full budget of polls.
    m_maxCount = kMaxPolls;
    // An empty code brings the spinner back and makes a scheduled poll wait instead of checking.
    m_loginCode.clear();
    updateQrBox();
    getLoginCode(); // sends the old id as old_uniq_id
    // A running poll picks the new code up by itself; an ended one starts again.
    if (!m_polling)
        scheduleCheckLogin();
}

bool UserLogin::loginSucceeded(const QJsonValue &data)
{
    // m_app is a QPointer, so it reads null once the Application is gone.
    if (!data.isObject() || !m_app)
        return false;
    // The data is turned into JSON text and parsed as the model; saveLogin keeps both the text and
    // the parsed user.
    const QString json = dictToJsonText(data.toObject());
    const std::optional<UserData> user = toModel<UserData>(json);
    // A record without a token would show a signed-in user whose requests all go out
    // signed out.
    if (!user || user->token.isEmpty())
        return false;
    m_app->saveLogin(json, *user);
    // Clearing the binding is how the page asks to be closed.
    m_show.set(false);
    return true;
}

// ---- the SMS code ----

void UserLogin::sendSms()
{
    // One code per countdown, and one request at a time.
    if (m_sec != kIdleSec || m_sending)
        return;
    // Only the length is checked: exactly 11 characters.
    if (m_mobile.size() != kMobileLength) {
        toast(QStringLiteral("手机号有误!"));
        return;
    }
    m_sending = true;
    Http::post(kSendSmsPath, {{QStringLiteral("mobile"), m_mobile}}, this, [this](const Http::Reply &reply) {
        m_sending = false;
        if (!isShown())
            return;
        const std::optional<qint64> code = codeOf(reply);
        const QJsonValue msg = reply ? reply->value(QStringLiteral("msg")) : QJsonValue();
        if (code && *code == 1) {
            // m_sec is set back to 60 so the run counts down from its full length.
            m_sec = kIdleSec;
            startCountDown();
        } else if (code && msg.isString()) {
            toast(msg.toString());
        } else {
            logLine(QStringLiteral("Code 请求失败!"));
        }
    });
}

void UserLogin::startCountDown()
{
    // Stopping first bumps the generation, so a tick still pending from an earlier run becomes
    // void and only this run's ticks go on.
    stopCountDown();
    m_timerConnected = true;
    scheduleTick(m_timerGeneration);
}

// Each tick books the next one while this run of the countdown stands.
void UserLogin::scheduleTick(quint64 generation)
{
    Delay::run(kTickMs, this, [this, generation] {
        // Each tick checks that this run still stands; after countDown it checks again, since
        // reaching zero stops the run.
        if (!m_timerConnected || generation != m_timerGeneration)
            return;
        countDown();
        if (m_timerConnected && generation == m_timerGeneration)
            scheduleTick(generation);
    });
}

void UserLogin::stopCountDown()
{
    m_timerConnected = false;
    ++m_timerGeneration;
}

void UserLogin::countDown()
{
    // Starting from 60 the ticks show 59 to 1; the tick that reaches 0 stops the run and restores
    // 60, bringing back the idle text.
    --m_sec;
    if (m_sec < 1) {
        stopCountDown();
        m_sec = kIdleSec;
    }
    updateSendLabel();
}

void UserLogin::submitLogin()
{
    smsLogin();
}

void UserLogin::smsLogin()
{
    if (m_logining)
        return; // the running sign-in answers for this tap too
    // A code of 3 characters or fewer is refused here; the field allows at most 6.
    if (m_mobile.size() != kMobileLength || m_code.size() <= 3) {
        toast(QStringLiteral("手机号或验证码有误!"));
        return;
    }
    m_logining = true;
    updateLoginButton();
    Http::post(kSmsLoginPath, {{QStringLiteral("mobile"), m_mobile}, {QStringLiteral("code"), m_code}}, this,
               [this](const Http::Reply &reply) {
                   // Reset before the shown check, so the button leaves its busy state even on a
                   // closed page.
                   m_logining = false;
                   updateLoginButton();
                   if (!isShown())
                       return;
                   const std::optional<qint64> code = codeOf(reply);
                   if (!code) {
                       logLine(QStringLiteral("smsLogin 请求失败!"));
                   } else if (*code == 1) {
                       loginSucceeded(reply->value(QStringLiteral("data")));
                   } else {
                       // A "msg" that is missing or not a string toasts empty text.
                       toast(textOf(*reply, QStringLiteral("msg")));
                   }
               });
}

// ---- toast and agreements ----

void UserLogin::toast(const QString &text)
{
    // The text is stored first because the new toast is built from m_toastText.
    m_toastText = text;
    setShowToast(false); // a newer message replaces the one on screen
    setShowToast(true);
}

void UserLogin::setShowToast(bool show)
{
    m_showToast = show;
    if (!show) {
        // The toast is released with deleteLater; m_toast is a QPointer and also goes null if the
        // toast deletes itself.
        if (m_toast)
            m_toast->deleteLater();
        m_toast = nullptr;
        return;
    }
    // Only the toast on screen may clear the flag, not one replaced a moment ago.
    const quint64 generation = ++m_toastGeneration;
    // The toast reads the flag through the binding; its write counts only for the newest
    // generation, so an older toast timing out cannot hide the one that replaced it.
    Binding<bool> isShow([this] { return m_showToast; },
                         [this, generation](const bool &v) {
                             if (generation == m_toastGeneration)
                                 setShowToast(v);
                         });
    m_toast = new TWToastView(std::move(isShow), m_toastText, kToastSeconds, this);
    m_toast->show();
    // Raised above the page's parts and an open agreements sheet.
    m_toast->raise();
}

void UserLogin::openLicense()
{
    setShowLicense(true);
}

void UserLogin::setShowLicense(bool show)
{
    // Showing an open sheet again is a no-op, so repeated taps do not make a second sheet.
    if (m_showLicense == show)
        return;
    m_showLicense = show;
    if (!show) {
        // The sheet slides out through Transitions; the page drops its pointer at once.
        if (m_license)
            Transitions::slideOutToBottom(m_license);
        m_license = nullptr;
        return;
    }
    m_license = WebModule::newLicenseView(
        Binding<bool>([this] { return m_showLicense; }, [this](const bool &v) { setShowLicense(v); }), 0,
        agreementUrls(), this);
    if (!m_license) {
        m_showLicense = false; // no web engine: nothing to show the agreements in
        return;
    }
    // A toast stays above the sheet.
    if (m_toast)
        m_license->stackUnder(m_toast);
    Transitions::slideInFromBottom(m_license);
}
