// Preloaded before libfaketime into a test whose system clock is moved (tolvar_test_launcher, scripts/test.sh --at).
// libfaketime 0.9.10, told to leave the monotonic clock real (FAKETIME_DONT_FAKE_MONOTONIC), still
//  - converts the deadline of every pthread_cond_timedwait from its moved clock to the real one, also for a
//    condition variable on CLOCK_MONOTONIC: such a wait (QWaitCondition, QThread::wait, QSemaphore::tryAcquire,
//    GStreamer's) returns at once as timed out;
//  - refuses a clock_nanosleep until a monotonic time (EINVAL at once);
//  - moves the processor clocks of threads and processes (pthread_getcpuclockid), which may then read negative.
// Here those go to the system untouched; waits on the real-time clock and its readings still go through libfaketime.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

typedef int (*TimedWait)(pthread_cond_t *, pthread_mutex_t *, const struct timespec *);
typedef int (*GetTime)(clockid_t, struct timespec *);
typedef int (*NanoSleep)(clockid_t, int, const struct timespec *, struct timespec *);

// The next definition (libfaketime's, or glibc's), found on first use: libfaketime may read the clock before this
// library's constructor ran.
static void *next(void **slot, const char *name, const char *version) {
    void *found = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (!found) {
        found = version ? dlvsym(RTLD_NEXT, name, version) : dlsym(RTLD_NEXT, name);
        __atomic_store_n(slot, found, __ATOMIC_RELEASE);
    }
    return found;
}

// glibc keeps a condition variable's clock in bit 1 of its waiter references (nptl/pthread_cond_common.c); there is
// no call that reads it back.
static clockid_t conditionClock(pthread_cond_t *cond) {
    const unsigned int references = __atomic_load_n(&cond->__data.__wrefs, __ATOMIC_RELAXED);
    return (references & 2u) ? CLOCK_MONOTONIC : CLOCK_REALTIME;
}

int pthread_cond_timedwait(pthread_cond_t *cond, pthread_mutex_t *mutex, const struct timespec *abstime) {
    static void *slot;
    const TimedWait timedWait = (TimedWait)next(&slot, "pthread_cond_timedwait", "GLIBC_2.3.2");
    if (conditionClock(cond) == CLOCK_MONOTONIC || !timedWait)
        return pthread_cond_clockwait(cond, mutex, conditionClock(cond), abstime);
    return timedWait(cond, mutex, abstime);
}

// The processor clocks of a thread or process have negative ids (clock_getcpuclockid, pthread_getcpuclockid).
int clock_gettime(clockid_t clock, struct timespec *time) {
    static void *slot;
    const GetTime getTime = (GetTime)next(&slot, "clock_gettime", NULL);
    if (clock < 0 || !getTime)
        return (int)syscall(SYS_clock_gettime, clock, time);
    return getTime(clock, time);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec *request, struct timespec *remain) {
    static void *slot;
    const NanoSleep nanoSleep = (NanoSleep)next(&slot, "clock_nanosleep", NULL);
    if (clock != CLOCK_REALTIME || !nanoSleep)
        return syscall(SYS_clock_nanosleep, clock, flags, request, remain) == 0 ? 0 : errno;
    return nanoSleep(clock, flags, request, remain);
}

// libfaketime locks a semaphore it shares with the processes a process starts (FAKETIME_SHARED) whenever it reads
// the clock: a child killed while it holds it (a test that kills its writers) would leave the test waiting forever.
// Once libfaketime is set up (its constructor runs before this one), every process keeps its semaphore and memory to
// itself: its children make their own. The names of a pair this process made go at once, so that a process that
// execs another or is killed leaves nothing in /dev/shm; what is open stays usable.
__attribute__((constructor)) static void keepClockPrivate(void) {
    const char *shared = getenv("FAKETIME_SHARED");
    if (!shared)
        return;
    char semaphore[256];
    char memory[256];
    char own[32];
    snprintf(own, sizeof own, "_%ld", (long)getpid());
    if (sscanf(shared, "%255s %255s", semaphore, memory) == 2 && strncmp(semaphore, "/faketime_sem_", 14) == 0 &&
        strcmp(semaphore + strlen(semaphore) - strlen(own), own) == 0) {
        sem_unlink(semaphore);
        shm_unlink(memory);
    }
    unsetenv("FAKETIME_SHARED");
}
