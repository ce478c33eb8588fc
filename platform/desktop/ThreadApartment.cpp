/*
 * Keeps an apartment type for each thread, None at first; the first initialisation on a thread
 * sets it and returns 0, repeats return 1.
 */
#include "desktop/ThreadApartment.hpp"

#include <sys/syscall.h>
#include <unistd.h>

namespace desktop {

namespace {
thread_local int t_type = ThreadApartment::None;
}

unsigned long ThreadApartment::currentThreadId() {
    return static_cast<unsigned long>(::syscall(SYS_gettid));
}

int ThreadApartment::type() {
    return t_type;
}

long ThreadApartment::initializeSingleThreaded() {
    if (t_type == SingleThreaded)
        return 1;
    t_type = SingleThreaded;
    return 0;
}

} // namespace desktop
