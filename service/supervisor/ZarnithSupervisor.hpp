#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include "service/TolvarServiceFunctions.hpp"

class ZarnithConversationBatch;

// The CRM's AI assistant: conversations over the supervisor transport of its context.
class ZarnithSupervisor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool callActive READ getCallActive WRITE setCallActive NOTIFY changed)
    Q_PROPERTY(bool authorized READ getAuthorized NOTIFY changed)
    Q_PROPERTY(bool busy READ getBusy NOTIFY changed)
    Q_PROPERTY(bool pending READ getPending NOTIFY changed)
    Q_PROPERTY(bool voiceStarting READ getVoiceStarting NOTIFY changed)
    Q_PROPERTY(bool conversationReady READ getConversationReady NOTIFY changed)
    Q_PROPERTY(QString conversationId READ getConversationId NOTIFY changed)
    Q_PROPERTY(QObject *conversationBatch READ getConversationBatch CONSTANT)
public:
    explicit ZarnithSupervisor(QObject *parent = nullptr);

    // Installed once by the business service.
    VoiceTicketFunction voiceTicket;
    QString mediaFolder;
    // The maker's two portal hosts: the only hosts of an available context.
    QStringList portalHosts;

    // Installs the server context; trailing slashes of the URL are cut.
    void context(const QUrl &apiBase, const QString &identity, bool owner, SupervisorTransport transport,
                 SecureReadFunction read, SecureWriteFunction write);
    // 403 at once when unavailable; 401 and 403 answers leave the authorized state; answers for an
    // older context are dropped.
    void request(const QString &path, const QJsonObject &body, bool post, JsonCompletion completion);
    void rememberDeleted(const QString &conversationId);
    void recoverDeleted();
    void persist(std::function<void(bool ok)> completion);

    [[nodiscard]] bool getCallActive() const { return m_callActive; }
    // Called after every call-state change; an active call stops the voice session.
    void setCallActive(bool active);
    [[nodiscard]] bool isAvailable() const;
    [[nodiscard]] bool getAuthorized() const { return m_authorized; }
    [[nodiscard]] bool getBusy() const { return m_busy; }
    [[nodiscard]] bool getPending() const { return m_pending; }
    [[nodiscard]] bool getVoiceStarting() const { return m_voiceStarting; }
    [[nodiscard]] bool getConversationReady() const { return m_conversationReady; }
    [[nodiscard]] QString getConversationId() const { return m_conversationId; }
    [[nodiscard]] QObject *getConversationBatch() const;
    [[nodiscard]] QStringList deletedConversations() const { return m_deleted; }
    // The context as last installed.
    [[nodiscard]] QUrl apiBase() const { return m_apiBase; }
    [[nodiscard]] QString identity() const { return m_identity; }
    [[nodiscard]] bool isOwner() const { return m_owner; }

signals:
    void changed();
    void historyChanged();

private:
    void leaveAuthorized();

    ZarnithConversationBatch *m_batch = nullptr;
    QUrl m_apiBase;
    QString m_identity;
    bool m_owner = false;
    SupervisorTransport m_transport;
    SecureReadFunction m_read;
    SecureWriteFunction m_write;
    quint64 m_contextGeneration = 0;
    bool m_callActive = false;
    bool m_authorized = false;
    bool m_busy = false;
    bool m_pending = false;
    bool m_voiceStarting = false;
    bool m_conversationReady = false;
    QString m_conversationId;
    QStringList m_deleted;
};
