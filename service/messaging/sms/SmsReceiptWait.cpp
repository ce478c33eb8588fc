/*
 * Holds one completion for an awaited message id and runs it from whichever comes first, the
 * receipt or the time-out; a serial number voids timers left from earlier waits.
 */
#include "service/messaging/sms/SmsReceiptWait.hpp"

#include <QTimer>

SmsReceiptWait::SmsReceiptWait(int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_timeoutMs(timeoutMs) {}

void SmsReceiptWait::await(const QString &id, const QString &phone, std::function<bool()> current,
                           std::function<void(bool delivered)> done) {
    m_id = id;
    m_phone = phone;
    m_done = std::move(done);
    const quint32 serial = ++m_serial;
    QTimer::singleShot(m_timeoutMs, this, [this, serial, current = std::move(current)] {
        if (serial != m_serial || !current() || !m_done)
            return;
        m_id.clear();
        // The completion is taken out of the member before it runs, so it may start a new wait
        // without that being wiped afterwards.
        std::exchange(m_done, {})(false);
    });
}

bool SmsReceiptWait::receive(const QString &id, bool delivered) {
    if (id.isEmpty() || id != m_id || !m_done)
        return false;
    m_id.clear();
    m_phone.clear();
    std::exchange(m_done, {})(delivered);
    return true;
}

SmsReceiptWait::Dropped SmsReceiptWait::drop() {
    ++m_serial;
    m_done = {};
    return {std::exchange(m_id, QString()), std::exchange(m_phone, QString())};
}
