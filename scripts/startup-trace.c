// The start-up trace of scripts/startup-order.sh: linked into a build compiled with
// -finstrument-functions-after-inlining, it notes each function the first time it runs, and on SIGUSR2 writes them to
// $TRACE_OUT as "<object> <offset>" lines.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#define SLOTS (1u << 20)
static uintptr_t table[SLOTS];
__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void *fn, void *site) {
    (void)site;
    uintptr_t a = (uintptr_t)fn;
    uint32_t h = (uint32_t)((a >> 4) * 2654435761u) & (SLOTS - 1);
    for (;;) {
        uintptr_t v = __atomic_load_n(&table[h], __ATOMIC_RELAXED);
        if (v == a)
            return;
        if (v == 0) {
            uintptr_t expected = 0;
            if (__atomic_compare_exchange_n(&table[h], &expected, a, 0, __ATOMIC_RELAXED, __ATOMIC_RELAXED) ||
                expected == a)
                return;
        }
        h = (h + 1) & (SLOTS - 1);
    }
}
__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void *fn, void *site) {
    (void)fn;
    (void)site;
}
__attribute__((no_instrument_function)) static void dump(int sig) {
    (void)sig;
    const char *path = getenv("TRACE_OUT");
    if (!path)
        return;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char line[4200];
    for (uint32_t i = 0; i < SLOTS; ++i) {
        uintptr_t a = table[i];
        if (!a)
            continue;
        Dl_info info;
        if (!dladdr((void *)a, &info) || !info.dli_fname)
            continue;
        size_t n = strlen(info.dli_fname);
        if (n > 4000)
            continue;
        memcpy(line, info.dli_fname, n);
        line[n++] = ' ';
        uintptr_t off = a - (uintptr_t)info.dli_fbase;
        char hex[20];
        int k = 0;
        do {
            hex[k++] = "0123456789abcdef"[off & 15];
            off >>= 4;
        } while (off);
        while (k)
            line[n++] = hex[--k];
        line[n++] = '\n';
        write(fd, line, n);
    }
    close(fd);
}
__attribute__((constructor, no_instrument_function)) static void setup(void) {
    signal(SIGUSR2, dump);
}
