// The remote image: what is asked of the network and when, the two caches, decoding, and
// what a view shows as it comes into sight and leaves it.
#include "app/Consts.h"
#include "support/Drawn.h"
#include "support/TestSupport.h"
#include "widgets/ImageLoader.h"
#include "widgets/MyImageView.h"
#include "widgets/OnScreenTracker.h"
#include "widgets_fixtures.h"

#include <QAbstractNetworkCache>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace WidgetFixtures;

namespace {
// Result records what one load callback reported. done marks that the callback ran at all, because
// image can stay empty when a load fails; the failed-download test checks exactly that pair, done
// with no image.
struct Result
{
    bool done = false;
    ImageHandle image;
};

// Loads through the loader alone and waits for the answer.
Result loadAndWait(ImageLoader &loader, const QString &url, int timeoutMs = 10000)
{
    // The callback writes into result by reference, so the wait below must finish before this
    // function returns. If the timeout passes first, the function returns with done false and an
    // empty image, and the caller's checks then fail instead of hanging.
    Result result;
    QObject context;
    loader.load(QUrl(url), &context, [&result](const ImageHandle &image) {
        result.image = image;
        result.done = true;
    });
    (void)QTest::qWaitFor([&result] { return result.done; }, timeoutMs);
    // The boolean returned by qWaitFor is dropped on purpose: each caller decides what counts as
    // success by testing result.done or result.image itself.
    return result;
}

// A PNG whose top third is red and the rest blue: a frame that crops it shows which rows
// it drew.
QByteArray topThirdRed(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Integer division sets the red band. For a height of 90, size.height() / 3 is 30, so rows 0
    // to 29 are red and rows 30 to 89 are blue. For heights not divisible by three, the red band
    // is rounded down.
    QPainter(&image).fillRect(QRect(0, 0, size.width(), size.height() / 3), Qt::red);
    return TestSupport::pngBytes(image);
}

QColor shownAt(QWidget &window, const QPoint &at)
{
    // The whole window is grabbed on every call, so the colour is what was really painted, after
    // clipping and fading. The point is in window coordinates, not view coordinates.
    return window.grab().toImage().pixelColor(at);
}
} // namespace

class TestImageLoader : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    // m_purgeRequests is incremented by the disappear hook installed in init, and reset to zero
    // before every test, so each test counts only its own disappearances.
    int m_purgeRequests = 0;

    // Joins the fake service's base with a path that starts with a slash. Queries such as ?w=128
    // may follow; requestsTo is matched on the path alone, and tests read the query separately.
    QString url(const QString &path) const { return m_server->baseUrl() + path; }

    // A shown window holding one view at the top.
    std::unique_ptr<QWidget> windowWith(MyImageView *view)
    {
        // The view sits at (10, 10), so window point (40, 55) is view point (30, 45), the centre
        // of a 60 x 90 frame. If exposure fails, this only warns; a test waiting on isOnScreen
        // afterwards then times out.
        auto window = std::make_unique<QWidget>();
        window->resize(400, 400);
        view->setParent(window.get());
        view->move(10, 10);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
        return window;
    }

    // A shown scroll area over content of the given height, holding view at at.
    static std::unique_ptr<QScrollArea> scrollAreaWith(MyImageView *view, int contentHeight, const QPoint &at)
    {
        // The viewport is at most 300 high. With content 3000 high and the view at y 2000, the
        // view lies well below the first screen until the scroll bar moves near 1900.
        auto area = std::make_unique<QScrollArea>();
        area->resize(300, 300);
        auto *content = new QWidget;
        content->setFixedSize(280, contentHeight);
        view->setParent(content);
        view->move(at);
        // setWidget hands content to the area, and content already parents the view, so destroying
        // the returned area destroys all three.
        area->setWidget(content);
        area->show();
        if (!QTest::qWaitForWindowExposed(area.get()))
            qWarning("scroll area not exposed");
        return area;
    }

private slots:
    void init()
    {
        // Every test starts from the same shared loader state: app state reset, a fresh fake
        // service, then memory, disk cache and counters emptied. This is why tests can compare
        // stats() to exact counts such as one disk hit.
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        ImageLoader &loader = ImageLoader::shared();
        loader.clear();
        loader.clearDiskCache();
        loader.resetStats();
        // The memory limit is restored from the default options because
        // memoryIsBoundedByDecodedBytes lowers it on the shared loader.
        loader.setMemoryLimit(ImageLoader::Options{}.memoryCacheBytes);
        // Only the tests of the quiet memory let it settle while they run.
        loader.setQuietMs(600000);
        m_purgeRequests = 0;
        MyImageView::setDisappearHook([this] { ++m_purgeRequests; });
    }
    void cleanup()
    {
        // The hook is removed and the service stopped after each test, so nothing set here carries
        // into the next test's init.
        MyImageView::setDisappearHook(nullptr);
        m_server.reset();
    }

    void addressesWithoutHttpAskForNothing_data()
    {
        // Each row is an address that is not an http URL with a host: empty, relative, query only,
        // another scheme, a file URL whose name contains http, and a bare scheme. None may reach
        // the network or leave the view waiting.
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative path") << QStringLiteral("/movie/a.png");
        QTest::newRow("badge path of an empty label") << QStringLiteral("?w=512");
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/a.png");
        QTest::newRow("local file named http") << QStringLiteral("file:///tmp/http.png");
        QTest::newRow("http without a host") << QStringLiteral("http://");
    }
    void addressesWithoutHttpAskForNothing()
    {
        QFETCH(QString, address);
        auto *view = new MyImageView(address, QSizeF(100, 150), ContentMode::Fill);
        auto window = windowWith(view);
        QTRY_VERIFY(view->isOnScreen());
        // The 150 ms after the view comes on screen gives any load it started time to reach the
        // server. An empty request list then means no request was made, not that one was late.
        QTest::qWait(150);
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(!view->isWaiting());
        QVERIFY(!view->hasImage());
        QCOMPARE(ImageLoader::shared().stats().downloads, 0);
    }

    void loadsWhenScrolledIntoViewNotBefore()
    {
        m_server->script("/movie/far.png", png({100, 150}, Qt::blue));
        auto *view = new MyImageView(url("/movie/far.png?w=128"), QSizeF(100, 150), ContentMode::Fill);
        const auto scroller = scrollAreaWith(view, 3000, QPoint(20, 2000));
        QScrollArea &area = *scroller;

        // After 200 ms the view at y 2000 is still below the viewport, so it is not on screen and
        // no request has been made. Loading is driven by visibility, not by creation.
        QTest::qWait(200);
        QVERIFY(!view->isOnScreen());
        QVERIFY(m_server->requestsTo("/movie/far.png").isEmpty());

        // At scroll value 1900 the view's top is 100 pixels (2000 - 1900) below the viewport's
        // top, inside the visible area, so this alone triggers the download.
        area.verticalScrollBar()->setValue(1900);
        QTRY_VERIFY(view->hasImage());
        QCOMPARE(m_server->requestsTo("/movie/far.png").size(), 1);
        // The query string reaches the server unchanged, so the width hint in the address is what
        // the service sees.
        QCOMPARE(m_server->requestsTo("/movie/far.png").first().query.queryItemValue("w"),
                 QStringLiteral("128"));
    }

    void secondViewOfTheSameAddressComesFromMemory()
    {
        m_server->script("/movie/same.png", png({60, 90}, Qt::red));
        auto *first = new MyImageView(url("/movie/same.png"), QSizeF(60, 90), ContentMode::Fit);
        auto window = windowWith(first);
        QTRY_VERIFY(first->hasImage());
        QCOMPARE(m_server->requestsTo("/movie/same.png").size(), 1);

        // The second view is created only after the first image has arrived. It must then be
        // filled straight from memory, with no wait and no second request.
        auto *second =
            new MyImageView(url("/movie/same.png"), QSizeF(60, 90), ContentMode::Fit, true, window.get());
        second->move(100, 10);
        second->show();
        QTRY_VERIFY(second->isOnScreen());
        QVERIFY(second->hasImage()); // at once, from memory
        QVERIFY(!second->isWaiting());
        QCOMPARE(m_server->requestsTo("/movie/same.png").size(), 1);
        // At least one memory hit, not exactly one, because the counter is not reset between the
        // two views.
        QVERIFY(ImageLoader::shared().stats().memoryHits >= 1);
    }

    void viewsWaitingForOneAddressShareOneDownload()
    {
        m_server->script("/movie/shared.png", png({60, 90}, Qt::green, 200));
        auto *a = new MyImageView(url("/movie/shared.png"), QSizeF(60, 90), ContentMode::Fit);
        auto window = windowWith(a);
        // b is created while a's download may still be under way. A single request at the end
        // shows both views were answered by one download.
        auto *b =
            new MyImageView(url("/movie/shared.png"), QSizeF(60, 90), ContentMode::Fit, true, window.get());
        b->move(100, 10);
        b->show();
        QTRY_VERIFY(a->hasImage() && b->hasImage());
        QCOMPARE(m_server->requestsTo("/movie/shared.png").size(), 1);
    }

    void onlyTheViewThatWaitsIsUpdated()
    {
        m_server->script("/movie/fast.png", png({60, 90}, Qt::red));
        m_server->script("/movie/slow.png", png({60, 90}, Qt::blue, 1500));
        auto *fast = new MyImageView(url("/movie/fast.png"), QSizeF(60, 90), ContentMode::Fit);
        auto window = windowWith(fast);
        auto *slow =
            new MyImageView(url("/movie/slow.png"), QSizeF(60, 90), ContentMode::Fit, true, window.get());
        slow->move(100, 10);
        slow->show();
        // The spies are attached to both views before either image is checked, so any imageShown
        // emitted from here on is counted.
        QSignalSpy slowShown(slow, &MyImageView::imageShown);
        QSignalSpy fastShown(fast, &MyImageView::imageShown);
        QTRY_VERIFY(fast->hasImage());
        QCOMPARE(fastShown.size(), 1);
        QCOMPARE(slowShown.size(), 0);
        QVERIFY(slow->isWaiting());
        // The longer timeout covers the slow address answering later than fast. Until then slow
        // stays waiting and its spy stays at zero.
        QTRY_VERIFY_WITH_TIMEOUT(slow->hasImage(), 5000);
        QCOMPARE(fastShown.size(), 1); // the second arrival did not touch the first view
    }

    // Views of one address and frame share one picture, placed, scaled and clipped, and the
    // decoded image it was made of is let go: the poster is held once.
    void viewsOfOneFrameShareOnePicture()
    {
        m_server->script("/movie/pic.png", png({60, 90}, Qt::red));
        QPainterPath rounded;
        // Radius 12 on a 60 x 90 rect. In view coordinates, pixel (1, 1) lies outside the rounded
        // corner, and (12, 1) lies past the corner arc on the top edge, so it is inside the clip.
        rounded.addRoundedRect(QRectF(0, 0, 60, 90), 12, 12);
        auto *first = new MyImageView(url("/movie/pic.png"), QSizeF(60, 90), ContentMode::Fill);
        first->setClipPath(rounded);
        auto window = windowWith(first);
        auto *second =
            new MyImageView(url("/movie/pic.png"), QSizeF(60, 90), ContentMode::Fill, true, window.get());
        second->setClipPath(rounded);
        second->move(100, 10);
        second->show();
        QTRY_VERIFY(first->hasImage() && second->hasImage());
        // The test waits for both fades to end so that grabbed colours are full red rather than a
        // blend with the background.
        QTRY_VERIFY(first->opacity() >= 1.0 && second->opacity() >= 1.0);

        ImageLoader &loader = ImageLoader::shared();
        QVERIFY(!loader.cached(QUrl(url("/movie/pic.png")))); // no decoded copy beside the picture
        QVERIFY(loader.inMemory(QUrl(url("/movie/pic.png"))));
        // 60 * 90 * 4 = 21600 bytes is one 4-byte-per-pixel picture. Two views and only one
        // picture's worth of bytes shows the picture is shared, not copied per view.
        QCOMPARE(loader.pictureBytes(), 60 * 90 * 4);
        QCOMPARE(first->imageSize(), QSize(60, 90));
        QCOMPARE(m_server->requestsTo("/movie/pic.png").size(), 1);
        // origin is each view's top-left in the window. Adding (30, 45) reaches the centre, and
        // adding (1, 1) reaches the clipped corner.
        for (const QPoint origin : {QPoint(10, 10), QPoint(100, 10)}) {
            QCOMPARE(shownAt(*window, origin + QPoint(30, 45)), QColor(Qt::red));
            QVERIFY(shownAt(*window, origin + QPoint(1, 1)) != QColor(Qt::red)); // the rounded corner
            QCOMPARE(shownAt(*window, origin + QPoint(12, 1)), QColor(Qt::red));
        }
    }

    // The picture is made when the image arrives, so the frame that first draws it only
    // blits; a view under an effect (a page waiting undrawn behind another) makes none.
    void thePictureIsReadyBeforeTheFirstPaint()
    {
        m_server->script("/movie/early.png", png({60, 90}, Qt::green));
        auto *view = new MyImageView(url("/movie/early.png"), QSizeF(60, 90), ContentMode::Fill);
        // -1 marks that imageShown never fired. The lambda samples pictureBytes at the moment the
        // view reports its image.
        qint64 picturesAtArrival = -1;
        connect(view, &MyImageView::imageShown, this,
                [&picturesAtArrival] { picturesAtArrival = ImageLoader::shared().pictureBytes(); });
        auto window = windowWith(view);
        QTRY_VERIFY(view->hasImage());
        // One full picture's bytes already exist when imageShown fires, so the picture was built
        // on arrival, before any paint.
        QCOMPARE(picturesAtArrival, 60 * 90 * 4);
        QTRY_COMPARE(shownAt(*window, QPoint(40, 55)), QColor(Qt::green));

        m_server->script("/movie/parked.png", png({60, 90}, Qt::green));
        auto *page = new QWidget(window.get());
        page->setGeometry(100, 0, 200, 200);
        auto *effect = new QGraphicsOpacityEffect(page);
        // Opacity 0 on the page's effect keeps the parked view from drawing.
        effect->setOpacity(0);
        page->setGraphicsEffect(effect);
        auto *parked = new MyImageView(url("/movie/parked.png"), QSizeF(60, 90), ContentMode::Fill, true, page);
        page->show();
        QTRY_VERIFY(parked->hasImage());
        // The parked view has its image but adds no picture: the byte count is still the first
        // view's one picture. Its decoded image remains cached instead of being let go.
        QCOMPARE(ImageLoader::shared().pictureBytes(), 60 * 90 * 4);
        QVERIFY(ImageLoader::shared().cached(QUrl(url("/movie/parked.png"))));
    }

    // A new frame needs the image again once its decoded pixels are gone: it comes back from
    // the disk cache, and the view draws it placed for the new frame.
    void aResizedViewDrawsItsNewFrame()
    {
        m_server->script("/movie/resize.png", imageAnswer(topThirdRed({60, 90})));
        auto *view = new MyImageView(url("/movie/resize.png"), QSizeF(60, 90), ContentMode::Fill);
        auto window = windowWith(view);
        QTRY_VERIFY(view->hasImage());
        QTRY_COMPARE(view->opacity(), 1.0);
        // Window (40, 12) is view (30, 2), inside rows 0 to 29, which are red in the 60 x 90 fill.
        QCOMPARE(shownAt(*window, QPoint(40, 12)), QColor(Qt::red));
        ImageLoader &loader = ImageLoader::shared();
        // After the first draw the decoded pixels are gone, which forces the resize below to read
        // the image again.
        QVERIFY(!loader.cached(QUrl(url("/movie/resize.png"))));

        // Filling 60 x 30 crops the image to its middle third, all blue.
        view->setFrameSize(QSizeF(60, 30));
        // Fill scale is 1 because the widths already match, so the 30-high frame shows rows 30 to
        // 59 of the image, all blue. Window y 12 and y 38 are view rows 2 and 28, both inside that
        // band.
        QTRY_COMPARE(shownAt(*window, QPoint(40, 12)), QColor(Qt::blue));
        QCOMPARE(shownAt(*window, QPoint(40, 38)), QColor(Qt::blue));
        QCOMPARE(view->imageRect(), QRectF(0, 0, 60, 30));
        QCOMPARE(m_server->requestsTo("/movie/resize.png").size(), 1);
        // One request and one disk hit: the new frame was decoded again from the disk cache, not
        // downloaded.
        QCOMPARE(loader.stats().diskHits, 1);
    }

    void diskCacheAnswersOnceMemoryIsEmptied()
    {
        m_server->script("/movie/disk.png", png({80, 120}, Qt::darkCyan));
        ImageLoader &loader = ImageLoader::shared();
        // This bypasses views and goes through the loader alone. clear() then empties memory only;
        // the disk cache written by the download is kept.
        QVERIFY(loadAndWait(loader, url("/movie/disk.png")).image);
        QVERIFY(loader.inMemory(QUrl(url("/movie/disk.png"))));
        loader.clear();
        QCOMPARE(loader.memoryCount(), 0);
        QCOMPARE(loader.memoryBytes(), 0);

        const Result again = loadAndWait(loader, url("/movie/disk.png"));
        QVERIFY(again.image);
        // The image read back from disk keeps its full 80 x 120 size.
        QCOMPARE(again.image->size(), QSize(80, 120));
        QCOMPARE(m_server->requestsTo("/movie/disk.png").size(), 1);
        QCOMPARE(loader.stats().diskHits, 1);
    }

    // An address that may carry a secret is kept in memory only: nothing of it lands on
    // disk, also when it joins a download already under way. An image forgotten leaves
    // memory and disk; forgotten while it downloads, it reaches its waiter but not the disk.
    void someImagesStayOffTheDisk_data()
    {
        // how picks the scenario for each row, and onDisk and inMemory are where the image must
        // end up.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("kept as usual") << "usual" << true << true;
        QTest::newRow("memory only") << "memory" << false << true;
        QTest::newRow("memory only, joining a download under way") << "join" << false << true;
        QTest::newRow("forgotten once loaded") << "forget" << false << false;
        QTest::newRow("forgotten while it downloads") << "forget-early" << false << true;
    }
    void someImagesStayOffTheDisk()
    {
        QFETCH(QString, how);
        QFETCH(bool, onDisk);
        QFETCH(bool, inMemory);
        m_server->script("/qr/session.png", png({60, 60}, Qt::black, 300));
        ImageLoader &loader = ImageLoader::shared();
        const QUrl address(url("/qr/session.png"));
        // Only the memory row asks for MemoryOnly on the first load. The join row starts with
        // MemoryAndDisk and adds a MemoryOnly load later, and still expects no disk copy, so the
        // stricter storage wins.
        const auto storage =
            how == "memory" ? ImageLoader::Storage::MemoryOnly : ImageLoader::Storage::MemoryAndDisk;
        Result result;
        QObject context;
        loader.load(
            address, &context,
            [&result](const ImageHandle &image) {
                result.image = image;
                result.done = true;
            },
            storage);
        if (how == "join") {
            // Waiting until the download is in flight makes the second load join it, rather than
            // being answered from memory after it finishes.
            QTRY_COMPARE(loader.downloadsInFlight(), 1);
            loader.load(
                address, &context, [](const ImageHandle &) {}, ImageLoader::Storage::MemoryOnly);
        } else if (how == "forget-early") {
            QTRY_COMPARE(loader.downloadsInFlight(), 1);
            // Forgetting during the download still lets the waiter receive the image, which is
            // then in memory but was never written to disk.
            loader.forget(address.toString());
        }
        QTRY_VERIFY(result.done);
        QVERIFY(result.image);
        if (how == "forget")
            loader.forget(address.toString());
        // The network's disk cache reports valid metadata only if it holds an entry for the
        // address, which is how this test checks the disk side.
        QCOMPARE(loader.network().cache()->metaData(address).isValid(), onDisk);
        QCOMPARE(loader.inMemory(address), inMemory);
        // One request in every row, including join, where the two loads shared one download.
        QCOMPARE(m_server->requestsTo("/qr/session.png").size(), 1);
    }

    void memoryIsBoundedByDecodedBytes()
    {
        ImageLoader &loader = ImageLoader::shared();
        const qint64 oneImage = 100 * 100 * 4; // RGB32
        // The limit is 2.5 images: 40000 * 5 / 2 = 100000 bytes. Three images would need 120000
        // bytes, so at most two fit.
        loader.setMemoryLimit(oneImage * 5 / 2);
        for (int i = 0; i < 4; ++i) {
            const QString path = QStringLiteral("/movie/bound%1.png").arg(i);
            m_server->script(path, png({100, 100}, QColor(i * 60, 0, 0)));
            QVERIFY(loadAndWait(loader, url(path)).image);
            // The bound is checked after every load, not only at the end, so memory never exceeds
            // the limit even briefly between loads.
            QVERIFY(loader.memoryBytes() <= loader.memoryLimit());
        }
        QCOMPARE(loader.memoryCount(), 2);
        // Two images of 40000 bytes each, bound2 and bound3. bound0 and bound1 were dropped oldest
        // first.
        QCOMPARE(loader.memoryBytes(), 2 * oneImage);
        // The newest stay; the oldest went first.
        QVERIFY(loader.inMemory(QUrl(url("/movie/bound3.png"))));
        QVERIFY(!loader.inMemory(QUrl(url("/movie/bound0.png"))));
        loader.clear();
        QCOMPARE(loader.memoryBytes(), 0);
    }

    // Once nothing has come or gone for a while, the memory keeps the pictures views show
    // and lets go of the rest (pictures of screens scrolled past, decoded images nobody
    // drew); until then, and without that setting, everything stays.
    void quietMemoryKeepsWhatViewsShow_data()
    {
        QTest::addColumn<qint64>("unshownBytes");
        QTest::addColumn<qint64>("idleMemoryBytes");
        QTest::addColumn<bool>("unshownKept");
        QTest::addColumn<bool>("decodedKept");
        // onePicture is 60 * 90 * 4 = 21600 bytes. The rows show that -1 keeps everything of that
        // kind, 0 keeps nothing, and one picture's bytes keeps only the most recently used unshown
        // picture.
        const qint64 onePicture = 60 * 90 * 4;
        QTest::newRow("shown only") << qint64(0) << qint64(0) << false << false;
        QTest::newRow("decoded images kept") << qint64(0) << qint64(-1) << false << true;
        QTest::newRow("room for one more, the latest") << onePicture << qint64(0) << true << false;
        QTest::newRow("nothing let go") << qint64(-1) << qint64(-1) << true << true;
    }
    void quietMemoryKeepsWhatViewsShow()
    {
        QFETCH(qint64, unshownBytes);
        QFETCH(qint64, idleMemoryBytes);
        QFETCH(bool, unshownKept);
        QFETCH(bool, decodedKept);
        ImageLoader::Options options;
        options.idleUnshownPictureBytes = unshownBytes;
        options.idleMemoryBytes = idleMemoryBytes;
        options.quietMs = 50;
        // A separate loader is built with quietMs 50, so this test reaches the quiet state quickly
        // without touching the shared loader.
        ImageLoader loader(options);
        m_server->script("/movie/quiet.png", png({40, 40}, Qt::gray));
        // quiet.png gives the memory a decoded image that no view ever drew, which idleMemoryBytes
        // decides about.
        QVERIFY(loadAndWait(loader, url("/movie/quiet.png")).image);

        const QUrl shown(url("/movie/shown.png"));
        const QUrl left(url("/movie/left.png"));
        // The same spec is used for every keepPicture and picture call, so each lookup matches the
        // picture stored for its address.
        const QString spec = QStringLiteral("60x90@1/0");
        auto pixmap = [](const QColor &color) {
            QPixmap out(60, 90);
            out.fill(color);
            return out;
        };
        const QUrl older(url("/movie/older.png"));
        // held stays alive until the test ends. shown, kept with it, is the one picture checked as
        // kept in every row.
        const QPixmap held = pixmap(Qt::red); // what a view on screen holds
        loader.keepPicture(older, spec, {pixmap(Qt::green), QSize(60, 90)});
        loader.keepPicture(shown, spec, {held, QSize(60, 90)});
        loader.keepPicture(left, spec, {pixmap(Qt::blue), QSize(60, 90)});
        auto has = [&loader, &spec](const QUrl &address) {
            ImageLoader::Picture out;
            return loader.picture(address, spec, &out);
        };
        // Used in this order: older first, left last.
        QVERIFY(has(older) && has(shown) && has(left) && loader.cached(QUrl(url("/movie/quiet.png"))));

        // 300 ms is six times quietMs with no loads in between, so the memory has settled by the
        // checks below.
        QTest::qWait(300);
        const bool olderKept = unshownBytes < 0;
        QCOMPARE(has(older), olderKept);
        QVERIFY(has(shown));
        QCOMPARE(has(left), unshownKept);
        QCOMPARE(bool(loader.cached(QUrl(url("/movie/quiet.png")))), decodedKept);
        // The count adds shown plus whichever others stayed. For the "room for one more" row: (1 +
        // 1 + 0) * 21600 = 43200 bytes.
        QCOMPARE(loader.pictureBytes(), (1 + unshownKept + olderKept) * 60 * 90 * 4);

        // Scrolling again fills the memory as before.
        loader.keepPicture(left, spec, {pixmap(Qt::blue), QSize(60, 90)});
        // Storing both again brings the total to 3 * 21600 = 64800 bytes. Until the next quiet
        // period nothing is trimmed.
        loader.keepPicture(older, spec, {pixmap(Qt::green), QSize(60, 90)});
        QCOMPARE(loader.pictureBytes(), 3 * 60 * 90 * 4);
    }

    // A poster read for a while keeps what it draws while the memory settles. Scrolled
    // away, its picture stays among the latest few no view shows; pushed out by later
    // ones, it comes back from the disk cache, not from the network.
    void aViewKeepsItsPictureWhileTheMemorySettles()
    {
        m_server->script("/movie/settle.png", png({60, 90}, Qt::darkGreen));
        auto *view = new MyImageView(url("/movie/settle.png"), QSizeF(60, 90), ContentMode::Fill);
        const auto scroller = scrollAreaWith(view, 2000, QPoint(20, 20));
        QScrollArea &area = *scroller;
        QTRY_COMPARE(view->opacity(), 1.0);
        ImageLoader &loader = ImageLoader::shared();
        const qint64 small = 60 * 90 * 4;
        QCOMPARE(loader.pictureBytes(), small);
        QCOMPARE(m_server->requestsTo("/movie/settle.png").size(), 1);

        // More than the app keeps of pictures no view shows.
        const qint64 budget = ImageLoader::defaultOptions().idleUnshownPictureBytes;
        QVERIFY(budget >= small && budget < 1024 * 1024 * 4);
        auto keepBig = [&loader, this](const QString &path) {
            QPixmap big(1024, 1024);
            big.fill(Qt::gray);
            loader.keepPicture(QUrl(url(path)), QStringLiteral("1024x1024@1/0"), {big, QSize(1024, 1024)});
        };
        // Quiet time is shortened on the shared loader only from here on, so the settling below
        // happens within the test.
        loader.setQuietMs(20);
        keepBig(QStringLiteral("/movie/big1.png"));
        // big1 is unshown and over budget, so settling drops it. The view's picture, still on
        // screen, remains.
        QTRY_COMPARE(loader.pictureBytes(), small);
        // Viewport (50, 60) is view point (30, 40) while the scroll bar is at 0, well inside the
        // frame.
        QCOMPARE(area.viewport()->grab().toImage().pixelColor(50, 60), QColor(Qt::darkGreen));

        area.verticalScrollBar()->setValue(1500);
        QTRY_VERIFY(!view->isOnScreen());
        QTest::qWait(100);
        // Scrolled away, the view's picture is no longer shown. Being the latest unshown picture
        // and within budget, it stays.
        QCOMPARE(loader.pictureBytes(), small); // the latest no view shows
        area.verticalScrollBar()->setValue(0);
        QTRY_VERIFY(view->isOnScreen());
        QVERIFY(view->hasImage()); // from memory, at once
        QCOMPARE(loader.stats().diskHits, 0);

        area.verticalScrollBar()->setValue(1500);
        QTRY_VERIFY(!view->isOnScreen());
        // big2 is now the latest unshown picture and does not fit the budget. Settling lets it go
        // together with the view's older picture, so the count reaches zero.
        keepBig(QStringLiteral("/movie/big2.png"));
        QTRY_COMPARE(loader.pictureBytes(), 0);
        area.verticalScrollBar()->setValue(0);
        QTRY_VERIFY(view->isOnScreen());
        QTRY_COMPARE(view->opacity(), 1.0);
        QCOMPARE(area.viewport()->grab().toImage().pixelColor(50, 60), QColor(Qt::darkGreen));
        // The view came back through the disk cache: one disk hit, and still the single network
        // request.
        QCOMPARE(loader.stats().diskHits, 1);
        QCOMPARE(m_server->requestsTo("/movie/settle.png").size(), 1);
    }

    void theAppPurgeEmptiesThisMemory()
    {
        m_server->script("/movie/purge.png", png({50, 50}, Qt::gray));
        ImageLoader &loader = ImageLoader::shared();
        QVERIFY(loadAndWait(loader, url("/movie/purge.png")).image);
        // The application-wide ImageMemory instance is the shared loader itself. Clearing through
        // that pointer empties the loader's memory.
        QCOMPARE(ImageMemory::instance(), static_cast<ImageMemory *>(&loader));
        ImageMemory::instance()->clear();
        QCOMPARE(loader.memoryCount(), 0);
    }

    void decodesSvgAndRaster_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("centre");
        // Both svg paths have no extension. The first is recognised by its content type; the
        // second, served as octet-stream, must be recognised from its bytes.
        QTest::newRow("svg by type") << svgBadge("#00ff00") << QByteArray("image/svg+xml") << "/cdn/a"
                                     << QSize(512, 512) << QColor(0, 255, 0);
        QTest::newRow("svg by content") << svgBadge("#0000ff") << QByteArray("application/octet-stream")
                                        << "/cdn/b" << QSize(512, 512) << QColor(0, 0, 255);
        QTest::newRow("jpeg") << imageBytes({64, 32}, Qt::red, "JPEG") << QByteArray("image/jpeg")
                              << "/cdn/c.jpg" << QSize(64, 32) << QColor(Qt::red);
        QTest::newRow("png") << imageBytes({30, 20}, Qt::white) << QByteArray("image/png") << "/cdn/d.png"
                             << QSize(30, 20) << QColor(Qt::white);
    }
    void decodesSvgAndRaster()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(QColor, centre);
        m_server->script(path, imageAnswer(body, type));
        const Result result = loadAndWait(ImageLoader::shared(), url(path));
        QVERIFY(result.image);
        QCOMPARE(result.image->size(), size);
        const QColor got = result.image->first().pixelColor(size.width() / 2, size.height() / 2);
        // A tolerance under 8 per channel allows small colour changes from lossy JPEG encoding and
        // from rendering.
        QVERIFY2(qAbs(got.red() - centre.red()) < 8 && qAbs(got.green() - centre.green()) < 8 &&
                     qAbs(got.blue() - centre.blue()) < 8,
                 qPrintable(got.name()));
    }

    void largeImagesAreScaledDownOnDecode()
    {
        m_server->script("/cdn/huge.png", png({4000, 2000}, Qt::darkBlue));
        const Result result = loadAndWait(ImageLoader::shared(), url("/cdn/huge.png"));
        QVERIFY(result.image);
        const QSize size = result.image->size();
        // 4000 x 2000 is 8,000,000 source pixels. The decoded image must fit the decoder's pixel
        // limit and keep the 2:1 shape, while sourceSize still reports the original.
        QVERIFY(qint64(size.width()) * size.height() <= ImageDecoder::Limits{}.maxPixels);
        QCOMPARE(size.width(), size.height() * 2); // same shape
        QCOMPARE(result.image->sourceSize, QSize(4000, 2000));
    }

    void atMostFourDownloadsAtOnce()
    {
        ImageLoader &loader = ImageLoader::shared();
        QObject context;
        int done = 0;
        for (int i = 0; i < 10; ++i) {
            const QString path = QStringLiteral("/movie/many%1.png").arg(i);
            m_server->script(path, png({20, 30}, Qt::yellow, 150));
            // All ten loads are issued before the event loop runs, so the counts right after the
            // loop reflect the loader's limit rather than any finished downloads.
            loader.load(QUrl(url(path)), &context, [&done](const ImageHandle &) { ++done; });
        }
        QVERIFY(loader.downloadsInFlight() <= 4);
        // Ten loads with at most four running leaves six waiting in the queue.
        QCOMPARE(loader.queuedDownloads(), 6);
        QTRY_COMPARE_WITH_TIMEOUT(done, 10, 10000);
        // The peak was exactly four, so the limit was reached and never passed.
        QCOMPARE(loader.stats().peakDownloads, 4);
        QCOMPARE(loader.stats().downloads, 10);
    }

    void aViewThatLeavesBeforeItsTurnIsNeverFetched()
    {
        ImageLoader &loader = ImageLoader::shared();
        QObject context;
        int done = 0;
        for (int i = 0; i < 4; ++i) {
            const QString path = QStringLiteral("/movie/busy%1.png").arg(i);
            m_server->script(path, png({20, 30}, Qt::yellow, 400));
            // Four slow downloads fill every slot, so the view's load below must wait in the
            // queue.
            loader.load(QUrl(url(path)), &context, [&done](const ImageHandle &) { ++done; });
        }
        m_server->script("/movie/skipped.png", png({20, 30}, Qt::cyan));
        auto *view = new MyImageView(url("/movie/skipped.png"), QSizeF(20, 30), ContentMode::Fit);
        auto window = windowWith(view);
        QTRY_VERIFY(view->isWaiting());
        QCOMPARE(loader.queuedDownloads(), 1);
        view->hide();
        QTRY_VERIFY(!view->isOnScreen());
        // Hiding the view removes its queued load, so the queue is empty and, after the four
        // finish, skipped.png is never requested.
        QCOMPARE(loader.queuedDownloads(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(done, 4, 10000);
        QTest::qWait(100);
        QVERIFY(m_server->requestsTo("/movie/skipped.png").isEmpty());
    }

    void failedDownloadsLeaveTheFrameEmpty_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("requestsAfterSecondTry");
        // 404 and a 200 whose body is not an image count as lasting failures, answered later with
        // no new request. 503 is tried again, giving two requests.
        QTest::newRow("404 is not asked again") << 404 << QByteArray("no") << 1;
        QTest::newRow("not an image is not asked again") << 200 << QByteArray("<html>nope</html>") << 1;
        QTest::newRow("503 may heal") << 503 << QByteArray("busy") << 2;
    }
    void failedDownloadsLeaveTheFrameEmpty()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, requestsAfterSecondTry);
        // Every row answers as text/html, so no row can be decoded as an image.
        m_server->script("/movie/broken.png", DevServer::Answer{status, body, "text/html", 0});
        auto *view = new MyImageView(url("/movie/broken.png"), QSizeF(60, 90), ContentMode::Fit);
        auto window = windowWith(view);
        QTRY_VERIFY(view->isOnScreen());
        QTRY_VERIFY(!view->isWaiting());
        QVERIFY(!view->hasImage());
        // Exactly one failure, from the view's own attempt, before the direct second load.
        QCOMPARE(ImageLoader::shared().stats().failures, 1);

        // The second load goes through the loader directly. It must still report done, with no
        // image.
        const Result second = loadAndWait(ImageLoader::shared(), url("/movie/broken.png"));
        QVERIFY(second.done);
        QVERIFY(!second.image);
        QCOMPARE(m_server->requestsTo("/movie/broken.png").size(), requestsAfterSecondTry);
    }

    void imageRequestsCarryNoServiceHeaders()
    {
        // A token is set in the app's global constants before loading, so the header check below
        // is meaningful.
        Consts::token = QStringLiteral("user-token-value");
        m_server->script("/movie/plain.png", png({10, 10}, Qt::black));
        QVERIFY(loadAndWait(ImageLoader::shared(), url("/movie/plain.png")).image);
        const auto requests = m_server->requestsTo("/movie/plain.png");
        QCOMPARE(requests.size(), 1);
        for (const char *name : {"token", "lang", "terminal"})
            QVERIFY2(!requests.first().hasHeader(name), name);
    }

    void leavingTheScreenDropsTheImageAndComingBackFadesIn()
    {
        m_server->script("/movie/fade.png", png({60, 90}, Qt::magenta));
        auto *view = new MyImageView(url("/movie/fade.png"), QSizeF(60, 90), ContentMode::Fill);
        const auto scroller = scrollAreaWith(view, 2000, QPoint(20, 20));
        QScrollArea &area = *scroller;
        QTRY_VERIFY(view->hasImage());
        // The fade uses the view's own duration and an InOutQuad curve.
        QCOMPARE(view->fade().duration(), MyImageView::kFadeMs);
        QCOMPARE(view->fade().easingCurve().type(), QEasingCurve::InOutQuad);
        QTRY_COMPARE(view->opacity(), 1.0);
        QCOMPARE(m_purgeRequests, 0);

        area.verticalScrollBar()->setValue(1500);
        QTRY_VERIFY(!view->isOnScreen());
        QVERIFY(!view->hasImage());
        QVERIFY(!view->isShowing());
        // Leaving the screen drops the image and calls the disappear hook once.
        QCOMPARE(m_purgeRequests, 1);

        area.verticalScrollBar()->setValue(0);
        QTRY_VERIFY(view->isOnScreen());
        QVERIFY(view->hasImage()); // from memory, at once
        // Coming back, the image comes from memory at once but fades in again, starting below full
        // opacity.
        QVERIFY(view->opacity() < 1.0);
        QCOMPARE(view->fade().state(), QAbstractAnimation::Running);
        QTRY_COMPARE(view->opacity(), 1.0);
        QCOMPARE(m_server->requestsTo("/movie/fade.png").size(), 1);

        view->hide();
        QTRY_VERIFY(!view->isOnScreen());
        QCOMPARE(m_purgeRequests, 2); // once per disappearance

        view->show();
        QTRY_VERIFY(view->isOnScreen());
        // Deleting a view while it is on screen counts as one more disappearance, bringing the
        // hook count to three.
        delete view; // its page closed while it was in sight
        QCOMPARE(m_purgeRequests, 3);
    }

    void theTrackerFollowsMovesOfAnyAncestor()
    {
        QWidget window;
        window.resize(300, 300);
        auto *outer = new QWidget(&window);
        outer->setGeometry(0, 0, 300, 300);
        auto *inner = new QWidget(outer);
        inner->setGeometry(0, 0, 300, 300);
        // The address is empty, so no network is involved; only on-screen tracking is tested.
        auto *view = new MyImageView(QString(), QSizeF(50, 50), ContentMode::Fit, true, inner);
        view->move(10, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(view->isOnScreen());
        // Moved to x 400, inner lies outside outer's 300-wide bounds, so the view is clipped out
        // entirely even though neither widget was hidden.
        inner->move(400, 0); // out of outer's bounds
        QTRY_VERIFY(!view->isOnScreen());
        inner->move(0, 0);
        QTRY_VERIFY(view->isOnScreen());
        // Hiding an ancestor two levels up must also take the view off screen.
        outer->hide();
        QTRY_VERIFY(!view->isOnScreen());
    }

    // Kept last: the program ends with this download still under way, and must leave
    // nothing of it behind (the sanitizer build's leak check at exit sees it).
    void quittingWithADownloadUnderWay()
    {
        // The load is started and left unanswered: the request reaches the server, but no callback
        // runs before the test ends.
        m_server->script("/movie/late.png", png({60, 90}, Qt::blue, 60000));
        QObject context;
        bool answered = false;
        ImageLoader::shared().load(QUrl(url("/movie/late.png")), &context,
                                   [&answered](const ImageHandle &) { answered = true; });
        QTRY_COMPARE(m_server->requestsTo("/movie/late.png").size(), 1);
        QCOMPARE(ImageLoader::shared().stats().downloads, 1);
        QVERIFY(!answered);
        // The service still holds the reply when the program ends.
        static DevServer *const stillHolding = m_server.release();
        Q_UNUSED(stillHolding);
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order, with init
// and cleanup around each. This is what lets the last test stay last.
QTEST_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
