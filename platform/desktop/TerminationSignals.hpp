#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace desktop {

// Turns SIGTERM, SIGINT and SIGHUP into the Qt signal `terminationRequested` on the thread
// that created the watcher, so that a session end or a kill request shuts down in order.
//
// A stop always stops: a watchdog thread ends the process itself (after the emergency flush) on a second
// signal, when the watcher's thread has not taken the first one within the unresponsive time while blocked (it
// used next to no processor time: a thread that kept working, on a long step or a loaded machine, gets until the
// shutdown time), or when the orderly shutdown it started has not ended the process within the shutdown time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    static constexpr int kUnresponsiveMs = 3000;
    static constexpr int kShutdownMs = 15000;

    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Run on the watchdog thread just before it ends the process: it must be safe there, and bounded.
    static void setEmergencyFlush(std::function<void()> flush);
    // The unresponsive and shutdown times (kUnresponsiveMs and kShutdownMs by default), for tests that would wait
    // them out; the watchdog reads them when the first signal comes.
    static void setTimeLimits(int unresponsiveMs, int shutdownMs);

signals:
    void terminationRequested(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace desktop
