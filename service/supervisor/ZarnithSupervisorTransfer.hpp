#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include "service/TolvarServiceFunctions.hpp"

// Attachments of the open assistant conversation. It keeps the context its supervisor hands it; no
// selection or upload exists yet, so there is no reply phase and nothing to pause.
class ZarnithSupervisorTransfer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString replyPhase READ replyPhase NOTIFY changed)
public:
    explicit ZarnithSupervisorTransfer(QObject *parent = nullptr);

    // The key of the open conversation's saved selection (empty while the conversation may not be
    // used), the API base, the conversation, the folder of private copies and the functions to use.
    void context(const QString &key, const QUrl &apiBase, const QString &conversationId, const QString &folder,
                 SupervisorTransport transport, SecureReadFunction read, SecureWriteFunction write);
    [[nodiscard]] QString key() const { return m_key; }
    [[nodiscard]] QString conversationId() const { return m_conversationId; }
    // "idle", "waiting" or "thinking": how far the reply to a sent attachment has come.
    [[nodiscard]] QString replyPhase() const { return m_replyPhase; }
    // Stops sending parts until the user resumes.
    void pause();
    // After a latest read: asks the server how an attachment message's reply stands.
    void checkReplyStatus();

signals:
    void changed();
    void conversationDeleted();
    void sendingCaption();
    void received(QString caption);

private:
    QString m_key;
    QUrl m_apiBase;
    QString m_conversationId;
    QString m_folder;
    QString m_replyPhase = QStringLiteral("idle");
    SupervisorTransport m_transport;
    SecureReadFunction m_read;
    SecureWriteFunction m_write;
};
