// Reactions of team and SMS messages: the cache that the published rows are merged with, the badges, and
// the user's own reaction sent as a request saved in the settings first and re-sent unchanged until the
// server settles it.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QUrl>
#include <QUuid>

#include "service/TolvarService.hpp"
#include "service/messaging/conversation/MessageReactions.hpp"

QVariantList TolvarService::getMessages() const {
    return m_publishedMessages.rows(
        {sharedData(m_open.rows), m_marks.hidden(), sharedData(m_marks.reactions()), m_open.target, m_open.sms},
        [this] { return shownMessages(); });
}

QVariantList TolvarService::shownMessages() const {
    return m_marks.shown(m_open.rows, messageKey(QString(), m_open.target, m_open.sms));
}

QVariantMap TolvarService::cachedMessage(const QString &id) const {
    return m_open.row(id);
}

QVariantList TolvarService::reactionBadges(const QVariantMap &message) const {
    return MessageReactions::badges(message, chat().userId());
}

bool TolvarService::canReact(const QVariantMap &message) const {
    return MessageReactions::canReact(message, m_open.sms);
}
