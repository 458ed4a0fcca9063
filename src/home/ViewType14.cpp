/*
 * Builds a sideways strip of round, tappable studio avatars inside a scroll area. The scroll area
 * has no frame, a transparent background, hidden scroll bars and a height fixed to one avatar. A
 * tap hands the avatar's tile to the open-studio callback. Only wheel movement that is mostly
 * sideways scrolls the strip, and a resize is logged only when the size differs from the last one
 * seen.
 */
#include "home/ViewType14.h"

#include "app/Consts.h"
#include "app/Log.h"
#include "app/StringExt.h"
#include "home/TileButton.h"
#include "widgets/MyImageView.h"

#include <QHBoxLayout>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

QString ViewType14::avatarUrl(const ChildItem &tile)
{
    // The image is asked for at the avatar side by passing "w=220" and the icon's full URL to
    // appendParams; a missing icon is passed on as an empty string.
    return appendParams(QStringLiteral("w=%1").arg(kAvatarSide),
                        Consts::fullUrl(tile.icon.value_or(QString())));
}

ViewType14::ViewType14(const HomeItem &row, const QSizeF &feedSize, OpenStudioDetail openStudioDetail,
                       QWidget *parent)
    : QScrollArea(parent), m_tab(row), m_data(row.data.value_or(QList<ChildItem>{})),
      m_openStudioDetail(std::move(openStudioDetail)), m_size(feedSize)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    setFixedHeight(kAvatarSide);

    auto *strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (const ChildItem &tile : std::as_const(m_data)) {
        auto *avatar =
            new MyImageView(avatarUrl(tile), QSizeF(kAvatarSide, kAvatarSide), ContentMode::Fit, true);
        QPainterPath circle;
        // The ellipse fills the 220 × 220 square, so each avatar is clipped to a circle of that
        // diameter.
        circle.addEllipse(QRectF(0, 0, kAvatarSide, kAvatarSide));
        avatar->setClipPath(circle);
        avatar->setFixedSize(kAvatarSide, kAvatarSide);
        layout->addWidget(new TileButton(
            avatar,
            [this, tile] {
                if (m_openStudioDetail)
                    m_openStudioDetail(tile);
            },
            strip));
    }
    // The trailing stretch keeps the avatars packed at the left when they do not fill the width.
    layout->addStretch(1);
    setWidget(strip);
    strip->setAutoFillBackground(false); // setWidget turns it on
    // Lets the scroll area resize the strip to its viewport, within the strip's own size limits.
    setWidgetResizable(true);
}

void ViewType14::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    const QSizeF size = QSizeF(event->size());
    // Only a change is logged, so repeated resizes to the same size leave the log quiet.
    if (size != m_size) {
        m_size = size;
        logLine(QStringLiteral("ViewType14 size : %1 x %2").arg(size.width()).arg(size.height()));
    }
}

void ViewType14::wheelEvent(QWheelEvent *event)
{
    // Vertical wheel movement belongs to the feed; only sideways scrolling moves the strip.
    if (qAbs(event->angleDelta().x()) > qAbs(event->angleDelta().y()))
        QScrollArea::wheelEvent(event);
    else
        event->ignore();
}
