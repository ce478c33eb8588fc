/*
 * Keeps each conversation's saved reply as a JSON file under outbox/, with an in-memory copy in
 * front of it. entry() goes to the disk at most once per conversation until setFolder() clears
 * both containers; save() and forget() mark the conversation as read too, so later lookups answer
 * from memory. Paths exist only for valid UUIDs and a set folder, and without one nothing is read
 * or written.
 */
#include "service/livechat/reply/LiveChatSavedReplies.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include "desktop/OwnerOnlyFile.hpp"
#include "service/livechat/LiveChatConversations.hpp"

void LiveChatSavedReplies::setFolder(const QString &scopeFolder) {
    m_folder = scopeFolder;
    m_entries.clear();
    m_read.clear();
}

QString LiveChatSavedReplies::path(const QString &conversationId) const {
    if (m_folder.isEmpty() || !LiveChatConversations::validUuid(conversationId))
        return QString();
    return m_folder + QStringLiteral("/outbox/") + conversationId + QStringLiteral(".json");
}

QJsonObject LiveChatSavedReplies::entry(const QString &conversationId) {
    // A conversation whose file was missing or rejected is in m_read but not in m_entries, so
    // value() gives {} without another disk read.
    if (m_read.contains(conversationId))
        return m_entries.value(conversationId);
    m_read.insert(conversationId);
    const QString file = path(conversationId);
    if (file.isEmpty() || QFileInfo(file).size() > kLargestFile)
        return {};
    const desktop::OwnerOnlyFile::ReadResult read = desktop::OwnerOnlyFile::read(file);
    if (!read.ok())
        return {};
    const QJsonObject saved = QJsonDocument::fromJson(read.data).object();
    const QJsonValue requestId = saved.value(QLatin1String("requestId"));
    // The id inside must match the file's name, so a file copied to another conversation's name is
    // not taken up.
    if (saved.value(QLatin1String("id")) != QJsonValue(conversationId) || !requestId.isString() ||
        !LiveChatConversations::validUuid(requestId.toString()))
        return {};
    m_entries.insert(conversationId, saved);
    return saved;
}

bool LiveChatSavedReplies::save(const QString &conversationId, const QJsonObject &reply) {
    const QString file = path(conversationId);
    if (file.isEmpty() || !desktop::OwnerOnlyFile::ensureFolder(QFileInfo(file).path()).isEmpty() ||
        !desktop::OwnerOnlyFile::write(file, QJsonDocument(reply).toJson(QJsonDocument::Compact)).isEmpty())
        return false;
    // Reached only once the file is written; after a failed write an earlier entry stays as it
    // was.
    m_read.insert(conversationId);
    m_entries.insert(conversationId, reply);
    return true;
}

void LiveChatSavedReplies::forget(const QString &conversationId) {
    if (const QString file = path(conversationId); !file.isEmpty())
        QFile::remove(file);
    m_read.insert(conversationId);
    m_entries.remove(conversationId);
}

void LiveChatSavedReplies::removeAll(const QString &scope) const {
    if (m_folder.isEmpty() || scope.contains(QLatin1Char('/')) || scope.contains(QLatin1Char('\\')) ||
        scope == QLatin1String(".."))
        return;
    QDir outbox(m_folder + QStringLiteral("/outbox"));
    // Other files in the folder stay. The entries in memory are left for setFolder() to clear.
    for (const QString &name : outbox.entryList({QStringLiteral("*.json")}, QDir::Files))
        if (LiveChatConversations::validUuid(QFileInfo(name).completeBaseName()))
            outbox.remove(name);
}
