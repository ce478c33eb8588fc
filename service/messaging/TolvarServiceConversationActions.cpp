// The selection bar's actions on team rooms and SMS conversations: deletion through a saved command,
// and marking read by paging the history for unread incoming messages and confirming them in chunks.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSettings>

#include "service/ConversationCommands.hpp"
#include "service/TolvarService.hpp"

namespace {
// A history page shorter than this is the last one.
constexpr int kReadPageSize = 100;
constexpr int kReadMarkChunk = 100;
// With full pages of 100 rows this allows 100 pages, at offsets 0 to 9900. A conversation that
// still has a full page there is reported as failed.
constexpr int kReadOffsetLimit = 10000;
constexpr int kMarkedReadStatus = 3;

QString deletionNotConfirmedText() {
    return QStringLiteral("Deletion was not confirmed. Retry checks the saved request.");
}
} // namespace

QString TolvarService::conversationChannel(bool sms) {
    return OpenConversation::channel(sms);
}

// The RPCs take an SMS conversation as its phone text and a team room as a number: "12" becomes
// 12, and text that is no number becomes 0.
QJsonValue TolvarService::rpcTarget(const QString &conversationId, bool sms) {
    if (sms)
        return QJsonValue(conversationId);
    bool numeric = false;
    const qint64 room = conversationId.toLongLong(&numeric, 10);
    return QJsonValue(numeric ? room : qint64(0));
}

// One sms flag covers the whole batch, so ids must all be of the same channel. Nothing starts
// while a deletion or a send is under way.
void TolvarService::conversationAction(const QVariantList &ids, const QString &action, bool sms) {
    if (!isConnected() || m_open.actionBusy || m_send.sending)
        return;
    batch().start(
        ids, action,
        [this, sms](const QString &id, const QString &itemAction, const ActionCompletion &done) {
            runConversationAction(id, itemAction, sms, done);
        },
        1);
}

// Names the settings entry that holds the deletion command of one conversation. The scope joins
// the API base URL, the chat user and the line identity, so a command saved under one of these
// combinations is not picked up under another. Although const, the lookup may write settings,
// because it also carries over an entry stored under the older key.
QString TolvarService::conversationDeleteKey(const QString &conversationId, bool sms) const {
    const QString channel = conversationChannel(sms);
    const QString scope = crm().section(QStringLiteral("crm")).value(QLatin1String("api_base_url")).toString() +
                          QLatin1Char('\n') + chat().userId() + QLatin1Char('\n') + line().identity();
    const QString key = conversationCommandKey(scope, channel, conversationId);
    QSettings settings;
    // The older entry is copied when the new key is absent, so it cannot overwrite a newer
    // command. It stays in place until forgetDeletedConversation() removes both.
    if (!settings.contains(key)) {
        const QString older =
            chatSettingsPrefix() + QStringLiteral("conversationDeletes/") + channel + QLatin1Char(':') + conversationId;
        if (settings.contains(older)) {
            settings.setValue(key, settings.value(older));
            settings.sync();
        }
    }
    return key;
}

// Runs one item of a batch and reports through done. "read" starts the history paging; every other
// action text takes the deletion path.
void TolvarService::runConversationAction(const QString &conversationId, const QString &action, bool sms,
                                          const ActionCompletion &done) {
    // The normalized phone is the form openSms() stores as the open target, so the saved key and
    // the later comparison with the open conversation agree on it.
    const QString id = sms ? normalizePhone(conversationId) : conversationId;
    if (action == QLatin1String("read")) {
        conversationReadPage(id, sms, 0, {}, batch().epoch(), done);
        return;
    }
    const QString key = conversationDeleteKey(id, sms);
    // The command is stored before anything is sent and removed after a confirmed reply. An
    // unconfirmed deletion therefore leaves its entry behind for the retry.
    const QString requestId = savedRequestId(key);
    if (requestId.isEmpty()) {
        done(false, QStringLiteral("Could not save the deletion request."));
        return;
    }
    sendConversationDeletion(
        id, sms, requestId, [this, id, sms, key, requestId, done](int status, const QJsonObject &reply) {
            const bool ok = conversationDeleteConfirmed(status, reply, conversationChannel(sms), id, requestId);
            if (ok) {
                // Advanced a second time, after the one on sending, so that visibility walks and
                // history loads begun while the deletion was under way are dropped too.
                m_hidden.advance();
                ++m_open.loadGeneration;
                forgetDeletedConversation(id, sms, key, reply);
            }
            emit changed();
            done(ok, ok ? QString() : deletionNotConfirmedText());
        });
}

// Posts the deletion for both the batch and the open conversation and leaves judging the reply to
// done, which must be set because it is called unchecked.
void TolvarService::sendConversationDeletion(const QString &conversationId, bool sms, const QString &requestId,
                                             std::function<void(int status, const QJsonObject &reply)> done) {
    // Replies of a visibility walk or a history load sent before this deletion no longer apply.
    m_hidden.advance();
    ++m_open.loadGeneration;
    m_open.actionBusy = true;
    emit changed();
    const QJsonObject body = conversationDeleteBody(conversationId, requestId);
    chatHttp(
        QStringLiteral("conversation-visibility/") + conversationChannel(sms), body, "POST",
        [this, done = std::move(done)](int status, const QByteArray &answer) {
            // Released before done runs, so the callback and the changed() it emits already see
            // the action as finished. A body that is not a JSON object reaches done as an empty
            // object.
            m_open.actionBusy = false;
            done(status, QJsonDocument::fromJson(answer).object());
        },
        true);
}

void TolvarService::forgetDeletedConversation(const QString &conversationId, bool sms, const QString &key,
                                              const QJsonObject &reply) {
    const QString channel = conversationChannel(sms);
    // Both keys have to go. If the older one stayed, the next conversationDeleteKey() would copy
    // it back and the conversation would count as pending deletion again.
    removeSavedCommands({key, chatSettingsPrefix() + QStringLiteral("conversationDeletes/") + channel +
                                  QLatin1Char(':') + conversationId});
    const QJsonArray hidden =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("hiddenConversationIds")).toArray();
    if (hidden.contains(QJsonValue(conversationId)))
        m_hidden.hide(channel + QLatin1Char(':') + conversationId);
    else
        m_hidden.store();
    // Another conversation may have been opened while the request ran. Id and channel are both
    // compared, and the view is emptied if it still shows the deleted one.
    if (m_open.target == conversationId && m_open.sms == sms) {
        m_open.target.clear();
        m_open.title.clear();
        m_open.rows.clear();
    }
    emit conversationDeleted();
    directory(false);
}

// Collects the unread incoming ids page by page, each reply asking for the next page, and marks
// nothing until the last page is in. The set absorbs a message that appears on two pages because
// new ones shifted the offsets. If the batch has ended or its epoch moved on, the walk stops
// without calling done.
void TolvarService::conversationReadPage(const QString &conversationId, bool sms, int offset, QSet<QString> unreadIds,
                                         quint64 generation, const ActionCompletion &done) {
    if (!batch().isBusy() || batch().epoch() != generation)
        return;
    // The limit is checked before the commit can run, so a conversation that reaches it has had
    // none of its messages marked.
    if (offset >= kReadOffsetLimit) {
        done(false, QStringLiteral("This conversation has more history than could be checked at once. Open it to "
                                   "review older unread messages."));
        return;
    }
    rpc(
        sms ? QStringLiteral("getSmsMessagesV2") : QStringLiteral("getChatMessagesV2"),
        QJsonArray{rpcTarget(conversationId, sms), offset},
        [this, conversationId, sms, offset, unreadIds, generation, done](bool ok, const QJsonValue &result) mutable {
            if (!batch().isBusy() || batch().epoch() != generation)
                return;
            const QJsonValue list = result.toObject().value(QLatin1String("list"));
            if (!ok || !list.isArray()) {
                done(false, QStringLiteral("Could not load the conversation’s unread messages."));
                return;
            }
            const QJsonArray rows = list.toArray();
            for (const QJsonValue &element : rows) {
                const QJsonObject row = element.toObject();
                // The flag must be a JSON true; a missing value, 1 or "true" does not count as
                // unread.
                if (row.value(QStringLiteral("unread")) != QJsonValue(true))
                    continue;
                // SMS rows carry a direction, "i" for incoming. Team rows have none to go by here,
                // so a message counts as incoming when its sender is not the current chat user.
                const bool incoming = sms ? row.value(QLatin1String("dir")) == QJsonValue(QStringLiteral("i"))
                                          : jsonIdText(row.value(QLatin1String("from"))) != chat().userId();
                if (!incoming)
                    continue;
                const QString id = jsonIdText(row.value(QStringLiteral("id")));
                // An unread message without an id could not be confirmed later, so the whole
                // conversation fails here rather than being reported as read.
                if (id.isEmpty()) {
                    done(false, QStringLiteral("Invalid unread message receipt."));
                    return;
                }
                unreadIds.insert(id);
            }
            // With 250 rows the offsets are 0, 100 and 200, and the 50 rows of the third page end
            // the walk. With exactly 200, a third, empty page ends it.
            if (rows.size() < kReadPageSize) {
                QStringList ids(unreadIds.begin(), unreadIds.end());
                // A QSet has no defined order; sorting gives the chunks a stable one.
                ids.sort();
                conversationReadCommit(conversationId, sms, ids, generation, done);
            } else {
                conversationReadPage(conversationId, sms, offset + int(rows.size()), std::move(unreadIds), generation,
                                     done);
            }
        },
        false);
}

// Marks the ids in chunks, calling itself with the rest after each confirmed chunk. 230 ids go out
// as 100, 100 and 30, and a last call with an empty list reports success. A conversation with
// nothing unread takes that same exit at once.
void TolvarService::conversationReadCommit(const QString &conversationId, bool sms, QStringList unreadIds,
                                           quint64 generation, const ActionCompletion &done) {
    if (!batch().isBusy() || batch().epoch() != generation)
        return;
    if (unreadIds.isEmpty()) {
        directory(true);
        done(true, QString());
        return;
    }
    QJsonArray chunk;
    for (const QString &id : unreadIds.mid(0, kReadMarkChunk))
        chunk.append(id);
    rpc(
        sms ? QStringLiteral("markSmsMessagesReadV2") : QStringLiteral("markChatMessagesReadV2"),
        QJsonArray{rpcTarget(conversationId, sms), chunk},
        [this, conversationId, sms, unreadIds, generation, chunk, done](bool ok, const QJsonValue &result) {
            if (!batch().isBusy() || batch().epoch() != generation)
                return;
            const QJsonArray confirmed =
                confirmedReadIds(result.toObject(), conversationChannel(sms), conversationId, chunk);
            // A partly confirmed chunk counts as failed and none of it is applied locally. Earlier
            // chunks stay marked, so the directory is loaded again here as well.
            if (!ok || confirmed.size() != chunk.size()) {
                directory(true);
                done(false, QStringLiteral("Mark as read was not fully confirmed. Retry the remaining conversation."));
                return;
            }
            applyConfirmedReads(conversationId, sms, confirmed, true);
            emit changed();
            conversationReadCommit(conversationId, sms, unreadIds.mid(kReadMarkChunk), generation, done);
        },
        false);
}

// Records the read marks for the given conversation whether or not it is open. The visible rows
// change only when rows is set and that conversation is still the open one.
void TolvarService::applyConfirmedReads(const QString &target, bool sms, const QJsonArray &confirmed, bool rows) {
    QSet<QString> ids;
    for (const QJsonValue &id : confirmed) {
        ids.insert(id.toString());
        m_open.confirmedReadMarks.insert(messageKey(id.toString(), target, sms));
    }
    if (!rows || target != m_open.target || sms != m_open.sms)
        return;
    for (QVariant &entry : m_open.rows) {
        QVariantMap row = entry.toMap();
        if (!ids.contains(row.value(QStringLiteral("id")).toString()))
            continue;
        row.insert(QStringLiteral("unread"), false);
        if (!sms)
            row.insert(QStringLiteral("status"), kMarkedReadStatus);
        // toMap() returned a copy, so the changed row has to be written back into the list.
        entry = row;
    }
}

void TolvarService::deleteConversation() {
    if (m_open.target.isEmpty() || !isConnected() || m_open.actionBusy)
        return;
    // Id and channel are copied because the open conversation may change before the reply arrives;
    // the reply must be checked against the one that was sent.
    const QString id = m_open.target;
    const bool sms = m_open.sms;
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
            account().setError(
                QStringLiteral("Conversation deletion was not confirmed. Retry checks the same saved request."));
        emit changed();
    });
}

// A stored command means a deletion was requested and not yet confirmed. It outlasts a restart,
// since it is read from the settings.
bool TolvarService::conversationDeletePending() const {
    if (m_open.target.isEmpty())
        return false;
    return QSettings().contains(conversationDeleteKey(m_open.target, m_open.sms));
}
