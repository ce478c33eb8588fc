#pragma once

#include <QElapsedTimer>
#include <QJsonArray>
#include <QObject>
#include <QTimer>
#include <functional>

#include "service/messaging/socket/ChatCalls.hpp"
#include "service/messaging/team/TeamPresence.hpp"

// Teammates' presence and typing kept current over the messaging socket: the snapshot asked for at each
// connection and on a timer, the notifications applied to the presence store, typing indications expired while
// anyone types, and the user's own typing notice, sent at most once per interval.
class TeamPresenceFeed : public QObject {
    Q_OBJECT
public:
    // What the feed uses of the messaging service: its JSON-RPC calls and whether the socket is connected.
    struct Access {
        ChatRpcCall rpc;
        std::function<bool()> connected;
    };

    TeamPresenceFeed(Access access, int snapshotMs, int typingMs, QObject *parent = nullptr);

    [[nodiscard]] const TeamPresence &store() const { return m_store; }
    // The socket connected: the records of the last connection are forgotten and the snapshot timer starts.
    void connected();
    // The socket was lost: the snapshot under way is dropped and no other is asked for.
    void disconnected();
    // Asks for a snapshot unless one is under way or the socket is not connected.
    void refresh();
    // An "updatePresence" notification's records.
    void apply(const QJsonArray &records);
    // Tells the server the user types in the team room, at most once per interval.
    void notifyTyping(const QString &room);
    // The typing text of `room` for the teammates other than `self`; empty while the socket is not connected.
    [[nodiscard]] QString typingText(const QString &room, const QString &self,
                                     const std::function<QString(const QString &user)> &nameOf) const;
    // The shortest time between two typing notices (3 s unless set) and how long a teammate's typing
    // indication lasts (6 s unless set).
    void setTypingTimes(int noticeMs, int lastsMs);
    // The next typing notice goes out at once.
    void forgetTypingNotice() { m_lastTypingNotice.invalidate(); }
    // Forgets records, snapshot and typing, and stops the timers, without announcing it.
    void reset();

signals:
    // The records or the typing indications changed.
    void changed();

private:
    void expireTyping();

    Access m_access;
    TeamPresence m_store;
    QTimer m_snapshotTimer;
    // Runs only while someone types.
    QTimer m_typingTimer;
    QElapsedTimer m_lastTypingNotice;
    qint64 m_typingNoticeMs = 3000;
};
