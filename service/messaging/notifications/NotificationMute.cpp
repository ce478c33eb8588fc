/*
 * Keeps the mute state of the open conversation and writes it where it belongs. SMS state is read
 * from and written to QSettings directly; a team room's state counts only once a chat API answer
 * confirms it, and is then copied to QSettings. Answers arrive later, so they are checked against
 * the room still open before they touch the members.
 */
#include "service/messaging/notifications/NotificationMute.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QUrl>
#include <optional>

#include "service/JsonIdText.hpp"

namespace {
const QString kMuteStateKey = QStringLiteral("muted");

QString pushRoomPath(const QString &room) {
    // Encoding keeps the room one path segment: "a/b" becomes "a%2Fb".
    return QStringLiteral("push/rooms/") + QString::fromLatin1(QUrl::toPercentEncoding(room));
}

// The room's state in a chat API answer, when the answer is a 2xx one about that room.
std::optional<bool> roomMuteState(int status, const QByteArray &body, const QString &room) {
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QJsonValue muted = answer.value(kMuteStateKey);
    // A body that is not a JSON object reads as an empty one and fails here, as does a "muted"
    // value that is not a boolean.
    if (status < 200 || status > 299 || jsonIdText(answer.value(QLatin1String("room_id"))) != room || !muted.isBool())
        return std::nullopt;
    return muted.toBool();
}
} // namespace

NotificationMute::NotificationMute(Access access, QObject *parent)
    : QObject(parent)
    , m_access(std::move(access)) {}

QString NotificationMute::settingsKey(const QString &target, bool sms) const {
    return m_access.settingsPrefix() + (sms ? QStringLiteral("muted/sms:") : QStringLiteral("muted/team:")) + target;
}

void NotificationMute::refresh(const QString &target, bool sms) {
    // Cleared first, so that the previous conversation's state does not show while the server is
    // asked. With an empty target this happens without changed().
    m_muted = false;
    m_available = false;
    if (target.isEmpty())
        return;
    if (sms) {
        m_muted = QSettings().value(settingsKey(target, true), false).toBool();
        m_available = true;
        emit changed();
        return;
    }
    const QString room = target;
    m_access.chatHttp(pushRoomPath(room), QJsonObject(), QByteArrayLiteral("GET"),
                      [this, room](int status, const QByteArray &body) {
                          // The user may have opened another conversation meanwhile; a late answer
                          // must not overwrite that one's state.
                          if (!m_access.isTeamRoomOpen(room))
                              return;
                          if (const std::optional<bool> muted = roomMuteState(status, body, room)) {
                              m_muted = *muted;
                              m_available = true;
                              QSettings().setValue(settingsKey(room, false), *muted);
                          }
                          // Emitted for a failed answer too: the state then stays unavailable.
                          emit changed();
                      });
}

// The number is not compared with the open conversation, so the caller must pass the open one, or
// m_muted would describe another.
void NotificationMute::saveSms(const QString &phone, bool muted) {
    QSettings().setValue(settingsKey(phone, true), muted);
    m_muted = muted;
    emit changed();
}

// Nothing changes before the server answers. This method does not emit changed(); the caller acts
// on done(ok).
void NotificationMute::saveRoom(const QString &room, bool muted, std::function<void(bool ok)> done) {
    m_access.chatHttp(pushRoomPath(room), QJsonObject{{kMuteStateKey, muted}}, QByteArrayLiteral("PUT"),
                      [this, room, muted, done = std::move(done)](int status, const QByteArray &body) {
                          // An empty optional equals neither true nor false, so a failed unmute
                          // request is not mistaken for a confirmed one.
                          const bool ok = roomMuteState(status, body, room) == muted;
                          if (ok) {
                              QSettings().setValue(settingsKey(room, false), muted);
                              // The setting is stored even if the room was closed meanwhile; the
                              // member follows only for the open room.
                              if (m_access.isTeamRoomOpen(room))
                                  m_muted = muted;
                          }
                          done(ok);
                      });
}

void NotificationMute::reset() {
    m_muted = false;
    m_available = false;
}
