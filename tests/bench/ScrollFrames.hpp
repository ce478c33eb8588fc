#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <ctime>
#include <numeric>

#include "support/quick/SwappedFrames.hpp"

// The time from each scroll step of a list view to the frame that shows it, and the processor time the calling (UI)
// thread spent in it: a long gap with little processor time is the renderer's or the machine's.
class ScrollFrames {
public:
    // Moves `list` by `step` pixels `steps` times, waiting for the frame of each step; false when a frame did not
    // come within 5 s.
    bool run(QQuickWindow *window, QQuickItem *list, int steps, qreal step) {
        SwappedFrames frames(window);
        if (!m_since.isValid())
            m_since.start();
        QElapsedTimer clock;
        for (int index = 0; index < steps; ++index) {
            frames.clear();
            clock.start();
            const qint64 processor = threadTime();
            list->setProperty("contentY", list->property("contentY").toReal() + step);
            if (!frames.wait(5000))
                return false;
            const double time = double(clock.nsecsElapsed()) / 1e6;
            const double threadMs = double(threadTime() - processor) / 1e6;
            m_times.append(time);
            m_threadTimes.append(threadMs);
            if (time > kSlowMs)
                noteSlow(list, time, threadMs);
            ++m_stepIndex;
        }
        m_steps = steps;
        m_step = step;
        m_travelled = list->property("contentY").toReal();
        return true;
    }

    // Moves `list` by `step` pixels until `ms` milliseconds have passed, waiting for the frame of each step.
    bool runFor(QQuickWindow *window, QQuickItem *list, qint64 ms, qreal step) {
        const qreal start = list->property("contentY").toReal();
        QElapsedTimer total;
        total.start();
        int steps = 0;
        m_slow.clear();
        m_stepIndex = 0;
        m_since.start();
        while (total.elapsed() < ms) {
            if (!run(window, list, 1, step))
                return false;
            ++steps;
        }
        m_times = m_times.mid(m_times.size() - steps);
        m_threadTimes = m_threadTimes.mid(m_threadTimes.size() - steps);
        m_steps = steps;
        m_travelled = list->property("contentY").toReal() - start;
        return true;
    }

    [[nodiscard]] double percentile(double share) const {
        if (m_times.isEmpty())
            return 0;
        QList<double> sorted = m_times;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(std::min<qsizetype>(sorted.size() - 1, qsizetype(share * double(sorted.size()))));
    }
    [[nodiscard]] double worst() const { return percentile(1.0); }
    // The most processor time the calling thread spent in one step, in ms.
    [[nodiscard]] double worstThreadTime() const {
        return m_threadTimes.isEmpty() ? 0 : *std::max_element(m_threadTimes.begin(), m_threadTimes.end());
    }
    [[nodiscard]] qint64 over(double ms) const {
        return qint64(std::count_if(m_times.begin(), m_times.end(), [ms](double time) { return time > ms; }));
    }
    // "400 steps of 240 px (… px in all): mean …, median …, 95th …, max …, frames over 50 ms: …"
    [[nodiscard]] QString summary(double slowMs = 50) const {
        const double mean =
            m_times.isEmpty() ? 0 : std::accumulate(m_times.begin(), m_times.end(), 0.0) / double(m_times.size());
        return QStringLiteral("%1 steps of %2 px (%3 px in all): mean %4 ms, median %5 ms, 95th %6 ms, max %7 ms, "
                              "frames over %8 ms: %9")
            .arg(m_steps)
            .arg(m_step, 0, 'f', 0)
            .arg(m_travelled, 0, 'f', 0)
            .arg(mean, 0, 'f', 2)
            .arg(percentile(0.5), 0, 'f', 2)
            .arg(percentile(0.95), 0, 'f', 2)
            .arg(worst(), 0, 'f', 2)
            .arg(slowMs)
            .arg(over(slowMs));
    }

    // The steps over 50 ms, one a line: "step 312 at 4.52 s: 114.20 ms (UI thread 8.10 ms), 620 rows, contentY …".
    [[nodiscard]] QString slowSteps() const { return m_slow.join(QLatin1Char('\n')); }

private:
    static constexpr double kSlowMs = 50;

    // Keeps a slow step with where the list was (its row count and position), and logs it as it happens, so that it
    // lines up with the renderer's own log lines.
    void noteSlow(QQuickItem *list, double time, double threadMs) {
        const QString line = QStringLiteral("step %1 at %2 s: %3 ms (UI thread %4 ms), %5 rows, contentY %6")
                                 .arg(m_stepIndex)
                                 .arg(double(m_since.elapsed()) / 1000, 0, 'f', 2)
                                 .arg(time, 0, 'f', 2)
                                 .arg(threadMs, 0, 'f', 2)
                                 .arg(list->property("count").toInt())
                                 .arg(list->property("contentY").toReal(), 0, 'f', 0);
        m_slow.append(line);
        qInfo("slow %s", qPrintable(line));
    }

    static qint64 threadTime() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    QList<double> m_times;
    QList<double> m_threadTimes;
    QStringList m_slow;
    QElapsedTimer m_since;
    int m_stepIndex = 0;
    int m_steps = 0;
    qreal m_step = 0;
    qreal m_travelled = 0;
};
