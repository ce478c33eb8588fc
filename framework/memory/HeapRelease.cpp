#include "framework/memory/HeapRelease.hpp"

#if defined(__GLIBC__)
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace HeapRelease {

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
