#include "storage/Memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sorimo {

void keepLargeBlocksInHeap() {
#if defined(__GLIBC__)
    // Blocks below 64 MB come from the heap, and up to 64 MB of free heap top
    // stays mapped: a bound on what the process keeps, far above one
    // question's needs (about 4 MB with 200,000 items enabled).
    constexpr int kBytes = 64 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kBytes);
    mallopt(M_TRIM_THRESHOLD, kBytes);
#endif
}

}  // namespace sorimo
