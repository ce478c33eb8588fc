#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

#include "service/messaging/socket/ChatCalls.hpp"

// Muting the open conversation's toasts: team rooms on the chat server, mirrored into the settings, SMS
// conversations in the settings only.
class NotificationMute : public QObject {
    Q_OBJECT
public:
    // What muting uses of the messaging service: its chat API calls, the account's settings prefix and whether a
    // team room is still the open one.
    struct Access {
        ChatHttpCall chatHttp;
        std::function<QString()> settingsPrefix;
        std::function<bool(const QString &room)> isTeamRoomOpen;
    };

    explicit NotificationMute(Access access, QObject *parent = nullptr);

    [[nodiscard]] bool isMuted() const { return m_muted; }
    [[nodiscard]] bool isAvailable() const { return m_available; }
    // Writes that the caller announces; true when the value changed.
    bool setMuted(bool muted) { return std::exchange(m_muted, muted) != muted; }
    bool setAvailable(bool available) { return std::exchange(m_available, available) != available; }
    // The settings key of a conversation's mute state, under the account's prefix.
    [[nodiscard]] QString settingsKey(const QString &target, bool sms) const;

    // Reads the state of the conversation just opened: SMS from the settings, team rooms from the server.
    void refresh(const QString &target, bool sms);
    // Mutes or unmutes an SMS conversation at once.
    void saveSms(const QString &phone, bool muted);
    // Mutes or unmutes a team room on the server; `done` gets whether the server confirmed it.
    void saveRoom(const QString &room, bool muted, std::function<void(bool ok)> done);
    // Forgets the state, without announcing it.
    void reset();

signals:
    // The state changed.
    void changed();

private:
    Access m_access;
    bool m_muted = false;
    bool m_available = false;
};
