// The poster card: the size it asks the image host for, where the badge sits and how
// big it is, and a name that never takes more than one line.
#include "app/Consts.h"
#include "support/Drawn.h"
#include "support/TestSupport.h"
#include "widgets/Fonts.h"
#include "widgets/MovieCard.h"
#include "widgets/MyImageView.h"
#include "widgets/NameBand.h"
#include "widgets/OneLineLabel.h"
#include "widgets/SizeRule.h"
#include "widgets_fixtures.h"

#include <QApplication>
#include <QJsonObject>
#include <QPainter>
#include <QTest>
#include <QTextOption>

using namespace WidgetFixtures;
using TestSupport::inkBounds;
using TestSupport::isWhite;

namespace {
// One line of white text on black, at the right of rect, laid out in direction.
QImage whiteLineAtTheRight(const QSize &size, const QFont &font, const QRectF &rect, const QString &text,
                           Qt::LayoutDirection direction)
{
    // Premultiplied ARGB filled with black, the same format and fill onBlack uses, so the
    // reference and the widget's rendering can be compared pixel for pixel with ==.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(Qt::white);
    // AlignAbsolute keeps AlignRight on the physical right even when the text direction is right
    // to left; without it the RightToLeft reference would be drawn at the left. setTextDirection
    // then changes only the bidi base direction, so the two references differ only in how neutral
    // characters and runs are ordered. NoWrap keeps the text on one line, as the label draws it.
    QTextOption option(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    p.drawText(rect, text, option);
    return image;
}

// widget with its children as drawn on black.
QImage onBlack(QWidget &widget)
{
    // Rendered with DrawChildren but without DrawWindowBackground, so the widget's background is
    // not filled and every pixel the widget leaves undrawn stays black.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
} // namespace

// Each test gets a fresh fake service from init, and the cards built in a test ask that service
// for their posters and badges.
class TestWidgetsCard : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;

    // The default labels "hot" are the one key in the LABELS table that init sets up. Passing
    // QString() for labels gives a card with no badge view, as noLabelNoBadge checks.
    static MovieCard::Item item(const QString &labels = QStringLiteral("hot"),
                                const QString &name = QStringLiteral("قەھرىمان"))
    {
        return MovieCard::Item{QStringLiteral("/movie/poster.png"), labels, name};
    }

private slots:
    void init()
    {
        // The service is started before any card is built, because a card's poster address is
        // already set right after construction (asksForTheNextSizeStep compares it before the card
        // is shown).
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        Consts::LABELS = QJsonObject{
            {"hot", QJsonObject{{"src", "/cdn/label/hot.svg"}, {"src_zh", "/cdn/label/hot_zh.svg"}}}};
        MyImageView::setDisappearHook([] {});
    }
    void cleanup()
    {
        MyImageView::setDisappearHook(nullptr);
        // The server is dropped after each test, so the next test starts with no scripted answers
        // and no recorded requests; the single-request count in asksForTheNextSizeStep depends on
        // this.
        m_server.reset();
    }

    // The asked width is the next step strictly above the card width: 300 gives 512, 256 exactly
    // also moves up to 512, 1100 gives 1200, and a fractional 212.5 gives 256.
    void asksForTheNextSizeStep_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QString>("step");
        QTest::newRow("300") << qreal(300) << "512";
        QTest::newRow("256 goes up a step") << qreal(256) << "512";
        QTest::newRow("1100") << qreal(1100) << "1200";
        QTest::newRow("fractional 212.5") << qreal(212.5) << "256";
    }
    void asksForTheNextSizeStep()
    {
        QFETCH(qreal, width);
        QFETCH(QString, step);
        m_server->script("/movie/poster.png", png({64, 96}, Qt::blue));
        MovieCard card(item(QString()), false, Qt::AlignCenter, ContentMode::Fill, QSizeF(width, 150), 20);
        // The address already carries the step at construction time, before any resize or show.
        QCOMPARE(card.poster()->url(), m_server->baseUrl() + "/movie/poster.png?w=" + step);
        card.resize(card.sizeHint());
        card.show();
        QTRY_VERIFY(card.poster()->hasImage());
        const auto requests = m_server->requestsTo("/movie/poster.png");
        // Resizing and showing do not trigger a second fetch: exactly one request, carrying the
        // same w value.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().query.queryItemValue("w"), step);
    }

    void posterAddressText()
    {
        // A relative path is joined to the service base with a slash. An address that already has
        // a query gets "&w=" instead of "?w=", and 64 steps up to 128.
        QCOMPARE(MovieCard::posterUrl("movie/a.jpg", 300), m_server->baseUrl() + "/movie/a.jpg?w=512");
        QCOMPARE(MovieCard::posterUrl("https://img.example/a.jpg?x=1", 64),
                 QStringLiteral("https://img.example/a.jpg?x=1&w=128"));
        // No poster: no "http", so the frame stays clear and nothing is asked.
        QVERIFY(!MyImageView::wantsRequest(MovieCard::posterUrl(QString(), 300)));
    }

    // The badge side is a third of the frame's shorter side: 300x450 gives 100 and 300x150 gives
    // 50. Where the name sits and the layout direction change only the badge's corner, never its
    // size.
    void badgeIsAThirdOfTheShorterSideInTheTopTrailingCorner_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("nameIsBottom");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("side");
        QTest::newRow("300x450 over, rtl") << QSizeF(300, 450) << false << Qt::RightToLeft << 100;
        QTest::newRow("300x150 over, rtl") << QSizeF(300, 150) << false << Qt::RightToLeft << 50;
        QTest::newRow("300x450 below, rtl") << QSizeF(300, 450) << true << Qt::RightToLeft << 100;
        QTest::newRow("300x450 over, ltr") << QSizeF(300, 450) << false << Qt::LeftToRight << 100;
    }
    void badgeIsAThirdOfTheShorterSideInTheTopTrailingCorner()
    {
        QFETCH(QSizeF, size);
        QFETCH(bool, nameIsBottom);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, side);
        m_server->script("/cdn/label/hot.svg", imageAnswer(svgBadge("#00ff00"), "image/svg+xml"));
        MovieCard card(item(), nameIsBottom, Qt::AlignCenter, ContentMode::Fill, size, 20);
        card.setLayoutDirection(direction);
        card.resize(card.sizeHint());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QVERIFY(card.badge());
        QCOMPARE(card.badge()->size(), QSize(side, side));
        QCOMPARE(card.badge()->url(), m_server->baseUrl() + "/cdn/label/hot.svg");
        const QRect image = card.imageRect();
        const QRect badge = card.badge()->geometry();
        QCOMPARE(badge.top(), image.top());
        // Trailing is the left in right to left, so the badge's left edge meets the image's left
        // edge; in left to right, the right edges meet.
        if (direction == Qt::RightToLeft)
            QCOMPARE(badge.left(), image.left());
        else
            QCOMPARE(badge.right(), image.right());
        // The load is waited for last, so the geometry checks do not depend on the SVG having
        // arrived.
        QTRY_VERIFY(card.badge()->hasImage());
    }

    // An empty labels string makes no badge view at all. A label missing from LABELS, or any label
    // while V is set, still makes a badge view, but one with an empty address.
    void noLabelNoBadge_data()
    {
        QTest::addColumn<QString>("labels");
        QTest::addColumn<bool>("V");
        QTest::addColumn<bool>("hasBadgeView");
        QTest::newRow("empty labels") << QString() << false << false;
        QTest::newRow("label missing from the table") << "nosuch" << false << true;
        QTest::newRow("V set") << "hot" << true << true;
    }
    void noLabelNoBadge()
    {
        QFETCH(QString, labels);
        QFETCH(bool, V);
        QFETCH(bool, hasBadgeView);
        // V is a global that this test sets before the card is built.
        Consts::V = V;
        MovieCard card(item(labels), false, Qt::AlignCenter, ContentMode::Fill, QSizeF(300, 450), 20);
        QCOMPARE(card.badge() != nullptr, hasBadgeView);
        card.resize(card.sizeHint());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // The short wait gives any stray badge request time to reach the server before the
        // recorded requests are scanned.
        QTest::qWait(100);
        if (card.badge()) {
            QVERIFY(card.badge()->url().isEmpty());
            QVERIFY(!card.badge()->isWaiting());
        }
        // No request under /cdn/label may appear in any row, not even for a label that is present
        // in the table.
        for (const auto &r : m_server->requests())
            QVERIFY2(!r.path.startsWith("/cdn/label"), qPrintable(r.path));
    }

    void overlayNameSitsOnTheReadingSide()
    {
        // "ug" maps to trailing and "zh" to leading; a card built under the state init leaves gets
        // the "ug" answer for its name band.
        QCOMPARE(MovieCard::overlayNameAlignment("ug"), Qt::Alignment(Qt::AlignTrailing));
        QCOMPARE(MovieCard::overlayNameAlignment("zh"), Qt::Alignment(Qt::AlignLeading));
        MovieCard card(item(), false, Qt::AlignCenter, ContentMode::Fill, QSizeF(300, 450), 20);
        QVERIFY(card.nameBand());
        QCOMPARE(card.nameBand()->alignment(), Qt::Alignment(Qt::AlignTrailing));
    }

    void cornerRadiusDiffersByLayout()
    {
        // The screen width is fixed before either card is made, so both radii are taken under the
        // same width. Only the name's placement differs between the two cards: 16 for a name
        // below, 14 for a name over.
        Consts::screenWidth = 1920;
        MovieCard below(item(), true, Qt::AlignCenter, ContentMode::Fit, QSizeF(200, 300), 20);
        MovieCard over(item(), false, Qt::AlignCenter, ContentMode::Fit, QSizeF(200, 300), 20);
        QCOMPARE(below.cornerRadius(), 16.0);
        QCOMPARE(over.cornerRadius(), 14.0);
    }

    void longNamesStayOnOneLine_data()
    {
        QTest::addColumn<bool>("nameIsBottom");
        QTest::newRow("below") << true;
        QTest::newRow("over") << false;
    }
    void longNamesStayOnOneLine()
    {
        QFETCH(bool, nameIsBottom);
        const QString longName = QStringLiteral(
            "بۇ ئىنتايىن ئۇزۇن بىر كىنو ئىسمى، ئۇ بىر قۇرغا پاتمايدۇ، شۇڭا كېسىلىدۇ\nئىككىنچى قۇر");
        // The name text is both too long for 200 pixels and holds a newline, so the test exercises
        // both the cut and the single-line rule.
        const qreal textSize = sizeRule(24);
        MovieCard card(item(QString(), longName), nameIsBottom, Qt::AlignCenter, ContentMode::Fill,
                       QSizeF(200, 300), textSize);
        card.resize(card.sizeHint());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const int line = QFontMetrics(UgFont(textSize)).height();
        // The padding is applied on both sides, hence 2 * sizeRule(16), rounded up to whole
        // pixels.
        const int pad = qCeil(2 * sizeRule(16));
        if (nameIsBottom) {
            const QRect name = card.nameRect();
            // The name row starts kNameSpacing below the 300-pixel poster and spans the full card
            // width.
            QCOMPARE(name, QRect(0, 300 + MovieCard::kNameSpacing, card.width(), line + pad));
            QVERIFY(card.shownName().endsWith(QChar(0x2026)));
            QVERIFY(!card.shownName().contains('\n'));
            // The card grows by exactly one line plus padding, which fails if a second line were
            // laid out.
            QCOMPARE(card.height(), 300 + MovieCard::kNameSpacing + line + pad);
            // Drawn on one line: the white text stays inside the line's padding, nowhere else
            // below the image.
            const QImage shot = card.grab().toImage();
            // The scanned region covers everything under the poster, the spacing included, so
            // stray white ink anywhere there would widen the bounds.
            const QRect below(0, 300, card.width(), card.height() - 300);
            const QRect ink = inkBounds(shot, below, isWhite);
            QVERIFY(!ink.isEmpty());
            // The name rect is inset by half the padding, minus a 2-pixel tolerance, on each side;
            // with pad 32, for example, the inset is 14. pad / 2 is integer division.
            const QRect inner = name.adjusted(pad / 2 - 2, pad / 2 - 2, 2 - pad / 2, 2 - pad / 2);
            QVERIFY2(inner.contains(ink), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(ink.x())
                                                         .arg(ink.y())
                                                         .arg(ink.width())
                                                         .arg(ink.height())));
        } else {
            QVERIFY(card.nameBand());
            QCOMPARE(card.nameBand()->height(), line + pad);
            // With the name over the poster, the card is only as tall as the image, and the band
            // sits on the image's bottom edge.
            QCOMPARE(card.height(), 300);
            QCOMPARE(card.nameBand()->geometry().bottom(), card.imageRect().bottom());
        }
    }

    // The layout says where trailing is (the right, on a left-to-right system); the Uyghur
    // text inside still reads right to left, its punctuation and digits included.
    void uyghurRunsRightToLeftInALeftToRightLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("punctuation at the end of reading") << QStringLiteral("يۈكلىنىۋاتىدۇ...") << 420;
        QTest::newRow("digits inside") << QStringLiteral("2024 يىلى 12 قىسىم") << 420;
        QTest::newRow("cut with an ellipsis")
            << QStringLiteral("بۇ ئىنتايىن ئۇزۇن بىر كىنو ئىسمى، ئۇ بىر قۇرغا پاتمايدۇ") << 200;
    }
    void uyghurRunsRightToLeftInALeftToRightLayout()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        OneLineLabel label(text, UgFont(24), Qt::white, Qt::AlignTrailing);
        // The label keeps a left-to-right layout for Uyghur text, so AlignTrailing resolves to the
        // right edge.
        QCOMPARE(label.layoutDirection(), Qt::LeftToRight);
        label.resize(width, label.sizeHint().height());
        const QImage drawn = onBlack(label);
        auto laidOut = [&](Qt::LayoutDirection direction) {
            return whiteLineAtTheRight(label.size(), label.font(), QRectF(label.rect()), label.shownText(),
                                       direction);
        };
        // The drawn label must equal the shown text laid out with a right-to-left base direction.
        // The dots, digits and spaces are neutral characters, so a left-to-right base direction
        // reorders them and the two images differ, as 413 requires.
        QVERIFY(drawn == laidOut(Qt::RightToLeft));
        QVERIFY(drawn != laidOut(Qt::LeftToRight));
        // At the trailing edge: the right one.
        QVERIFY(label.textRect().right() >= width - 1);
        if (width < 300)
            QVERIFY(label.shownText().endsWith(QChar(0x2026)));
    }

    // The card draws the name below its poster itself: the same line a label would give,
    // Uyghur reading right to left at the trailing (right) side, cut with an ellipsis.
    void nameBelowIsDrawnRightToLeft_data() { uyghurRunsRightToLeftInALeftToRightLayout_data(); }
    void nameBelowIsDrawnRightToLeft()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        // The poster is only 100 high so the name row stays small. Both images are cropped to
        // nameRect, so only the name's pixels are compared.
        MovieCard card(item(QString(), text), true, Qt::AlignTrailing, ContentMode::Fill, QSizeF(width, 100), 24);
        card.resize(width, card.sizeHint().height());
        QCOMPARE(card.layoutDirection(), Qt::LeftToRight);
        const QImage drawn = onBlack(card);
        const QRect name = card.nameRect();
        const qreal pad = sizeRule(16);
        auto laidOut = [&](Qt::LayoutDirection direction) {
            // The reference text box is nameRect inset by the padding, sizeRule(16), on every
            // side, the same box the card is expected to draw into.
            return whiteLineAtTheRight(card.size(), card.nameFont(), QRectF(name).adjusted(pad, pad, -pad, -pad),
                                       card.shownName(), direction)
                .copy(name);
        };
        QVERIFY(drawn.copy(name) == laidOut(Qt::RightToLeft));
        QVERIFY(drawn.copy(name) != laidOut(Qt::LeftToRight));
        const QRect ink = inkBounds(drawn, name, isWhite);
        QVERIFY(!ink.isEmpty());
        // The ink reaches the right edge to within the padding plus 2 pixels of tolerance.
        QVERIFY2(ink.right() >= width - 1 - qCeil(pad) - 2, qPrintable(QString::number(ink.right())));
        if (width < 300)
            QVERIFY(card.shownName().endsWith(QChar(0x2026)));
    }

    // The label keeps its size hint between asks; a new text or font gives a new one, and
    // a card whose name takes a new font places and sizes it by that font.
    void nameSizeFollowsTextAndFont()
    {
        OneLineLabel label(QStringLiteral("قىسقا"), UgFont(24), Qt::white, Qt::AlignTrailing);
        const QSize first = label.sizeHint();
        // hintHeight and the size hint's height agree before any change.
        QCOMPARE(label.hintHeight(), first.height());
        label.setText(QStringLiteral("بۇ ئىنتايىن ئۇزۇن بىر كىنو ئىسمى"));
        QVERIFY(label.sizeHint().width() > first.width());
        label.setFont(UgFont(48));
        // A larger font raises hintHeight, and sizeHint follows it on the next ask.
        QVERIFY(label.hintHeight() > first.height());
        QCOMPARE(label.sizeHint().height(), label.hintHeight());

        QWidget window;
        window.resize(400, 900);
        // The two cards differ only in text size, 20 against 40. large is moved to y 450 so the
        // two do not overlap in the window.
        auto *small = new MovieCard(item(QString()), true, Qt::AlignCenter, ContentMode::Fill, QSizeF(200, 300),
                                    20, &window);
        auto *large = new MovieCard(item(QString()), true, Qt::AlignCenter, ContentMode::Fill, QSizeF(200, 300),
                                    40, &window);
        for (MovieCard *card : {small, large})
            card->resize(card->sizeHint());
        large->move(0, 450);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(large->nameRect().height() > small->nameRect().height());
        // The poster part is the same for both cards, so the whole height difference lies in the
        // name row.
        QCOMPARE(large->height() - small->height(), large->nameRect().height() - small->nameRect().height());
        QCOMPARE(large->nameRect().bottom(), large->height() - 1);
        // The bigger name is drawn: white text reaching into the lower half of its taller line.
        const QImage shot = large->grab().toImage();
        const QRect name = large->nameRect();
        // The band runs from the name's middle row down to its bottom row inclusive, hence the + 1
        // in its height.
        const QRect ink = inkBounds(shot, QRect(0, name.center().y(), name.width(), name.bottom() - name.center().y() + 1),
                                    isWhite);
        QVERIFY(!ink.isEmpty());
    }

    // A poster's picture ends at its own edges: a frame, clip or fitted image that ends
    // part way into a pixel shows that pixel in the colour of the picture's edge there,
    // partly covered, never in the colour of the picture's opposite edge (a coloured line
    // under a rounded poster's bottom edge). Each edge of the picture has its own colour.
    void pictureEdgesShowNothingOfTheOppositeEdge_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSizeF>("frame");
        QTest::addColumn<bool>("clipped");
        // The 64x96 art fitted to width 250 is 375 high. A 375.9 frame therefore leaves 0.9
        // pixels, about half a pixel above and below. At 300x200.4 the height limits the fit,
        // giving about 133.6 wide and leaving room at the sides.
        QTest::newRow("fitted, fractional frame, rounded") << int(ContentMode::Fit) << QSizeF(250.57, 376.3) << true;
        QTest::newRow("fitted, half a pixel of room above and below, rounded")
            << int(ContentMode::Fit) << QSizeF(250, 375.9) << true;
        QTest::newRow("fitted, letterboxed, rounded") << int(ContentMode::Fit) << QSizeF(300, 200.4) << true;
        QTest::newRow("fitted, letterboxed, no clip") << int(ContentMode::Fit) << QSizeF(300.3, 200) << false;
        QTest::newRow("filled, fractional frame, rounded") << int(ContentMode::Fill) << QSizeF(250.57, 140.9) << true;
        QTest::newRow("filled, whole frame, rounded") << int(ContentMode::Fill) << QSizeF(250, 375) << true;
    }
    void pictureEdgesShowNothingOfTheOppositeEdge()
    {
        QFETCH(int, mode);
        QFETCH(QSizeF, frame);
        QFETCH(bool, clipped);
        // Red along the top, blue along the bottom, green down the left, yellow down the
        // right, grey inside.
        QImage art(64, 96, QImage::Format_RGB32);
        // The grey inner area is 60 per channel, which tinted never reads as any single colour
        // because its weak channels equal its strong ones.
        art.fill(QColor(60, 60, 60));
        {
            QPainter p(&art);
            // The top and bottom bands span the full width, corners included. The side bands run
            // only from y 8 to 88, so every corner is red or blue.
            p.fillRect(0, 0, 64, 8, Qt::red);
            p.fillRect(0, 88, 64, 8, Qt::blue);
            p.fillRect(0, 8, 8, 80, Qt::green);
            p.fillRect(56, 8, 8, 80, Qt::yellow);
        }
        m_server->script("/movie/poster.png", imageAnswer(TestSupport::pngBytes(art)));
        QWidget window;
        window.resize(400, 500);
        auto *view = new MyImageView(m_server->baseUrl() + "/movie/poster.png", frame, ContentMode(mode), true,
                                     &window);
        view->move(20, 20);
        // The rounded clip is set in the view's own coordinates and matches the frame size, with
        // radius 16.
        if (clipped) {
            QPainterPath rounded;
            rounded.addRoundedRect(QRectF(QPointF(0, 0), frame), 16, 16);
            view->setClipPath(rounded);
        }
        window.show();
        QTRY_VERIFY(view->hasImage());
        // Waiting for opacity 1.0 keeps a partly transparent picture from blending with black in
        // the capture.
        QTRY_COMPARE(view->opacity(), 1.0);
        const QImage shot = onBlack(*view);
        const QRectF drawn = view->imageRect();
        QVERIFY(!drawn.isEmpty());
        // Looks like the given colour, faintly or not: its channels lead the others.
        const auto tinted = [](const QColor &c, int r, int g, int b) {
            // strong is the weakest of the named channels and weak is the strongest of the others.
            // For red, (200,0,0) gives 200 against 0 and counts, while grey (60,60,60) gives 60
            // against 60 and does not.
            const int strong = qMin(r ? c.red() : 255, qMin(g ? c.green() : 255, b ? c.blue() : 255));
            const int weak = qMax(r ? 0 : c.red(), qMax(g ? 0 : c.green(), b ? 0 : c.blue()));
            return strong >= 24 && strong > 2 * weak;
        };
        // Along each edge's middle part: the last pixel row or column inside the picture,
        // the one the edge runs through and the one past it.
        const int midX0 = qRound(drawn.left() + drawn.width() * 0.3);
        const int midX1 = qRound(drawn.left() + drawn.width() * 0.7);
        const int midY0 = qRound(drawn.top() + drawn.height() * 0.3);
        const int midY1 = qRound(drawn.top() + drawn.height() * 0.7);
        // QRectF::bottom() is top plus height, so subtracting 0.001 before flooring picks the row
        // the edge runs through. A whole edge at 395 gives row 394, the last row inside, instead
        // of 395, the first row outside.
        const int bottom = qFloor(drawn.bottom() - 0.001);
        const int top = qFloor(drawn.top());
        const int left = qFloor(drawn.left());
        const int right = qFloor(drawn.right() - 0.001);
        // Each loop checks the last row or column inside the picture, the one the edge runs
        // through, and the one past it, for the opposite edge's colour.
        for (int y = bottom - 1; y <= bottom + 1; ++y) {
            for (int x = midX0; x <= midX1; ++x)
                QVERIFY2(!tinted(shot.pixelColor(x, y), 1, 0, 0),
                         qPrintable(QStringLiteral("red at the bottom, %1,%2: %3").arg(x).arg(y).arg(shot.pixelColor(x, y).name())));
        }
        for (int y = top - 1; y <= top + 1; ++y) {
            for (int x = midX0; x <= midX1; ++x)
                QVERIFY2(!tinted(shot.pixelColor(x, y), 0, 0, 1),
                         qPrintable(QStringLiteral("blue at the top, %1,%2").arg(x).arg(y)));
        }
        for (int x = left - 1; x <= left + 1; ++x) {
            for (int y = midY0; y <= midY1; ++y)
                QVERIFY2(!tinted(shot.pixelColor(x, y), 1, 1, 0),
                         qPrintable(QStringLiteral("yellow at the left, %1,%2").arg(x).arg(y)));
        }
        for (int x = right - 1; x <= right + 1; ++x) {
            for (int y = midY0; y <= midY1; ++y)
                QVERIFY2(!tinted(shot.pixelColor(x, y), 0, 1, 0) || tinted(shot.pixelColor(x, y), 1, 1, 0),
                         qPrintable(QStringLiteral("green at the right, %1,%2").arg(x).arg(y)));
        }
    }

    void imageOnlyWhileOnScreenAndShadowFollowsIt()
    {
        m_server->script("/movie/poster.png", png({64, 96}, Qt::blue));
        QWidget window;
        window.resize(400, 600);
        auto *card = new MovieCard(item(QString()), true, Qt::AlignCenter, ContentMode::Fill,
                                   QSizeF(200, 300), 20, &window);
        card->resize(card->sizeHint());
        window.show();
        QTRY_VERIFY(card->poster()->hasImage());
        QTRY_COMPARE(card->poster()->opacity(), 1.0);
        // The shadow below the image darkens the card's own area under the poster.
        const QImage shot = card->grab().toImage();
        // This samples three pixels below the 300-high poster, where only the shadow can add alpha
        // in the card's own grab.
        const QColor under = shot.pixelColor(100, 300 + 3);
        QVERIFY2(under.alpha() > 20, qPrintable(QString::number(under.alpha())));
        // The window is 600 high, so y 700 puts the card entirely out of view, and the poster must
        // drop its image.
        card->move(0, 700); // out of the window
        QTRY_VERIFY(!card->poster()->hasImage());
    }
};

QTEST_MAIN(TestWidgetsCard)
#include "tst_widgets_card.moc"
