#pragma once

#include <QString>

// The image caches as the app core sees them: the image loader (widgets) registers itself
// here, so the core can empty its memory, or drop one image, without depending on widgets.
class ImageMemory
{
public:
    virtual ~ImageMemory() = default;
    // Empties the decoded-image memory (the disk cache stays).
    virtual void clear() = 0;
    // Drops the image of address from memory and from the disk cache.
    virtual void forget(const QString &address) = 0;

    // The registered cache, or null when none is (a process without widgets).
    static ImageMemory *instance();
    // Registers memory as the cache to empty; null unregisters. A cache registers for as
    // long as it lives and calls uninstall from its destructor.
    static void install(ImageMemory *memory);
    // Unregisters memory if it is the one registered (a later cache may have replaced it).
    static void uninstall(ImageMemory *memory);
};
