#pragma once

// The decoded-image memory cache as the app core sees it: the image loader (widgets)
// registers itself here, so the core can empty it without depending on widgets.
class ImageMemory
{
public:
    virtual ~ImageMemory() = default;
    virtual void clear() = 0;

    // The registered cache, or null when none is (a process without widgets).
    static ImageMemory *instance();
    static void install(ImageMemory *memory);
};
