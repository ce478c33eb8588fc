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

namespace {
const QString kReactionRowId = QStringLiteral("id");
const QString kReactionMessageId = QStringLiteral("messageId");
const QString kReactionChannel = QStringLiteral("channel");
const QString kReactionRequestId = QStringLiteral("requestId");
const QString kReactionNotConfirmed =
    QStringLiteral("Reaction not confirmed. Use Check saved reaction to check the same request.");
const QString kReactionNotSaved = QStringLiteral("The reaction was not saved.");
const QString kReactionChangedElsewhere =
    QStringLiteral("This message changed on another device. Review its reactions and try again.");
const QString kReactionNotStored =
    QStringLiteral("The reaction could not be saved on this computer. Please try again.");

QString reactionRequestPath(const QString &id, bool sms) {
    return QStringLiteral("reactions/") + (sms ? QStringLiteral("sms/") : QStringLiteral("team/")) +
           TolvarService::encodedSegment(id);
}
} // namespace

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

QString TolvarService::reactionPendingKey(const QString &id, const QString &target, bool sms) const {
    return chatSettingsPrefix() + QStringLiteral("reactions/") + messageKey(id, target, sms);
}

QVariantList TolvarService::reactionBadges(const QVariantMap &message) const {
    return MessageReactions::badges(message, m_chat.userId());
}

bool TolvarService::canReact(const QVariantMap &message) const {
    return MessageReactions::canReact(message, m_open.sms);
}

bool TolvarService::reactionPending(const QString &id) const {
    return QSettings().contains(reactionPendingKey(id, m_open.target, m_open.sms));
}

void TolvarService::applyReactionUpdate(const QJsonObject &update, const QString &target, bool sms) {
    const QVariantMap map = update.toVariantMap();
    const QString messageId = map.value(kReactionMessageId).toString();
    if (messageId.isEmpty() || map.value(kReactionChannel).toString() != conversationChannel(sms))
        return;
    const QString key = messageKey(messageId, target, sms);
    const QVariantMap &cached = m_marks.updateReactions(key, map);
    if (target == m_open.target && sms == m_open.sms)
        for (QVariant &entry : m_open.rows)
            if (const QVariantMap row = entry.toMap(); row.value(kReactionRowId).toString() == messageId)
                entry = MessageReactions::applyState(row, cached);
    emit changed();
}

void TolvarService::refreshReaction(const QString &id) {
    if (m_open.actionBusy || cachedMessage(id).isEmpty())
        return;
    const QString target = m_open.target;
    const bool sms = m_open.sms;
    chatHttp(
        reactionRequestPath(id, sms), {}, "GET",
        [this, id, target, sms](int status, const QByteArray &body) {
            const QJsonObject reply = QJsonDocument::fromJson(body).object();
            const QJsonObject data = reply.value(QLatin1String("data")).toObject();
            if (status >= 200 && status <= 299 && reply.value(QLatin1String("success")) == QJsonValue(true) &&
                jsonIdText(data.value(kReactionMessageId)) == id)
                applyReactionUpdate(data, target, sms);
        },
        true);
}

void TolvarService::setReaction(const QString &id, const QString &emoji) {
    const QVariantMap message = cachedMessage(id);
    if (m_open.actionBusy || !isConnected() || !canReact(message) || reactionPending(id) || emojiImage(emoji).isEmpty())
        return;
    bool remove = false;
    for (const QVariant &badge : MessageReactions::badges(message, m_chat.userId()))
        if (const QVariantMap row = badge.toMap(); row.value(QStringLiteral("emoji")).toString() == emoji)
            remove = row.value(QStringLiteral("mine")).toBool();
    const QJsonObject request{
        {QStringLiteral("emoji"), emoji},
        {QStringLiteral("remove"), remove},
        {kReactionRequestId, QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()},
        {QStringLiteral("version"), MessageReactions::versionOf(message)},
        {QStringLiteral("scope"), m_open.sms ? QStringLiteral("workspace") : QStringLiteral("conversation")}};
    QSettings settings;
    settings.setValue(reactionPendingKey(id, m_open.target, m_open.sms),
                      QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        fail(kReactionNotStored);
        return;
    }
    submitReaction(id, request, false);
}

void TolvarService::retryReaction(const QString &id) {
    if (m_open.actionBusy || cachedMessage(id).isEmpty() || !isConnected())
        return;
    const QJsonObject request =
        QJsonDocument::fromJson(
            QSettings().value(reactionPendingKey(id, m_open.target, m_open.sms)).toString().toUtf8())
            .object();
    if (!jsonIdText(request.value(kReactionRequestId)).isEmpty())
        submitReaction(id, request, true);
}

void TolvarService::submitReaction(const QString &id, const QJsonObject &request, bool recheck) {
    m_open.actionBusy = true;
    m_account.setError(QString());
    emit changed();
    const QString target = m_open.target;
    const bool sms = m_open.sms;
    const QString pendingKey = reactionPendingKey(id, target, sms);
    chatHttp(
        reactionRequestPath(id, sms), request, "POST",
        [this, id, target, sms, pendingKey, recheck](int status, const QByteArray &body) {
            m_open.actionBusy = false;
            const QJsonObject reply = QJsonDocument::fromJson(body).object();
            const QJsonObject data = reply.value(QLatin1String("data")).toObject();
            const bool confirmed = status >= 200 && status <= 299 &&
                                   reply.value(QLatin1String("success")) == QJsonValue(true) &&
                                   jsonIdText(data.value(kReactionMessageId)) == id &&
                                   jsonIdText(data.value(kReactionChannel)) == conversationChannel(sms);
            const QString state = jsonIdText(data.value(QLatin1String("state")));
            bool settled = false;
            if (confirmed) {
                applyReactionUpdate(data, target, sms);
                settled = state == QLatin1String("succeeded") || state == QLatin1String("failed");
                if (state == QLatin1String("failed"))
                    m_account.setError(kReactionNotSaved);
            }
            if (!settled) {
                if (recheck || status < 400 || status > 499 || status == 408 || status == 429) {
                    m_account.setError(kReactionNotConfirmed);
                } else {
                    settled = true;
                    m_account.setError(status == 409 ? kReactionChangedElsewhere : kReactionNotSaved);
                }
            }
            if (settled) {
                QSettings settings;
                settings.remove(pendingKey);
                settings.sync();
            }
            if (target == m_open.target && sms == m_open.sms)
                refreshReaction(id);
            emit changed();
        },
        true);
}
