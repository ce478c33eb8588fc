/*
 * Sends message ids of the open conversation to the server's visibility call, either to hide a
 * selection or to learn which rows of a loaded history are hidden. Both paths judge answers with
 * the same parser and write to the shared marks and the open conversation's rows. Hiding advances
 * the load generation, so a walk begun earlier stops at its next check. The walk gathers its rows
 * aside and publishes them together after the last block, so a partly checked history is not
 * shown.
 */
#include "service/messaging/conversation/HiddenMessages.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <optional>

#include "service/JsonIdText.hpp"
#include "service/messaging/conversation/MessageMarks.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"

namespace {
const QString kHiddenRowId = QStringLiteral("id");
constexpr qsizetype kMessageVisibilityBlock = 200;

// The texts of "hiddenIds" of a visibility answer that the user's server processed for this channel; nothing for any
// other answer. A member that is not a string counts as an empty text.
std::optional<QSet<QString>> hiddenMessageIdsOf(int status, const QByteArray &body, const QString &channel) {
    // A body that is not a JSON object becomes an empty object here and then fails the success
    // comparison, so broken JSON needs no branch of its own.
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    // Comparing with QJsonValue(true) demands a JSON boolean: the text "true" or the number 1 is
    // refused.
    if (status < 200 || status > 299 || reply.value(QLatin1String("success")) != QJsonValue(true) ||
        data.value(QLatin1String("scope")) != QJsonValue(QStringLiteral("user")) ||
        jsonIdText(data.value(QLatin1String("channel"))) != channel ||
        data.value(QLatin1String("state")) != QJsonValue(QStringLiteral("succeeded")))
        return std::nullopt;
    // A missing or empty "hiddenIds" gives an empty set, a valid answer meaning none are hidden;
    // callers must keep it apart from nullopt.
    QSet<QString> hidden;
    for (const QJsonValue &id : data.value(QLatin1String("hiddenIds")).toArray())
        hidden.insert(id.toString());
    return hidden;
}
} // namespace

HiddenMessages::HiddenMessages(OpenConversation &open, MessageMarks &marks, Access access, QObject *parent)
    : QObject(parent)
    , m_open(open)
    , m_marks(marks)
    , m_access(std::move(access)) {}

void HiddenMessages::hide(const QVariantList &ids) {
    if (m_open.actionBusy || ids.isEmpty() || ids.size() > kMessageVisibilityBlock || !m_access.connected())
        return;
    QJsonArray messageIds;
    QSet<QString> sent;
    for (const QVariant &entry : ids) {
        const QString id = entry.toString();
        // One id that is not loaded drops the whole request. Nothing has been changed yet at this
        // point, so returning leaves no trace.
        if (m_open.row(id).isEmpty())
            return;
        // The ids 5, 5, 8 are sent as 5, 8. The limit above was checked on the list with its
        // duplicates.
        if (sent.contains(id))
            continue;
        sent.insert(id);
        messageIds.append(id);
    }
    // Copied because another conversation may be open by the time the reply arrives.
    const QString target = m_open.target;
    const bool sms = m_open.sms;
    // Stops a history walk under way: an answer given before this hiding could otherwise unhide
    // the messages and put their rows back.
    ++m_open.loadGeneration;
    m_open.actionBusy = true;
    emit visibilityChanged();
    const QString channel = OpenConversation::channel(sms);
    m_access.chatHttp(QStringLiteral("visibility/") + channel,
                      {{QStringLiteral("messageIds"), messageIds}, {"hide", true}}, "POST",
                      [this, target, sms, sent, channel](int status, const QByteArray &body) {
                          // Cleared before the conversation is compared, since the flag would
                          // otherwise block later actions after the user switched away.
                          m_open.actionBusy = false;
                          const std::optional<QSet<QString>> hidden = hiddenMessageIdsOf(status, body, channel);
                          // The server must name exactly the ids sent: for 5 and 8, an answer with
                          // only 5 counts as unconfirmed.
                          const bool confirmed = hidden && *hidden == sent;
                          if (!confirmed)
                              m_access.setError(QStringLiteral(
                                  "Message deletion was not confirmed. Refresh your history before trying again."));
                          // After a switch neither marks nor rows are touched, as the rows now
                          // belong to another conversation.
                          if (target == m_open.target && sms == m_open.sms) {
                              if (confirmed) {
                                  for (const QString &id : sent)
                                      m_marks.hide(OpenConversation::messageKey(id, target, sms));
                                  m_open.rows.removeIf([&sent](const QVariant &row) {
                                      return sent.contains(row.toMap().value(kHiddenRowId).toString());
                                  });
                                  emit messagesHidden();
                              }
                              // Also runs after an unconfirmed hiding, when the rows shown may no
                              // longer match what the server holds.
                              m_access.loadMessages();
                          }
                          emit visibilityChanged();
                      });
}

// Each reply calls this again with the next start. For 450 rows the requests start at 0, 200 and
// 400; the call with 600 finds an empty block and publishes.
void HiddenMessages::refresh(quint32 loadGeneration, const QString &target, bool sms, const QVariantList &messages,
                             int start, QVariantList kept) {
    if (loadGeneration != m_open.loadGeneration || target != m_open.target || sms != m_open.sms)
        return;
    const QVariantList block = messages.mid(start, kMessageVisibilityBlock);
    // An empty history arrives here at once, without a request.
    if (block.isEmpty()) {
        m_open.rows = std::move(kept);
        m_open.historyReady = true;
        emit visibilityChanged();
        return;
    }
    QJsonArray ids;
    QSet<QString> sent;
    for (const QVariant &row : block) {
        const QString id = row.toMap().value(kHiddenRowId).toString();
        ids.append(id);
        sent.insert(id);
    }
    const QString channel = OpenConversation::channel(sms);
    m_access.chatHttp(
        QStringLiteral("visibility/") + channel, {{QStringLiteral("messageIds"), ids}, {"hide", false}}, "POST",
        [this, loadGeneration, target, sms, messages, start, kept = std::move(kept), block, sent,
         channel](int status, const QByteArray &body) mutable {
            // Checked again because the conversation or generation may have changed while the
            // request was out.
            if (loadGeneration != m_open.loadGeneration || target != m_open.target || sms != m_open.sms)
                return;
            const std::optional<QSet<QString>> hidden = hiddenMessageIdsOf(status, body, channel);
            // The hidden ids must be a subset of those asked about; an empty set passes.
            if (!hidden || !sent.contains(*hidden)) {
                // The history shown stays shown: a refresh the server could not check replaces nothing.
                m_access.setError(
                    QStringLiteral("Could not refresh your saved message history. Select Refresh to try again."));
                emit visibilityChanged();
                return;
            }
            for (const QVariant &entry : block) {
                const QVariantMap row = entry.toMap();
                const QString id = row.value(kHiddenRowId).toString();
                const QString key = OpenConversation::messageKey(id, target, sms);
                if (hidden->contains(id)) {
                    m_marks.hide(key);
                    continue;
                }
                // A message hidden earlier that the server no longer reports as hidden becomes
                // visible again.
                m_marks.unhide(key);
                kept.append(m_marks.mergeReactions(key, row));
            }
            refresh(loadGeneration, target, sms, messages, start + int(kMessageVisibilityBlock), std::move(kept));
        });
}
