/*
 * Holds the registered cache in a plain global pointer; uninstall clears it only for the cache
 * that is registered.
 */
#include "app/ImageMemory.h"

namespace {
ImageMemory *g_memory = nullptr;
}

ImageMemory *ImageMemory::instance()
{
    return g_memory;
}

void ImageMemory::install(ImageMemory *memory)
{
    g_memory = memory;
}

void ImageMemory::uninstall(ImageMemory *memory)
{
    if (g_memory == memory)
        g_memory = nullptr;
}
