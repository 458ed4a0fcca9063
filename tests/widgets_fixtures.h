// Small images for the widget tests, made in memory so no file leaves the build.
#pragma once

#include "DevServer.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

namespace WidgetFixtures {

// Fills an image of the given size with one colour and encodes it in the given format. A non-empty
// title is drawn centred in yellow at a pixel size of width/8, but never under 8; a 512-wide
// poster gets 64 px text.
inline QByteArray imageBytes(const QSize &size, const QColor &color, const char *format = "PNG",
                             const QString &title = {})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    if (!title.isEmpty()) {
        QPainter p(&image);
        p.setPen(Qt::yellow);
        QFont f;
        f.setPixelSize(qMax(8, size.width() / 8));
        p.setFont(f);
        p.drawText(image.rect(), Qt::AlignCenter, title);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Wraps the bytes as a DevServer answer with its content type and an optional delay in
// milliseconds.
inline DevServer::Answer imageAnswer(const QByteArray &bytes, const QByteArray &type = "image/png",
                                     int delayMs = 0)
{
    DevServer::Answer answer;
    answer.body = bytes;
    answer.contentType = type;
    answer.delayMs = delayMs;
    return answer;
}

// A PNG answer of one flat colour.
inline DevServer::Answer png(const QSize &size, const QColor &color, int delayMs = 0)
{
    return imageAnswer(imageBytes(size, color), "image/png", delayMs);
}

// A square badge filled with one colour.
inline QByteArray svgBadge(const QString &fill)
{
    // A 40x40 SVG whose single rect covers the whole viewBox. The fill text is inserted as given.
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 "
               "40\"><rect width=\"40\" height=\"40\" fill=\"%1\"/></svg>")
        .arg(fill)
        .toUtf8();
}

} // namespace WidgetFixtures
