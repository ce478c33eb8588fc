#include "framework/memory/HeapRelease.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace HeapRelease {

void releaseFreed() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace HeapRelease
