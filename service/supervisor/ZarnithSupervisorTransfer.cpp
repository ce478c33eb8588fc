#include "service/supervisor/ZarnithSupervisorTransfer.hpp"

ZarnithSupervisorTransfer::ZarnithSupervisorTransfer(QObject *parent)
    : QObject(parent) {}

void ZarnithSupervisorTransfer::context(const QString &key, const QUrl &apiBase, const QString &conversationId,
                                        const QString &folder, SupervisorTransport transport, SecureReadFunction read,
                                        SecureWriteFunction write) {
    m_transport = std::move(transport);
    m_read = std::move(read);
    m_write = std::move(write);
    if (key == m_key && apiBase == m_apiBase && conversationId == m_conversationId && folder == m_folder)
        return;
    m_key = key;
    m_apiBase = apiBase;
    m_conversationId = conversationId;
    m_folder = folder;
}

void ZarnithSupervisorTransfer::pause() {}

void ZarnithSupervisorTransfer::checkReplyStatus() {}
