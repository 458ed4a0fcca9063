// The image loader with a feed's worth of posters: 300 distinct images from the fake
// service, loaded cold (network, then decode), warm from the disk cache (memory
// emptied), and warm from memory. Prints the time per image and the resident memory
// after each pass. The fake service runs on its own thread, so the times are the
// client's, not the server's.
#include "ServerThread.h"
#include "app/ImageMemoryPurge.h"
#include "widgets/ImageLoader.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

// Each index gets its own URL and its own image, so no two requests share a cache entry.
constexpr int kPosters = 300;

// Returns a 256 x 384 JPEG at quality 85, tinted by index. The hue steps by 37 degrees modulo 360,
// so index 10 gets 370 % 360 = 10. Because 37 and 360 share no factor, all 300 hues differ.
QByteArray posterJpeg(int index)
{
    // What a card of width 200 asks for: the 256 step, in a poster's 2:3 shape.
    QImage image(256, 384, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 37) % 360, 160, 120));
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(40);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Poster %1").arg(index));
    // The painter is ended before the image is encoded, so the text is part of the saved bytes.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

struct Pass
{
    double msPerImage = 0;
    int failed = 0;
    int requests = 0;
};

// Memory hits count as done at once through cached(). Every other URL is counted when its callback
// fires, and the last callback quits the loop.
Pass loadAll(ImageLoader &loader, ServerThread &server, const QList<QUrl> &urls)
{
    const int before = server.requestCount();
    int done = 0;
    int failed = 0;
    QObject context;
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    for (const QUrl &url : urls) {
        if (loader.cached(url)) { // what a view does first: memory answers at once
            ++done;
            continue;
        }
        loader.load(url, &context, [&](const ImageHandle &image) {
            ++done;
            failed += image ? 0 : 1;
            if (done == urls.size())
                loop.quit();
        });
    }
    // If every URL was a memory hit, no callback would quit the loop, so exec() runs only when
    // something is pending. The single shot caps the wait at 120 s.
    if (done < urls.size()) {
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    Pass pass;
    // The time covers the whole pass, including waiting, split evenly over the URLs. For example,
    // 600 ms for 300 images gives 2 ms per image.
    pass.msPerImage = double(timer.nsecsElapsed()) / 1e6 / urls.size();
    // URLs still unanswered when the timeout fired count as failed, along with null images.
    pass.failed = failed + int(urls.size()) - done;
    // The request count is taken as a difference because the server's counter keeps running across
    // passes.
    pass.requests = server.requestCount() - before;
    return pass;
}

void report(const char *name, const Pass &pass, const ImageLoader &loader)
{
    std::printf("%-12s %8.3f ms/image  resident %7.1f MB  memory cache %6.1f MB (%d images)  requests %3d  "
                "failed %d\n",
                name, pass.msPerImage, ImageMemoryPurge::residentMB(),
                double(loader.memoryBytes()) / (1024 * 1024), loader.memoryCount(), pass.requests,
                pass.failed);
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform is used unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QList<QByteArray> posters;
    for (int i = 0; i < kPosters; ++i)
        posters.append(posterJpeg(i));
    ServerThread server([&posters](DevServer &fake) {
        for (int i = 0; i < posters.size(); ++i) {
            DevServer::Answer answer;
            answer.body = posters.at(i);
            answer.contentType = "image/jpeg";
            fake.script(QStringLiteral("/movie/bench/p%1.jpg").arg(i), answer);
        }
    });
    // An empty base is how the helper reports that the fake service could not listen.
    if (server.base().isEmpty()) {
        std::fprintf(stderr, "the fake service could not listen\n");
        return 1;
    }
    QList<QUrl> urls;
    for (int i = 0; i < kPosters; ++i)
        urls.append(QUrl(server.base() + QStringLiteral("/movie/bench/p%1.jpg?w=256").arg(i)));

    // The directory starts empty, so the first pass has to download every image.
    QTemporaryDir cacheDir;
    ImageLoader::Options options;
    options.diskCacheDir = cacheDir.path();
    ImageLoader loader(options);

    std::printf("%d posters of 256 x 384 JPEG; memory cache limit %.0f MB; %d downloads at once\n", kPosters,
                double(loader.memoryLimit()) / (1024 * 1024), options.maxDownloads);
    std::printf("%-12s %8.1f MB resident before loading\n", "start", ImageMemoryPurge::residentMB());

    const Pass cold = loadAll(loader, server, urls);
    report("cold", cold, loader);

    // clear() empties memory only. The files in cacheDir stay, so the next pass decodes from disk.
    loader.clear();
    std::printf("%-12s %8.1f MB resident after emptying the memory cache\n", "cleared",
                ImageMemoryPurge::residentMB());
    const Pass disk = loadAll(loader, server, urls);
    report("warm disk", disk, loader);

    // After the disk pass, every image is back in memory, so cached() should answer each URL.
    const Pass memory = loadAll(loader, server, urls);
    report("warm memory", memory, loader);

    const ImageLoader::Stats &stats = loader.stats();
    std::printf("loader: %d downloads, %d disk hits, %d memory hits, %d failures\n", stats.downloads,
                stats.diskHits, stats.memoryHits, stats.failures);
    // A warm pass that made any request means a cache missed.
    if (disk.requests != 0 || memory.requests != 0) {
        std::printf("FAIL: a warm pass went to the network\n");
        return 1;
    }
    // The exit code is 0 only when no pass failed an image.
    return cold.failed + disk.failed + memory.failed == 0 ? 0 : 1;
}
