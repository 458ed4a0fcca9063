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
    // Registers memory as the cache to empty; null unregisters. A cache registers for as
    // long as it lives and calls uninstall from its destructor.
    static void install(ImageMemory *memory);
    // Unregisters memory if it is the one registered (a later cache may have replaced it).
    static void uninstall(ImageMemory *memory);
};
