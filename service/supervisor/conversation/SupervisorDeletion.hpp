#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include "service/ZarnithConversationBatch.hpp"
#include "service/supervisor/session/SupervisorParts.hpp"

// Deleting conversations: one from its row, a selection through the batch, and forgetting a deleted one in the
// list, the unread map and the saved state.
class SupervisorDeletion : public QObject {
    Q_OBJECT
public:
    // Deletions of a selection in flight at once; reads go one at a time.
    static constexpr int kParallelDeletes = 4;

    SupervisorDeletion(SupervisorParts &parts, QObject *parent);

    // Deletes `id` on the server; the open conversation is recovered into a new one.
    void remove(const QString &id);
    // Runs `action` ("delete" or "read") on the selected conversations with `runner`.
    void runOnSelection(const QVariantList &ids, const QString &action, const ConversationActionRunner &runner);
    // `conversationId` was deleted: it leaves the list and the unread map and is never read again.
    void remember(const QString &conversationId);

signals:
    void changed();

private:
    void removeAnswered(const QString &id, int status, const QJsonObject &reply);

    SupervisorParts &m_parts;
};
