#pragma once

#include <QString>
#include <algorithm>
#include <ctime>
#include <limits>

#include <sys/resource.h>

// Processor time of the calling thread, so other work on a busy machine does not count.
inline qint64 threadNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Processor time of the whole process (every thread), in seconds.
inline double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Best and worst of measured runs, in nanoseconds.
struct Spread {
    qint64 best = std::numeric_limits<qint64>::max();
    qint64 worst = 0;
    void add(qint64 spent) {
        best = std::min(best, spent);
        worst = std::max(worst, spent);
    }
    [[nodiscard]] double bestMs() const { return double(best) / 1e6; }
    [[nodiscard]] double worstMs() const { return double(worst) / 1e6; }
};

// A distinct ISO 8601 time of December 2026 for each of the first 40 320 numbers, one minute apart.
inline QString timeOf(int i) {
    return QStringLiteral("2026-12-%1T%2:%3:00.000Z")
        .arg(1 + i / 1440 % 28, 2, 10, QLatin1Char('0'))
        .arg(i / 60 % 24, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'));
}
