#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include "service/ChannelContext.hpp"

class ZarnithConversationBatch;

// Client of the social-network inbox; it reaches the server only through the transport of its context.
class TolvarSocialService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap state READ getState NOTIFY changed)
    Q_PROPERTY(QObject *conversationBatch READ getConversationBatch CONSTANT)
public:
    explicit TolvarSocialService(QObject *parent = nullptr);

    // Same scope: only the transport is replaced. Another scope resets the state; an empty scope
    // without transport is the signed-out context.
    void setContext(const QString &scope, const QString &dataFolder, ChannelTransport transport);
    // One call through the transport; 401 at once without scope or transport. A reply for an earlier
    // context is dropped.
    void request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                 JsonCompletion callback);

    [[nodiscard]] QString threadId() const { return m_threadId; }
    void storeHiddenMessages(const QString &threadId, const QSet<QString> &ids);
    void clearOpenThread();
    void unreadSnapshot(const QString &before);
    void inbox(bool more);
    void updateState();

    [[nodiscard]] QVariantMap getState() const { return m_state; }
    [[nodiscard]] QObject *getConversationBatch() const;
    [[nodiscard]] QString scope() const { return m_context.scope(); }
    [[nodiscard]] QString dataFolder() const { return m_dataFolder; }

signals:
    void changed();

private:
    void resetState();

    ZarnithConversationBatch *m_batch = nullptr;
    ChannelContext m_context;
    QString m_dataFolder;
    bool m_actionBusy = false;
    bool m_sending = false;
    bool m_inboxBusy = false;
    QString m_threadId;
    QVariantList m_threads;
    QVariantList m_messages;
    QHash<QString, int> m_unreadCounts;
    QHash<QString, QSet<QString>> m_hiddenMessages;
    QVariantMap m_state;
};
