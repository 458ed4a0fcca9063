// The account page against the fake service: the profile card and membership tile for a
// visitor and for members, the tiles' pages and the user taken again when they close,
// sign-out, and account deletion with its dialog.
#include "Catalogue.h"
#include "account/RecentAndList.h"
#include "account/UserCenter.h"
#include "account/VipPage.h"
#include "account/ZhuxiaoDialog.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "app/ReplyCache.h"
#include "app/StorageUtil.h"
#include "home/HeaderBar.h"
#include "home/HeaderChip.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/ToModel.h"
#include "shell/Pages.h"
#include "support/AccountScreens.h"
#include "support/Drawn.h"
#include "support/HomeScreen.h"
#include "support/ServicePaths.h"
#include "support/TestSupport.h"
#include "widgets/ImageLoader.h"
#include "widgets/JustfyTextView.h"
#include "widgets/MyImageView.h"
#include "widgets/NavBar.h"
#include "widgets/PendingPage.h"
#include "widgets/PlaintButton.h"

#include <QAbstractNetworkCache>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>

using TestSupport::inkBounds;
using TestSupport::inWindow;

using TestSupport::signInAs;

namespace {

using namespace TestSupport::AccountPaths;

QJsonObject memberWithDays(const QJsonValue &days)
{
    QJsonObject record = Catalogue::memberUser();
    record.insert(QStringLiteral("vip_day"), days);
    return record;
}

QByteArray envelope(const QJsonValue &code)
{
    return QJsonDocument(QJsonObject{{"code", code}, {"msg", "<b>no</b>"}, {"data", QJsonValue()}, {"isJiami", 0}})
        .toJson();
}

bool isRedFill(const QColor &c) // #DC3545
{
    return qAbs(c.red() - 0xdc) < 12 && qAbs(c.green() - 0x35) < 12 && qAbs(c.blue() - 0x45) < 12;
}

bool isOrangeInk(const QColor &c) // #FF6738 text, antialiased against the tile
{
    return c.red() > 200 && c.green() > 70 && c.green() < 140 && c.blue() < 90;
}

// How far the ink at one end of area looks like the letters "vip" drawn in font: the share
// of pixels on which a rendering of them and the image agree (1: the same).
double vipLikeness(const QImage &image, const QRect &area, const QFont &font, bool rightEnd)
{
    const QRect ink = inkBounds(image, area, isOrangeInk);
    QImage ref(QFontMetrics(font).boundingRect(QStringLiteral("vip")).size() + QSize(20, 20), QImage::Format_ARGB32);
    ref.fill(QColor(0x22, 0x24, 0x2e));
    {
        QPainter p(&ref);
        p.setFont(font);
        p.setPen(QColor(0xff, 0x67, 0x38));
        p.drawText(ref.rect(), Qt::AlignCenter, QStringLiteral("vip"));
    }
    const QRect refInk = inkBounds(ref, ref.rect(), isOrangeInk);
    if (ink.isEmpty() || refInk.isEmpty())
        return 0;
    const int left = rightEnd ? ink.right() - refInk.width() + 1 : ink.left();
    const QRect stripInk = inkBounds(image, QRect(left, ink.top(), refInk.width(), ink.height()), isOrangeInk);
    double best = 0;
    // The two renderings may sit a pixel apart: the best of the small shifts counts.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int both = 0;
            int either = 0;
            for (int y = 0; y < refInk.height(); ++y) {
                for (int x = 0; x < refInk.width(); ++x) {
                    const bool a = isOrangeInk(ref.pixelColor(refInk.left() + x, refInk.top() + y));
                    const QPoint at(left + x + dx, stripInk.top() + y + dy);
                    const bool b = image.rect().contains(at) && isOrangeInk(image.pixelColor(at));
                    both += a && b;
                    either += a || b;
                }
            }
            if (either)
                best = qMax(best, double(both) / either);
        }
    }
    return best;
}

// The blank pixels between the letters "vip" drawn in font at the right end of area and
// the nearest ink to their left on their line.
int gapLeftOfVip(const QImage &image, const QRect &area, const QFont &font)
{
    const QRect ink = inkBounds(image, area, isOrangeInk);
    const int vipWidth = QFontMetrics(font).boundingRect(QStringLiteral("vip")).width();
    const QRect vip = inkBounds(image, QRect(ink.right() - vipWidth + 1, ink.top(), vipWidth, ink.height()),
                                isOrangeInk);
    int gap = 0;
    for (int x = vip.left() - 1; x >= ink.left(); --x, ++gap) {
        if (!inkBounds(image, QRect(x, vip.top(), 1, vip.height()), isOrangeInk).isEmpty())
            return gap;
    }
    return gap;
}

} // namespace

class TestUserCenter : public QObject, protected TestSupport::UserCenterCase
{
    Q_OBJECT
    static QImage shot(QWidget *widget, const QString &name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage image = widget->grab().toImage();
        const QString file = QDir(TestSupport::outputDir())
                                 .filePath(QStringLiteral("%1-%2x%3.png").arg(name).arg(kWindow.width()).arg(kWindow.height()));
        if (!name.isEmpty() && !image.save(file))
            qWarning("could not write %s", qPrintable(file));
        return image;
    }
    static bool hasInk(const QImage &image, const QWidget *inside, bool (*pred)(const QColor &))
    {
        return !inkBounds(image, inWindow(inside), pred).isEmpty();
    }

private slots:
    void init() { setUpCase(); }
    void cleanup()
    {
        tearDownCase();
        Consts::V = false;
    }

    void profileAndMembership_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("vFlag");
        QTest::addColumn<QString>("vipText");
        QTest::addColumn<QString>("shotName");
        const QString buy = QStringLiteral("vip سېتىۋالىمەن");
        QTest::newRow("visitor") << "visitor" << false << buy << "usercenter-visitor";
        QTest::newRow("member, 128 days") << "member" << false
                                          << QStringLiteral("ئالىي ئەزالىقىڭىز 128 كۈن قالدى")
                                          << "usercenter-member";
        QTest::newRow("member, 30 days") << "member:30" << false
                                         << QStringLiteral("ئالىي ئەزالىقىڭىز 30 كۈن قالدى") << "";
        QTest::newRow("days absent, isVip true") << "member:null" << false << buy << "";
        QTest::newRow("0 days") << "member:0" << false << buy << "";
        QTest::newRow("negative days") << "member:-3" << false << buy << "";
        QTest::newRow("guest without membership") << "guest" << false << buy << "";
        QTest::newRow("V flag: no membership tile") << "member" << true << QString() << "";
    }
    void profileAndMembership()
    {
        QFETCH(QString, who);
        QFETCH(bool, vFlag);
        QFETCH(QString, vipText);
        QFETCH(QString, shotName);
        if (who == "member")
            signInAs(Catalogue::memberUser());
        else if (who == "guest")
            signInAs(Catalogue::guestUser());
        else if (who.startsWith("member:")) {
            const QString days = who.mid(7);
            signInAs(memberWithDays(days == "null" ? QJsonValue() : QJsonValue(days.toInt())));
        }
        Consts::V = vFlag;
        UserCenter *page = makePage();
        QVERIFY(page);
        const bool signedIn = who != "visitor";

        // Tiles keep the width the page opened at; the row its height.
        QCOMPARE(page->tileRow()->height(), qRound(1.2 * 1920 / 5));
        QCOMPARE(page->collectTile()->width(), 384);
        QCOMPARE(page->recentTile()->width(), 384);
        QCOMPARE(page->collectTile()->height(), page->tileRow()->height());
        // The card first, then (membership), my list, watched; the card takes what is left.
        QList<QWidget *> order{page->profileCard()};
        if (!vFlag)
            order << page->vipTile();
        order << page->collectTile() << page->recentTile();
        for (qsizetype i = 1; i < order.size(); ++i)
            QCOMPARE(inWindow(order.at(i)).left(), inWindow(order.at(i - 1)).right() + 1 + 16);
        const int side = qRound(36 - 3840.0 / 1920);
        QCOMPARE(inWindow(page->profileCard()).left(), side);
        QCOMPARE(inWindow(page->recentTile()).right(), 1920 - side - 1);

        if (signedIn) {
            QTRY_VERIFY_WITH_TIMEOUT(page->findChild<MyImageView *>() &&
                                         page->findChild<MyImageView *>()->hasImage() &&
                                         page->findChild<MyImageView *>()->opacity() >= 1,
                                     10000);
        }
        const QImage image = shot(page, shotName);
        // The close button's white mark is drawn inside the window.
        const QRect close = inWindow(page->navBar()->closeButton());
        QVERIFY(image.rect().contains(close));
        const QRect mark = inkBounds(image, close, TestSupport::isWhite);
        QVERIFY(!mark.isEmpty());

        QCOMPARE(page->signOutButton() != nullptr, signedIn);
        QCOMPARE(page->deleteButton() != nullptr, signedIn);
        QCOMPARE(page->signInButton() != nullptr, !signedIn);
        if (signedIn) {
            const UserData &user = *Consts::currentUser;
            QCOMPARE(page->nameLabel()->text(), user.name);
            QCOMPARE(page->idLabel()->text(), QString::number(user.id));
            // The red sign-out capsule is drawn inside the card, where the button is.
            const QRect red = inkBounds(image, inWindow(page->profileCard()), isRedFill);
            QVERIFY(!red.isEmpty());
            QVERIFY(inWindow(page->signOutButton()).contains(red));
            // The delete text sits in the card's bottom-left corner, 10 in.
            const QRect del = inWindow(page->deleteButton());
            QCOMPARE(del.left(), inWindow(page->profileCard()).left() + 10);
            QCOMPARE(del.bottom(), inWindow(page->profileCard()).bottom() - 10);
            // The avatar is drawn: the ring is white around the picture.
            const QRect avatar = inWindow(page->avatar());
            QVERIFY(TestSupport::isWhite(image.pixelColor(avatar.center().x(), avatar.top() + 1)));
        } else {
            QVERIFY(page->signInButton()->isVisible());
            // The icon's disc is near black inside the white ring.
            const QRect icon = inWindow(page->avatar());
            QVERIFY(TestSupport::isWhite(image.pixelColor(icon.center().x(), icon.top() + 1)));
            const QColor disc = image.pixelColor(icon.left() + 10, icon.center().y());
            QVERIFY2(disc.lightness() < 40, qPrintable(disc.name()));
        }

        if (vFlag) {
            QVERIFY(!page->vipTile());
        } else {
            QCOMPARE(page->vipLabel()->text(), vipText);
            QVERIFY(hasInk(image, page->vipLabel(), isOrangeInk));
            if (vipText.startsWith(QStringLiteral("vip"))) {
                // The line reads from the right: the Latin letters it opens with are drawn at
                // its right end, the Uyghur word to their left.
                const QRect area = inWindow(page->vipLabel());
                const QFont font = page->vipLabel()->font();
                const double right = vipLikeness(image, area, font, true);
                const double left = vipLikeness(image, area, font, false);
                QVERIFY2(right > 0.6 && left < 0.4, qPrintable(QStringLiteral("%1 %2").arg(right).arg(left)));
                // A blank apart: the letters do not touch the word.
                const int gap = gapLeftOfVip(image, area, font);
                const int blank = QFontMetrics(font).horizontalAdvance(QLatin1Char(' '));
                QVERIFY2(gap >= blank - 1, qPrintable(QStringLiteral("%1 < %2").arg(gap).arg(blank)));
            }
        }
    }

    void tilesOpenTheirPages_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<int>("layer");
        QTest::addColumn<QString>("listType");
        QTest::newRow("visitor: membership opens sign-in")
            << false << "vip" << int(UserCenter::Layer::Login) << "";
        QTest::newRow("member: membership opens the purchase page")
            << true << "vip" << int(UserCenter::Layer::Vip) << "";
        QTest::newRow("visitor: sign-in button") << false << "signin" << int(UserCenter::Layer::Login) << "";
        QTest::newRow("visitor: my list opens all the same")
            << false << "collect" << int(UserCenter::Layer::Recent) << "collect";
        QTest::newRow("member: watched") << true << "recent" << int(UserCenter::Layer::Recent) << "recent";
    }
    void tilesOpenTheirPages()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, tile);
        QFETCH(int, layer);
        QFETCH(QString, listType);
        if (signedIn)
            signInAs(Catalogue::memberUser());
        UserCenter *page = makePage();
        QVERIFY(page);
        PlaintButton *button = tile == "vip"       ? page->vipTile()
                               : tile == "signin"  ? page->signInButton()
                               : tile == "collect" ? page->collectTile()
                                                   : page->recentTile();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(int(page->layer()), layer);
        QVERIFY(page->layerPage());
        if (!listType.isEmpty()) {
            auto *list = qobject_cast<RecentAndList *>(page->layerPage());
            QVERIFY(list);
            QCOMPARE(list->type(), listType);
            if (!signedIn) {
                // The service refuses a visitor's list: the panel closes itself again.
                QTRY_COMPARE(page->layer(), UserCenter::Layer::None);
                // ...and the tile still opens it the next time.
                QTRY_VERIFY(!page->layerPage());
                QTest::qWait(600);
                QTest::mouseClick(page->collectTile(), Qt::LeftButton);
                QCOMPARE(int(page->layer()), layer);
                QVERIFY(page->layerPage());
                QTRY_COMPARE(page->layer(), UserCenter::Layer::None);
                return;
            }
        }
        QTRY_COMPARE(inWindow(page->layerPage()), QRect(QPoint(0, 0), kWindow));
    }

    // Once the window's new size has settled, the row is the one a page opened at that size
    // has: tiles a fifth of the width, the row 1.2 times as high, texts and side spaces
    // sized by the width.
    void resizeFollowsTheWindow()
    {
        signInAs(Catalogue::memberUser());
        UserCenter *page = makePage();
        QVERIFY(page);
        const qreal wideFont = page->vipLabel()->font().pixelSize();
        Consts::screenWidth = 1280;
        Consts::screenHeight = 800;
        EventBus::post(QStringLiteral("window_size_changed"), QSizeF(1280, 800));
        // (A window of its own cannot be made narrower than its parts: the page takes the
        // new size once they have followed it.)
        page->resize(1280, 800);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(page->sectionWidth(), 256.0);
        QCOMPARE(page->collectTile()->width(), 256);
        QCOMPARE(page->tileRow()->height(), qRound(1.2 * 1280 / 5));
        QVERIFY(page->vipLabel()->font().pixelSize() < wideFont);
        QCOMPARE(inWindow(page->profileCard()).left(), qRound(36 - 3840.0 / 1280));
        QCOMPARE(page->width(), 1280);
        QVERIFY(inWindow(page->recentTile()).right() < 1280);
        Consts::screenWidth = 1920;
        Consts::screenHeight = 1080;
    }

    void signInThereShowsOnTheCard()
    {
        UserCenter *page = makePage();
        QVERIFY(page);
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        auto *login = qobject_cast<PendingPage *>(page->layerPage());
        QVERIFY(login);
        signInAs(Catalogue::guestUser()); // what a successful sign-in there leaves
        QVERIFY(!page->signOutButton());
        page->signIn(); // still open: nothing changes yet
        QCOMPARE(page->layer(), UserCenter::Layer::Login);
        // The sign-in page closes itself through its flag.
        auto *close = login->findChild<QAbstractButton *>();
        QVERIFY(close);
        close->click();
        QCOMPARE(page->layer(), UserCenter::Layer::None);
        QVERIFY(page->signOutButton());
        QCOMPARE(page->nameLabel()->text(), Catalogue::guestUser().value("name").toString());
        QCOMPARE(page->vipLabel()->text(), QStringLiteral("vip سېتىۋالىمەن"));
    }

    void signOutKeepsThePageOpen()
    {
        signInAs(Catalogue::memberUser());
        UserCenter *page = makePage();
        QVERIFY(page);
        QTest::mouseClick(page->signOutButton(), Qt::LeftButton);
        QVERIFY(!Consts::currentUser);
        QVERIFY(Consts::token.isEmpty());
        QVERIFY(!page->user());
        QVERIFY(m_showUser);
        QVERIFY(page->signInButton());
        QVERIFY(!page->deleteButton());
        const QImage image = shot(page, QString());
        QVERIFY(inkBounds(image, inWindow(page->profileCard()), isRedFill).isEmpty());
        QVERIFY(page->signInButton()->isVisible());
    }

    // Leaving, by sign-out or by deleting the account, takes what the client kept of the
    // user: their payment order (order number and payment address) and the avatar the page
    // showed, from the image disk cache. The home feed's copies stay.
    void leavingTakesTheUsersOrderAndAvatar_data()
    {
        QTest::addColumn<bool>("deletion");
        QTest::newRow("sign-out") << false;
        QTest::newRow("account deletion") << true;
    }
    void leavingTakesTheUsersOrderAndAvatar()
    {
        QFETCH(bool, deletion);
        signInAs(Catalogue::memberUser());
        const QString prefix = VipPage::orderPrefix(Consts::currentUser->id);
        StorageUtil::saveQrItem(prefix, 3,
                                QStringLiteral(R"({"code_url":"d2VpeGluOi8vd3hwYXk","out_trade_no":"T77"})"));
        StorageUtil::saveTabData(1, QJsonArray{});
        const QString k = StorageUtil::qrKey(prefix, 3);
        const QStringList orderFiles{ReplyCache::filePath("qr_time_" + k),
                                     ReplyCache::filePath("qr_item_" + k)};
        for (const QString &file : orderFiles)
            QVERIFY(QFile::exists(file));
        UserCenter *page = makePage();
        QVERIFY(page);
        const auto *avatar = page->avatar()->findChild<MyImageView *>();
        QVERIFY(avatar);
        const QUrl address(avatar->url());
        QAbstractNetworkCache *disk = ImageLoader::shared().network().cache();
        QVERIFY(disk);
        QTRY_VERIFY(avatar->hasImage());
        QTRY_VERIFY(disk->metaData(address).isValid());

        if (deletion) {
            QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
            page->dialog()->confirmButton()->click();
            QTRY_VERIFY(!Consts::currentUser);
        } else {
            QTest::mouseClick(page->signOutButton(), Qt::LeftButton);
            QVERIFY(!Consts::currentUser);
        }
        for (const QString &file : orderFiles)
            QVERIFY2(!QFile::exists(file), qPrintable(file));
        QVERIFY(!StorageUtil::loadQrItem(prefix, 3));
        QVERIFY(ReplyCache::contains("tab_data_1"));
        QVERIFY(!disk->metaData(address).isValid());
    }

    // Both notices can be read to their last line, at the smallest window and at a common
    // one: the panel lies inside the window and, scrolled to its end, shows each notice's
    // last line drawn and the confirm button under it.
    void deletionNoticeReadsToItsEnd_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1002 x 642, the smallest") << QSize(1002, 642);
        QTest::newRow("1280 x 800") << QSize(1280, 800);
    }
    void deletionNoticeReadsToItsEnd()
    {
        QFETCH(QSize, window);
        signInAs(Catalogue::memberUser());
        UserCenter *page = makePage(window);
        QVERIFY(page);
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        ZhuxiaoDialog *dialog = page->dialog();
        QVERIFY(dialog);
        const QRect panel = inWindow(dialog->panel());
        QVERIFY(page->rect().contains(panel));
        const QList<JustfyTextView *> notices = dialog->findChildren<JustfyTextView *>();
        QCOMPARE(notices.size(), 2);
        QScrollBar *bar = dialog->scroll()->verticalScrollBar();
        for (JustfyTextView *notice : notices) {
            // Bring the notice's last line into the panel's view, then look for its ink.
            QTextDocument *doc = notice->document();
            const QTextBlock last = doc->lastBlock();
            const QTextLine line = last.layout()->lineAt(last.layout()->lineCount() - 1);
            const QRectF lineInDoc = line.rect().translated(last.layout()->position());
            const QPoint lineTop = notice->viewport()->mapTo(dialog->scroll()->widget(), lineInDoc.topLeft().toPoint());
            bar->setValue(qMax(0, lineTop.y() + int(lineInDoc.height()) - dialog->scroll()->viewport()->height() + 40));
            QCoreApplication::processEvents();
            const QImage image = shot(page, QString());
            const QRect lineOnScreen(notice->viewport()->mapTo(page, lineInDoc.topLeft().toPoint()),
                                     lineInDoc.size().toSize());
            QVERIFY2(lineInDoc.bottom() <= notice->viewport()->height(),
                     qPrintable(QStringLiteral("%1 > %2").arg(lineInDoc.bottom()).arg(notice->viewport()->height())));
            QVERIFY(panel.contains(lineOnScreen));
            const QRect ink = inkBounds(image, lineOnScreen, [](const QColor &c) { return c.lightness() < 100; });
            QVERIFY(!ink.isEmpty());
        }
        // At the end of the scroll: the confirm button whole inside the panel, red.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        const QImage end = shot(page, QStringLiteral("usercenter-deletion-end-%1").arg(window.width()));
        const QRect confirm = inWindow(dialog->confirmButton());
        QVERIFY(panel.contains(confirm));
        const QColor fill = end.pixelColor(confirm.left() + 4, confirm.center().y());
        QVERIFY2(fill.red() > 200 && fill.green() < 90, qPrintable(fill.name()));
        QVERIFY(inWindow(notices.last()).bottom() < confirm.top());
    }

    void deletionDialog()
    {
        signInAs(Catalogue::memberUser());
        UserCenter *page = makePage();
        QVERIFY(page);
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        QVERIFY(page->showZhuxiaoDialog());
        ZhuxiaoDialog *dialog = page->dialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->geometry(), page->rect());
        const QRect panel = inWindow(dialog->panel());
        QCOMPARE(panel.size(), QSize(500, 600));
        QCOMPARE(panel.center(), page->rect().center());
        const QImage image = shot(page, QStringLiteral("usercenter-deletion-dialog"));
        // White panel over a darkened page.
        QVERIFY(TestSupport::isWhite(image.pixelColor(panel.left() + 6, panel.center().y())));
        const QColor backdrop = image.pixelColor(20, 1060);
        QVERIFY2(backdrop.lightness() < 20, qPrintable(backdrop.name()));
        QVERIFY(!ZhuxiaoDialog::chineseNotice().isEmpty() && !ZhuxiaoDialog::uyghurNotice().isEmpty());

        // A click on the panel's text or on the backdrop closes it, and sends nothing.
        QTest::mouseClick(dialog->scroll()->viewport(), Qt::LeftButton, {}, QPoint(100, 200));
        QVERIFY(!page->showZhuxiaoDialog());
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        QTest::mouseClick(page->dialog(), Qt::LeftButton, {}, QPoint(30, 30));
        QVERIFY(!page->showZhuxiaoDialog());
        QTest::qWait(50);
        QVERIFY(m_server->requestsTo(kDeletePath).isEmpty());
        QVERIFY(Consts::currentUser);
    }

    void deletion_data()
    {
        QTest::addColumn<QString>("scripted"); // "" for the fake's own answer
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("failureLine");
        QTest::newRow("code 1: signed out, page closed") << "" << true << false;
        QTest::newRow("code 0: nothing happens") << "code0" << false << false;
        QTest::newRow("code 1 as text is not success") << "text1" << false << true;
        QTest::newRow("code 2") << "code2" << false << false;
        QTest::newRow("server error") << "500" << false << true;
    }
    void deletion()
    {
        QFETCH(QString, scripted);
        QFETCH(bool, deleted);
        QFETCH(bool, failureLine);
        if (scripted == "code0")
            m_server->script(kDeletePath, DevServer::Answer{200, envelope(0)});
        else if (scripted == "code2")
            m_server->script(kDeletePath, DevServer::Answer{200, envelope(2)});
        else if (scripted == "text1")
            m_server->script(kDeletePath, DevServer::Answer{200, envelope(QStringLiteral("1"))});
        else if (scripted == "500")
            m_server->script(kDeletePath, DevServer::Answer{500, "oops"});
        signInAs(Catalogue::memberUser());
        const QString token = Consts::token;
        UserCenter *page = makePage();
        QVERIFY(page);
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        LogCapture log;
        page->dialog()->confirmButton()->click();
        QVERIFY(!page->showZhuxiaoDialog()); // closed before the request goes
        QTRY_COMPARE(m_server->requestsTo(kDeletePath).size(), 1);
        QTest::qWait(100);
        QTRY_COMPARE(m_showUser, !deleted);
        QCOMPARE(bool(Consts::currentUser), !deleted);
        QCOMPARE(log.contains(QStringLiteral("zhuxiaoUser 请求失败!")), failureLine);
        QCOMPARE(m_server->user(token).has_value(), !deleted);
        if (!deleted)
            return;
        QVERIFY(Consts::token.isEmpty());
        // The deleted account's token is refused from now on, and a client that still
        // held it is signed out by that refusal.
        signInAs(Catalogue::memberUser());
        bool answered = false;
        Http::get(QStringLiteral("/tvapi/UserController/refreshInfo"), this,
                  [&answered](const Http::Reply &reply) { answered = !reply; });
        QTRY_VERIFY(answered);
        QVERIFY(!Consts::currentUser);
        QVERIFY(Consts::token.isEmpty());
    }

    void homeAccountChip_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("visitor") << false;
        QTest::newRow("member") << true;
    }
    void homeAccountChip()
    {
        QFETCH(bool, signedIn);
        if (signedIn)
            signInAs(Catalogue::memberUser());
        installPages();
        TestSupport::HomeScreen screen(kWindow);
        QVERIFY(screen.show());
        QTest::mouseClick(screen.home.header()->accountChip(), Qt::LeftButton);
        QVERIFY(screen.home.showUser());
        auto *page = qobject_cast<UserCenter *>(screen.home.overlay()->page(0));
        QVERIFY(page);
        QTRY_COMPARE(inWindow(page), QRect(QPoint(0, 0), kWindow));
        QCOMPARE(page->signOutButton() != nullptr, signedIn);
        // Closing through the bar hands the page's sign-out back to the header.
        if (signedIn)
            page->logout();
        page->navBar()->closeButton()->click();
        QVERIFY(!screen.home.showUser());
        QVERIFY(!screen.home.user());
        // The header's history chip: a member gets the panel, a visitor the sign-in layer.
        if (signedIn)
            signInAs(Catalogue::memberUser());
        screen.home.syncUser();
        QTest::mouseClick(screen.home.header()->historyChip(), Qt::LeftButton);
        if (signedIn) {
            auto *list = qobject_cast<RecentAndList *>(screen.home.overlay()->page(0));
            QVERIFY(list);
            QCOMPARE(list->type(), QStringLiteral("recent"));
            QTRY_VERIFY_WITH_TIMEOUT(list->list() && !list->list()->isEmpty(), 10000);
        } else {
            QVERIFY(screen.home.showLogin());
            QVERIFY(!screen.home.showRecent());
        }
        PageOverlay::clearFactories();
    }
};

QTEST_MAIN(TestUserCenter)
#include "tst_usercenter.moc"
