// The shared look: the size rule, fonts, colours from hex text, symbols, shapes and the
// small modifiers.
#include "app/Consts.h"
#include "support/TestSupport.h"
#include "widgets/ApplyIf.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/Icons.h"
#include "widgets/OutlineCapsuleModifier.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"
#include "widgets/SymbolView.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

class TestWidgetsStyle : public QObject
{
    Q_OBJECT

private slots:
    // Resetting before each test keeps the Consts::screenWidth set by the sizeRule rows from
    // leaking into later tests.
    void init() { TestSupport::resetAppState(); }

    // Every row with a width fits k - 3840/width. For example, 16 at 1920 is 16 - 2 = 14, and 16
    // at 2560 is 16 - 1.5 = 14.5. At 1002 the subtraction is about 3.83. A width of 0 leaves k
    // unchanged.
    void sizeRule_data()
    {
        QTest::addColumn<double>("k");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("expected");
        QTest::newRow("16 at 1920") << 16.0 << 1920.0 << 14.0;
        QTest::newRow("16 at 2560") << 16.0 << 2560.0 << 14.5;
        QTest::newRow("24 at 1920") << 24.0 << 1920.0 << 22.0;
        QTest::newRow("16 at the narrowest window") << 16.0 << 1002.0 << 16.0 - 3840.0 / 1002.0;
        QTest::newRow("24 at the narrowest window") << 24.0 << 1002.0 << 24.0 - 3840.0 / 1002.0;
        QTest::newRow("no width yet") << 16.0 << 0.0 << 16.0;
    }
    // Checks both the form that takes a width and the form that reads Consts::screenWidth; the two
    // must agree for every row.
    void sizeRule()
    {
        QFETCH(double, k);
        QFETCH(double, width);
        QFETCH(double, expected);
        QCOMPARE(::sizeRule(k, width), expected);
        Consts::screenWidth = width;
        QCOMPARE(::sizeRule(k), expected);
    }

    // Expected components are given in 0–255 units and divided by 255 for comparison. Read
    // together, the rows expect this parse: one prefix dropped, red from the next two characters,
    // green from the two after, and blue from all the rest.
    void hexColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        QTest::newRow("#") << "#474548" << 71.0 << 69.0 << 72.0;
        QTest::newRow("0x") << "0x474548" << 71.0 << 69.0 << 72.0;
        QTest::newRow("0X") << "0X474548" << 71.0 << 69.0 << 72.0;
        QTest::newRow("no prefix") << "474548" << 71.0 << 69.0 << 72.0;
        QTest::newRow("lower and upper case") << "#aAbBcC" << 170.0 << 187.0 << 204.0;
        // "fff" is padded on the right to "fff000", giving ff, f0 and 00, which is 255, 240 and 0.
        QTest::newRow("three digits pad on the right") << "#fff" << 255.0 << 240.0 << 0.0;
        QTest::newRow("empty is black") << "" << 0.0 << 0.0 << 0.0;
        QTest::newRow("a lone #") << "#" << 0.0 << 0.0 << 0.0;
        // Only the "#" is dropped. The remaining "0x12" splits into "0x", read as 0, and "12",
        // read as 18; blue gets nothing and is 0.
        QTest::newRow("only one prefix dropped") << "#0x12" << 0.0 << 18.0 << 0.0;
        // After "0x" is dropped, "#1" reads as 0 because reading stops at the "#". Then "23" and
        // "45" give green and blue.
        QTest::newRow("0x then #") << "0x#12345" << 0.0 << double(0x23) << double(0x45);
        // Blue reads "3344", which is 0x3344 = 13124, far past 255, so the expected blueF is well
        // above 1.
        QTest::newRow("eight digits: blue reads the last four")
            << "#11223344" << 17.0 << 34.0 << double(0x3344);
        QTest::newRow("a part without digits is 0") << "#zz00ff" << 0.0 << 0.0 << 255.0;
        QTest::newRow("reading stops at a non-digit") << "#1z2z3z" << 1.0 << 2.0 << 3.0;
        QTest::newRow("blanks before digits are skipped") << "# 1 2 3" << 1.0 << 2.0 << 3.0;
        // After one prefix is dropped, red and green are each "0x" (0), and blue gets "0x12",
        // whose own prefix is skipped, giving 18.
        QTest::newRow("0x inside a part") << "0x0x0x0x12" << 0.0 << 0.0 << 18.0;
    }
    void hexColor()
    {
        QFETCH(QString, text);
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        // The HexRgb fractions are compared exactly. QColor is compared within 1e-3 because it
        // keeps components at a lower precision than double.
        const HexRgb rgb = hexComponents(text);
        QCOMPARE(rgb.red, red / 255.0);
        QCOMPARE(rgb.green, green / 255.0);
        QCOMPARE(rgb.blue, blue / 255.0);
        const QColor c = ::hexColor(text);
        QCOMPARE(c.alphaF(), 1.0f);
        QVERIFY(qAbs(c.redF() - red / 255.0) < 1e-3);
        QVERIFY(qAbs(c.greenF() - green / 255.0) < 1e-3);
        // An extended-range blue keeps its value (within half-float precision).
        QVERIFY(qAbs(c.blueF() - blue / 255.0) < qMax(1e-3, blue / 255.0 / 512));
    }

    // The rows expect each radius to be clamped to half the shorter side: 30x100 gives 15 and
    // 100x10 gives 5. A radius of zero or less gives square corners.
    void roundedCornersClamp_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("narrow frame") << QSizeF(30, 100) << qreal(20) << qreal(15);
        QTest::newRow("flat frame") << QSizeF(100, 10) << qreal(20) << qreal(5);
        QTest::newRow("fits") << QSizeF(100, 100) << qreal(20) << qreal(20);
        QTest::newRow("square corners") << QSizeF(100, 100) << qreal(0) << qreal(0);
        QTest::newRow("negative is square") << QSizeF(100, 100) << qreal(-5) << qreal(0);
    }
    void roundedCornersClamp()
    {
        QFETCH(QSizeF, size);
        QFETCH(qreal, radius);
        QFETCH(qreal, expected);
        // All four corners ask for the same radius, so each one must clamp to the same value.
        const auto r = RoundedCorners::clamped({radius, radius, radius, radius}, size);
        QCOMPARE(r.tl, expected);
        QCOMPARE(r.tr, expected);
        QCOMPARE(r.bl, expected);
        QCOMPARE(r.br, expected);
    }

    void roundedCornersShape()
    {
        // Each corner keeps its own radius; the path covers the whole frame.
        const QPainterPath path = RoundedCorners::path(QSizeF(100, 60), {0, 30, 10, 0});
        // A bounding rect of the full frame shows the path reaches every edge, even with two
        // rounded corners.
        QCOMPARE(path.boundingRect(), QRectF(0, 0, 100, 60));
        QVERIFY(path.contains(QPointF(0.5, 0.5)));   // top-left square
        QVERIFY(!path.contains(QPointF(99, 1)));     // top-right rounded (30)
        QVERIFY(!path.contains(QPointF(1, 59)));     // bottom-left rounded (10)
        QVERIFY(path.contains(QPointF(99.5, 59.5))); // bottom-right square
        QVERIFY(path.contains(QPointF(4, 56)));      // inside the small bottom-left arc
        // With default (empty) radii the path is a plain rectangle, so both far corners lie inside
        // it.
        const QPainterPath square = RoundedCorners::path(QSizeF(40, 20), {});
        QVERIFY(square.contains(QPointF(0.5, 0.5)) && square.contains(QPointF(39.5, 19.5)));
    }

    void applyIfCallsTheTransformOnlyWhenTheConditionHolds()
    {
        QWidget w;
        int calls = 0;
        // applyIf returns the widget it was given in both cases, so calls can chain. The transform
        // must run only when the condition is true.
        QCOMPARE(applyIf(&w, false, [&calls](QWidget *) { ++calls; }), &w);
        QCOMPARE(calls, 0);
        // The comma operator runs setObjectName and then ++calls as one expression.
        QCOMPARE(applyIf(&w, true, [&calls](QWidget *x) { x->setObjectName("done"), ++calls; }), &w);
        QCOMPARE(calls, 1);
        QCOMPARE(w.objectName(), QStringLiteral("done"));
    }

    void fontsMapToTheInstalledFamilies_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("family");
        // Each helper is checked through QFontInfo, which reports the face actually matched. A
        // missing family would show up as a fallback name here.
        QTest::newRow("UgFont") << UgFont(20) << "UKIJ Ekran";
        QTest::newRow("UgElipbeFont") << UgElipbeFont(20) << "UKIJ Qara";
        QTest::newRow("SanFont") << SanFont(20) << "OSP-DIN";
    }
    void fontsMapToTheInstalledFamilies()
    {
        QFETCH(QFont, font);
        QFETCH(QString, family);
        QCOMPARE(QFontInfo(font).family(), family);
        // The helpers set pixel sizes, so QFontInfo must report exactly 20 pixels.
        QCOMPARE(QFontInfo(font).pixelSize(), 20);
    }

    // Latin letters (a query typed into search, "vip", "TovrinTV") come out in a face that
    // draws them plain: "UKIJ Elipbe" draws them in a joined school hand. The Uyghur letters
    // still come from a UKIJ face. What is checked is the face each glyph is drawn from.
    void latinLettersAreDrawnPlain_data()
    {
        QTest::addColumn<QFont>("font");
        // Bold and several sizes are listed because font matching may choose a different face for
        // each weight and size.
        QFont boldUg = UgFont(22);
        boldUg.setBold(true);
        QFont boldElipbe = UgElipbeFont(24);
        boldElipbe.setBold(true);
        QTest::newRow("UgFont") << UgFont(20);
        QTest::newRow("UgFont, bold") << boldUg;
        QTest::newRow("UgElipbeFont") << UgElipbeFont(24);
        QTest::newRow("UgElipbeFont, bold") << boldElipbe;
        QTest::newRow("UgElipbeFont, search field size") << UgElipbeFont(28);
    }
    void latinLettersAreDrawnPlain()
    {
        QFETCH(QFont, font);
        // Faces whose Latin letters are upright print, looked at one by one.
        const QStringList plain{"UKIJ Ekran", "UKIJ_Mac Ekran", "UKIJ Qara"};
        // Lays the text out as one line and records the family of each glyph run. A run that holds
        // glyph 0 is recorded as "(missing)", so a missing glyph fails the check with a readable
        // name.
        const auto facesOf = [&font](const QString &text) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QStringList faces;
            for (const QGlyphRun &run : layout.glyphRuns()) {
                const bool missing = run.glyphIndexes().contains(0); // glyph 0 is "missing"
                faces.append(missing ? QStringLiteral("(missing)") : run.rawFont().familyName());
            }
            return faces;
        };
        // Every run for the Latin sample must come from one of the plain faces listed above,
        // compared without regard to case.
        const QStringList latin = facesOf(QStringLiteral("vip TovrinTV qb"));
        QVERIFY(!latin.isEmpty());
        for (const QString &face : latin)
            QVERIFY2(plain.contains(face, Qt::CaseInsensitive), qPrintable(face));
        // The Uyghur sample only needs every run to come from some face whose name starts with
        // UKIJ.
        const QStringList uyghur = facesOf(QStringLiteral("سېتىۋالىمەن ئۆچۈرۈش"));
        QVERIFY(!uyghur.isEmpty());
        for (const QString &face : uyghur)
            QVERIFY2(face.startsWith(QStringLiteral("UKIJ"), Qt::CaseInsensitive), qPrintable(face));
    }

    void fontSizesRoundToWholePixels()
    {
        // 24 - 3840/1002 is about 20.17, which gives 20; 14.5 goes up to 15. Sizes below one
        // pixel, such as 0.2, still give 1.
        QCOMPARE(UgFont(24 - 3840.0 / 1002).pixelSize(), 20);
        QCOMPARE(UgFont(14.5).pixelSize(), 15);
        QCOMPARE(SanFont(0.2).pixelSize(), 1);
    }

    // The kept line heights are each font's own: a family, a size or a weight asked for
    // after another gets its height, not the one kept before it.
    void lineHeightsAreKeptPerFont()
    {
        QFont bold = UgFont(24);
        bold.setBold(true);
        QFont points = UgFont(24);
        points.setPointSizeF(30);
        // Repeating UgFont(24) after other fonts, and points twice, catches a kept height that was
        // looked up by too little of the font, such as a height reused from the previous request.
        for (const QFont &font : {UgFont(24), UgFont(48), SanFont(24), bold, UgFont(24), points, points}) {
            QCOMPARE(Fonts::lineHeight(font), QFontMetrics(font).height());
        }
        // The larger size must also give a strictly taller line, not just a matching one.
        QVERIFY(Fonts::lineHeight(UgFont(48)) > Fonts::lineHeight(UgFont(24)));
    }

    void everySymbolIsOneMaterialGlyph()
    {
        const QFont font = Icons::font(24);
        QCOMPARE(QFontInfo(font).family(), Icons::family);
        // Names the app depends on must be present in the table, whatever else it holds.
        const QStringList required{"xmark",
                                   "clock",
                                   "play.circle",
                                   "chevron.left",
                                   "chevron.right",
                                   "checkmark.circle",
                                   "sparkle.magnifyingglass",
                                   "person.circle.fill"};
        for (const QString &name : required)
            QVERIFY2(Icons::table().contains(name), qPrintable(name));
        // Each table entry, laid out in the icon font, must give exactly one real glyph. A missing
        // glyph counts 100, so any missing glyph, or text that does not join into a single glyph,
        // makes the sum differ from 1.
        for (auto it = Icons::table().cbegin(); it != Icons::table().cend(); ++it) {
            QTextLayout layout(it.value(), font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            int glyphs = 0;
            for (const QGlyphRun &run : layout.glyphRuns()) {
                for (quint32 index : run.glyphIndexes())
                    glyphs += index != 0 ? 1 : 100; // glyph 0 is "missing"
            }
            QVERIFY2(glyphs == 1, qPrintable(it.key() + " -> " + it.value()));
        }
    }

    void symbolsDrawInAnyColourAndUnknownNamesDrawNothing()
    {
        // Counts pixels that are nearly opaque (alpha above 200) and within 30 of the colour on
        // each channel.
        auto inked = [](const QImage &image, const QColor &color) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor p = image.pixelColor(x, y);
                    if (p.alpha() > 200 && qAbs(p.red() - color.red()) < 30 &&
                        qAbs(p.green() - color.green()) < 30 && qAbs(p.blue() - color.blue()) < 30)
                        ++count;
                }
            }
            return count;
        };
        const QImage red = Icons::pixmap("xmark", 40, Qt::red).toImage();
        // The pixmap's width is Icons::side(40) rounded up to whole pixels.
        QCOMPARE(red.width(), qCeil(Icons::side(40)));
        QVERIFY(inked(red, Qt::red) > 50);
        const QImage big = Icons::pixmap("xmark", 80, Qt::red).toImage();
        // Doubling the size roughly quadruples the inked area, so the test asks for more than
        // three times as many pixels.
        QVERIFY(inked(big, Qt::red) > 3 * inked(red, Qt::red));
        // An unknown name draws no ink and has an empty ligature; it does not fall back to some
        // other symbol.
        QCOMPARE(inked(Icons::pixmap("no.such.symbol", 40, Qt::red).toImage(), Qt::red), 0);
        QVERIFY(Icons::ligature("no.such.symbol").isEmpty());
    }

    void symbolViewOnACircle()
    {
        SymbolView view("xmark", 20, Qt::white);
        const QSize bare = view.sizeHint();
        // A circle padding of 12 on each side adds 24 to both the width and the height.
        view.setCircle(QColor(0, 0, 0, 200), 12);
        QCOMPARE(view.sizeHint(), bare + QSize(24, 24));
        view.resize(view.sizeHint());
        const QImage image = view.grab().toImage();
        // At the centre column, 3 px down, the point is on the disc but above the symbol, so its
        // alpha is the disc colour's 200. The top-left corner is outside the disc and stays clear.
        QCOMPARE(image.pixelColor(image.width() / 2, 3).alpha(), 200); // the disc, above the symbol
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);                   // outside the disc
    }

    void plainButtonTakesClicksOnItsLabel()
    {
        auto *label = new QLabel("label");
        PlaintButton button(label);
        button.resize(120, 40);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        // The label fills the button and ignores the mouse, so the click at (60, 20) reaches the
        // button itself and emits exactly one clicked.
        QCOMPARE(label->geometry(), button.rect());
        QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 20));
        QCOMPARE(clicked.size(), 1);
        QVERIFY(!label->graphicsEffect()); // dimmed only while held
    }

    void outlineCapsuleFollowsItsTarget()
    {
        QWidget target;
        target.resize(200, 50);
        // The overlay starts out covering the target and ignores the mouse. QTRY is used after the
        // resize because the overlay may follow its target only once events are processed.
        OutlineCapsuleModifier *overlay = OutlineCapsuleModifier::apply(&target, 2);
        QCOMPARE(overlay->geometry(), target.rect());
        QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));
        target.resize(300, 60);
        QTRY_COMPARE(overlay->geometry(), QRect(0, 0, 300, 60));
        const QPainterPath capsule = OutlineCapsuleModifier::capsule(QRectF(0, 0, 300, 60));
        // A 300x60 capsule has round ends of radius 30, so (2, 2) falls outside the end's curve,
        // while (150, 1) lies just inside the straight top side.
        QVERIFY(!capsule.contains(QPointF(2, 2)));  // round ends
        QVERIFY(capsule.contains(QPointF(150, 1))); // straight sides
    }
};

QTEST_MAIN(TestWidgetsStyle)
#include "tst_widgets_style.moc"
