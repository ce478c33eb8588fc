// Deleting the open team or SMS conversation, and the hidden-conversation set kept in step with the
// server by a walk over the loaded rooms and SMS parties after every load.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSettings>

#include "service/ConversationCommands.hpp"
#include "service/TolvarService.hpp"

namespace {
// Conversations asked about per visibility request.
constexpr int kVisibilityBlock = 200;

// Brings ids to text so that sets from the request and the reply can be compared whatever JSON
// type they came in. A value that is no array gives an empty set, and duplicates collapse.
QSet<QString> idTexts(const QJsonValue &value) {
    QSet<QString> ids;
    for (const QJsonValue &id : value.toArray())
        ids.insert(TolvarService::jsonIdText(id));
    return ids;
}
} // namespace

void TolvarService::deleteConversation() {
    if (m_activeTarget.isEmpty() || !isConnected() || m_messageActionBusy)
        return;
    // The reply handler works on these copies, as another conversation may be active by the time
    // it runs.
    const QString id = m_activeTarget;
    const bool sms = m_activeSms;
    const QString key = conversationDeleteKey(id, sms);
    const QString requestId = savedRequestId(key);
    if (requestId.isEmpty()) {
        fail(QStringLiteral("Could not save the deletion request on this computer."));
        return;
    }
    sendConversationDeletion(id, sms, requestId, [this, id, sms, key, requestId](int status, const QJsonObject &reply) {
        // Unlike a batch item, a reply that leaves "hiddenConversationIds" out still confirms this deletion.
        if (conversationDeleteCleared(status, reply, conversationChannel(sms), id, requestId))
            forgetDeletedConversation(id, sms, key, reply);
        else
            m_account.setError(
                QStringLiteral("Conversation deletion was not confirmed. Retry checks the same saved request."));
        emit changed();
    });
}

bool TolvarService::conversationDeletePending() const {
    if (m_activeTarget.isEmpty())
        return false;
    return QSettings().contains(conversationDeleteKey(m_activeTarget, m_activeSms));
}

// Writes the whole set, replacing the stored list, and syncs at once instead of waiting for
// QSettings to do so later.
void TolvarService::storeHiddenConversations() {
    QSettings settings;
    settings.setValue(chatSettingsPrefix() + QStringLiteral("hiddenConversations"),
                      QStringList(m_hiddenConversations.begin(), m_hiddenConversations.end()));
    settings.sync();
}

// Walks over rows in blocks, each valid reply starting the next. A negative generation begins a
// walk under the current one; any other value must still match or the call does nothing. For 450
// rows the offsets are 0, 200 and 400, and the call at 600 finds no ids and ends the walk.
void TolvarService::refreshConversationVisibility(bool sms, const QVariantList &rows, int offset, int generation) {
    if (generation >= 0 && generation != m_visibilityGeneration)
        return;
    const int walk = m_visibilityGeneration;
    QJsonArray ids;
    // Widening offset before the addition keeps the block's end from overflowing int.
    for (qsizetype i = offset; i < rows.size() && i < qsizetype(offset) + kVisibilityBlock; ++i) {
        const QVariantMap row = rows.at(i).toMap();
        ids.append(sms ? normalizePhone(row.value(QStringLiteral("phone")).toString())
                       : row.value(QStringLiteral("id")).toString());
    }
    if (ids.isEmpty())
        return;
    const QString channel = conversationChannel(sms);
    chatHttp(
        QStringLiteral("conversation-visibility/") + channel,
        {{QStringLiteral("conversationIds"), ids}, {QStringLiteral("hide"), false}}, "POST",
        [this, sms, rows, offset, walk, ids, channel](int status, const QByteArray &answer) {
            // The generation moved while the request ran, so this answer may predate a newer
            // change and the rest of the walk is given up.
            if (walk != m_visibilityGeneration)
                return;
            const QJsonObject reply = QJsonDocument::fromJson(answer).object();
            const QJsonObject data = reply.value(QLatin1String("data")).toObject();
            const QSet<QString> sent = idTexts(ids);
            const QSet<QString> hidden = idTexts(data.value(QLatin1String("hiddenConversationIds")));
            const QSet<QString> cleared = idTexts(data.value(QLatin1String("clearedConversationIds")));
            // The reply must repeat the channel and exactly the ids asked about, and hidden must
            // lie within cleared, which must lie within sent. For sent 1, 2, 3, cleared 1, 2 and
            // hidden 2 pass, while hidden 3 fails because it is not cleared. A rejected reply ends
            // the walk; blocks applied before it stay applied.
            const bool valid = status >= 200 && status <= 299 &&
                               reply.value(QLatin1String("success")) == QJsonValue(true) &&
                               data.value(QLatin1String("state")) == QJsonValue(QStringLiteral("succeeded")) &&
                               data.value(QLatin1String("scope")) == QJsonValue(QStringLiteral("user")) &&
                               jsonIdText(data.value(QLatin1String("channel"))) == channel &&
                               idTexts(data.value(QLatin1String("conversationIds"))) == sent &&
                               cleared.contains(hidden) && sent.contains(cleared);
            if (!valid)
                return;
            const QSet<QString> before = m_hiddenConversations;
            // Just the ids of this block are touched: listed ones become hidden, the others
            // visible again. Keys carry the channel, so a room and a phone number with the same
            // text stay apart.
            for (const QString &id : sent) {
                const QString key = channel + QLatin1Char(':') + id;
                if (hidden.contains(id))
                    m_hiddenConversations.insert(key);
                else
                    m_hiddenConversations.remove(key);
            }
            // An answer that confirms the set as it stands changes nothing the views show.
            if (m_hiddenConversations != before) {
                storeHiddenConversations();
                emit changed();
            }
            refreshConversationVisibility(sms, rows, offset + kVisibilityBlock, walk);
        },
        true);
}
