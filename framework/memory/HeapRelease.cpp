#include "framework/memory/HeapRelease.hpp"

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace HeapRelease {

void limitArenas(int arenas) {
#if defined(__GLIBC__)
    if (arenas > 0 && !qEnvironmentVariableIsSet("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, arenas);
#else
    Q_UNUSED(arenas)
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
