/*
 * Connects to a window's frame swap so that the first one prints the time and ends the
 * application; without the environment variable nothing is connected.
 */
#include "app/event/FirstFrameProbe.hpp"

#include <QCoreApplication>
#include <QDateTime>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>
#include <memory>

bool FirstFrameProbe::isRequested() {
    return qEnvironmentVariableIsSet("TOLVAR_FIRST_FRAME_EXIT");
}

void FirstFrameProbe::attach(QQuickWindow *window) {
    if (!window || !isRequested())
        return;
    auto done = std::make_shared<std::atomic_bool>(false);
    // frameSwapped comes from the render thread with the threaded render loop.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [done] {
            // exchange returns the old value, so swaps that follow before the quit is handled stop
            // here.
            if (done->exchange(true))
                return;
            std::printf("first-frame %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stdout);
            // Queued because this handler runs on the emitting thread, while quit belongs to the
            // application's thread.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}
