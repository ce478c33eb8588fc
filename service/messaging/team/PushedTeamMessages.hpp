#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

class MessageMarks;
class OpenConversation;
class TeamDirectory;

// A team message pushed by the server, applied where it belongs without reading the room or the directory again:
// into the open room's history when it is loaded, and as the newest message of its room in the directory.
class PushedTeamMessages : public QObject {
    Q_OBJECT
public:
    // What a push reads of the messaging service: whether a conversation ("team:" + room id) is hidden, this user's
    // chat id, and whether the application is the active one.
    struct Access {
        std::function<bool(const QString &key)> hidden;
        std::function<QString()> userId;
        std::function<bool()> applicationActive;
    };

    PushedTeamMessages(OpenConversation &open, TeamDirectory &directory, MessageMarks &marks, Access access,
                       QObject *parent = nullptr);

    // Applies one pushed message. False, with nothing changed, when the payload lacks what that needs (its id, room,
    // sender and time), its room is not a listed, shown one, or the open room's history is still loading: a reload
    // has to bring it.
    bool apply(const QJsonObject &payload);

signals:
    void changed();

private:
    OpenConversation &m_open;
    TeamDirectory &m_directory;
    MessageMarks &m_marks;
    Access m_access;
};
