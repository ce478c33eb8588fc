#include "framework/memory/HeapRelease.hpp"

#include <QString>
#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace HeapRelease {

namespace {
// Above a video call's pictures (a 1280×720 RGBA frame is 3.6 MiB), which would cost a mapping each otherwise.
constexpr int kMapThreshold = 4 * 1024 * 1024;
constexpr int kTrimThreshold = 8 * 1024 * 1024;
} // namespace

void fixThresholds() {
#if defined(__GLIBC__)
    if (qEnvironmentVariableIsSet("MALLOC_MMAP_THRESHOLD_") || qEnvironmentVariableIsSet("MALLOC_TRIM_THRESHOLD_") ||
        qEnvironmentVariable("GLIBC_TUNABLES").contains(QLatin1String("_threshold")))
        return;
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

void releaseFreed() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

Usage usage() {
    Usage result;
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    result.inUse = info.uordblks + info.hblkhd;
    result.fromSystem = info.arena + info.hblkhd;
    // malloc_info lists one <heap> per arena.
    char *text = nullptr;
    std::size_t length = 0;
    if (FILE *stream = open_memstream(&text, &length)) {
        malloc_info(0, stream);
        std::fclose(stream);
        for (const char *at = text; at && (at = std::strstr(at, "<heap nr=")); ++at)
            ++result.arenas;
        std::free(text);
    }
#endif
    return result;
}

} // namespace HeapRelease
