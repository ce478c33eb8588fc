#pragma once

// Resident memory of this process, MiB; -1 where /proc does not tell.
[[nodiscard]] double residentMiB();
