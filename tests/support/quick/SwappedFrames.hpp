#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include "support/TestWait.hpp"

// Counts the frames a window swapped, on the thread that made the counter. A threaded render loop sends
// frameSwapped from its render thread: a QSignalSpy (connected directly) appends there while this thread reads it,
// and may still be appending when this thread has destroyed it. Here each frame arrives as a queued call, which a
// destroyed counter no longer receives. Header only: the benchmarks use it without the Qt Quick tests' support.
class SwappedFrames : public QObject {
public:
    explicit SwappedFrames(QQuickWindow *window)
        : m_window(window) {
        if (window)
            connect(
                window, &QQuickWindow::frameSwapped, this, [this] { ++m_count; }, Qt::QueuedConnection);
    }

    [[nodiscard]] int count() const { return m_count; }
    void clear() { m_count = 0; }

    // Waits up to `timeoutMs` for one frame more than were counted when called (TestWait: the events handled and the
    // deferred deletions sent meanwhile); false when none came.
    bool wait(int timeoutMs = 5000) {
        const int wanted = m_count + 1;
        return TestWait::until([this, wanted] { return m_count >= wanted || !m_window; }, timeoutMs) &&
               m_count >= wanted;
    }

    // Asks `window` for a frame and waits for it; false when none came within `timeoutMs`.
    static bool next(QQuickWindow *window, int timeoutMs = 5000) {
        if (!window)
            return false;
        SwappedFrames frames(window);
        window->update();
        return frames.wait(timeoutMs);
    }

private:
    QPointer<QQuickWindow> m_window;
    int m_count = 0;
};
