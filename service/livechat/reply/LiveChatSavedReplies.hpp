#pragma once

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

// The live chat's saved replies: every reply is written to the scope's folder with its request id before it is
// posted, so that a repeat after a failure or a restart sends it unchanged and can never make a second copy. One
// owner-only file per conversation (outbox/<uuid>.json), read once per scope.
class LiveChatSavedReplies {
public:
    // The largest saved reply that is read back; a larger file is ignored.
    static constexpr qint64 kLargestFile = 8388608;

    // The folder of the scope's files, empty while signed out; forgets what was read of the previous one.
    void setFolder(const QString &scopeFolder);
    // The saved reply of the conversation, {} when there is none or its file is not one of ours.
    [[nodiscard]] QJsonObject entry(const QString &conversationId);
    // False when the reply could not be written; nothing is remembered then.
    [[nodiscard]] bool save(const QString &conversationId, const QJsonObject &reply);
    void forget(const QString &conversationId);
    // Removes the files of every saved reply of the folder, for the scope that ends. A scope that is not one
    // folder name removes nothing.
    void removeAll(const QString &scope) const;

private:
    [[nodiscard]] QString path(const QString &conversationId) const;

    QString m_folder;
    QHash<QString, QJsonObject> m_entries;
    // Conversations whose file was read or written in this scope.
    QSet<QString> m_read;
};
