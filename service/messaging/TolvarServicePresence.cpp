// Presence of teammates and typing indications through the messaging socket: the snapshot request, the
// notifications applied to the presence store, and the user's own typing notice to the server.
#include <QJsonObject>

#include "service/TolvarService.hpp"

namespace {
constexpr qint64 kTypingNoticeMs = 3000;
} // namespace

void TolvarService::refreshPresence() {
    if (!isConnected() || m_teamPresence.isLoading())
        return;
    const quint32 generation = m_teamPresence.beginSnapshot();
    rpc(
        QStringLiteral("getPresence"), {},
        [this, generation](bool ok, const QJsonValue &result) {
            const QJsonArray snapshot = result.toArray();
            if (m_teamPresence.finishSnapshot(generation, ok && result.isArray() ? &snapshot : nullptr))
                emit changed();
        },
        false);
}

void TolvarService::applyPresenceUpdate(const QJsonArray &records) {
    m_teamPresence.applyUpdate(records, QDateTime::currentMSecsSinceEpoch());
    if (m_teamPresence.anyoneTyping() && !m_typingTimer.isActive())
        m_typingTimer.start();
    emit changed();
}

void TolvarService::resetPresenceAndTyping() {
    m_teamPresence.reset();
    m_typingTimer.stop();
    m_presenceTimer.stop();
}

void TolvarService::notifyTyping() {
    if (!isConnected() || m_activeSms || m_activeTarget.isEmpty())
        return;
    // Monotonic and strictly past the interval, so a wall-clock step never sends early.
    if (m_lastTypingSent.isValid() && !m_lastTypingSent.hasExpired(kTypingNoticeMs))
        return;
    m_lastTypingSent.start();
    rpc(QStringLiteral("notifyTyping"), QJsonArray{m_activeTarget}, {}, false);
}

QString TolvarService::getTypingText() const {
    if (!isConnected() || m_activeSms)
        return {};
    QStringList names;
    for (const QString &user :
         m_teamPresence.typists(m_activeTarget, m_currentUserId, QDateTime::currentMSecsSinceEpoch()))
        names.append(personName(user));
    if (names.isEmpty())
        return {};
    return names.join(QStringLiteral(", ")) +
           (names.size() == 1 ? QStringLiteral(" is typing…") : QStringLiteral(" are typing…"));
}

void TolvarService::expireTyping() {
    if (!m_teamPresence.anyoneTyping()) {
        m_typingTimer.stop();
        return;
    }
    m_teamPresence.expireTyping(QDateTime::currentMSecsSinceEpoch());
    if (!m_teamPresence.anyoneTyping())
        m_typingTimer.stop();
    // Read again once a second while anyone types.
    emit changed();
}
