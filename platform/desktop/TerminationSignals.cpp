#include "desktop/TerminationSignals.hpp"

#include <QSocketNotifier>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace desktop {

namespace {
// [0] written by the handler, [1] read by the watcher's thread.
int g_fds[2] = {-1, -1};
// [0] written by the handler and at destruction, [1] read by the watchdog.
int g_watchFds[2] = {-1, -1};
std::atomic<bool> g_taken{false};
std::atomic<int> g_unresponsiveMs{TerminationSignals::kUnresponsiveMs};
std::atomic<int> g_shutdownMs{TerminationSignals::kShutdownMs};
// The processor clock of the watcher's thread, when it could be had.
clockid_t g_watchedClock{};
std::atomic<bool> g_haveWatchedClock{false};
// Processor time a thread that has not taken the signal must have used within the unresponsive time to count as
// working (a long step, or a loaded machine) rather than blocked: this share of it, 100 ms of the 3 s.
constexpr int kWorkingShare = 30;
// Never destroyed behind the watcher's back: a process that exits without destroying the watcher must not end in
// std::terminate for a joinable thread.
std::thread *g_watchdog = nullptr;
std::mutex g_flushMutex;
std::function<void()> g_flush;
constexpr char kStopWatchdog = 0;

void onSignal(int number) {
    const char byte = static_cast<char>(number);
    [[maybe_unused]] auto written = ::write(g_fds[0], &byte, 1);
    [[maybe_unused]] auto watched = ::write(g_watchFds[0], &byte, 1);
}

[[noreturn]] void endProcess(int number) {
    {
        std::lock_guard lock(g_flushMutex);
        if (g_flush)
            g_flush();
    }
    ::signal(number, SIG_DFL);
    ::kill(::getpid(), number);
    ::_exit(128 + number);
}

// Waits for a signal byte within `ms` (-1: without limit): the byte, or -1 on time-out.
int nextByte(int ms) {
    pollfd entry{g_watchFds[1], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int wait = ms;
        if (ms >= 0)
            wait = int(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                       .count()));
        const int ready = ::poll(&entry, 1, wait);
        if (ready == 0)
            return -1;
        if (ready < 0)
            continue;
        char byte = 0;
        if (::read(g_watchFds[1], &byte, 1) == 1)
            return int(static_cast<unsigned char>(byte));
    }
}

// Processor time the watcher's thread has used, in ms; -1 when it cannot be read.
long long watchedCpuMs() {
    timespec used{};
    if (!g_haveWatchedClock.load() || ::clock_gettime(g_watchedClock, &used) != 0)
        return -1;
    return (long long)used.tv_sec * 1000 + used.tv_nsec / 1000000;
}

void watch() {
    const int first = nextByte(-1);
    if (first <= kStopWatchdog)
        return;
    const int unresponsiveMs = g_unresponsiveMs.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_shutdownMs.load());
    const auto remainingMs = [deadline] {
        return int(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                   .count()));
    };
    // A second signal ends it at once; so does a watcher's thread that never took the first one within the
    // unresponsive time, unless it kept running all along: a working thread gets until the shutdown time.
    int second = -1;
    for (long long used = watchedCpuMs();;) {
        second = nextByte(std::min(unresponsiveMs, remainingMs()));
        if (second >= 0 || g_taken.load() || remainingMs() == 0)
            break;
        const long long now = watchedCpuMs();
        if (used < 0 || now < 0 || now - used < unresponsiveMs / kWorkingShare)
            break;
        used = now;
    }
    if (second == kStopWatchdog)
        return;
    if (second < 0 && g_taken.load())
        second = nextByte(remainingMs());
    if (second == kStopWatchdog)
        return;
    endProcess(second > 0 ? second : first);
}
} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent) {
    if (g_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        return;
    if (g_watchFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_watchFds) != 0)
        return;
    g_taken = false;
    g_haveWatchedClock = ::pthread_getcpuclockid(::pthread_self(), &g_watchedClock) == 0;
    if (!g_watchdog)
        g_watchdog = new std::thread(watch);
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(g_fds[1], &byte, 1) == 1) {
            g_taken = true;
            emit terminationRequested(int(byte));
        }
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        ::signal(number, SIG_DFL);
    if (g_watchdog) {
        [[maybe_unused]] auto written = ::write(g_watchFds[0], &kStopWatchdog, 1);
        g_watchdog->join();
        delete std::exchange(g_watchdog, nullptr);
    }
}

void TerminationSignals::setEmergencyFlush(std::function<void()> flush) {
    std::lock_guard lock(g_flushMutex);
    g_flush = std::move(flush);
}

void TerminationSignals::setTimeLimits(int unresponsiveMs, int shutdownMs) {
    g_unresponsiveMs = unresponsiveMs;
    g_shutdownMs = shutdownMs;
}

} // namespace desktop
