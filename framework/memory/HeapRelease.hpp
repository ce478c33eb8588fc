#pragma once

#include <cstddef>

// The C allocator's hold on freed memory: glibc keeps what is freed in each arena for later use, so after a burst of
// work (a run of calls, their windows and delegates) tens of MiB stay resident that nothing uses.
namespace HeapRelease {
// Returns the freed memory of every arena to the system.
void releaseFreed();
// Bytes in use and bytes taken from the system, over all arenas.
struct Usage {
    std::size_t inUse = 0;
    std::size_t fromSystem = 0;
    int arenas = 0;
};
[[nodiscard]] Usage usage();
} // namespace HeapRelease
