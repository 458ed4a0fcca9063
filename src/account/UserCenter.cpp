/*
 * Builds the account page: a nav bar over one row holding the profile card, a membership tile when
 * Consts::V is false, and two tiles that open the watch list panels. The row is thrown away and
 * rebuilt whenever the window width or the signed-in user changes, so every pointer into it is
 * reset on each rebuild. Three flags (login, membership, list) choose which single full-page layer
 * slides in over the page; pages get bindings that write those flags through setFlag, which
 * re-runs refreshLayer. The delete dialog sits above any layer and, once confirmed, sends the
 * deletion request.
 */
#include "account/UserCenter.h"

#include "account/CapsuleLabel.h"
#include "account/RecentAndList.h"
#include "account/ZhuxiaoDialog.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "widgets/Assets.h"
#include "widgets/Colors.h"
#include "widgets/ContentMode.h"
#include "widgets/Fonts.h"
#include "widgets/MyImageView.h"
#include "widgets/NavBar.h"
#include "widgets/PendingPage.h"
#include "widgets/PlainLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"
#include "widgets/SymbolView.h"
#include "widgets/Transitions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

// The account page's own colours.
const QColor kBgDark(0x22, 0x24, 0x2e);
const QColor kBgAlpha(255, 255, 255, 46);
const QColor kSignOutFill = hexColor(QStringLiteral("#DC3545"));
const QColor kVipText = hexColor(QStringLiteral("#FF6738"));
constexpr int kRowSpacing = 16;

// A function-local static, so the factory exists before first use; an empty factory makes
// buildLayer show a PendingPage instead.
UserCenter::LoginPageFactory &loginPageFactory()
{
    static UserCenter::LoginPageFactory factory;
    return factory;
}

UserCenter::VipPageFactory &vipPageFactory()
{
    static UserCenter::VipPageFactory factory;
    return factory;
}

// A white ring of width 4 around the edge of its (round) parent, drawn over the picture.
class Ring : public QWidget
{
public:
    explicit Ring(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen width so the 4-wide stroke lies wholly inside the widget, covering
        // its outer 4 pixels.
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
};

// The member's avatar: the remote picture filling a circle, 4 in from a white ring.
class MemberAvatar : public QWidget
{
public:
    MemberAvatar(const QString &url, qreal side, QWidget *parent) : QWidget(parent)
    {
        // A side of 100 gives a 108 square with the picture at 4..104, so the ring's 4-pixel band
        // covers exactly the margin around the picture.
        const int whole = qRound(side) + 8;
        setFixedSize(whole, whole);
        auto *image = new MyImageView(url, QSizeF(side, side), ContentMode::Fill, true, this);
        image->setGeometry(4, 4, qRound(side), qRound(side));
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, side, side));
        image->setClipPath(circle);
        auto *ring = new Ring(this);
        ring->setGeometry(rect());
    }
};

// A picture from the bundled images, fitted into its size.
class SvgPicture : public QWidget
{
public:
    SvgPicture(const QString &path, const QSizeF &size, QWidget *parent = nullptr) : QWidget(parent), m_path(path)
    {
        setFixedSize(size.toSize());
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ensureAssets();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer svg(m_path);
        QSizeF size = svg.defaultSize();
        // A picture whose default size is 24 by 12 in an 80 by 80 widget scales to 80 by 40 and is
        // drawn at y 20, centred.
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        svg.render(&p, QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }

private:
    QString m_path;
};

// The visitor's picture: the app icon fitted in a circle of black at 0.9 inside the ring.
class VisitorIcon : public QWidget
{
public:
    VisitorIcon(qreal side, QWidget *parent) : QWidget(parent)
    {
        const int whole = qRound(side) + 8;
        setFixedSize(whole, whole);
        setAttribute(Qt::WA_TranslucentBackground);
        // The mask makes the whole widget round, so the square icon's corners and anything outside
        // the circle are neither painted nor clickable.
        setMask(QRegion(rect(), QRegion::Ellipse)); // the icon's square corners are cut off too
        auto *icon = new SvgPicture(QStringLiteral(":/images/app-icon.svg"), QSizeF(side, side), this);
        icon->move(4, 4);
        auto *ring = new Ring(this);
        ring->setGeometry(rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Alpha 230 of 255 is the 0.9 black behind the icon.
        p.setBrush(QColor(0, 0, 0, 230));
        p.drawEllipse(QRectF(rect()));
    }
};

// The profile card's background; the delete button sits in its bottom leading corner.
class ProfileCard : public RoundedCorners
{
public:
    explicit ProfileCard(QWidget *parent) : RoundedCorners(kBgDark, 8, 8, 8, 8, parent) {}
    void setCornerButton(QWidget *button)
    {
        m_corner = button;
        // Placed at once and again on each resize, because the button is not in the card's layout
        // and would otherwise keep a stale spot.
        place();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        RoundedCorners::resizeEvent(event);
        place();
    }

private:
    void place()
    {
        if (!m_corner)
            return;
        const QSize size = m_corner->sizeHint();
        // 10 in from the left and bottom edges; visualRect mirrors this into the right corner when
        // the layout runs right to left.
        const QRect spot(QPoint(10, height() - 10 - size.height()), size);
        m_corner->setGeometry(QStyle::visualRect(layoutDirection(), rect(), spot));
        m_corner->raise();
    }

    // A QPointer, so a button deleted elsewhere reads as null and place skips it.
    QPointer<QWidget> m_corner;
};

QLabel *textLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr)
{
    QLabel *label = plainLabel(text, font, color, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// A centred, wrapped text laid out right to left as a whole. The membership prompt opens
// with the Latin "vip": a plain label would take its direction from those letters and
// put them at the left end, where the line reads from the right.
class RightToLeftLabel : public QLabel
{
public:
    RightToLeftLabel(const QString &text, const QFont &font, const QColor &color)
    {
        setUpPlainLabel(this, text, font, color);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        // Drawn by hand so the text is forced right to left; the font and colour come from what
        // setUpPlainLabel set on the label.
        p.drawText(contentsRect(), int(alignment()) | Qt::TextWordWrap | Qt::TextForceRightToLeft, text());
    }
};

} // namespace

UserCenter::UserCenter(Application *app, std::shared_ptr<const UserData> user, Binding<bool> showUser,
                       QWidget *parent)
    : QWidget(parent), m_app(app), m_user(std::move(user)), m_showUser(std::move(showUser))
{
    // Safe to claim opacity because paintEvent fills the whole rect with the background colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_navBar = new NavBar(QString(), m_showUser, 0, false, this);
    column->addWidget(m_navBar);
    m_rowBox = new QWidget(this);
    auto *box = new QVBoxLayout(m_rowBox);
    box->setSpacing(0);
    column->addWidget(m_rowBox);
    column->addStretch(1);
    rebuildRow();
    // The row's every length comes from the window's width: once a new one has settled,
    // the row is made again as a page opened at that width makes it.
    followWindowSize(this, [this] {
        // m_builtForWidth records the width the current row was built for, so a resize that leaves
        // Consts::screenWidth unchanged costs nothing.
        if (Consts::screenWidth != m_builtForWidth)
            rebuildRow();
    });
}

UserCenter::~UserCenter() = default;

void UserCenter::setLoginPageFactory(LoginPageFactory factory)
{
    loginPageFactory() = std::move(factory);
}

void UserCenter::setVipPageFactory(VipPageFactory factory)
{
    vipPageFactory() = std::move(factory);
}

QString UserCenter::membershipText(const UserData *user)
{
    // Only a present, positive day count shows the days left; a missing, zero or negative count
    // shows the purchase prompt.
    if (user && user->vipDay && *user->vipDay > 0)
        return QStringLiteral("ئالىي ئەزالىقىڭىز ") + QString::number(*user->vipDay) + QStringLiteral(" كۈن قالدى");
    // The blank goes between the Latin letters and the word: on the right-to-left line a
    // leading blank lands at the right edge and leaves "vip" touching the word.
    return QStringLiteral("vip ") + QStringLiteral("سېتىۋالىمەن");
}

void UserCenter::rebuildRow()
{
    // Built afresh: a sign-out or sign-in swaps the card's whole content. The old row may
    // hold the button whose click brought us here, so it goes later.
    if (m_row) {
        m_row->hide();
        m_row->deleteLater();
    }
    // Stored before building, so the window-size callback sees this width as handled.
    m_builtForWidth = Consts::screenWidth;
    const int side = qRound(sizeRule(36));
    m_rowBox->layout()->setContentsMargins(side, 16, side, 16);

    m_row = new QWidget(m_rowBox);
    // The row's height is fixed, and the tiles expand vertically to fill it.
    m_row->setFixedHeight(qRound(sectionHeight()));
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(kRowSpacing);
    m_rowBox->layout()->addWidget(m_row);

    m_profileCard = buildProfileCard();
    m_rowLayout->addWidget(m_profileCard, 1);

    const QFont tileFont = UgFont(sizeRule(22));
    // Reset so no pointer outlives the old row, which is deleted later; they stay null when
    // Consts::V hides the tile.
    m_vipTile = nullptr;
    m_vipLabel = nullptr;
    if (!Consts::V) {
        const double vipSide = sizeRule(80);
        auto *vipIcon = new QWidget;
        auto *vipBox = new QHBoxLayout(vipIcon);
        vipBox->setContentsMargins(0, 0, 0, 0);
        vipBox->addSpacing(6);
        vipBox->addWidget(new SvgPicture(QStringLiteral(":/images/vip.svg"), QSizeF(vipSide, vipSide)));
        QFont bold = tileFont;
        bold.setBold(true);
        m_vipLabel = new RightToLeftLabel(membershipText(m_user.get()), bold, kVipText);
        m_vipTile = buildTile(vipIcon, m_vipLabel);
        // buyVip asks for sign-in first when nobody is signed in.
        connect(m_vipTile, &QAbstractButton::clicked, this, &UserCenter::buyVip);
        m_rowLayout->addWidget(m_vipTile);
    }

    const double symbolSide = sizeRule(60);
    auto listTile = [&](const QString &symbol, const QString &text, const QString &type) {
        auto *icon = new SymbolView(symbol, symbolSide, Qt::white);
        icon->setContentsMargins(10, 10, 10, 10);
        auto *iconBox = new QWidget;
        auto *iconLayout = new QHBoxLayout(iconBox);
        iconLayout->setContentsMargins(10, 10, 10, 10);
        iconLayout->addWidget(icon);
        PlaintButton *tile = buildTile(iconBox, textLabel(text, tileFont, Qt::white));
        // The type is copied into the lambda because the tile outlives this call; openRecent
        // stores it for the panel built next.
        connect(tile, &QAbstractButton::clicked, this, [this, type] { openRecent(type); });
        m_rowLayout->addWidget(tile);
        return tile;
    };
    m_collectTile = listTile(QStringLiteral("clock.fill"), QStringLiteral("تىزىملىكىم"), QStringLiteral("collect"));
    m_recentTile = listTile(QStringLiteral("star.fill"), QStringLiteral("كۆرگەنلىرىم"), QStringLiteral("recent"));
    m_row->show(); // at once, not on the layout's next round: the card changes under the click
}

PlaintButton *UserCenter::buildTile(QWidget *icon, QLabel *text)
{
    auto *face = new RoundedCorners(kBgDark, 8, 8, 8, 8);
    auto *column = new QVBoxLayout(face);
    // Vertical margins grow with the window width through sizeRule, while the side margins stay 8.
    const int vertical = qRound(sizeRule(46));
    column->setContentsMargins(8, vertical, 8, vertical);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(26);
    column->addWidget(text);
    column->addStretch(1);
    auto *tile = new PlaintButton(face, m_row);
    tile->setAccessibleName(text->text());
    // Every tile has the same fixed width and only the profile card, with stretch 1, takes the
    // rest of the row.
    tile->setFixedWidth(qRound(sectionWidth()));
    tile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return tile;
}

QWidget *UserCenter::buildProfileCard()
{
    auto *card = new ProfileCard(m_row);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 26, 0, 26);
    column->setSpacing(0);
    column->addStretch(1);
    const double s = sizeRule(100);
    const QFont font = UgFont(sizeRule(22));
    const QMargins buttonPadding(36, 6, 36, 10);
    // Cleared first because only one branch sets each of them, and the other would keep pointers
    // into the deleted row.
    m_name = nullptr;
    m_id = nullptr;
    m_signOut = nullptr;
    m_signIn = nullptr;
    m_delete = nullptr;
    if (m_user) {
        m_avatar = new MemberAvatar(Consts::fullUrl(m_user->avatar), s, card);
        column->addWidget(m_avatar, 0, Qt::AlignHCenter);
        column->addSpacing(6);
        m_name = textLabel(m_user->name, font, Qt::white, card);
        column->addWidget(m_name, 0, Qt::AlignHCenter);
        // Shows the numeric user id in a green capsule at 0.8 opacity.
        m_id = new CapsuleLabel(QString::number(m_user->id), systemFont(sizeRule(16), QFont::DemiBold),
                                QColor(0, 128, 0, 204), QMargins(12, 2, 12, 2), card);
        column->addWidget(m_id, 0, Qt::AlignHCenter);
        column->addSpacing(20);
        m_signOut = new PlaintButton(
            new CapsuleLabel(QStringLiteral("چىكىنىمەن"), font, kSignOutFill, buttonPadding), card);
        m_signOut->setAccessibleName(QStringLiteral("چىكىنىمەن"));
        m_signOut->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(m_signOut, &QAbstractButton::clicked, this, &UserCenter::logout);
        column->addWidget(m_signOut, 0, Qt::AlignHCenter);

        QLabel *deleteText = plainLabel(QStringLiteral("注销账号"), systemFont(13), QColor(128, 128, 128, 204));
        deleteText->setContentsMargins(14, 4, 14, 4);
        m_delete = new PlaintButton(deleteText, card);
        m_delete->setAccessibleName(deleteText->text());
        connect(m_delete, &QAbstractButton::clicked, this, &UserCenter::openDialog);
        // Not added to the column: the card places it itself in its bottom corner.
        card->setCornerButton(m_delete);
    } else {
        m_avatar = new VisitorIcon(s, card);
        column->addWidget(m_avatar, 0, Qt::AlignHCenter);
        column->addSpacing(26);
        m_signIn = new PlaintButton(
            new CapsuleLabel(QStringLiteral("تىزىملىتىپ كىرىمەن"), font, kBgAlpha, buttonPadding), card);
        m_signIn->setAccessibleName(QStringLiteral("تىزىملىتىپ كىرىمەن"));
        m_signIn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(m_signIn, &QAbstractButton::clicked, this, &UserCenter::signIn);
        column->addWidget(m_signIn, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return card;
}

void UserCenter::setFlag(bool UserCenter::*flag, bool value)
{
    // Comparing first keeps repeated writes, as bindings may make, from rebuilding or sliding the
    // layer again.
    if (this->*flag == value)
        return;
    this->*flag = value;
    refreshLayer();
}

void UserCenter::buyVip()
{
    // Reads the global signed-in user, not m_user, so a sign-in elsewhere counts even before the
    // row is synced.
    if (Consts::currentUser)
        setFlag(&UserCenter::m_showVip, true);
    else
        setFlag(&UserCenter::m_showLogin, true);
}

void UserCenter::openRecent(const QString &type)
{
    m_recentListType = type;
    setFlag(&UserCenter::m_showRecent, true);
}

void UserCenter::signIn()
{
    setFlag(&UserCenter::m_showLogin, true);
}

void UserCenter::logout()
{
    // Without an Application the static sign-out is used, so the page also works standalone.
    if (m_app)
        m_app->accountLogout();
    else
        Application::signOut();
    // The local copy is dropped and the row rebuilt so the card shows the visitor state at once.
    m_user.reset();
    rebuildRow();
    emit userChanged();
}

void UserCenter::syncUser()
{
    m_user = Consts::currentUser;
    rebuildRow();
    emit userChanged();
}

void UserCenter::refreshLayer()
{
    // Login wins over membership, which wins over the list: with both login and membership flags
    // set, login shows, and when it closes the membership page slides in next.
    const Layer wanted = m_showLogin ? Layer::Login
                         : m_showVip ? Layer::Vip
                         : m_showRecent ? Layer::Recent
                                        : Layer::None;
    // Nothing to do when the wanted layer is already on screen; a non-None layer with no page
    // still gets built.
    if (wanted == m_layer && (wanted == Layer::None || m_layerPage))
        return;
    if (m_layerPage) {
        Transitions::slideOutToBottom(m_layerPage);
        m_layerPage = nullptr;
        // Every closing layer triggers a sync, so the card reflects whatever changed while it was
        // open.
        syncUser(); // a sign-in or a purchase there shows on the card at once
    }
    m_layer = wanted;
    if (wanted == Layer::None)
        return;
    QWidget *page = buildLayer(wanted);
    m_layerPage = page;
    page->raise();
    // The delete dialog stays above any newly opened layer.
    if (m_dialog)
        m_dialog->raise();
    Transitions::slideInFromBottom(page);
}

QWidget *UserCenter::buildLayer(Layer layer)
{
    auto bind = [this](bool UserCenter::*flag) {
        // The page reads and writes the flag through this binding, so a page that closes itself by
        // setting false runs refreshLayer through setFlag.
        return Binding<bool>([this, flag] { return this->*flag; }, [this, flag](bool v) { setFlag(flag, v); });
    };
    switch (layer) {
    case Layer::Login: {
        const Binding<bool> show = bind(&UserCenter::m_showLogin);
        return loginPageFactory() ? loginPageFactory()(m_app, show, this) : new PendingPage(show, this);
    }
    case Layer::Vip: {
        const Binding<bool> show = bind(&UserCenter::m_showVip);
        return vipPageFactory() ? vipPageFactory()(show, this) : new PendingPage(show, this);
    }
    case Layer::Recent:
        return new RecentAndList(bind(&UserCenter::m_showRecent), m_recentListType, this);
    case Layer::None:
        break;
    }
    // Reached only for Layer::None, which refreshLayer never passes here.
    return nullptr;
}

void UserCenter::openDialog()
{
    // The dialog deletes the signed-in account, so a visitor's click is ignored.
    if (m_user)
        setShowZhuxiaoDialog(true);
}

void UserCenter::dismissDialog()
{
    setShowZhuxiaoDialog(false);
}

void UserCenter::setShowZhuxiaoDialog(bool show)
{
    if (m_showZhuxiaoDialog == show)
        return;
    m_showZhuxiaoDialog = show;
    if (!show) {
        if (m_dialog) {
            m_dialog->hide();
            // Deleted later rather than at once because its own signal may be running on the call
            // stack.
            m_dialog->deleteLater(); // its own click may be what closes it
        }
        m_dialog = nullptr;
        return;
    }
    m_dialog = new ZhuxiaoDialog(this);
    connect(m_dialog, &ZhuxiaoDialog::dismissed, this, &UserCenter::dismissDialog);
    connect(m_dialog, &ZhuxiaoDialog::confirmed, this, &UserCenter::zhuxiaoUser);
    Transitions::coverParent(m_dialog); // over the whole page, at every size
    m_dialog->raise();
    m_dialog->show();
}

void UserCenter::zhuxiaoUser()
{
    // The dialog closes before the request, so a second confirm cannot be sent from it.
    setShowZhuxiaoDialog(false);
    // The token is captured now to compare with the one current when the reply comes back.
    const QString sentToken = Consts::token;
    Http::get(QStringLiteral("/api/UserCenter/deleteAccount"), this, [this, sentToken](const Http::Reply &reply) {
        // A missing reply is only logged and the page stays open.
        if (!reply) {
            logLine(QStringLiteral("zhuxiaoUser 请求失败!"));
            return;
        }
        // Only an explicit success counts: anything else leaves the account as it was.
        if (!Http::isSuccess(*reply))
            return;
        // The deleted account is the one that asked; whoever signed in since stays.
        if (Consts::token == sentToken) {
            if (m_app)
                m_app->accountLogout();
            else
                Application::signOut();
        }
        // Runs on every successful reply, even when the token has changed and no sign-out was
        // done; it closes the account page.
        m_showUser.set(false);
    });
}

void UserCenter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the whole rect, as the opaque-paint attribute set in the constructor requires.
    p.fillRect(rect(), namedColor(QStringLiteral("Bg2")));
}
