#pragma once

#include "models/JsonReader.h"

#include <QList>
#include <QString>
#include <optional>

// The qualities an episode can be played in.

// One quality. Its whole value is its identity in the quality panel.
struct Current
{
    qint64 et = 0;
    QString quality; // the code sent back as "quality"
    qint64 sourceDuration = 0;
    qint64 st = 0;
    QString price;
    QString vipPrice;
    bool isBuy = false;
    qint64 requireVip = 0; // 1 for members
    qint64 projectionDefault = 0;
    qint64 isDefault = 0;
    qint64 watchDefault = 0;
    QString name; // shown beside the code
    QString codec;

    static Current decode(const JsonObjectReader &r);
    friend bool operator==(const Current &, const Current &) = default;
};
size_t qHash(const Current &quality, size_t seed = 0);

// The qualities of one episode.
struct UrlInfoModel
{
    qint64 currentIndex = 0;
    QList<Current> urlInfo; // the player narrows it to the qualities it may play
    Current current;
    qint64 sourceType = 0;
    std::optional<bool> V; // when present, the app-wide V flag takes its value

    static UrlInfoModel decode(const JsonObjectReader &r);
};
