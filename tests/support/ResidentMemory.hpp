#pragma once

// Resident memory of this process, MiB; -1 where /proc does not tell.
[[nodiscard]] double residentMiB();

// The allocator's memory in use over all its arenas, MiB; -1 where the C library does not tell.
[[nodiscard]] double heapInUseMiB();
