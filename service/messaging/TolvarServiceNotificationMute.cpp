// Muting the open conversation's toasts: team rooms on the chat server, mirrored into the settings, SMS
// conversations in the settings only.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <optional>

#include "service/TolvarService.hpp"

namespace {
const QString kMuteStateKey = QStringLiteral("muted");

QString pushRoomPath(const QString &room) {
    return QStringLiteral("push/rooms/") + TolvarService::encodedSegment(room);
}

// The room's state in a chat API answer, when the answer is a 2xx one about that room.
std::optional<bool> roomMuteState(int status, const QByteArray &body, const QString &room) {
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QJsonValue muted = answer.value(kMuteStateKey);
    // The answer must repeat the room as well as carry a boolean. A 404, an answer about another
    // room or a body that is not JSON all end as an empty optional, which callers must keep apart
    // from false.
    if (status < 200 || status > 299 || TolvarService::jsonIdText(answer.value(QLatin1String("room_id"))) != room ||
        !muted.isBool())
        return std::nullopt;
    return muted.toBool();
}
} // namespace

QString TolvarService::muteSettingsKey(const QString &target, bool sms) const {
    // The channel is part of the key, so a team room and an SMS number with the same text keep
    // separate settings.
    return chatSettingsPrefix() + (sms ? QStringLiteral("muted/sms:") : QStringLiteral("muted/team:")) + target;
}

void TolvarService::refreshNotificationSetting() {
    // Both flags are reset before anything is asked. Until an answer arrives the setting counts as
    // unavailable, and setNotificationsMuted refuses to change it.
    m_notificationsMuted = false;
    m_notificationSettingAvailable = false;
    m_groups.clearDetails();
    if (m_activeTarget.isEmpty())
        return;
    if (m_activeSms) {
        // SMS conversations need no request: a number without a stored value reads as not muted.
        m_notificationsMuted = QSettings().value(muteSettingsKey(m_activeTarget, true), false).toBool();
        m_notificationSettingAvailable = true;
        emit changed();
        return;
    }
    const QString room = m_activeTarget;
    chatHttp(
        pushRoomPath(room), QJsonObject(), QByteArrayLiteral("GET"),
        [this, room](int status, const QByteArray &body) {
            // Another conversation may have been opened while the request ran; its flags must not
            // take this room's state.
            if (!isTeamRoomOpen(room))
                return;
            if (const std::optional<bool> muted = roomMuteState(status, body, room)) {
                m_notificationsMuted = *muted;
                m_notificationSettingAvailable = true;
                // The stored copy is what raiseMessageToast consults, so it can decide about a
                // toast without asking the server.
                QSettings().setValue(muteSettingsKey(room, false), *muted);
            }
            emit changed();
        },
        true);
}

void TolvarService::setNotificationsMuted(bool muted) {
    if (!m_notificationSettingAvailable || m_messageActionBusy)
        return;
    if (m_activeSms) {
        QSettings().setValue(muteSettingsKey(m_activeTarget, true), muted);
        m_notificationsMuted = muted;
        emit changed();
        return;
    }
    const QString room = m_activeTarget;
    // The busy flag holds back a second change until the reply arrives, and is cleared there
    // whatever the result.
    m_messageActionBusy = true;
    emit changed();
    chatHttp(
        pushRoomPath(room), QJsonObject{{kMuteStateKey, muted}}, QByteArrayLiteral("PUT"),
        [this, room, muted](int status, const QByteArray &body) {
            m_messageActionBusy = false;
            // An empty optional equals neither true nor false, so success needs an answer that
            // repeats the requested state. Asking for true and getting false counts as a failure,
            // just as a 500 does.
            if (roomMuteState(status, body, room) == muted) {
                // The setting is stored for the room of the request, but the flag shown changes
                // only if that room is still open.
                QSettings().setValue(muteSettingsKey(room, false), muted);
                if (isTeamRoomOpen(room))
                    m_notificationsMuted = muted;
            } else {
                m_account.setError(QStringLiteral("Notification settings could not be saved."));
            }
            emit changed();
        },
        true);
}
