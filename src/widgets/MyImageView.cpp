#include "widgets/MyImageView.h"

#include "app/Consts.h"
#include "widgets/OnScreenTracker.h"
#include "widgets/PaintCache.h"
#include "widgets/VisibleArea.h"

#include <QPainter>
#include <QtMath>

namespace {
MyImageView::DisappearHook &disappearHook()
{
    static MyImageView::DisappearHook hook;
    return hook;
}
} // namespace

MyImageView::MyImageView(const QString &url, const QSizeF &size, ContentMode mode, bool show, QWidget *parent)
    : QWidget(parent), m_url(url), m_size(size), m_mode(mode), m_show(show)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFrameSize(size);
    // Parsed once: the address is both the test of wantsRequest and what is asked for.
    if (url.contains(QLatin1String("http"))) {
        m_address = QUrl(url);
        m_loadable = ImageLoader::isLoadable(m_address);
        if (!m_loadable)
            m_address = QUrl();
    }

    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setDuration(kFadeMs);
    m_fade.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &MyImageView::advanceFrame);

    OnScreenTracker::instance().watch(this, [this](bool onScreen) { onScreenChanged(onScreen); });
}

MyImageView::~MyImageView()
{
    OnScreenTracker::instance().unwatch(this);
    if (m_ticket)
        ImageLoader::shared().cancel(m_ticket);
    if (m_refetch)
        ImageLoader::shared().cancel(m_refetch);
    // A page closed with its images still in sight: they leave the screen all the same.
    if (m_onScreen)
        requestPurge();
}

void MyImageView::requestPurge()
{
    if (disappearHook())
        disappearHook()();
    else
        Consts::clearImageMemory();
}

bool MyImageView::wantsRequest(const QString &url)
{
    if (!url.contains(QLatin1String("http")))
        return false;
    return ImageLoader::isLoadable(QUrl(url));
}

void MyImageView::prefetch(const QWidget *root)
{
    ImageLoader &loader = ImageLoader::shared();
    for (MyImageView *view : root->findChildren<MyImageView *>()) {
        if (view->m_onScreen || !view->m_loadable || !view->m_show || view->m_hasImage || view->m_ticket)
            continue;
        if (viewportArea(view).isEmpty() || loader.inMemory(view->m_address))
            continue;
        loader.load(view->m_address, view, [](const ImageHandle &) {}, view->m_storage);
    }
}

void MyImageView::setDisappearHook(DisappearHook hook)
{
    disappearHook() = std::move(hook);
}

void MyImageView::setMemoryOnly(bool memoryOnly)
{
    m_storage = memoryOnly ? ImageLoader::Storage::MemoryOnly : ImageLoader::Storage::MemoryAndDisk;
}

void MyImageView::setClipPath(const QPainterPath &path)
{
    m_clip = path;
    m_clipInsideKnown = false;
    // The old picture stands in until the new one is made.
    m_scaledFor = QSize();
    update();
}

void MyImageView::setFrameSize(const QSizeF &size)
{
    m_size = size;
    setFixedSize(qMax(0, qRound(size.width())), qMax(0, qRound(size.height())));
}

QSize MyImageView::sizeHint() const
{
    return size();
}

void MyImageView::setShow(bool show)
{
    if (m_show == show)
        return;
    m_show = show;
    if (m_show)
        request();
    else
        dropImage();
}

void MyImageView::onScreenChanged(bool onScreen)
{
    m_onScreen = onScreen;
    if (onScreen) {
        m_show = true;
        emit appeared();
        request();
        return;
    }
    m_show = false;
    dropImage();
    emit disappeared();
    requestPurge();
}

void MyImageView::request()
{
    if (!m_show || !m_onScreen || !m_loadable || m_hasImage || m_ticket)
        return;
    ImageLoader &loader = ImageLoader::shared();
    ImageLoader::Picture picture;
    if (loader.picture(m_address, pictureSpec(), &picture)) {
        showPicture(picture);
        return;
    }
    if (ImageHandle hit = loader.cached(m_address)) {
        setImage(hit);
        return;
    }
    m_ticket = loader.load(
        m_address, this,
        [this](const ImageHandle &image) {
            m_ticket = 0;
            // A failed download leaves the frame empty; nothing more to do.
            if (image && m_show && m_onScreen)
                setImage(image);
        },
        m_storage);
}

void MyImageView::setImage(const ImageHandle &image)
{
    m_image = image;
    m_imageSize = image->size();
    m_hasImage = true;
    m_scaled = QPixmap();
    m_scaledFor = QSize();
    m_opaque = false;
    if (m_image->isAnimated())
        m_frameTimer.start(qMax(20, m_image->delaysMs.value(0)));
    else if (!underEffect())
        framePixmap(); // made now, so the frame that first draws it only blits
    startShowing();
}

void MyImageView::showPicture(const ImageLoader::Picture &picture)
{
    m_image.reset();
    m_imageSize = picture.imageSize;
    m_hasImage = true;
    m_scaled = picture.pixmap;
    m_scaledFor = framePixels();
    m_opaque = picture.opaque;
    startShowing();
}

void MyImageView::startShowing()
{
    m_frame = 0;
    m_opacity = 0;
    m_fade.stop();
    m_fade.start();
    update();
    emit imageShown();
}

bool MyImageView::underEffect() const
{
    // A page drawn through an effect may not be drawn at all (a banner page waiting behind
    // the one in front): its views make their pictures at their first paint, if any.
    for (const QWidget *widget = this; widget; widget = widget->parentWidget()) {
        if (widget->graphicsEffect())
            return true;
    }
    return false;
}

QSize MyImageView::framePixels() const
{
    const qreal dpr = devicePixelRatioF();
    return QSize(qMax(1, qRound(width() * dpr)), qMax(1, qRound(height() * dpr)));
}

QString MyImageView::pictureSpec() const
{
    const QSize pixels = framePixels();
    return QStringLiteral("%1x%2@%3/%4/")
               .arg(pixels.width())
               .arg(pixels.height())
               .arg(devicePixelRatioF())
               .arg(int(m_mode)) +
           PaintCache::pathKey(m_clip);
}

bool MyImageView::takePicture()
{
    if (!m_loadable || (m_image && m_image->isAnimated()))
        return false;
    ImageLoader::Picture picture;
    if (!ImageLoader::shared().picture(m_address, pictureSpec(), &picture))
        return false;
    m_scaled = picture.pixmap;
    m_scaledFor = framePixels();
    m_opaque = picture.opaque;
    m_image.reset();
    return true;
}

void MyImageView::refetch()
{
    if (m_refetch || !m_loadable)
        return;
    m_refetch = ImageLoader::shared().load(
        m_address, this,
        [this](const ImageHandle &image) {
            m_refetch = 0;
            if (image && m_hasImage && !m_image) {
                m_image = image;
                update();
            }
        },
        m_storage);
}

void MyImageView::dropImage()
{
    if (m_ticket) {
        ImageLoader::shared().cancel(m_ticket);
        m_ticket = 0;
    }
    m_fade.stop();
    m_frameTimer.stop();
    if (m_refetch) {
        ImageLoader::shared().cancel(m_refetch);
        m_refetch = 0;
    }
    m_opacity = 0;
    if (m_hasImage)
        ImageLoader::shared().released();
    m_image.reset();
    m_imageSize = QSize();
    m_hasImage = false;
    m_scaled = QPixmap();
    m_scaledFor = QSize();
    m_opaque = false;
    update();
}

void MyImageView::advanceFrame()
{
    if (!m_image || !m_image->isAnimated())
        return;
    m_frame = (m_frame + 1) % int(m_image->frames.size());
    // Browsers treat very short delays as "unspecified"; so do we.
    const int delay = m_image->delaysMs.value(m_frame);
    m_frameTimer.start(delay <= 10 ? 100 : delay);
    update();
}

QRectF MyImageView::imageRect() const
{
    if (!m_show || !m_hasImage)
        return {};
    QRectF target;
    QRectF source;
    placement(&target, &source);
    return target.intersected(QRectF(rect()));
}

QRectF MyImageView::opaqueArea() const
{
    if (!m_show || !m_hasImage || !m_opaque || m_opacity < 1 || !isVisible())
        return {};
    if ((m_image && m_image->isAnimated()) || m_scaled.isNull() || m_scaledFor != framePixels())
        return {}; // a stand-in stretched from another frame's picture: not worth the care
    // Drawn through an effect (a pressed tile's dimming, a banner page's look), its pixels
    // do not land as they are.
    if (underEffect())
        return {};
    QRectF target;
    QRectF source;
    placement(&target, &source);
    QRectF area = target.intersected(QRectF(rect()));
    if (!m_clip.isEmpty()) {
        if (!m_clipInsideKnown) {
            // Inset from the clip's bounds until the rectangle lies wholly inside it; a
            // rounded rectangle needs a third of its corner radius.
            m_clipInsideKnown = true;
            m_clipInside = QRectF();
            const QRectF bounds = m_clip.boundingRect();
            for (qreal inset = 0; inset * 2 < qMin(bounds.width(), bounds.height()); inset += 1) {
                const QRectF inside = bounds.adjusted(inset, inset, -inset, -inset);
                if (m_clip.contains(inside)) {
                    m_clipInside = inside;
                    break;
                }
            }
        }
        area = area.intersected(m_clipInside);
    }
    return area;
}

void MyImageView::placement(QRectF *target, QRectF *source) const
{
    const QSizeF image = QSizeF(m_imageSize);
    const QRectF frame(rect());
    *source = QRectF(QPointF(0, 0), image);
    if (image.isEmpty() || frame.isEmpty()) {
        *target = QRectF();
        return;
    }
    if (m_mode == ContentMode::Fit) {
        const QSizeF fitted = image.scaled(frame.size(), Qt::KeepAspectRatio);
        *target = QRectF(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        return;
    }
    // Fill: cover the frame and keep only the middle part of the image that shows.
    const qreal scale = qMax(frame.width() / image.width(), frame.height() / image.height());
    const QSizeF shown(frame.width() / scale, frame.height() / scale);
    *source =
        QRectF(QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown);
    *target = frame;
}

const QPixmap &MyImageView::framePixmap()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = framePixels();
    if (m_scaledFor == pixels && !m_scaled.isNull() && m_scaled.devicePixelRatio() == dpr)
        return m_scaled;
    // Another view of this frame may have made the picture already.
    if (takePicture())
        return m_scaled;
    if (!m_image) {
        if (ImageHandle hit = ImageLoader::shared().cached(m_address)) {
            m_image = hit;
        } else {
            refetch();
            return m_scaled;
        }
    }
    // Made once per image, size and clip: painting then only blits it, which keeps
    // scrolling and the fade cheap. The loader's memory keeps it for the next view of this
    // frame, in place of the decoded image.
    QRectF target;
    QRectF source;
    placement(&target, &source);
    const QImage &image = m_image->first();
    const QSize targetPixels(qMax(1, qRound(target.width() * dpr)), qMax(1, qRound(target.height() * dpr)));
    const QRect area = source.toAlignedRect().intersected(image.rect());
    QImage part = area == image.rect() ? image : image.copy(area);
    if (part.size() != targetPixels)
        part = part.scaled(targetPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (m_clip.isEmpty() && target == QRectF(rect()) && part.size() == pixels) {
        m_scaled = QPixmap::fromImage(part);
    } else {
        QImage frame(pixels, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(dpr);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(target, part, QRectF(part.rect()));
        if (!m_clip.isEmpty()) {
            // Cut to the clip through a mask, which keeps the clip's edge antialiased (a
            // clip region would not). A textured fill of the clip would too, but it repeats
            // the picture: where the picture ends part way into a pixel, that pixel took
            // colour from the picture's opposite edge (a line under a poster's bottom edge).
            QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
            mask.setDevicePixelRatio(dpr);
            mask.fill(Qt::transparent);
            QPainter shape(&mask);
            shape.setRenderHint(QPainter::Antialiasing);
            shape.fillPath(m_clip, Qt::black);
            shape.end();
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(QPointF(0, 0), mask);
        }
        painter.end();
        m_scaled = QPixmap::fromImage(std::move(frame));
    }
    m_scaled.setDevicePixelRatio(dpr);
    m_scaledFor = pixels;
    m_opaque = !image.hasAlphaChannel();
    if (!m_image->isAnimated() && m_loadable) {
        ImageLoader::shared().keepPicture(m_address, pictureSpec(), {m_scaled, m_imageSize, m_opaque});
        m_image.reset();
    }
    return m_scaled;
}

void MyImageView::paintEvent(QPaintEvent *)
{
    if (!m_show || !m_hasImage || m_opacity <= 0)
        return;
    QRectF target;
    QRectF source;
    placement(&target, &source);
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    if (m_image && m_image->isAnimated()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_clip.isEmpty())
            painter.setClipPath(m_clip);
        painter.drawImage(target, m_image->frames.at(m_frame), source);
        return;
    }
    const QPixmap &picture = framePixmap();
    if (m_scaledFor == framePixels())
        painter.drawPixmap(QPoint(0, 0), picture);
    else if (!picture.isNull()) // the last frame's picture, while this frame's is on its way
        painter.drawPixmap(QRectF(rect()), picture, QRectF(picture.rect()));
}

void MyImageView::resizeEvent(QResizeEvent *event)
{
    // The old picture stands in until the new one is made.
    m_scaledFor = QSize();
    QWidget::resizeEvent(event);
}
