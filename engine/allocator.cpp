#include "engine/allocator.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmo {

void tuneAllocatorForBuilds() {
#if defined(__GLIBC__)
    // The threshold lies above the largest list a build can hold (the budget's elements
    // take about 36 MB), so that even refusing a page stays cheap.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

}  // namespace velmo
