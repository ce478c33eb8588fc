#pragma once

#include <QObject>
#include <QTimer>

// The wait before a sign-in code may be asked for again: a deadline, and a timer that ticks while it runs
// and stops once it has passed.
class LoginCodeCountdown : public QObject {
    Q_OBJECT
public:
    explicit LoginCodeCountdown(int tickMs, QObject *parent = nullptr);

    // The whole seconds left until the deadline, rounded up; 0 once it has passed.
    [[nodiscard]] static int secondsUntil(qint64 deadlineMs, qint64 nowMs);

    // Counts down from `seconds`; none ends the wait at once.
    void start(int seconds);
    // Ends the wait.
    void stop();
    [[nodiscard]] int seconds() const;
    [[nodiscard]] bool isRunning() const { return m_timer.isActive(); }

signals:
    // The seconds left may have changed: at a start, a stop and every tick.
    void changed();

private:
    void onTick();

    QTimer m_timer;
    qint64 m_deadline = 0;
};
