#pragma once

#include <QObject>

class QSocketNotifier;

namespace desktop {

// Turns SIGTERM, SIGINT and SIGHUP into the Qt signal `terminationRequested` on the thread
// that created the watcher, so that a session end or a kill request shuts down in order.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace desktop
