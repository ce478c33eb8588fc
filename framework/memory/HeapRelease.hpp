#pragma once

// The C allocator's hold on freed memory: glibc keeps what is freed in each arena for later use, so after a burst of
// work (a run of calls, their windows and delegates) tens of MiB stay resident that nothing uses.
namespace HeapRelease {
// Returns the freed memory of every arena to the system.
void releaseFreed();
} // namespace HeapRelease
