#pragma once

#include "DevServer.h"

#include <QByteArray>
#include <QCache>
#include <QString>

// The catalogue's images, drawn on demand: posters, stills and banners of every title
// (a scene in a colour per title with its name on it, so a person can tell them apart,
// the lower part left to the card's name band), studio and user avatars, category tab
// images, line-row images and the label badges (SVG pills sized to their words).
// Raster images honour the "w=" width the client asks for and are kept in memory.
class DemoImages
{
public:
    DemoImages();

    // The answer for a media path ("/movie/..." or "/cdn/..."); 404 when no image
    // lives there. Answers carry Cache-Control and an ETag, and a matching
    // If-None-Match gets 304.
    DevServer::Answer answer(const DevServer::Request &request);

    // Images drawn so far: each address is drawn once, then served from memory.
    int drawnCount() const { return m_drawn; }

    static constexpr int kMaxWidth = 2048;

private:
    struct Image
    {
        QByteArray bytes;
        QByteArray contentType;
    };
    std::optional<Image> render(const QString &path, int width, int height);

    QCache<QString, Image> m_cache;
    int m_drawn = 0;
};
