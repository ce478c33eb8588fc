// Presence of teammates and typing indications as the open conversation shows them; TeamPresenceFeed keeps
// them current over the messaging socket.
#include "service/TolvarService.hpp"

void TolvarService::refreshPresence() {
    m_presence.refresh();
}

void TolvarService::applyPresenceUpdate(const QJsonArray &records) {
    m_presence.apply(records);
}

void TolvarService::resetPresenceAndTyping() {
    m_presence.reset();
}

void TolvarService::notifyTyping() {
    if (!m_activeSms)
        m_presence.notifyTyping(m_activeTarget);
}

QString TolvarService::getTypingText() const {
    if (!isConnected() || m_activeSms)
        return {};
    QStringList names;
    for (const QString &user :
         m_presence.store().typists(m_activeTarget, m_currentUserId, QDateTime::currentMSecsSinceEpoch()))
        names.append(personName(user));
    if (names.isEmpty())
        return {};
    return names.join(QStringLiteral(", ")) +
           (names.size() == 1 ? QStringLiteral(" is typing…") : QStringLiteral(" are typing…"));
}
