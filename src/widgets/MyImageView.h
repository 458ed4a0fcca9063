#pragma once

#include "widgets/ContentMode.h"
#include "widgets/ImageLoader.h"

#include <QPainterPath>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

// A remote image in a fixed frame. It holds pixels only while it is on screen: coming
// into sight (inside a scroll area too) it takes the image from the loader's memory or
// asks for it, and fades it in over 0.5 s; leaving it drops the image and asks for the
// image-memory purge. An address without "http", or one that is not an http(s) URL,
// shows nothing and asks for nothing.
class MyImageView : public QWidget
{
    Q_OBJECT
public:
    MyImageView(const QString &url, const QSizeF &size, ContentMode mode, bool show = true,
                QWidget *parent = nullptr);
    ~MyImageView() override;

    static constexpr int kFadeMs = 500;

    const QString &url() const { return m_url; }
    QSizeF frameSize() const { return m_size; }
    // A new frame for the image (a view that fills a row follows the row's size).
    void setFrameSize(const QSizeF &size);
    ContentMode mode() const { return m_mode; }
    // The view's show flag (QWidget::show stays what it is).
    bool isShowing() const { return m_show; }
    void setShow(bool show);

    bool isOnScreen() const { return m_onScreen; }
    bool hasImage() const { return m_hasImage; }
    bool isWaiting() const { return m_ticket != 0; }
    qreal opacity() const { return m_opacity; }
    const QVariantAnimation &fade() const { return m_fade; }
    QSize imageSize() const { return m_hasImage ? m_imageSize : QSize(); }
    // Where the image is drawn in the widget (before clipping); empty without an image.
    QRectF imageRect() const;
    // Where the view now paints opaque pixels, fully covering what lies under it: a still
    // image without transparency, faded in, inside its clip, not under a graphics effect.
    // Empty when unsure.
    QRectF opaqueArea() const;

    // Keeps the image off the disk cache: for an address that may carry a secret. Set
    // before the view comes on screen.
    void setMemoryOnly(bool memoryOnly);

    // Whether an address is one this view fetches.
    static bool wantsRequest(const QString &url);

    // Asks now for the images under root that stand in their scroll area's view but are
    // not on screen yet (a page still sliding in), so they are in memory by the time they
    // come into sight. The views themselves change nothing until then.
    static void prefetch(const QWidget *root);

    // Limits the drawing to path (widget coordinates), antialiased: rounded posters, and
    // badges that sit in a rounded corner.
    void setClipPath(const QPainterPath &path);

    // What leaving the screen asks for; Consts::clearImageMemory unless replaced (tests).
    using DisappearHook = std::function<void()>;
    static void setDisappearHook(DisappearHook hook);

    QSize sizeHint() const override;

signals:
    void appeared();
    void disappeared();
    void imageShown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onScreenChanged(bool onScreen);
    static void requestPurge();
    void request();
    void setImage(const ImageHandle &image);
    void showPicture(const ImageLoader::Picture &picture);
    void startShowing();
    // What identifies the picture of this frame among the pictures of the same image.
    QString pictureSpec() const;
    QSize framePixels() const;
    // The picture of this frame from the loader's memory, if some view made it.
    bool takePicture();
    // The image again, for a new frame once its decoded pixels were let go; the picture
    // made for the last frame stands in meanwhile.
    void refetch();
    bool underEffect() const;
    void dropImage();
    void advanceFrame();
    // Where the image lands in the widget and which part of it is drawn.
    void placement(QRectF *target, QRectF *source) const;
    // The picture as painted in the whole frame: placed, scaled, clipped, at the screen's
    // pixel ratio. Once made, a still image's decoded pixels are let go: the picture is all
    // this view and the loader's memory hold of it.
    const QPixmap &framePixmap();

    QString m_url;
    QUrl m_address;
    bool m_loadable = false;
    ImageLoader::Storage m_storage = ImageLoader::Storage::MemoryAndDisk;
    QSizeF m_size;
    ContentMode m_mode;
    bool m_show;
    bool m_onScreen = false;
    ImageHandle m_image; // kept while no picture stands for it (and for animations)
    QSize m_imageSize;
    bool m_hasImage = false;
    ImageLoader::Ticket m_ticket = 0;
    ImageLoader::Ticket m_refetch = 0;
    QPixmap m_scaled;
    QSize m_scaledFor;
    bool m_opaque = false; // m_scaled is opaque wherever its clip and image reach
    mutable QRectF m_clipInside; // a rectangle inside m_clip, found when first asked for
    mutable bool m_clipInsideKnown = false;
    int m_frame = 0;
    QTimer m_frameTimer;
    QVariantAnimation m_fade;
    qreal m_opacity = 0;
    QPainterPath m_clip;
};
