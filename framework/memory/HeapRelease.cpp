#include "framework/memory/HeapRelease.hpp"

#include <QString>
#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace HeapRelease {

namespace {
// Above a video call's pictures (a 1280×720 RGBA frame is 3.6 MiB), which would cost a mapping each otherwise.
constexpr int kMapThreshold = 4 * 1024 * 1024;
// Above the frames and the rows that come and go while calls stream and views page: each return would cost their
// pages' faults again.
constexpr int kTrimThreshold = 8 * 1024 * 1024;
// glibc's own starting value, while a burst's remains are freed.
constexpr int kGiveBackTrimThreshold = 128 * 1024;
// Whether the thresholds are this program's, not the environment's.
bool fixed = false;
} // namespace

void fixThresholds() {
#if defined(__GLIBC__)
    if (qEnvironmentVariableIsSet("MALLOC_MMAP_THRESHOLD_") || qEnvironmentVariableIsSet("MALLOC_TRIM_THRESHOLD_") ||
        qEnvironmentVariable("GLIBC_TUNABLES").contains(QLatin1String("_threshold")))
        return;
    fixed = true;
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

void giveBackEnds(bool giveBack) {
#if defined(__GLIBC__)
    if (fixed)
        mallopt(M_TRIM_THRESHOLD, giveBack ? kGiveBackTrimThreshold : kTrimThreshold);
#else
    Q_UNUSED(giveBack)
#endif
}

void releaseFreed() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace HeapRelease
