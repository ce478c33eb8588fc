#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "service/messaging/socket/ChatCalls.hpp"
#include "service/messaging/team/GroupActions.hpp"
#include "service/messaging/team/TeamGroups.hpp"

class OpenConversation;

// The team's group rooms as the user makes and changes them: the creation of a group from a selection of
// teammates (TeamGroups) and the actions on the open group (GroupActions).
class GroupRooms : public QObject {
    Q_OBJECT
public:
    // What groups use of the messaging service: its JSON-RPC calls, the teammates and rooms as last loaded, this
    // user's chat id, whether the socket is connected, the request generation a sign-out advances, the directory's
    // reload, the failure shown (written without announcing it, or failed at once), and the opening of a created
    // room as the first of the list.
    struct Access {
        ChatRpcCall rpc;
        std::function<QVariantList()> users;
        std::function<QVariantList()> rooms;
        std::function<QString()> userId;
        std::function<bool()> connected;
        std::function<quint32()> requestGeneration;
        std::function<void()> reloadDirectory;
        std::function<void(const QString &text)> setError;
        std::function<void(const QString &text)> fail;
        std::function<void(const QVariantMap &room, const QString &id)> openCreated;
    };

    GroupRooms(OpenConversation &open, const Access &access, QObject *parent = nullptr);

    // The trimmed ids of the teammates who may join a group, in the order of `users`.
    [[nodiscard]] static QStringList eligibleIds(const QVariantList &users);
    [[nodiscard]] QStringList eligibleIds() const { return eligibleIds(m_access.users()); }

    [[nodiscard]] TeamGroups &groups() { return m_groups; }
    [[nodiscard]] const TeamGroups &groups() const { return m_groups; }
    [[nodiscard]] GroupActions &actions() { return m_actions; }

signals:
    // The creation flag, the failure text, the details, the open title or the action flag changed.
    void groupsChanged();
    // A created group room was listed first and opened.
    void created();
    // The server confirmed a renaming or every member change of the open group.
    void updated();

private:
    void onCreated(const QVariantMap &room, const QString &id);

    Access m_access;
    TeamGroups m_groups;
    GroupActions m_actions;
};
