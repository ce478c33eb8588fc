// "Delete for me": messages hidden for this user on the server and kept out of the open conversation, and
// the walk that asks the server which messages of a freshly loaded history are hidden before it is shown.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "service/TolvarService.hpp"

namespace {
const QString kHiddenRowId = QStringLiteral("id");
// Both the most messages one hide request may carry and the step of the history walk.
constexpr qsizetype kMessageVisibilityBlock = 200;

// The texts of "hiddenIds" of a visibility answer that the user's server processed for this channel;
// nothing for any other answer. A member that is not a string counts as an empty text.
std::optional<QSet<QString>> hiddenIdsOf(int status, const QByteArray &body, const QString &channel) {
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    // Everything must match, and strictly: a text "true" for success is refused. A body that is
    // not JSON reads as an empty object and fails here as well.
    if (status < 200 || status > 299 || reply.value(QLatin1String("success")) != QJsonValue(true) ||
        data.value(QLatin1String("scope")) != QJsonValue(QStringLiteral("user")) ||
        TolvarService::jsonIdText(data.value(QLatin1String("channel"))) != channel ||
        data.value(QLatin1String("state")) != QJsonValue(QStringLiteral("succeeded")))
        return std::nullopt;
    QSet<QString> hidden;
    // A missing list reads as empty, which means that none of the messages is hidden.
    for (const QJsonValue &id : data.value(QLatin1String("hiddenIds")).toArray())
        hidden.insert(id.toString());
    return hidden;
}
} // namespace

// Hides all the given messages or none. Nothing is removed locally until the server confirms, and
// the conversation is reloaded after either outcome if it is still open.
void TolvarService::hideMessages(const QVariantList &ids) {
    if (m_open.actionBusy || ids.isEmpty() || ids.size() > kMessageVisibilityBlock || !isConnected())
        return;
    QJsonArray messageIds;
    QSet<QString> sent;
    for (const QVariant &entry : ids) {
        const QString id = entry.toString();
        // One id that is not among the cached messages rejects the whole request before anything
        // is sent.
        if (cachedMessage(id).isEmpty())
            return;
        // Repeats are sent once, which also suits the later comparison of sets.
        if (sent.contains(id))
            continue;
        sent.insert(id);
        messageIds.append(id);
    }
    const QString target = m_open.target;
    const bool sms = m_open.sms;
    // Makes a visibility walk still under way stop at its next check, so it cannot put back the
    // rows from before the hide.
    ++m_open.loadGeneration;
    m_open.actionBusy = true;
    emit changed();
    const QString channel = conversationChannel(sms);
    chatHttp(
        QStringLiteral("visibility/") + channel, {{QStringLiteral("messageIds"), messageIds}, {"hide", true}}, "POST",
        [this, target, sms, sent, channel](int status, const QByteArray &body) {
            m_open.actionBusy = false;
            const std::optional<QSet<QString>> hidden = hiddenIdsOf(status, body, channel);
            // The answer must name exactly the ids sent. If a and b were asked for and only a
            // comes back, nothing is marked as hidden.
            const bool confirmed = hidden && *hidden == sent;
            if (!confirmed)
                account().setError(
                    QStringLiteral("Message deletion was not confirmed. Refresh your history before trying again."));
            // Another conversation may have been opened while waiting. Its rows must not be
            // touched or reloaded for this answer.
            if (target == m_open.target && sms == m_open.sms) {
                if (confirmed) {
                    for (const QString &id : sent)
                        m_marks.hide(messageKey(id, target, sms));
                    m_open.rows.removeIf([&sent](const QVariant &row) {
                        return sent.contains(row.toMap().value(kHiddenRowId).toString());
                    });
                    emit messagesHidden();
                }
                loadMessages();
            }
            emit changed();
        },
        true);
}

// Asks about one block, adds its visible rows to `kept` and calls itself for the next. For 450
// messages it sends 200, 200 and 50 ids from positions 0, 200 and 400; at 600 the block is empty
// and the result is shown. An empty history gets there without a request.
void TolvarService::refreshVisibility(quint32 loadGeneration, const QString &target, bool sms,
                                      const QVariantList &messages, int start, QVariantList kept) {
    if (loadGeneration != m_open.loadGeneration || target != m_open.target || sms != m_open.sms)
        return;
    const QVariantList block = messages.mid(start, kMessageVisibilityBlock);
    if (block.isEmpty()) {
        // The rows are replaced only here, after every block was answered, so a half-checked
        // history is not shown.
        m_open.rows = std::move(kept);
        m_open.historyReady = true;
        emit changed();
        return;
    }
    QJsonArray ids;
    QSet<QString> sent;
    for (const QVariant &row : block) {
        const QString id = row.toMap().value(kHiddenRowId).toString();
        ids.append(id);
        sent.insert(id);
    }
    const QString channel = conversationChannel(sms);
    chatHttp(
        QStringLiteral("visibility/") + channel, {{QStringLiteral("messageIds"), ids}, {"hide", false}}, "POST",
        [this, loadGeneration, target, sms, messages, start, kept = std::move(kept), block, sent,
         channel](int status, const QByteArray &body) mutable {
            // Checked again because the conversation or its load may have changed while the answer
            // was on its way.
            if (loadGeneration != m_open.loadGeneration || target != m_open.target || sms != m_open.sms)
                return;
            const std::optional<QSet<QString>> hidden = hiddenIdsOf(status, body, channel);
            // Here the hidden ids need only be a subset of those sent, and an empty set is normal.
            // An id that was not asked about makes the answer unusable, which ends the walk and
            // leaves the current rows in place.
            if (!hidden || !sent.contains(*hidden)) {
                account().setError(
                    QStringLiteral("Could not refresh your saved message history. Select Refresh to try again."));
                m_open.historyReady = false;
                emit changed();
                return;
            }
            for (const QVariant &entry : block) {
                const QVariantMap row = entry.toMap();
                const QString id = row.value(kHiddenRowId).toString();
                const QString key = messageKey(id, target, sms);
                if (hidden->contains(id)) {
                    m_marks.hide(key);
                    continue;
                }
                // The server's answer decides: a local mark from earlier is withdrawn when the
                // message is no longer reported as hidden.
                m_marks.unhide(key);
                kept.append(m_marks.mergeReactions(key, row));
            }
            // Started only after this block is done, so requests go out one at a time and `kept`
            // retains the order of the messages.
            refreshVisibility(loadGeneration, target, sms, messages, start + int(kMessageVisibilityBlock),
                              std::move(kept));
        },
        true);
}
