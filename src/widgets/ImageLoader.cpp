#include "widgets/ImageLoader.h"

#include "app/HeapPolicy.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {
// The answers worth remembering as broken: the host says the image is not there (or
// not for us). Time-outs, 5xx and lost connections may heal, so they are tried again.
bool permanentHttpFailure(int status)
{
    return status >= 400 && status < 500 && status != 408 && status != 429;
}
} // namespace

ImageLoader::Options ImageLoader::defaultOptions()
{
    Options options;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!base.isEmpty())
        options.diskCacheDir = base + QStringLiteral("/images");
    // Scrolling back past the posters kept decoded decodes a screenful again from the
    // disk cache: half the cores, up to four, bring it back within a few frames.
    options.decodeThreads = qBound(2, QThread::idealThreadCount() / 2, 4);
    // Read quietly, the app keeps the pictures on screen (about 6 MB at 1280 x 800, where
    // the full memory holds four screens) and the last used 2 MB of others, a third of a
    // screen there. Scrolling back from a screen read for a while decodes the rest of the
    // screen before it again from the disk cache, as scrolling further back always does.
    options.idleUnshownPictureBytes = 2LL * 1024 * 1024;
    options.idleMemoryBytes = 0;
    return options;
}

ImageLoader &ImageLoader::shared()
{
    static QPointer<ImageLoader> instance;
    if (!instance) {
        // Owned by the application so it goes before the network stack does.
        instance = new ImageLoader(defaultOptions(), QCoreApplication::instance());
        ImageMemory::install(instance.data());
        // Gone at the start of the application's teardown, not among its children at the
        // end: a network manager destroyed that late, with downloads under way, leaves
        // their connections behind.
        qAddPostRoutine([] { delete instance.data(); });
    }
    return *instance;
}

ImageLoader::ImageLoader(const Options &options, QObject *parent)
    : QObject(parent), m_options(options), m_network(new QNetworkAccessManager(this))
{
    m_memory.setMaxCost(options.memoryCacheBytes);
    m_pictures.setMaxCost(options.pictureCacheBytes);
    m_decoders.setMaxThreadCount(qMax(1, options.decodeThreads));
    m_quiet = new QTimer(this);
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(qMax(0, options.quietMs));
    connect(m_quiet, &QTimer::timeout, this, &ImageLoader::settle);
    if (!options.diskCacheDir.isEmpty()) {
        QDir().mkpath(options.diskCacheDir);
        m_disk = new QNetworkDiskCache(this);
        m_disk->setCacheDirectory(options.diskCacheDir);
        m_disk->setMaximumCacheSize(options.diskCacheBytes);
        m_network->setCache(m_disk);
    }
}

ImageLoader::~ImageLoader()
{
    ImageMemory::uninstall(this);
    // Decoders post their results to this object; none may be running once it is gone.
    m_decoders.clear();
    m_decoders.waitForDone();
    for (Job &job : m_jobs) {
        if (job.reply) {
            job.reply->disconnect(this);
            job.reply->abort();
        }
    }
}

bool ImageLoader::isLoadable(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString ImageLoader::keyOf(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

bool ImageLoader::inMemory(const QUrl &url) const
{
    const QString key = keyOf(url);
    return m_memory.contains(key) || m_pictures.contains(key);
}

bool ImageLoader::picture(const QUrl &url, const QString &spec, Picture *out)
{
    const QString key = keyOf(url);
    QList<KeptPicture> *kept = m_pictures.object(key);
    if (!kept)
        return false;
    for (const KeptPicture &one : std::as_const(*kept)) {
        if (one.spec == spec) {
            ++m_stats.memoryHits;
            m_pictureUse.insert(key, ++m_uses);
            *out = one.picture;
            return true;
        }
    }
    return false;
}

void ImageLoader::keepPicture(const QUrl &url, const QString &spec, const Picture &picture)
{
    const QString key = keyOf(url);
    std::unique_ptr<QList<KeptPicture>> kept(m_pictures.take(key));
    if (!kept)
        kept = std::make_unique<QList<KeptPicture>>();
    kept->removeIf([&spec](const KeptPicture &one) { return one.spec == spec; });
    kept->append({spec, picture});
    const qsizetype cost = costOf(*kept);
    m_memory.remove(key);
    m_pictures.insert(key, kept.release(), cost);
    m_pictureUse.insert(key, ++m_uses);
    settleWhenQuiet();
}

qsizetype ImageLoader::costOf(const QList<KeptPicture> &pictures)
{
    qsizetype cost = 0;
    for (const KeptPicture &one : pictures)
        cost += qsizetype(one.picture.pixmap.width()) * one.picture.pixmap.height() * one.picture.pixmap.depth() / 8;
    return qMax<qsizetype>(1, cost);
}

void ImageLoader::settleWhenQuiet()
{
    m_quiet->start();
}

void ImageLoader::settle()
{
    if (m_options.idleUnshownPictureBytes >= 0) {
        // A picture only this memory holds is one no view shows; of those, the latest used
        // stay up to the budget.
        QList<std::pair<quint64, QString>> byUse;
        const QList<QString> keys = m_pictures.keys();
        for (const QString &key : keys)
            byUse.append({m_pictureUse.value(key), key});
        std::sort(byUse.begin(), byUse.end(), std::greater<>());
        qint64 unshownKept = 0;
        QList<std::pair<QString, QList<KeptPicture> *>> stay;
        for (const auto &[use, key] : std::as_const(byUse)) {
            QList<KeptPicture> *kept = m_pictures.take(key);
            kept->removeIf([&](const KeptPicture &one) {
                if (!one.picture.pixmap.isDetached())
                    return false;
                unshownKept += costOf({one});
                return unshownKept > m_options.idleUnshownPictureBytes;
            });
            if (kept->isEmpty())
                delete kept;
            else
                stay.append({key, kept});
        }
        // Back in the order they were used, the latest last, as the memory had them.
        for (auto it = stay.crbegin(); it != stay.crend(); ++it)
            m_pictures.insert(it->first, it->second, costOf(*it->second));
        m_pictureUse.removeIf([this](const auto &use) { return !m_pictures.contains(use.key()); });
    }
    if (m_options.idleMemoryBytes >= 0 && m_memory.totalCost() > m_options.idleMemoryBytes) {
        const qint64 full = m_memory.maxCost();
        m_memory.setMaxCost(m_options.idleMemoryBytes); // lets go of the least recently used first
        m_memory.setMaxCost(full);
    }
    // Images let go free their pixels into the allocator's heaps, where they stay
    // resident; handed back once, now that scrolling has settled.
    HeapPolicy::releaseFree();
}

ImageHandle ImageLoader::cached(const QUrl &url)
{
    if (ImageHandle *hit = m_memory.object(keyOf(url))) {
        ++m_stats.memoryHits;
        return *hit;
    }
    return nullptr;
}

void ImageLoader::deliverLater(QObject *context, Ticket ticket, Callback done, ImageHandle image)
{
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, this, [this, guard, ticket, done = std::move(done), image = std::move(image)] {
        // Cancelled meanwhile, or the caller is gone.
        if (m_tickets.take(ticket).isNull() || !guard)
            return;
        done(image);
    });
}

ImageLoader::Ticket ImageLoader::load(const QUrl &url, QObject *context, Callback done, Storage storage)
{
    const Ticket ticket = m_nextTicket++;
    const QString key = keyOf(url);
    m_tickets.insert(ticket, key);
    if (!isLoadable(url) || m_failed.contains(key)) {
        deliverLater(context, ticket, std::move(done), nullptr);
        return ticket;
    }
    if (ImageHandle *hit = m_memory.object(key)) {
        ++m_stats.memoryHits;
        deliverLater(context, ticket, std::move(done), *hit);
        return ticket;
    }

    const bool memoryOnly = storage == Storage::MemoryOnly;
    Waiter waiter{ticket, QPointer<QObject>(context), std::move(done)};
    if (auto job = m_jobs.find(key); job != m_jobs.end()) {
        job->waiters.append(std::move(waiter)); // one fetch serves every view of an address
        job->memoryOnly = job->memoryOnly || memoryOnly;
        return ticket;
    }

    Job job;
    job.url = url;
    job.memoryOnly = memoryOnly;
    job.waiters.append(std::move(waiter));
    QByteArray contentType;
    if (std::optional<QByteArray> bytes = memoryOnly ? std::nullopt : readDisk(url, &contentType)) {
        ++m_stats.diskHits;
        job.stage = Stage::Decoding;
        m_jobs.insert(key, std::move(job));
        decodeLater(key, *bytes, contentType);
        return ticket;
    }
    m_jobs.insert(key, std::move(job));
    m_queue.append(key);
    pumpQueue();
    return ticket;
}

void ImageLoader::cancel(Ticket ticket)
{
    const QString key = m_tickets.take(ticket);
    if (key.isNull())
        return;
    auto job = m_jobs.find(key);
    if (job == m_jobs.end())
        return;
    job->waiters.removeIf([ticket](const Waiter &w) { return w.ticket == ticket; });
    // A download nobody waits for any more leaves the line; one already running is let
    // finish, since its bytes fill the caches for the next time the view scrolls by.
    if (job->waiters.isEmpty() && job->stage == Stage::Queued) {
        m_queue.removeOne(key);
        m_jobs.erase(job);
    }
}

std::optional<QByteArray> ImageLoader::readDisk(const QUrl &url, QByteArray *contentType)
{
    if (!m_disk)
        return std::nullopt;
    const QNetworkCacheMetaData meta = m_disk->metaData(url);
    if (!meta.isValid())
        return std::nullopt;
    const int status = meta.attributes().value(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        m_disk->remove(url);
        return std::nullopt;
    }
    std::unique_ptr<QIODevice> device(m_disk->data(url));
    if (!device)
        return std::nullopt;
    for (const auto &[name, value] : meta.rawHeaders()) {
        if (name.compare("content-type", Qt::CaseInsensitive) == 0)
            *contentType = value;
    }
    return device->readAll();
}

void ImageLoader::pumpQueue()
{
    while (m_inFlight < m_options.maxDownloads && !m_queue.isEmpty())
        startDownload(m_queue.takeFirst());
}

void ImageLoader::startDownload(const QString &key)
{
    auto job = m_jobs.find(key);
    if (job == m_jobs.end())
        return;
    QNetworkRequest request(job->url);
    // Our disk lookup already missed; the network's answer is stored for next time, unless
    // it is to stay in memory.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, !job->memoryOnly);
    request.setPriority(QNetworkRequest::HighPriority);
    request.setTransferTimeout(m_options.transferTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    job->stage = Stage::Downloading;
    job->reply = reply;
    ++m_inFlight;
    ++m_stats.downloads;
    m_stats.peakDownloads = qMax(m_stats.peakDownloads, m_inFlight);
    const qint64 maxBody = m_options.maxBodyBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBody](qint64 received, qint64 total) {
        if (received > maxBody || total > maxBody)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { onReplyFinished(key, reply); });
}

void ImageLoader::onReplyFinished(const QString &key, QNetworkReply *reply)
{
    reply->deleteLater();
    --m_inFlight;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    const QByteArray body = ok ? reply->readAll() : QByteArray();
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // Kept by the network's cache as it arrived, when a waiter that wants it off the disk
    // came (or it was forgotten) after the download had started.
    if (const auto job = m_jobs.constFind(key); m_disk && job != m_jobs.cend() && job->memoryOnly) {
        m_disk->remove(job->url);
        m_disk->remove(reply->url()); // where a redirect led
    }

    if (!ok || body.isEmpty()) {
        if (permanentHttpFailure(status)) {
            m_failed.insert(key);
            if (m_disk)
                m_disk->remove(reply->url());
        }
        finish(key, nullptr);
    } else if (m_jobs.contains(key)) {
        m_jobs[key].stage = Stage::Decoding;
        decodeLater(key, body, contentType);
    }
    pumpQueue();
}

void ImageLoader::decodeLater(const QString &key, const QByteArray &bytes, const QByteArray &contentType)
{
    const QUrl url = m_jobs.value(key).url;
    const ImageDecoder::Limits limits = m_options.limits;
    // Decoding a poster takes milliseconds; off the GUI thread, a screenful of them does
    // not stall scrolling. The result comes back as a queued call on this object, which
    // waits for its decoders before it goes.
    m_decoders.start([this, key, bytes, contentType, url, limits] {
        ImageHandle image = ImageDecoder::decode(bytes, contentType, url, limits);
        QMetaObject::invokeMethod(
            this,
            [this, key, url, image] {
                if (!image) {
                    m_failed.insert(key);
                    if (m_disk)
                        m_disk->remove(url);
                }
                finish(key, image);
            },
            Qt::QueuedConnection);
    });
}

void ImageLoader::finish(const QString &key, const ImageHandle &image)
{
    auto found = m_jobs.find(key);
    if (found == m_jobs.end())
        return;
    const Job job = std::move(*found);
    m_jobs.erase(found);
    if (image) {
        m_memory.insert(key, new ImageHandle(image), qMax<qsizetype>(1, image->bytes));
        settleWhenQuiet();
    } else
        ++m_stats.failures;
    for (const Waiter &waiter : job.waiters)
        m_tickets.remove(waiter.ticket);
    for (const Waiter &waiter : job.waiters) {
        if (waiter.context)
            waiter.done(image);
    }
}

void ImageLoader::clear()
{
    m_memory.clear();
    m_pictures.clear();
    m_pictureUse.clear();
    // Freed pixels otherwise stay in the allocator's arenas (the decoders' threads keep
    // their own); handing them back is what makes the purge show in the footprint.
    HeapPolicy::releaseFree();
}

void ImageLoader::forget(const QString &address)
{
    const QUrl url(address);
    const QString key = keyOf(url);
    m_memory.remove(key);
    m_pictures.remove(key);
    m_pictureUse.remove(key);
    if (auto job = m_jobs.find(key); job != m_jobs.end())
        job->memoryOnly = true;
    if (m_disk)
        m_disk->remove(url);
}

void ImageLoader::clearDiskCache()
{
    if (m_disk)
        m_disk->clear();
    m_failed.clear();
}
