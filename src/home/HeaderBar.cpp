/*
 * Fills the home screen's header with a row of chips. History, favourites and search come first,
 * then a vip chip unless Consts::V is set, then the account chip, a divider and the app title.
 * Each chip's click calls back into the HomeView given to the constructor. rebuild removes
 * whatever the layout holds and builds every widget again from home's current user.
 */
#include "home/HeaderBar.h"

#include "app/Consts.h"
#include "home/HeaderChip.h"
#include "home/HomeView.h"
#include "models/UserModels.h"
#include "widgets/Assets.h"
#include "widgets/Fonts.h"
#include "widgets/MyImageView.h"
#include "widgets/PlainLabel.h"
#include "widgets/SizeRule.h"
#include "widgets/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {
QWidget *framed(QWidget *content, const QSizeF &frame)
{
    // The box has a fixed size and centres the content, so symbols of different sizes take the
    // same room in their chips.
    auto *box = new QWidget;
    box->setFixedSize(frame.toSize());
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(box);
    layout->addWidget(content, 0, Qt::AlignCenter);
    return box;
}

// The "vip" asset: drawn from the bundled SVG, stretched to its frame.
class VipBadge : public QWidget
{
public:
    explicit VipBadge(qreal side) { setFixedSize(qRound(side), qRound(side)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The SVG is stretched to the widget inset by 4 on each side.
        renderer().render(&p, QRectF(rect()).adjusted(4, 4, -4, -4));
    }

private:
    static QSvgRenderer &renderer()
    {
        // One renderer, made on the first paint after the assets are registered, is shared by
        // every badge.
        ensureAssets();
        static QSvgRenderer svg(QStringLiteral(":/images/vip.svg"));
        return svg;
    }
};

// The user's avatar in a circle with a light ring.
class AvatarView : public QWidget
{
public:
    AvatarView(const QString &url, qreal side)
    {
        setFixedSize(qRound(side), qRound(side));
        m_image = new MyImageView(url, QSizeF(side, side), ContentMode::Fill, true, this);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, side, side));
        // The image is clipped to the circle, and paintEvent draws the ring over it.
        m_image->setClipPath(circle);
        m_image->setGeometry(rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 204), 2));
        // The ellipse is inset by 1, so the 2-pixel pen stays inside the widget.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    MyImageView *m_image;
};
} // namespace

HeaderBar::HeaderBar(HomeView *home, QWidget *parent) : QWidget(parent), m_home(home)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(8);
    rebuild();
}

QString HeaderBar::vipText(const std::optional<qint64> &vipDay, bool signedIn)
{
    // Days left are shown only for a signed-in user with a positive vipDay; zero, negative or
    // missing days fall back to the fixed label.
    if (signedIn && vipDay && *vipDay > 0)
        return QString::number(*vipDay) + QStringLiteral(" كۈن قالدى ");
    return QStringLiteral("ئالىي ئەزا");
}

HeaderChip *HeaderBar::simpleChip(const QString &symbol, const QSizeF &iconFrame, const QString &label)
{
    auto *chip = new HeaderChip(this);
    // The symbol gets a 6-pixel lead and the label a 16-pixel tail, padding the chip on both
    // sides.
    chip->addPart(framed(new SymbolView(symbol, sizeRule(20), Qt::white), iconFrame), QMargins(6, 0, 0, 0));
    chip->addPart(plainLabel(label, UgFont(sizeRule(20)), Qt::white), QMargins(0, 0, 16, 0));
    chip->setAccessibleName(label);
    return chip;
}

void HeaderBar::rebuild()
{
    // takeAt(0) is called until it returns null, which empties the layout whatever it held.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide(); // not drawn beside its replacement until it goes
            w->deleteLater();
        }
        // Only the layout item is deleted here; its widget goes through deleteLater above.
        delete item;
    }
    const double side = sizeRule(40);
    const auto &user = m_home->user();

    // Every chip is new on each rebuild, and the members point at the current ones.
    m_history =
        simpleChip(QStringLiteral("clock"), QSizeF(sizeRule(30), side), QStringLiteral("كۆرگەنلىرىم"));
    // Using m_home as the context ties each connection's lifetime to the home view.
    connect(m_history, &QAbstractButton::clicked, m_home,
            [this] { m_home->openRecentList(QStringLiteral("recent")); });
    m_favourites =
        simpleChip(QStringLiteral("checkmark.circle"), QSizeF(side, side), QStringLiteral("تىزىملىكىم"));
    connect(m_favourites, &QAbstractButton::clicked, m_home,
            [this] { m_home->openRecentList(QStringLiteral("collect")); });
    m_search = simpleChip(QStringLiteral("sparkle.magnifyingglass"), QSizeF(sizeRule(30), side),
                          QStringLiteral("ئىزدەيمەن"));
    connect(m_search, &QAbstractButton::clicked, m_home, [this] { m_home->setShowSearch(true); });

    m_layout->addWidget(m_history);
    m_layout->addSpacing(10);
    m_layout->addWidget(m_favourites);
    m_layout->addSpacing(10);
    m_layout->addWidget(m_search);
    m_layout->addStretch(1);

    // m_vip is reset so it stays null when no vip chip is built.
    m_vip = nullptr;
    if (!Consts::V) {
        m_vip = new HeaderChip(this);
        m_vip->addPart(new VipBadge(side), QMargins(6, 0, 0, 0));
        // Without a user both arguments rule out a day count, so the fixed label is used.
        m_vipLabel = vipText(user ? user->vipDay : std::nullopt, bool(user));
        m_vip->addPart(plainLabel(m_vipLabel, UgFont(sizeRule(20)), Qt::white), QMargins(0, 2, 10, 2));
        connect(m_vip, &QAbstractButton::clicked, m_home, [this] {
            // The user is checked at click time, not when the chip was built.
            if (m_home->user())
                m_home->setShowVip(true);
            else
                m_home->setShowLogin(true);
        });
        m_layout->addWidget(m_vip);
        m_layout->addSpacing(8);
    }

    m_account = new HeaderChip(this);
    const double avatarSide = sizeRule(32);
    // This records whether the first account part is the avatar or the placeholder symbol.
    m_accountShowsAvatar = bool(user);
    if (user)
        m_account->addPart(new AvatarView(Consts::fullUrl(user->avatar), avatarSide), QMargins(6, 4, 4, 4));
    else
        m_account->addPart(
            framed(new SymbolView(QStringLiteral("person.circle.fill"), sizeRule(30), Qt::white),
                   QSizeF(avatarSide, avatarSide)),
            QMargins(6, 4, 4, 4));
    // Without a user the chip shows a fixed label instead of a name.
    m_accountLabel = user ? user->name : QStringLiteral("مەن");
    auto *name = plainLabel(m_accountLabel, UgFont(sizeRule(20)), Qt::white);
    name->setMaximumWidth(220); // one line; a long name is cut rather than pushing the header apart
    m_account->addPart(name, QMargins(6, 0, 6, 0));
    m_account->addPart(new SymbolView(QStringLiteral("gear.circle.fill"), sizeRule(30), Qt::white),
                       QMargins(4, 4, 4, 4));
    connect(m_account, &QAbstractButton::clicked, m_home, [this] { m_home->setShowUser(true); });
    m_layout->addWidget(m_account);
    m_layout->addSpacing(16);

    // A 2-pixel-wide bar filled with white at about 60% opacity separates the chips from the
    // title.
    auto *divider = new QWidget(this);
    divider->setFixedSize(2, qRound(sizeRule(22)));
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255, 153));
    divider->setPalette(pal);
    m_layout->addWidget(divider);
    m_layout->addSpacing(16);

    // The title uses the system font rather than the Uyghur fonts used by the chip labels.
    QFont titleFont = systemFont(sizeRule(22), QFont::DemiBold);
    m_layout->addWidget(plainLabel(QStringLiteral("TovrinTV"), titleFont, Qt::white));
}
