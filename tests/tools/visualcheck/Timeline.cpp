#include "Timeline.hpp"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSet>

#include <atomic>
#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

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

// The processor time of the process so far, all its threads together (the renderer's included).
long long processorMs() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    const auto ms = [](const timeval &time) {
        return static_cast<long long>(time.tv_sec) * 1000 + time.tv_usec / 1000;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The milliseconds since the process began (its program loaded and linked, a language's restart included).
long long sinceProcessStartMs() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's closing parenthesis; the start time is the 22nd field of the line.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double now = uptime.readAll().split(' ').value(0).toDouble();
    const long ticks = sysconf(_SC_CLK_TCK);
    if (fields.size() < 20 || ticks <= 0)
        return -1;
    return static_cast<long long>((now - fields.at(19).toDouble() / double(ticks)) * 1000);
}

} // namespace

void Timeline::start(const QString &run) {
    State &s = state();
    s.enabled = !qEnvironmentVariableIsEmpty("TOLVAR_VISUALCHECK_TIMING");
    if (!s.enabled)
        return;
    s.run = run;
    s.clock.start();
    std::fprintf(stderr, "timing %s started: %lld ms after the process began, processor %lld ms\n", qPrintable(s.run),
                 sinceProcessStartMs(), processorMs());
}

void Timeline::mark(const char *phase) {
    State &s = state();
    if (!s.enabled)
        return;
    if (qApp && !s.filtering) {
        qApp->installEventFilter(new WindowWatcher(qApp));
        s.filtering = true;
    }
    if (qApp)
        watchWindows();
    std::fprintf(stderr, "timing %s %s: %lld ms, processor %lld ms, %lld frames, %lld grabs\n", qPrintable(s.run),
                 phase, static_cast<long long>(s.clock.elapsed()), processorMs(),
                 static_cast<long long>(s.frames.load()), static_cast<long long>(s.grabs));
}

void Timeline::grabbed() {
    ++state().grabs;
}
