#pragma once

#include <cstddef>

// The C allocator's hold on freed memory. glibc gives a thread that finds the arenas in use an arena of its own (up to
// eight per core) and keeps what is freed in each for later use: on a busy machine a burst of work spread over the
// thread pools leaves tens of MiB resident in arenas that are empty.
namespace HeapRelease {
// Caps the allocator's arenas, before the threads start; MALLOC_ARENA_MAX in the environment keeps its own value.
void limitArenas(int arenas);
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
