#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <vector>

// Functions handed over from QML that run once the event loop turns, each only while its owner still stands:
// alive, not queued for deletion, and its QML context not cleared (a delegate that a view released, or the items of
// a page left, keep their objects until a later turn, without their context). A function handed over again for the
// same owner before it ran runs once, at the place of its last hand-over, as with Qt.callLater. UI thread.
class DelayedCallQueue : public QObject {
    Q_OBJECT
public:
    explicit DelayedCallQueue(QObject *parent = nullptr)
        : QObject(parent) {}

    void callLater(QObject *owner, const QJSValue &function);
    // Whether a call owned by the object may still run.
    [[nodiscard]] static bool stands(const QObject *owner);
    [[nodiscard]] int pendingCount() const { return static_cast<int>(m_calls.size()); }

private:
    struct Call {
        QPointer<QObject> owner;
        QJSValue function;
    };
    void runDue();

    std::vector<Call> m_calls;
    bool m_posted = false;
};
