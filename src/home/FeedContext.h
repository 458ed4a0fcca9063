#pragma once

#include "pages/TileTap.h"

#include <QSizeF>

class ObserverdParam;

// What every row of the feed is built with: the feed's size and the ways out of it.
struct FeedContext
{
    QSizeF size;
    OpenDetail openDetail;
    OpenStudioDetail openStudioDetail;
    ObserverdParam *showRank = nullptr;
};
