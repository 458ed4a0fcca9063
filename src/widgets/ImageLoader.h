#pragma once

#include "app/ImageMemory.h"
#include "widgets/ImageDecoder.h"

#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// Loads remote images by address through two caches keyed by the address: decoded
// images in memory (bounded by their decoded bytes) and downloaded bytes on disk (under
// the standard cache location). A few downloads run at once; the rest wait in line and
// leave it when nobody waits for them any more. Each caller is told only about the
// image it asked for.
//
// Image requests are plain downloads: they carry none of the service's headers (the
// sign-in token must not travel to image hosts, which may be any host a reply names),
// and TLS is validated as for every request.
class ImageLoader : public QObject, public ImageMemory
{
    Q_OBJECT
public:
    struct Options
    {
        QString diskCacheDir; // empty: no disk cache
        qint64 diskCacheBytes = 256LL * 1024 * 1024;
        // Decoded images no view has made its picture of yet: asked for ahead of sight,
        // or arrived after their views left.
        qint64 memoryCacheBytes = 8LL * 1024 * 1024;
        // Pictures views made of their images (placed, scaled and clipped for one frame):
        // the posters on screen and those near the viewport, so scrolling back a little
        // blits them at once. A picture replaces its decoded image here, so a poster on
        // screen is held once. Further back they come from the disk cache and are decoded
        // again off the GUI thread, which keeps the app's footprint near what the screen
        // shows.
        qint64 pictureCacheBytes = 24LL * 1024 * 1024;
        // Once scrolling has been quiet for quietMs, the memory can shrink to about what
        // the screen shows: a person reading a screen needs the pictures on it, which its
        // views hold anyway, more than the screens scrolled past. Scrolling fills it up
        // to its full size again. Negative: all kept.
        qint64 idleUnshownPictureBytes = -1; // pictures no view shows, the latest used kept
        qint64 idleMemoryBytes = -1;         // decoded images
        int quietMs = 1000;
        // Four at once: enough to fill a row quickly, not enough to stall the host or
        // the decoders.
        int maxDownloads = 4;
        qint64 maxBodyBytes = 32LL * 1024 * 1024; // a bigger answer is not a poster
        int transferTimeoutMs = 30000;
        int decodeThreads = 2;
        ImageDecoder::Limits limits;
    };

    // A view's picture of an image: what it blits, and the size of the image it was made of.
    struct Picture
    {
        QPixmap pixmap;
        QSize imageSize;
        bool opaque = false; // made of an image without transparency
    };

    using Callback = std::function<void(const ImageHandle &image)>; // null: no image
    // Where a downloaded image is kept: MemoryOnly for an address that may carry a
    // secret (a session in its query), which must not outlive the process on disk.
    enum class Storage
    {
        MemoryAndDisk,
        MemoryOnly
    };
    using Ticket = quint64;

    struct Stats
    {
        int memoryHits = 0;
        int diskHits = 0;
        int downloads = 0; // requests sent to the network
        int failures = 0;
        int peakDownloads = 0;
    };

    // Disk cache under QStandardPaths::CacheLocation + "/images".
    static Options defaultOptions();
    // The app's loader; made on first use, registered as the app's image memory.
    static ImageLoader &shared();

    explicit ImageLoader(const Options &options, QObject *parent = nullptr);
    ~ImageLoader() override;

    // Only http and https addresses are fetched; anything else (file:, data:, ...) is not
    // an image of the service.
    static bool isLoadable(const QUrl &url);

    // The decoded image from memory, or null. Never touches disk or network.
    ImageHandle cached(const QUrl &url);
    // Asks for an image. done runs later (never inside this call) with the image or
    // null, unless context is gone first or the ticket was cancelled. An address that is
    // not loadable, or that failed for good before, gets null without a request.
    Ticket load(const QUrl &url, QObject *context, Callback done, Storage storage = Storage::MemoryAndDisk);
    void cancel(Ticket ticket);

    // The picture a view made of url for the frame described by spec, if it is still kept.
    bool picture(const QUrl &url, const QString &spec, Picture *out);
    // Keeps a view's picture, and lets go of the decoded image it was made of: views of the
    // same frame take the picture, others decode the image again from the disk cache.
    void keepPicture(const QUrl &url, const QString &spec, const Picture &picture);

    // A view let go of its image or picture: the memory settles once all is quiet.
    void released() { settleWhenQuiet(); }

    // Empties the memory cache (the disk cache stays).
    void clear() override;
    // Drops one image from memory and disk; a download of it under way is not kept.
    void forget(const QString &address) override;
    void clearDiskCache();

    // Decoded images and kept pictures together.
    qint64 memoryBytes() const { return m_memory.totalCost() + m_pictures.totalCost(); }
    int memoryCount() const { return int(m_memory.count() + m_pictures.count()); }
    qint64 pictureBytes() const { return m_pictures.totalCost(); }
    qint64 memoryLimit() const { return m_memory.maxCost(); }
    void setMemoryLimit(qint64 bytes) { m_memory.setMaxCost(bytes); }
    // How long scrolling must be quiet before the memory settles.
    void setQuietMs(int ms) { m_quiet->setInterval(qMax(0, ms)); }
    bool inMemory(const QUrl &url) const;
    int downloadsInFlight() const { return m_inFlight; }
    int queuedDownloads() const { return int(m_queue.size()); }
    const Stats &stats() const { return m_stats; }
    void resetStats() { m_stats = {}; }
    QNetworkAccessManager &network() { return *m_network; }

private:
    struct Waiter
    {
        Ticket ticket = 0;
        QPointer<QObject> context;
        Callback done;
    };
    enum class Stage
    {
        Queued,
        Downloading,
        Decoding
    };
    struct Job
    {
        QUrl url;
        Stage stage = Stage::Queued;
        QList<Waiter> waiters;
        QPointer<QNetworkReply> reply;
        bool memoryOnly = false; // some waiter asked for MemoryOnly, or it was forgotten
    };

    static QString keyOf(const QUrl &url);
    std::optional<QByteArray> readDisk(const QUrl &url, QByteArray *contentType);
    void pumpQueue();
    void startDownload(const QString &key);
    void onReplyFinished(const QString &key, QNetworkReply *reply);
    void decodeLater(const QString &key, const QByteArray &bytes, const QByteArray &contentType);
    void finish(const QString &key, const ImageHandle &image);
    void deliverLater(QObject *context, Ticket ticket, Callback done, ImageHandle image);
    // Something came or went: the memory is settled (shrunk, freed pages handed back)
    // once nothing has for quietMs.
    void settleWhenQuiet();
    void settle();

    Options m_options;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkDiskCache *m_disk = nullptr;
    QCache<QString, ImageHandle> m_memory;
    struct KeptPicture
    {
        QString spec;
        Picture picture;
    };
    QCache<QString, QList<KeptPicture>> m_pictures; // by address
    // When each address's pictures were last kept or asked for (QCache shows no order).
    QHash<QString, quint64> m_pictureUse;
    quint64 m_uses = 0;
    static qsizetype costOf(const QList<KeptPicture> &pictures);
    QHash<QString, Job> m_jobs;
    QList<QString> m_queue;
    QHash<Ticket, QString> m_tickets;
    // Addresses whose host answered with an error or with bytes that are no image: not
    // asked again while the app runs (a feed full of one broken badge would otherwise
    // fetch it on every scroll).
    QSet<QString> m_failed;
    Ticket m_nextTicket = 1;
    int m_inFlight = 0;
    Stats m_stats;
    QTimer *m_quiet = nullptr;
    QThreadPool m_decoders;
};
