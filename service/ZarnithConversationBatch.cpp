#include "service/ZarnithConversationBatch.hpp"

ZarnithConversationBatch::ZarnithConversationBatch(QObject *parent)
    : QObject(parent) {}

QVariantMap ZarnithConversationBatch::getState() const {
    return {{QStringLiteral("busy"), m_busy},
            {QStringLiteral("action"), m_action},
            {QStringLiteral("total"), int(m_ids.size())},
            {QStringLiteral("completed"), int(m_succeeded.size())},
            {QStringLiteral("succeeded"), m_succeeded},
            {QStringLiteral("remaining"), remaining()},
            {QStringLiteral("error"), m_error}};
}

QVariantList ZarnithConversationBatch::remaining() const {
    QSet<QString> done;
    for (const QVariant &id : m_succeeded)
        done.insert(id.toString());
    QVariantList rest;
    for (const QVariant &id : m_ids)
        if (!done.contains(id.toString()))
            rest.append(id);
    return rest;
}

void ZarnithConversationBatch::reset() {
    ++m_generation;
    m_busy = false;
    m_ids.clear();
    m_succeeded.clear();
    m_inFlight.clear();
    m_action.clear();
    m_error.clear();
    m_runner = nullptr;
    m_next = 0;
    emit changed();
}

void ZarnithConversationBatch::cancel() {
    if (!m_busy)
        return;
    m_error = QStringLiteral("Cancelled. Unconfirmed items remain selected.");
    pump();
}

void ZarnithConversationBatch::pump() {
    // Items are started by the runner once a batch is started; here only the end of a batch is decided.
    if (!m_busy || !m_inFlight.isEmpty())
        return;
    if (m_next < m_ids.size() && m_error.isEmpty())
        return;
    m_busy = false;
    m_runner = nullptr;
    emit changed();
    emit finished(m_action, m_succeeded, remaining());
}
