#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// Turns session lock and unlock notifications into `sessionLockedChanged`.
// Only a lock means locked and only an unlock means unlocked; other session changes are ignored.
class LockEventFilter : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit LockEventFilter(QObject *parent = nullptr);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    // Handles one session change code (7 lock, 8 unlock); true when it was a lock or an unlock.
    bool handleSessionChange(int change);

signals:
    void sessionLockedChanged(bool locked);
};
