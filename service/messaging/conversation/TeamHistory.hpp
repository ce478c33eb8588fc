#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "framework/list/PublishedList.hpp"
#include "service/messaging/conversation/MessageMarks.hpp"
#include "service/messaging/rows/MessagingRows.hpp"
#include "service/messaging/sms/SmsMessageCache.hpp"
#include "service/messaging/socket/ChatRpc.hpp"
#include "service/messaging/team/PushedTeamMessages.hpp"

class OpenConversation;
class TeamDirectory;

// The history of the open team room or SMS conversation: its load over JSON-RPC, the SMS cache merged into it, the
// marks of single messages, pushed team messages, the read marks of the messages shown on screen and of whole
// conversations, and the published messages with the row models of the messaging lists.
class TeamHistory : public QObject {
    Q_OBJECT
public:
    using ActionCompletion = std::function<void(bool ok, const QString &error)>;
    // What the history reads and asks of the messaging service: JSON-RPC calls (`report` writes a failure to
    // `error`), whether the socket is connected, this user's chat id, the generation of the service's requests,
    // whether the application is the active one, the showing of a loaded page (which filters out hidden messages),
    // the directory's reload, whether the conversation batch of a generation still runs, whether a conversation
    // ("team:" + room id) is hidden, and the lists the row models follow.
    struct Access {
        std::function<void(const QString &method, const QJsonArray &params, ChatRpc::Completion done, bool report)> rpc;
        std::function<bool()> connected;
        std::function<QString()> userId;
        std::function<quint32()> requestGeneration;
        std::function<bool()> applicationActive;
        std::function<void(quint32 generation, const QString &target, bool sms, const QVariantList &rows)> show;
        std::function<void(bool listsOnly)> reloadDirectory;
        std::function<bool(quint64 generation)> batchRunning;
        std::function<bool(const QString &key)> hidden;
        MessagingRows::Lists lists;
    };

    TeamHistory(OpenConversation &open, TeamDirectory &directory, Access access, QObject *parent = nullptr);

    [[nodiscard]] MessageMarks &marks() { return m_marks; }
    [[nodiscard]] SmsMessageCache &smsCache() { return m_smsCache; }
    [[nodiscard]] const SmsMessageCache &smsCache() const { return m_smsCache; }
    [[nodiscard]] PushedTeamMessages &pushed() { return m_pushed; }
    [[nodiscard]] MessagingRows &rows() { return m_rows; }

    // Loads the first page of the open conversation while its pane is shown and the socket connected.
    void load();
    // Marks the given incoming unread messages of the open, loaded, shown conversation read, one request at a time.
    void markDisplayed(const QVariantList &ids);
    // The two steps of marking a whole conversation read for the batch of `generation`: history pages from `offset`
    // collecting the unread incoming ids, then mark requests of 100 ids. Both stop silently once that batch has ended.
    void readPage(const QString &conversationId, bool sms, int offset, QSet<QString> unreadIds, quint64 generation,
                  const ActionCompletion &done);
    void readCommit(const QString &conversationId, bool sms, QStringList unreadIds, quint64 generation,
                    const ActionCompletion &done);
    // Forgets the read marks, the SMS cache and the marks of single messages, and drops loads under way.
    void reset();

    // The rows of one loaded SMS page as they are published: oldest first, phones normalised, merged with the cache.
    [[nodiscard]] QVariantList smsPage(const QJsonArray &list, const QString &phone) const;
    // The loaded rows without hidden messages, merged with the reaction state that stands; built again only when
    // what they are made from changed.
    [[nodiscard]] QVariantList messages() const;
    // Whether `messages` changed since it was last taken; brings the list up to date first.
    [[nodiscard]] bool takeMessagesChange();

    // The ids a mark-as-read result confirms: only when it names the channel and target and every id it lists was
    // sent; anything else confirms nothing.
    [[nodiscard]] static QJsonArray confirmedReadIds(const QJsonObject &result, const QString &channel,
                                                     const QString &target, const QJsonArray &sent);

signals:
    // The loaded rows or the read state changed.
    void rowsChanged();

private:
    // Read marks the server confirmed: remembered, and applied to the loaded rows when `rows` and the
    // conversation is the open one.
    void applyConfirmedReads(const QString &target, bool sms, const QJsonArray &confirmed, bool rows);
    void applyReadMarks(quint32 loadGeneration, const QString &target, bool sms, const QJsonArray &sent,
                        const QJsonValue &result);

    OpenConversation &m_open;
    TeamDirectory &m_directory;
    Access m_access;
    MessageMarks m_marks;
    SmsMessageCache m_smsCache;
    PushedTeamMessages m_pushed;
    MessagingRows m_rows;
    // The published messages with the state they were built from: copies sharing the stored containers, so that a
    // change of them, which detaches, is noticed without comparing rows.
    mutable PublishedList<SharedData<QVariantList>, QSet<QString>, SharedData<QHash<QString, QVariantMap>>, QString,
                          bool>
        m_published;
};
