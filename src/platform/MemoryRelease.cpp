#include "platform/MemoryRelease.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MemoryRelease {

void useOneHeap()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    // Blocks of a few megabytes (a bouquet's page and its columns) come from the heap and are
    // used again by the next list, rather than mapped afresh (and faulted in page by page) when
    // malloc's moving threshold happens to lie below them; nor does a free at the heap's end
    // hand memory back that the next list takes again. What is freed goes back when the
    // window is at rest (releaseFreedMemory).
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace MemoryRelease
