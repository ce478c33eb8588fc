// Preloaded before libfaketime into a test whose system clock is moved (tolvar_test_launcher, scripts/test.sh --at).
// libfaketime 0.9.10 converts the deadline of every pthread_cond_timedwait from its faked clock to the real one, also
// for a condition variable on CLOCK_MONOTONIC, which it is told to leave real (FAKETIME_DONT_FAKE_MONOTONIC): such a
// wait (QWaitCondition, QThread::wait, QSemaphore::tryAcquire, GStreamer's) returns at once as timed out. Here a wait
// on a monotonic condition variable goes to pthread_cond_clockwait, which libfaketime leaves alone; a wait on the
// real-time clock still goes through libfaketime, whose conversion holds for it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

typedef int (*TimedWait)(pthread_cond_t *, pthread_mutex_t *, const struct timespec *);

// glibc keeps a condition variable's clock in bit 1 of its waiter references (nptl/pthread_cond_common.c); there is
// no call that reads it back.
static clockid_t conditionClock(pthread_cond_t *cond) {
    const unsigned int references = __atomic_load_n(&cond->__data.__wrefs, __ATOMIC_RELAXED);
    return (references & 2u) ? CLOCK_MONOTONIC : CLOCK_REALTIME;
}

// The next definition: libfaketime's, or glibc's in a process libfaketime skips.
static TimedWait g_next;

__attribute__((constructor)) static void findNext(void) {
    g_next = (TimedWait)dlvsym(RTLD_NEXT, "pthread_cond_timedwait", "GLIBC_2.3.2");
}

int pthread_cond_timedwait(pthread_cond_t *cond, pthread_mutex_t *mutex, const struct timespec *abstime) {
    if (conditionClock(cond) == CLOCK_MONOTONIC || !g_next)
        return pthread_cond_clockwait(cond, mutex, conditionClock(cond), abstime);
    return g_next(cond, mutex, abstime);
}
