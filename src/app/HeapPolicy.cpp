#include "app/HeapPolicy.h"

#include <cstdlib> // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void HeapPolicy::configure()
{
#if defined(__GLIBC__)
    // glibc gives each thread that allocates under contention an arena of its own, up to
    // eight per core, and a freed block stays in the arena it came from: the decoders'
    // and the network's threads would each keep their own free pixels. Two arenas (the
    // main thread's and one shared by the others) keep what is freed in fewer heaps. Not
    // done: a fixed mmap threshold, mapping each picture on its own, made scrolling back
    // four times slower (fresh pages for every picture).
    mallopt(M_ARENA_MAX, 2);
#endif
}

void HeapPolicy::releaseFree()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
