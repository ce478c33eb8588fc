#include "Timeline.hpp"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSet>

#include <atomic>
#include <cstdio>

namespace {

struct State {
    bool enabled = false;
    QString run;
    QElapsedTimer clock;
    // Counted on the render thread.
    std::atomic<qint64> frames = 0;
    qint64 grabs = 0;
    QSet<QQuickWindow *> watched;
    bool filtering = false;
};

State &state() {
    static State s;
    return s;
}

// Connects the windows shown since the last look; a window's frames are counted from when it is first seen.
void watchWindows() {
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick || state().watched.contains(quick))
            continue;
        state().watched.insert(quick);
        QObject::connect(
            quick, &QQuickWindow::frameSwapped, quick, [] { ++state().frames; }, Qt::DirectConnection);
        QObject::connect(quick, &QObject::destroyed, qApp, [quick] { state().watched.remove(quick); });
    }
}

class WindowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType())
            watchWindows();
        return false;
    }
};

} // namespace

void Timeline::start(const QString &run) {
    State &s = state();
    s.enabled = !qEnvironmentVariableIsEmpty("TOLVAR_VISUALCHECK_TIMING");
    if (!s.enabled)
        return;
    s.run = run;
    s.clock.start();
}

void Timeline::mark(const char *phase) {
    State &s = state();
    if (!s.enabled)
        return;
    if (qApp && !s.filtering) {
        qApp->installEventFilter(new WindowWatcher(qApp));
        s.filtering = true;
    }
    watchWindows();
    std::fprintf(stderr, "timing %s %s: %lld ms, %lld frames, %lld grabs\n", qPrintable(s.run), phase,
                 static_cast<long long>(s.clock.elapsed()), static_cast<long long>(s.frames.load()),
                 static_cast<long long>(s.grabs));
}

void Timeline::grabbed() {
    ++state().grabs;
}
