// Painting less where an opaque poster covers it: the card shadow's part under the poster
// is left out, which must leave every pixel as the whole shadow gives it, and a poster
// view only claims to cover what its own pixels fully cover.
#include "support/Drawn.h"
#include "support/TestSupport.h"
#include "widgets/MyImageView.h"
#include "widgets/PaintCache.h"
#include "widgets/RoundedCorners.h"
#include "widgets/Shadow.h"
#include "widgets_fixtures.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTest>
#include <QtMath>

using namespace WidgetFixtures;

namespace {

// A background with something in every pixel, so a pixel blended twice or not at all
// shows.
QImage background(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    return image;
}

// What the shadow test paints: the shadow (whole, or less its covered part), then an
// opaque fill over covered, antialiased so its edge pixels let the shadow show through.
QImage scene(const QTransform &transform, const QRegion &clip, const QRectF &area, qreal radius,
             const QRectF &covered, bool leaveOut, bool cover)
{
    QImage image = background(QSize(420, 520));
    QPainter painter(&image);
    if (!clip.isEmpty())
        painter.setClipRegion(clip);
    painter.setTransform(transform);
    if (leaveOut)
        Shadow::drawCardShadow(painter, area, radius, covered);
    else
        Shadow::drawCardShadow(painter, area, radius);
    if (cover) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(covered, QColor(30, 160, 90));
    }
    return image;
}

// Where two images of one size first differ, in words; empty when they are the same.
QString firstDifference(const QImage &expected, const QImage &actual)
{
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (expected.pixel(x, y) != actual.pixel(x, y))
                return QStringLiteral("pixel %1,%2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
        }
    }
    return {};
}

// The picture of a poster view alone, on a transparent canvas.
QImage drawnAlone(MyImageView *view)
{
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view->render(&image, QPoint(), QRegion(), {});
    return image;
}

QByteArray translucentPng(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40, 255));
    image.setPixelColor(0, 0, QColor(200, 40, 40, 10)); // one see-through pixel
    return TestSupport::pngBytes(image);
}

} // namespace

class TestPaintCover : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;

private slots:
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        MyImageView::setDisappearHook([] {});
    }
    void cleanup()
    {
        MyImageView::setDisappearHook(nullptr);
        m_server.reset();
    }

    void shadowLessItsCoveredPartGivesTheSamePixels_data()
    {
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<QRegion>("clip");
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<QRectF>("covered");
        QTest::addColumn<bool>("leftOut"); // the covered middle keeps the background

        const QRectF whole(40, 30, 300, 420);
        QTest::newRow("whole pixels")
            << QTransform() << QRegion() << whole << whole.adjusted(4, 4, -4, -4) << true;
        const QRectF quarter(40.25, 30.75, 300.5, 419.25);
        QTest::newRow("quarter pixels")
            << QTransform() << QRegion() << quarter << quarter.adjusted(3.5, 3.5, -3.5, -3.5) << true;
        const QRectF half(40.5, 30.5, 300, 420);
        QTest::newRow("half pixels") << QTransform() << QRegion() << half << half.adjusted(4, 4, -4, -4)
                                     << true;
        // Shifted so the shadow starts at a negative half pixel: rounding goes the other way.
        QTest::newRow("negative half pixels")
            << QTransform::fromTranslate(-60.5, -40.5) << QRegion() << QRectF(60, 40, 300, 420)
            << QRectF(64.25, 44.25, 291.5, 411.5) << true;
        QTest::newRow("shifted by the painter")
            << QTransform::fromTranslate(17.75, -9.25) << QRegion() << QRectF(20, 40, 280, 400)
            << QRectF(25, 45, 270, 390) << true;
        QTest::newRow("clipped to part")
            << QTransform() << QRegion(0, 100, 200, 300) << whole << whole.adjusted(4, 4, -4, -4) << true;
        QTest::newRow("cover beyond the shadow")
            << QTransform() << QRegion() << whole << whole.adjusted(-30, -30, 30, 30) << true;
        QTest::newRow("scaled: drawn whole") << QTransform::fromScale(0.75, 0.75) << QRegion() << whole
                                             << whole.adjusted(4, 4, -4, -4) << false;
    }
    void shadowLessItsCoveredPartGivesTheSamePixels()
    {
        QFETCH(QTransform, transform);
        QFETCH(QRegion, clip);
        QFETCH(QRectF, area);
        QFETCH(QRectF, covered);
        QFETCH(bool, leftOut);
        const qreal radius = 12;

        const QImage expected = scene(transform, clip, area, radius, covered, false, true);
        const QImage actual = scene(transform, clip, area, radius, covered, true, true);
        // The shadow shows at all (the comparison is not between two plain backgrounds).
        QVERIFY(expected != background(expected.size()));
        const QString difference = firstDifference(expected, actual);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Without the cover the middle shows whether the shadow was left out there.
        const QImage bare = scene(transform, clip, area, radius, covered, true, false);
        const QPoint middle = transform.map(covered.center()).toPoint();
        QCOMPARE(bare.pixel(middle) == background(bare.size()).pixel(middle), leftOut);
    }

    void keptFillGivesTheSamePixels_data()
    {
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<bool>("antialiased");
        QTest::addColumn<bool>("cut"); // a rounded path cut by a rectangle
        QTest::newRow("veil") << QTransform() << qreal(1) << true << false;
        QTest::newRow("veil, shifted") << QTransform::fromTranslate(31, -7) << qreal(1) << true << false;
        QTest::newRow("cut shape, shifted") << QTransform::fromTranslate(12, 40) << qreal(1) << true << true;
        QTest::newRow("not antialiased") << QTransform() << qreal(1) << false << true;
        QTest::newRow("half a pixel over: drawn directly")
            << QTransform::fromTranslate(10.5, 3.25) << qreal(1) << true << true;
        QTest::newRow("translucent painter: drawn directly") << QTransform() << qreal(0.6) << true << false;
        QTest::newRow("scaled: drawn directly")
            << QTransform::fromScale(1.5, 1.5) << qreal(1) << true << true;
    }
    void keptFillGivesTheSamePixels()
    {
        QFETCH(QTransform, transform);
        QFETCH(qreal, opacity);
        QFETCH(bool, antialiased);
        QFETCH(bool, cut);

        const QRectF shape(20, 30.25, 250.5, 300);
        QPainterPath path = RoundedCorners::path(shape, 16);
        if (cut) {
            QPainterPath band;
            band.addRect(QRectF(shape.left(), 250, shape.width(), 80));
            path = path.intersected(band);
        }
        const QColor veil(0, 0, 0, 178);
        auto paint = [&](bool kept) {
            QImage image = background(QSize(360, 420));
            QPainter painter(&image);
            painter.setTransform(transform);
            painter.setOpacity(opacity);
            painter.setRenderHint(QPainter::Antialiasing, antialiased);
            // Twice: the second time from the kept picture.
            for (int i = 0; i < 2; ++i) {
                if (kept)
                    PaintCache::fillPath(painter, path, veil);
                else
                    painter.fillPath(path, veil);
            }
            return image;
        };
        const QImage expected = paint(false);
        const QImage actual = paint(true);
        QVERIFY(expected != background(expected.size()));
        const QString difference = firstDifference(expected, actual);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void posterClaimsOnlyWhatItsPixelsCover_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSizeF>("frame");
        QTest::addColumn<bool>("rounded");
        QTest::newRow("fill") << int(ContentMode::Fill) << QSizeF(200, 300) << false;
        QTest::newRow("fill, rounded") << int(ContentMode::Fill) << QSizeF(200, 300) << true;
        // A fitted image sits on fractional pixels inside its frame.
        QTest::newRow("fit, rounded") << int(ContentMode::Fit) << QSizeF(201, 300.5) << true;
    }
    void posterClaimsOnlyWhatItsPixelsCover()
    {
        QFETCH(int, mode);
        QFETCH(QSizeF, frame);
        QFETCH(bool, rounded);
        m_server->script("/poster.png", png({64, 90}, Qt::blue));
        QWidget window;
        window.resize(400, 400);
        auto *holder = new QWidget(&window);
        holder->resize(window.size());
        auto *view =
            new MyImageView(m_server->baseUrl() + "/poster.png", frame, ContentMode(mode), true, holder);
        view->move(10, 10);
        if (rounded)
            view->setClipPath(RoundedCorners::path(QRectF(view->rect()), 16));
        window.show();
        QTRY_VERIFY(view->hasImage());
        QVERIFY(view->opaqueArea().isEmpty()); // fading in: what is under it shows through
        QTRY_COMPARE(view->opacity(), 1.0);

        const QRectF covered = view->opaqueArea();
        QVERIFY(!covered.isEmpty());
        const QImage drawn = drawnAlone(view);
        const QRect inside(QPoint(qCeil(covered.left()), qCeil(covered.top())),
                           QPoint(qFloor(covered.right()) - 1, qFloor(covered.bottom()) - 1));
        // Most of the poster, and every pixel of it drawn opaque.
        QVERIFY2(inside.width() * inside.height() >
                     0.8 * view->width() * view->height() * (mode == int(ContentMode::Fit) ? 0.8 : 1),
                 qPrintable(QStringLiteral("%1x%2").arg(inside.width()).arg(inside.height())));
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                QCOMPARE(qAlpha(drawn.pixel(x, y)), 255);
        // The rounded corners themselves are not claimed.
        if (rounded)
            QVERIFY(!covered.contains(QPointF(1, 1)));

        // Dimmed through an effect on a holder, as a pressed tile is: its pixels are not its own.
        auto *dim = new QGraphicsOpacityEffect(holder);
        dim->setOpacity(0.6);
        holder->setGraphicsEffect(dim);
        QVERIFY(view->opaqueArea().isEmpty());
        holder->setGraphicsEffect(nullptr);
        QCOMPARE(view->opaqueArea(), covered);

        view->setShow(false);
        QVERIFY(view->opaqueArea().isEmpty());
    }

    void imageWithTransparencyClaimsNothing()
    {
        m_server->script("/see-through.png", imageAnswer(translucentPng({64, 90})));
        QWidget window;
        window.resize(300, 400);
        auto *view = new MyImageView(m_server->baseUrl() + "/see-through.png", QSizeF(200, 300),
                                     ContentMode::Fill, true, &window);
        window.show();
        QTRY_VERIFY(view->hasImage());
        QTRY_COMPARE(view->opacity(), 1.0);
        QVERIFY(!drawnAlone(view).isNull());
        QVERIFY(view->opaqueArea().isEmpty());
    }
};

QTEST_MAIN(TestPaintCover)
#include "tst_paintcover.moc"
