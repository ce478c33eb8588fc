/*
 * Passes delayed script calls to a queue made on first use; asking for the pending count never
 * creates it.
 */
#include <QJSValue>

#include "framework/qml/DelayedCallQueue.hpp"
#include "framework/utils/Utils.hpp"

void Utils::callLater(QObject *owner, const QJSValue &function) {
    if (!m_delayedCalls)
        m_delayedCalls = new DelayedCallQueue(this);
    m_delayedCalls->callLater(owner, function);
}

int Utils::pendingDelayedCalls() const {
    return m_delayedCalls ? m_delayedCalls->pendingCount() : 0;
}
