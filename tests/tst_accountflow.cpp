// A visitor's way from a members-only episode to watching it, on the whole home screen
// against the fake service, with Chromium offscreen: the play gate asks for sign-in, the
// visitor signs in by SMS, the gate then asks for membership, the visitor pays by the
// QR code, and the episode plays in the web player. Each step is checked as drawn.
#include "Catalogue.h"
#include "DemoTitles.h"
#include "LoginCatalogue.h"
#include "PlayService.h"
#include "VipCatalogue.h"
#include "account/UserLogin.h"
#include "account/VipPage.h"
#include "account/VipPriceCard.h"
#include "account/VipQrBox.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "detail/DetailTabBar.h"
#include "detail/DetailView.h"
#include "detail/EpisodeGrid.h"
#include "detail/EpisodeSection.h"
#include "home/HeaderBar.h"
#include "home/HeaderChip.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "models/UserModels.h"
#include "pages/TileTap.h"
#include "player/PlayerPage.h"
#include "shell/Pages.h"
#include "support/Drawn.h"
#include "support/HomeScreen.h"
#include "support/QrRead.h"
#include "support/TestSupport.h"
#include "web/WebPlayerBridge.h"
#include "widgets/CustomTextField.h"
#include "widgets/MyImageView.h"
#include "widgets/PlaintButton.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using TestSupport::inWindow;

namespace {

// Chromium's first start takes a while on a loaded machine.
constexpr int kStartMs = 60000;
constexpr int kReplyMs = 15000;
const QString kMobile = QStringLiteral("13800007731");
const QString kUrlInfo = QStringLiteral("/tvapi/MovieController/getUrlInfoV2");
// The episode tapped: beyond the fifth, a series' episodes are for members.
constexpr int kEpisodePosition = 6;

bool near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Where, of the given points inside page (page coordinates), the window's picture differs
// from the page's own: empty when the page is drawn there and nothing covers it.
QStringList coveredAt(QWidget *window, QWidget *page, const QList<QPoint> &points)
{
    const QImage composed = window->grab().toImage();
    const QImage own = page->grab().toImage();
    QStringList differ;
    for (const QPoint &p : points) {
        const QPoint at = page->mapTo(window, p);
        const QColor seen = composed.pixelColor(at);
        const QColor drawn = own.pixelColor(p);
        if (!near(seen, drawn))
            differ.append(QStringLiteral("(%1,%2) %3 vs %4").arg(p.x()).arg(p.y()).arg(seen.name(), drawn.name()));
    }
    return differ;
}

QPoint centreIn(QWidget *page, QWidget *part)
{
    return part->mapTo(page, part->rect().center());
}

bool save(QWidget &widget, const QString &name)
{
    return widget.grab().save(QDir(TestSupport::outputDir()).filePath(name));
}

void typeInto(CustomTextField *field, const QString &text)
{
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(field->lineEdit(), text);
}

} // namespace

class TestAccountFlow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        TestSupport::resetAppState();
        Application::resetUserState();
        m_server = TestSupport::startFakeService();
        MyImageView::setDisappearHook([] {});
        VipPage::setPollInterval(300);
        PlayService::of(*m_server).setMediaSeconds(60); // plays on through the checks
        PageOverlay::clearFactories();
        installPages();
    }
    void cleanup()
    {
        PageOverlay::clearFactories();
        VipPage::setPollInterval(VipPage::kPollMs);
        m_server.reset();
        Application::signOut();
        Consts::pageShowing = false;
    }

    void visitorSignsInPaysAndWatches();

private:
    std::unique_ptr<DevServer> m_server;
};

void TestAccountFlow::visitorSignsInPaysAndWatches()
{
    LogCapture log;
    TestSupport::HomeScreen screen(QSize(1920, 1080));
    HomeView &home = screen.home;
    QVERIFY(screen.show());
    PageOverlay *overlay = home.overlay();
    QVERIFY(!Consts::currentUser);
    QVERIFY(!Consts::V);
    // A visitor's header: the invitation to join and the plain account chip.
    QCOMPARE(home.header()->vipLabel(), HeaderBar::vipText(std::nullopt, false));
    QVERIFY(!home.header()->accountShowsAvatar());
    QTest::qWait(100);
    const QImage visitorHome = home.grab().toImage();

    // The title's page, as a tile tap opens it.
    home.openDetail(detailHandOff(DemoTitles::kSeries45, false));
    QPointer<DetailView> detail = qobject_cast<DetailView *>(overlay->page(0));
    QVERIFY(detail);
    QTRY_VERIFY_WITH_TIMEOUT(detail->detailItem().has_value() && detail->episodeSection(), kReplyMs);
    QTRY_COMPARE(inWindow(detail), home.rect());
    EpisodeGrid *grid = detail->episodeSection()->grid();
    const qint64 episode = grid->episodes().at(kEpisodePosition).index;
    QVERIFY2(episode > 5, qPrintable(QString::number(episode)));
    // The members-only episode wears its badge on screen.
    QVERIFY(grid->hasBadge(kEpisodePosition));
    auto tapEpisode = [&] {
        // Brought into view first, as the visitor scrolls to it, and tapped where it is drawn.
        const QRect cell = grid->cellRect(kEpisodePosition);
        const QPoint inScroll = grid->mapTo(detail->infoScroll()->widget(), cell.center());
        detail->infoScroll()->ensureVisible(inScroll.x(), inScroll.y(), cell.width(), cell.height());
        QCoreApplication::processEvents();
        const QRect viewport(detail->infoScroll()->viewport()->mapTo(&home, QPoint(0, 0)),
                             detail->infoScroll()->viewport()->size());
        const QRect onScreen(grid->mapTo(&home, cell.topLeft()), cell.size());
        QVERIFY2(viewport.contains(onScreen), "the episode is out of sight");
        QTest::mouseClick(grid, Qt::LeftButton, {}, cell.center());
    };

    // Signed out, the tap raises the sign-in page over everything.
    tapEpisode();
    QVERIFY(home.showLogin());
    QCOMPARE(overlay->kind(2), PageKind::Login);
    QPointer<UserLogin> login = qobject_cast<UserLogin *>(overlay->page(2));
    QVERIFY(login);
    QVERIFY(!detail->showPlayerPage());
    QTRY_COMPARE(inWindow(login), home.rect());
    QTRY_VERIFY(Consts::pageShowing);
    QTest::qWait(200);
    const QList<QPoint> loginPoints{QPoint(8, 8), QPoint(1900, 1060), centreIn(login, login->loginButton()),
                                    centreIn(login, login->agreementButton())};
    QStringList covered = coveredAt(&home, login, loginPoints);
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join("; ")));
    QVERIFY(save(home, "accountflow-1-signin.png"));

    // The number, the code the service sent to it, and the sign-in button.
    typeInto(login->mobileField(), kMobile);
    QCOMPARE(login->mobile(), kMobile);
    QTest::mouseClick(login->sendButton(), Qt::LeftButton);
    LoginCatalogue *sms = LoginCatalogue::of(*m_server);
    QTRY_VERIFY_WITH_TIMEOUT(!sms->smsCode(kMobile).isEmpty(), kReplyMs);
    const QString code = sms->smsCode(kMobile);
    QTRY_VERIFY(login->isCounting()); // the send button counts down
    typeInto(login->codeField(), code);
    QCOMPARE(login->code(), code);
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);

    // Signed in: the page goes, the detail page is still there, the header has the user.
    QTRY_VERIFY_WITH_TIMEOUT(!home.showLogin(), kReplyMs);
    QVERIFY(Consts::currentUser);
    QVERIFY(!Consts::currentUser->isVip);
    const QString token = Consts::token;
    QVERIFY(!token.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(login.isNull(), 5000);
    QTRY_VERIFY(home.header()->accountShowsAvatar());
    QCOMPARE(home.header()->accountLabel(), Consts::currentUser->name);
    QCOMPARE(home.header()->vipLabel(), HeaderBar::vipText(std::nullopt, true));
    QCOMPARE(overlay->page(0), detail.data());
    QVERIFY(!home.showVip());
    QVERIFY(!detail->showPlayerPage());
    QTest::qWait(100);
    // The header as the signed-in visitor left it, drawn by itself (the detail page covers it).
    const QImage signedInHeader = home.header()->grab().toImage();

    // The same tap now meets the membership gate.
    tapEpisode();
    QVERIFY(home.showVip());
    QCOMPARE(overlay->kind(1), PageKind::Vip);
    QPointer<VipPage> vip = qobject_cast<VipPage *>(overlay->page(1));
    QVERIFY(vip);
    QVERIFY(!detail->showPlayerPage());
    QTRY_COMPARE(inWindow(vip), home.rect());
    QTRY_VERIFY_WITH_TIMEOUT(vip->hasQrImage(), kReplyMs);

    // The visitor picks the second price: its own order's code is drawn, and it reads back
    // as that order's payment address.
    VipCatalogue *orders = VipCatalogue::of(*m_server);
    QVERIFY(vip->priceButtons().size() >= 2);
    const int before = orders->orderCount();
    QTest::mouseClick(vip->priceButtons().at(1), Qt::LeftButton);
    QCOMPARE(vip->priceIndex(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(orders->orderCount() == before + 1 && vip->hasQrImage() &&
                                 vip->currentOrder() && vip->currentOrder()->price.id == vip->priceList().at(1).id,
                             kReplyMs);
    const std::optional<VipCatalogue::Order> order = orders->lastOrder();
    QVERIFY(order);
    QCOMPARE(order->priceId, vip->priceList().at(1).id);
    QCOMPARE(order->token, token);
    QTest::qWait(200);
    const QRect box = inWindow(vip->qrBox());
    const QImage payShot = home.grab().toImage();
    QCOMPARE(TestSupport::readQrCodes(payShot.copy(box)), QStringList{order->payAddress});
    covered = coveredAt(&home, vip, {QPoint(8, 8), centreIn(vip, vip->priceCards().at(1)),
                                     centreIn(vip, vip->qrBox())});
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join("; ")));
    QVERIFY(save(home, "accountflow-2-membership.png"));

    // The service sees the payment: the page closes and the header counts the days.
    const QString vipBefore = home.header()->vipLabel();
    const QString orderKey = order->zidong ? order->recordId : order->outTradeNo;
    QVERIFY(!orderKey.isEmpty());
    QVERIFY(orders->markPaid(orderKey));
    QTRY_VERIFY_WITH_TIMEOUT(!home.showVip(), kReplyMs);
    QVERIFY(Consts::currentUser->isVip);
    QVERIFY(Consts::currentUser->vipDay.value_or(0) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(vip.isNull(), 5000);
    QTRY_COMPARE(home.header()->vipLabel(), HeaderBar::vipText(Consts::currentUser->vipDay, true));
    QVERIFY(home.header()->vipLabel() != vipBefore);
    QTest::qWait(100);
    const QRect chip(home.header()->vipChip()->mapTo(home.header(), QPoint(0, 0)), home.header()->vipChip()->size());
    QVERIFY(!chip.isEmpty());
    QVERIFY(signedInHeader.copy(chip) != home.header()->grab().toImage().copy(chip));

    // A member's tap plays: the player rises over the detail page, its address info says
    // the episode is for members (V false), and the page plays on past that gate.
    tapEpisode();
    QVERIFY(detail->showPlayerPage());
    QPointer<PlayerPage> player = qobject_cast<PlayerPage *>(detail->overlayPage());
    QVERIFY(player);
    QStringList actions;
    connect(player->web(), &WebPlayerBridge::pageMessage, this,
            [&actions](const QJsonObject &m) { actions.append(m.value("action").toString()); });
    QVERIFY(player->cover()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!player->webLoading(), kStartMs);
    QTRY_VERIFY_WITH_TIMEOUT(actions.contains("player_create_finish"), kStartMs);
    QTRY_VERIFY(!player->cover()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(actions.contains("timeupdate") && player->currentTime() > 0.5, kReplyMs);
    QCOMPARE(player->playerData().set_index, episode);
    const QList<DevServer::Request> infos = m_server->requestsTo(kUrlInfo);
    QVERIFY(!infos.isEmpty());
    QCOMPARE(infos.last().query.queryItemValue("set_id"), QString::number(episode));
    QVERIFY(!Consts::V); // the reply's flag was taken: members only
    QVERIFY(!player->closed());
    QVERIFY(detail->showPlayerPage());
    QCOMPARE(player->currentQuality(), QStringLiteral("1080P")); // what was asked for, though 4K is allowed
    QTRY_COMPARE(inWindow(player), home.rect());
    QTest::qWait(300);
    // The picture is on screen, uncovered: the probe lies where the stand-in's moving
    // disc never goes.
    const QPoint probe(700, 200);
    const QImage playing = home.grab().toImage();
    QVERIFY2(playing.pixelColor(probe).lightness() > 20, qPrintable(playing.pixelColor(probe).name()));
    QVERIFY(playing.save(QDir(TestSupport::outputDir()).filePath("accountflow-4-playing.png")));
    covered = coveredAt(&home, player, {probe, centreIn(player, player->closeButton())});
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join("; ")));

    // No credential of the way reached the log whole; the lines that name them mask them.
    QVERIFY(log.contains(QStringLiteral("登录 : [") + maskSecret(token) + QStringLiteral("]")));
    QVERIFY(log.contains(QStringLiteral("checkOrder : ") + maskSecret(orderKey)));
    for (const QString &line : log.lines()) {
        QVERIFY2(!line.contains(token), qPrintable(line));
        QVERIFY2(!line.contains(code), qPrintable(line));
        QVERIFY2(!line.contains(kMobile), qPrintable(line));
        QVERIFY2(!line.contains(orderKey), qPrintable(line));
        QVERIFY2(!line.contains(order->payAddress), qPrintable(line));
    }

    // Closing the player leaves the member on the title's page; closing that shows the
    // home screen, whose header counts the membership days.
    player->closeButton()->click();
    QVERIFY(!detail->showPlayerPage());
    QTRY_VERIFY_WITH_TIMEOUT(player.isNull(), 5000);
    QCOMPARE(overlay->page(0), detail.data());
    QTest::mouseClick(detail->tabBar()->closeButton(), Qt::LeftButton);
    QVERIFY(!home.showDetail());
    QTRY_VERIFY_WITH_TIMEOUT(detail.isNull(), 5000);
    QTRY_VERIFY(overlay->isHidden());
    QTest::qWait(100);
    HeaderChip *vipChip = home.header()->vipChip();
    QVERIFY(vipChip && vipChip->isVisible());
    QVERIFY(home.rect().contains(inWindow(vipChip)));
    QCOMPARE(home.header()->vipLabel(), HeaderBar::vipText(Consts::currentUser->vipDay, true));
    // The chip's text is the days now, drawn where the invitation was.
    auto *days = vipChip->findChild<QLabel *>();
    QVERIFY(days && days->isVisible());
    QCOMPARE(days->text(), home.header()->vipLabel());
    QVERIFY(inWindow(vipChip).contains(inWindow(days)));
    const QImage memberHome = home.grab().toImage();
    QVERIFY(visitorHome.copy(inWindow(vipChip)) != memberHome.copy(inWindow(vipChip)));
    QVERIFY(visitorHome.copy(inWindow(home.header()->accountChip())) !=
            memberHome.copy(inWindow(home.header()->accountChip())));
    QVERIFY(save(home, "accountflow-5-member-home.png"));
}

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestAccountFlow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accountflow.moc"
