// Whether the app has nothing under way on the network (header only: the support library
// does not link the UI, where the image loader lives).
#pragma once

#include "net/Http.h"
#include "widgets/ImageLoader.h"

namespace TestSupport {

// Nothing is under way: the service requests and the image downloads are all over.
inline bool networkIdle()
{
    return Http::liveRequests() == 0 && ImageLoader::shared().downloadsInFlight() == 0 &&
           ImageLoader::shared().queuedDownloads() == 0;
}

} // namespace TestSupport
