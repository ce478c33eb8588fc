#pragma once

// The C allocator's hold on freed memory: glibc keeps what is freed in each arena for later use, so after a burst of
// work (a run of calls, their windows and delegates) tens of MiB stay resident that nothing uses.
namespace HeapRelease {
// Fixes the allocator's thresholds. glibc raises them as the program frees large blocks (up to 32 MiB for a block to
// be mapped on its own, twice that for freed memory at an arena's end to go back): after that, each thread's arena
// keeps that much freed memory at its end, which releaseFreed cannot return (the trim returns only the main arena's
// end). Blocks of 4 MiB and more are then mapped on their own, and an arena's end beyond 8 MiB goes back as it is
// freed. The environment's own malloc settings (MALLOC_*_THRESHOLD_, GLIBC_TUNABLES) are kept.
void fixThresholds();
// While set, an arena's end beyond 128 KiB goes back as it is freed: for the moments after a burst of work (the
// last call's window, its render thread and delegates going), whose remains would stay at the arenas' ends. Not
// for long: rows and frames that come and go would pay their pages' faults again at each return.
void giveBackEnds(bool giveBack);
// Returns the freed memory of every arena to the system.
void releaseFreed();
} // namespace HeapRelease
