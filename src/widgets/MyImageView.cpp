#include "widgets/MyImageView.h"

#include "app/Consts.h"
#include "widgets/OnScreenTracker.h"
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
    m_loadable = wantsRequest(url);
    if (m_loadable)
        m_address = QUrl(url);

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
        if (view->m_onScreen || !view->m_loadable || !view->m_show || view->m_image || view->m_ticket)
            continue;
        if (viewportArea(view).isEmpty() || loader.inMemory(view->m_address))
            continue;
        loader.load(view->m_address, view, [](const ImageHandle &) {});
    }
}

void MyImageView::setDisappearHook(DisappearHook hook)
{
    disappearHook() = std::move(hook);
}

void MyImageView::setClipPath(const QPainterPath &path)
{
    m_clip = path;
    m_scaled = QPixmap();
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
    if (!m_show || !m_onScreen || !m_loadable || m_image || m_ticket)
        return;
    ImageLoader &loader = ImageLoader::shared();
    if (ImageHandle hit = loader.cached(m_address)) {
        setImage(hit);
        return;
    }
    m_ticket = loader.load(m_address, this, [this](const ImageHandle &image) {
        m_ticket = 0;
        // A failed download leaves the frame empty; nothing more to do.
        if (image && m_show && m_onScreen)
            setImage(image);
    });
}

void MyImageView::setImage(const ImageHandle &image)
{
    m_image = image;
    m_scaled = QPixmap();
    m_scaledFor = QSize();
    m_frame = 0;
    m_opacity = 0;
    m_fade.stop();
    m_fade.start();
    // The frame to blit is made at the first paint, so a view never painted (a banner
    // page behind the one in front) makes none.
    if (m_image->isAnimated())
        m_frameTimer.start(qMax(20, m_image->delaysMs.value(0)));
    update();
    emit imageShown();
}

void MyImageView::dropImage()
{
    if (m_ticket) {
        ImageLoader::shared().cancel(m_ticket);
        m_ticket = 0;
    }
    m_fade.stop();
    m_frameTimer.stop();
    m_opacity = 0;
    m_image.reset();
    m_scaled = QPixmap();
    m_scaledFor = QSize();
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
    if (!m_show || !m_image)
        return {};
    QRectF target;
    QRectF source;
    placement(&target, &source);
    return target.intersected(QRectF(rect()));
}

void MyImageView::placement(QRectF *target, QRectF *source) const
{
    const QSizeF image = QSizeF(m_image->size());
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
    const QSize pixels(qMax(1, qRound(width() * dpr)), qMax(1, qRound(height() * dpr)));
    if (m_scaledFor == pixels && !m_scaled.isNull() && m_scaled.devicePixelRatio() == dpr)
        return m_scaled;
    // Made once per image, size and clip: painting then only blits it, which keeps
    // scrolling and the fade cheap. This copy is all a view holds, and it goes when the
    // view leaves the screen.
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
        if (m_clip.isEmpty()) {
            painter.drawImage(target, part, QRectF(part.rect()));
        } else {
            // A textured fill keeps the clipped edge antialiased, which a clip region would not.
            QBrush brush(part);
            QTransform transform;
            transform.translate(target.x(), target.y());
            transform.scale(target.width() / part.width(), target.height() / part.height());
            brush.setTransform(transform);
            QPainterPath shown;
            shown.addRect(target);
            painter.fillPath(m_clip.intersected(shown), brush);
        }
        painter.end();
        m_scaled = QPixmap::fromImage(std::move(frame));
    }
    m_scaled.setDevicePixelRatio(dpr);
    m_scaledFor = pixels;
    return m_scaled;
}

void MyImageView::paintEvent(QPaintEvent *)
{
    if (!m_show || !m_image || m_opacity <= 0)
        return;
    QRectF target;
    QRectF source;
    placement(&target, &source);
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    if (m_image->isAnimated()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_clip.isEmpty())
            painter.setClipPath(m_clip);
        painter.drawImage(target, m_image->frames.at(m_frame), source);
        return;
    }
    painter.drawPixmap(QPoint(0, 0), framePixmap());
}

void MyImageView::resizeEvent(QResizeEvent *event)
{
    m_scaled = QPixmap();
    m_scaledFor = QSize();
    QWidget::resizeEvent(event);
}
