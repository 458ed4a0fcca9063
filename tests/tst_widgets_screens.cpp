// Renders the shared widgets offscreen, in the system's left-to-right layout with Uyghur
// text, into PNG files a person can look at, and checks what a program can: which side
// things land on.
#include "app/Consts.h"
#include "support/Drawn.h"
#include "support/TestSupport.h"
#include "widgets/Colors.h"
#include "widgets/CustomTextField.h"
#include "widgets/Fonts.h"
#include "widgets/MovieCard.h"
#include "widgets/MyImageView.h"
#include "widgets/MyTextField.h"
#include "widgets/NameBand.h"
#include "widgets/NavBar.h"
#include "widgets/PlaintButton.h"
#include "widgets/SeekSlider.h"
#include "widgets/SizeRule.h"
#include "widgets/TWToastView.h"
#include "widgets_fixtures.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace WidgetFixtures;
using TestSupport::inkBounds;
using TestSupport::isWhite;

namespace {

// Accepts only strongly green pixels with little red and blue. That matches the pure green badge
// the fake service serves for the "vip" label, so inkBounds can find the badge apart from the
// white name text and the dark posters.
bool isBadgeGreen(const QColor &c)
{
    return c.green() > 200 && c.red() < 60 && c.blue() < 60;
}

// Grabs the widget as it is painted right now and writes it as name.png into the test output
// directory. It returns that same image, so the checks run on exactly what a person will look at.
// A failed write only warns; it does not fail the test.
QImage save(QWidget *widget, const QString &name)
{
    const QImage image = widget->grab().toImage();
    const QString path = QDir(TestSupport::outputDir()).filePath(name + QStringLiteral(".png"));
    if (!image.save(path))
        qWarning("could not write %s", qPrintable(path));
    return image;
}

// A dark page like the app's, so white text and shadows read as they will.
QWidget *page(const QSize &size)
{
    // The page has no parent, so the caller owns it; the tests hold it in a unique_ptr, and every
    // widget under test is its child and is deleted with it.
    auto *w = new QWidget;
    // Without autoFillBackground the Window colour set below would not be painted, and the
    // children would be grabbed over an undefined background instead of the dark Bg2.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, namedColor(QStringLiteral("Bg2")));
    w->setPalette(pal);
    w->resize(size);
    return w;
}

} // namespace

class TestWidgetsScreens : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;

private slots:
    // Each test starts from a reset app state and a fresh fake service. Fixing screenWidth at 1920
    // pins every sizeRule value; by the style test's table, sizeRule(16) is 14 and sizeRule(24) is
    // 22 at that width.
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        Consts::screenWidth = 1920;
        // The "vip" label's src path is the path the server is scripted to answer just below with
        // the green SVG badge.
        Consts::LABELS = QJsonObject{{"vip", QJsonObject{{"src", "/cdn/label/vip.svg"}}}};
        m_server->script("/cdn/label/vip.svg", imageAnswer(svgBadge("#00ff00"), "image/svg+xml"));
        m_server->script(
            "/movie/p1.jpg",
            imageAnswer(imageBytes({512, 768}, QColor(20, 40, 110), "JPEG", "Poster 1"), "image/jpeg"));
        m_server->script(
            "/movie/p2.jpg",
            imageAnswer(imageBytes({512, 768}, QColor(90, 20, 60), "JPEG", "Poster 2"), "image/jpeg"));
        // Installs an empty disappear hook for the test; cleanup sets it back to null before the
        // server goes away.
        MyImageView::setDisappearHook([] {});
    }
    void cleanup()
    {
        MyImageView::setDisappearHook(nullptr);
        m_server.reset();
    }

    void posterCards()
    {
        std::unique_ptr<QWidget> sheet(page({760, 560}));
        // The card built with false is the one the checks treat as name-over-image, at 300x450.
        // The card built with true is the name-below card, with a long name so the ellipsis case
        // shows.
        auto *over =
            new MovieCard({"/movie/p1.jpg", "vip", QStringLiteral("قەھرىمان")}, false, Qt::AlignCenter,
                          ContentMode::Fill, QSizeF(300, 450), sizeRule(24), sheet.get());
        over->move(420, 20);
        auto *below = new MovieCard(
            {"/movie/p2.jpg", "vip", QStringLiteral("بۇ ئىنتايىن ئۇزۇن بىر فىلىم ئىسمى، بىر قۇرغا پاتمايدۇ")},
            true, Qt::AlignCenter, ContentMode::Fill, QSizeF(240, 360), sizeRule(24), sheet.get());
        // The 300 px width is wider than the 240 px image, and the sizeHint height leaves room for
        // the name line under it.
        below->resize(300, below->sizeHint().height());
        below->move(40, 20);
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
        // Waits for both images to arrive and for their fade-in to reach full opacity before
        // saving. Otherwise a shot could show a blank or half-transparent poster or badge.
        for (MovieCard *card : {over, below}) {
            QTRY_VERIFY(card->poster()->hasImage() && card->badge()->hasImage());
            QTRY_VERIFY(card->poster()->opacity() == 1.0 && card->badge()->opacity() == 1.0);
        }
        save(sheet.get(), QStringLiteral("movie-cards"));

        // Name over the image: white text in the band, on the trailing (right) side.
        const QImage overShot = save(over, QStringLiteral("movie-card-over"));
        // The band is the bottom strip of the 450-high image, as tall as the name band widget, so
        // only white ink inside it counts as the name.
        const QRect band(0, 450 - over->nameBand()->height(), 300, over->nameBand()->height());
        const QRect name = inkBounds(overShot, band, isWhite);
        QVERIFY(!name.isEmpty());
        // At width 1920, sizeRule(16) is 14. The name's right edge must reach 300 - 14 - 4 = 282
        // or more, and its left edge must be past the middle (150), so it sits on the trailing
        // side.
        const int pad = qRound(sizeRule(16));
        QVERIFY2(name.right() >= 300 - pad - 4, qPrintable(QString::number(name.right())));
        QVERIFY2(name.left() > 150, qPrintable(QString::number(name.left())));

        // Badge: a third of the shorter side, in the top trailing (right) corner.
        const QRect badge = inkBounds(overShot, QRect(0, 0, 300, 200), isBadgeGreen);
        QVERIFY2(badge.right() >= 297 && badge.top() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(badge.right()).arg(badge.top())));
        QVERIFY2(qAbs(badge.width() - 100) <= 2 && qAbs(badge.height() - 100) <= 2,
                 qPrintable(QStringLiteral("%1x%2").arg(badge.width()).arg(badge.height())));

        // Name below the image: one line, centred as asked, cut with an ellipsis.
        const QImage belowShot = save(below, QStringLiteral("movie-card-below"));
        // Everything under the 360-high image plus kNameSpacing is treated as the name area.
        const int nameTop = 360 + MovieCard::kNameSpacing;
        const QRect belowName =
            inkBounds(belowShot, QRect(0, nameTop, belowShot.width(), belowShot.height() - nameTop), isWhite);
        QVERIFY(!belowName.isEmpty());
        // A wrapped second line would make the ink about two line heights tall. The limit of
        // 2/1.5, about 1.33 lines, leaves room for one line only.
        QVERIFY(belowName.height() < 2 * QFontMetrics(UgFont(sizeRule(24))).height() / 1.5);
        const QRect belowBadge = inkBounds(belowShot, QRect(0, 0, belowShot.width(), 200), isBadgeGreen);
        // The badge's right edge must equal imageRect's right edge, so it follows the 240 px image
        // inside the wider 300 px card.
        QCOMPARE(belowBadge.right(), below->imageRect().right());
    }

    void navBarToastAndFields()
    {
        std::unique_ptr<QWidget> sheet(page({900, 640}));
        bool show = true;
        // Each Binding refers to a local variable that lives until the end of this test body, as
        // long as the widgets that use it.
        auto *bar = new NavBar(QStringLiteral("كىرىمەن"), Binding<bool>::to(show), 0, false, sheet.get());
        bar->setGeometry(20, 0, 860, bar->sizeHint().height());

        QString phone;
        auto *empty = new CustomTextField(QStringLiteral("يانفون نومۇرىڭىزنى كىرگۈزۈڭ"), nullptr, nullptr,
                                          Binding<QString>::to(phone), 11, false, sheet.get());
        empty->setGeometry(100, 110, 700, 60);
        // Eleven digits, the same count as the 11 passed after the binding, so the filled field
        // shows a full-length number.
        QString filled = QStringLiteral("13800138000");
        auto *full = new CustomTextField(QStringLiteral("يانفون نومۇرىڭىزنى كىرگۈزۈڭ"), nullptr, nullptr,
                                         Binding<QString>::to(filled), 11, false, sheet.get());
        full->setGeometry(100, 180, 700, 60);
        QString query;
        bool focused = false;
        auto *search = new MyTextField(new QLabel(QStringLiteral("فىلىم ئىسمىنى كىرگۈزۈڭ")), nullptr, nullptr,
                                       Binding<QString>::to(query), Binding<bool>::to(focused), sheet.get());
        search->setGeometry(100, 250, 700, 90);
        double percentage = 40;
        bool editing = false;
        auto *slider =
            new SeekSlider(Binding<double>::to(percentage), 12, 32, Binding<bool>::to(editing), sheet.get());
        slider->setGeometry(100, 360, 700, 32);
        bool toastShown = true;
        auto *toast = new TWToastView(Binding<bool>::to(toastShown), QStringLiteral("يانفون نومۇرى خاتا"), 3,
                                      sheet.get());
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
        sheet->setFocus(); // no field focused, so placeholders show
        // Saves only once the toast's fade-in reaches 1.0, so the capsule is fully opaque both in
        // the file and in the pixel check below.
        QTRY_COMPARE(toast->fadeIn(), 1.0);
        save(sheet.get(), QStringLiteral("bars-toast-fields"));

        // Nav bar: the close disc leads (left), the title trails (right).
        const QImage barShot = save(bar, QStringLiteral("nav-bar"));
        // Only the right half is searched for white. The title's right edge must then land within
        // 20 px of the bar's right edge.
        const QRect title =
            inkBounds(barShot, QRect(barShot.width() / 2, 0, barShot.width() / 2, barShot.height()), isWhite);
        QVERIFY(!title.isEmpty());
        QVERIFY(title.right() >= barShot.width() - 20);
        // The close button's geometry is in bar coordinates, so a left edge at or under 2 means it
        // sits flush with the leading edge.
        QVERIFY(bar->closeButton()->geometry().left() <= 2);

        // Placeholder and digits sit on the trailing (right) side of the fields.
        auto muted = [](const QColor &c) { return qAbs(c.red() - 0x8a) < 30 && qAbs(c.blue() - 0x96) < 30; };
        const QImage emptyShot = save(empty, QStringLiteral("text-field-empty"));
        const QRect hint = inkBounds(emptyShot, emptyShot.rect(), muted);
        QVERIFY(!hint.isEmpty());
        QVERIFY(hint.right() >= emptyShot.width() - 20);
        const QImage fullShot = save(full, QStringLiteral("text-field-digits"));
        const QRect digits = inkBounds(fullShot, fullShot.rect(), isWhite);
        QVERIFY(!digits.isEmpty());
        // Besides reaching the right edge, the digits must start past 350, the middle of the
        // 700-wide field.
        QVERIFY(digits.right() >= fullShot.width() - 20 && digits.left() > 350);

        // The toast: a white capsule centred near the bottom.
        const QImage sheetShot = sheet->grab().toImage();
        // The toast is a child of the sheet, so its capsule rect is in sheet coordinates. Sampling
        // at left + height/2 puts the point past the round end; 3 px below the top is inside the
        // fill. A centre x of 450 is the middle of the 900-wide sheet.
        const QRectF capsule = toast->capsuleRect();
        QVERIFY(isWhite(sheetShot.pixelColor(capsule.left() + capsule.height() / 2, capsule.top() + 3)));
        QCOMPARE(qRound(capsule.center().x()), 450);
    }
};

QTEST_MAIN(TestWidgetsScreens)
#include "tst_widgets_screens.moc"
