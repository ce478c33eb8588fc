#pragma once

#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "framework/list/PublishedList.hpp"
#include "service/messaging/socket/ChatCalls.hpp"

class TeamPresence;

// The directory of the messaging account: teammates, team rooms, SMS conversations and sending numbers as the
// server lists them, the lists the views read of them (teammates with their presence, rooms and SMS conversations
// without the hidden ones), and the reload of the lists while the socket is connected.
class TeamDirectory : public QObject {
    Q_OBJECT
public:
    // What the directory uses of the messaging service: its reported JSON-RPC calls, this user's chat id and
    // whether the socket is connected.
    struct Access {
        ChatRpcCall rpc;
        std::function<QString()> selfId;
        std::function<bool()> connected;
    };

    // `presence` and `hidden` (the hidden-conversation keys) are read for the published lists.
    TeamDirectory(const TeamPresence &presence, const QSet<QString> &hidden, int pollMs, Access access,
                  QObject *parent = nullptr);

    // Loads the rooms and SMS conversations, and unless `listsOnly` the teammates and sending numbers.
    void load(bool listsOnly);
    // Reloads the rooms and SMS conversations now and then; from the socket's connection to its loss.
    void startPolling() { m_pollTimer.start(); }
    void stopPolling() { m_pollTimer.stop(); }
    // Room and SMS-conversation answers still under way are dropped.
    void dropReplies() { ++m_generation; }
    // Forgets what is derived from the stored lists.
    void clearViews();
    // Forgets the stored lists.
    void clear();

    // The lists as last loaded: teammates with system accounts, rooms and SMS conversations with hidden ones.
    [[nodiscard]] const QVariantList &users() const { return m_users; }
    [[nodiscard]] const QVariantList &rooms() const { return m_rooms; }
    [[nodiscard]] const QVariantList &smsParties() const { return m_smsParties; }
    [[nodiscard]] const QVariantList &senders() const { return m_senders; }
    bool setSenders(const QVariantList &senders) { return std::exchange(m_senders, senders) != senders; }
    // What the views read, kept between reads and built again only when what they are made from changes.
    [[nodiscard]] QVariantList publishedUsers() const;
    [[nodiscard]] QVariantList publishedRooms() const;
    [[nodiscard]] QVariantList publishedSmsParties() const;
    // Whether the published list's rows changed since last asked, bringing it up to date first.
    [[nodiscard]] bool takeUsersChange();
    [[nodiscard]] bool takeRoomsChange();
    [[nodiscard]] bool takeSmsPartiesChange();

    // A group room the server created, first in the list or in place of its older row.
    void putRoomFirst(const QVariantMap &room, const QString &id);
    // The index of the listed room of this hidden-conversation key; -1 when unknown.
    [[nodiscard]] qsizetype roomIndex(const QString &key) const;
    // The listed room with this id; empty when none is.
    [[nodiscard]] QVariantMap room(const QString &id) const;
    // Replaces the room at `at` by `row`, moved up to its place when it holds the newest message at `time`.
    void moveRoom(qsizetype at, const QVariantMap &row, bool newest, const QString &time);

    // The key of an SMS number: its digits, with a leading 1 when there are exactly ten.
    [[nodiscard]] static QString normalizePhone(const QString &text);
    // The rows of the array as maps, stably sorted by the text of `key`: ascending without regard to case,
    // descending by character code.
    [[nodiscard]] static QVariantList sortedRows(const QJsonArray &array, const QString &key, bool descending);
    [[nodiscard]] static bool isSystemUser(const QVariantMap &row);
    // Whether the teammate may be put into a conversation or a group.
    [[nodiscard]] static bool isGroupEligible(const QVariantMap &row);
    // The unread messages of the distinct conversations of `rows` told apart by `key`: each row's "unreadCount",
    // else "unread" (true counting one), a whole number from 0; the total bounded by the largest int.
    [[nodiscard]] static int unreadTotal(const QVariantList &rows, const QString &key);

signals:
    void usersLoaded();
    void conversationsLoaded(bool sms);
    void sendersLoaded();

private:
    void applyUsers(const QJsonValue &result);
    void applyConversations(bool sms, quint32 generation, const QJsonValue &result);
    void applySenders(const QJsonValue &result);
    [[nodiscard]] QVariantList teammatesWithPresence(bool connected) const;

    const TeamPresence &m_presence;
    const QSet<QString> &m_hidden;
    Access m_access;
    QTimer m_pollTimer;
    quint32 m_generation = 0;
    QVariantList m_users;
    QVariantList m_rooms;
    QVariantList m_smsParties;
    QVariantList m_senders;
    // Derived once from the stored lists for fast reads: the keys of the rooms and SMS parties in the
    // hidden-conversation set, and the teammates other than system accounts with unknown presence.
    QStringList m_roomKeys;
    QStringList m_smsPartyKeys;
    QVariantList m_teammateRows;
    QStringList m_teammateIds;
    // The published lists with the state each was built from: copies sharing the stored containers, so that a
    // change of them, which detaches, is noticed without comparing rows.
    mutable PublishedList<SharedData<QVariantList>, SharedData<QVariantList>, SharedData<QStringList>,
                          SharedData<QHash<QString, QVariantMap>>, bool, bool>
        m_publishedUsers;
    mutable PublishedList<SharedData<QVariantList>, SharedData<QStringList>, QSet<QString>> m_publishedRooms;
    mutable PublishedList<SharedData<QVariantList>, SharedData<QStringList>, QSet<QString>> m_publishedSmsParties;
};
