#pragma once

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "service/messaging/socket/ChatCalls.hpp"

// Team groups on the messaging socket: the creation of a group room with its failure text, the details of the open
// group, and the member changes of a group, one call after the other.
class TeamGroups : public QObject {
    Q_OBJECT
public:
    // What groups use of the messaging service: its JSON-RPC calls, the ids of the teammates who may join a group,
    // this user's chat id, whether the socket is connected and whether a room is still the open one.
    struct Access {
        ChatRpcCall rpc;
        std::function<QStringList()> eligibleIds;
        std::function<QString()> selfId;
        std::function<bool()> connected;
        std::function<bool(const QString &room)> isOpenRoom;
    };
    // One member change: "addChatGroupUser" or "removeChatGroupUser", and the teammate.
    struct MemberChange {
        QString method;
        QString userId;
        bool operator==(const MemberChange &other) const = default;
    };

    explicit TeamGroups(Access access, QObject *parent = nullptr);

    // The distinct trimmed id texts of a list, without empty ones and `self`, in first-seen order.
    [[nodiscard]] static QStringList memberIds(const QVariant &list, const QString &self);
    // Whether a new group's selection holds 2 to 250 distinct eligible teammates and nothing else.
    [[nodiscard]] bool validSelection(const QVariantList &ids) const;
    // The calls that give a group room the members `ids` and this user: additions first, and removals of
    // members the user could have chosen only. False when an id may not join, or fewer than two teammates would
    // stay (`tooFew` then).
    [[nodiscard]] bool planMembers(const QVariantMap &room, const QVariantList &ids, QList<MemberChange> &changes,
                                   bool &tooFew) const;

    [[nodiscard]] bool isCreating() const { return m_creating; }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] const QVariantMap &details() const { return m_details; }
    // Writes of the state as it is published, each announced only when it changes the value.
    void setCreating(bool creating);
    void setError(const QString &error);
    void setDetails(const QVariantMap &details);

    // Creates a group room of the selection; the reply ends in `created` or in the failure text.
    void create(const QVariantList &ids);
    // Empties the failure text unless a creation runs.
    void clearError();
    // Forgets the details, then loads those of `room` (none for an empty one); a reply counts while the room is open.
    void loadDetails(const QString &room, const QJsonValue &roomId);
    // The details, forgotten without announcing it.
    void clearDetails() { m_details.clear(); }
    // The open group's name after a confirmed renaming, without announcing it.
    void rename(const QString &name) { m_details.insert(QStringLiteral("name"), name); }
    // Runs the changes of `room` one by one; `done` runs once with whether all succeeded, unless `current` says
    // the service moved on (a sign-out), which drops the rest without a word.
    void changeMembers(const QString &room, QList<MemberChange> changes, std::function<bool()> current,
                       std::function<void(bool ok)> done);
    // Voids a creation under way and forgets the state, without announcing it.
    void reset();

signals:
    // The creation flag, the failure text or the details changed.
    void changed();
    // A created group room, confirmed by the server, with its id.
    void created(QVariantMap room, QString id);

private:
    void applyCreated(quint32 generation, bool ok, const QJsonValue &result);

    Access m_access;
    QVariantMap m_details;
    bool m_creating = false;
    QString m_error;
    // Advanced by every creation and every reset; a creation reply is applied only while unchanged.
    quint32 m_generation = 0;
};
