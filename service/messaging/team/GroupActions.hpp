#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>

#include "service/messaging/socket/ChatCalls.hpp"

class OpenConversation;
class TeamGroups;

// What the user does to the open group room: its details loaded, its renaming and its member changes, one action at
// a time while the open conversation's action flag is clear; TeamGroups keeps the groups' state.
class GroupActions : public QObject {
    Q_OBJECT
public:
    // What the actions use of the messaging service: its JSON-RPC calls, the listed rooms, the request generation a
    // sign-out advances, the directory's reload, and the failure shown: written without announcing it, or failed at
    // once.
    struct Access {
        ChatRpcCall rpc;
        std::function<QVariantList()> rooms;
        std::function<quint32()> requestGeneration;
        std::function<void()> reloadDirectory;
        std::function<void(const QString &text)> setError;
        std::function<void(const QString &text)> fail;
    };

    GroupActions(OpenConversation &open, TeamGroups &groups, Access access, QObject *parent = nullptr);

    // Loads the details of the open room; none for an SMS conversation.
    void loadDetails();
    // Renames the open group when its details allow it: 1 to 120 characters, no line breaks or controls.
    void rename(const QString &text);
    // Gives the open group room the members `ids` and this user.
    void updateMembers(const QVariantList &ids);

signals:
    // The action flag, the title or the failure shown changed.
    void changed();
    // The server confirmed a renaming or every member change.
    void updated();

private:
    OpenConversation &m_open;
    TeamGroups &m_groups;
    Access m_access;
};
