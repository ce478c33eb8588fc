#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "service/ChannelContext.hpp"

class ZarnithConversationBatch;

// Client of the website live-chat console; it reaches the server only through the transport of its context.
class TolvarLiveChatService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap state READ getState NOTIFY changed)
    Q_PROPERTY(QObject *conversationBatch READ getConversationBatch CONSTANT)
public:
    explicit TolvarLiveChatService(QObject *parent = nullptr);

    // Same scope: only the transport is replaced. Another scope resets the state; an empty scope
    // without transport is the signed-out context.
    void setContext(const QString &scope, const QUrl &portal, const QString &deviceId, const QString &dataFolder,
                    ChannelTransport transport);
    // Signed in and not yet away: one last "away" presence (when permitted), then no more timers.
    void leave();
    void openThread(const QString &id);
    // One call through the transport; 401 at once without scope or transport. A reply for an earlier
    // context is dropped.
    void request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                 JsonCompletion callback);
    // Ready, not blocked, and the loaded capabilities list the operation under "operations".
    [[nodiscard]] bool permits(const QString &operation) const;
    [[nodiscard]] static bool validUuid(const QString &text);
    [[nodiscard]] QString threadId() const { return m_threadId; }
    void clearThread(bool forget);
    void alerts(const QString &before, const QString &after);
    void inbox(bool more, bool quiet);
    void updateState();

    [[nodiscard]] QVariantMap getState() const { return m_state; }
    [[nodiscard]] QObject *getConversationBatch() const;
    [[nodiscard]] QString scope() const { return m_context.scope(); }
    [[nodiscard]] QUrl portal() const { return m_portal; }
    [[nodiscard]] QString deviceId() const { return m_deviceId; }
    [[nodiscard]] QString dataFolder() const { return m_dataFolder; }

signals:
    void changed();
    // A live-chat message that should raise a chat toast.
    void notification(QString conversation, QString title, QString messageId);

private:
    void resetState();

    ZarnithConversationBatch *m_batch = nullptr;
    ChannelContext m_context;
    QUrl m_portal;
    QString m_deviceId;
    QString m_dataFolder;
    bool m_ready = false;
    bool m_accessBlocked = false;
    bool m_away = false;
    bool m_actionBusy = false;
    bool m_sending = false;
    bool m_inboxBusy = false;
    QJsonObject m_capabilities;
    QString m_threadId;
    QVariantList m_conversations;
    QHash<QString, int> m_unreadCounts;
    QVariantMap m_state;
};
