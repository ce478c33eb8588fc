/*
 * Marks team and SMS conversations read or deletes them, either as a selection run through the
 * batch or, for a deletion, directly on the open one. A deletion first gets a request id kept in
 * QSettings, then posts it, and only a reply that matches channel, conversation and id drops the
 * saved entry, so a lost or refused request can be repeated under the same id. Both deletion paths
 * meet in send() and forget(), and share the open conversation's actionBusy flag and load
 * generation with the hidden set's own generation.
 */
#include "service/messaging/conversation/ConversationActions.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSettings>

#include "service/ConversationCommands.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/messaging/conversation/HiddenConversations.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/conversation/TeamHistory.hpp"
#include "service/messaging/team/TeamDirectory.hpp"

namespace {
QString deletionNotConfirmedText() {
    return QStringLiteral("Deletion was not confirmed. Retry checks the saved request.");
}
} // namespace

ConversationActions::ConversationActions(OpenConversation &open, HiddenConversations &hidden,
                                         ZarnithConversationBatch &batch, TeamHistory &history, Access access,
                                         QObject *parent)
    : QObject(parent)
    , m_open(open)
    , m_hidden(hidden)
    , m_batch(batch)
    , m_history(history)
    , m_access(std::move(access)) {}

void ConversationActions::start(const QVariantList &ids, const QString &action, bool sms) {
    if (!m_access.connected() || m_open.actionBusy || m_access.sending())
        return;
    // The closing 1 keeps the items strictly in turn. Deletions share the single actionBusy flag,
    // so with two requests under way the first reply would clear it while the second was still
    // out.
    m_batch.start(
        ids, action,
        [this, sms](const QString &id, const QString &itemAction, const ActionCompletion &done) {
            run(id, itemAction, sms, done);
        },
        1);
}

// Built on the account's settings prefix, not on the command scope as the current key is, so the
// two never replace each other and both have to be looked up and removed.
QString ConversationActions::olderDeleteKey(const QString &conversationId, bool sms) const {
    return m_access.settingsPrefix() + QStringLiteral("conversationDeletes/") + OpenConversation::channel(sms) +
           QLatin1Char(':') + conversationId;
}

QString ConversationActions::deleteKey(const QString &conversationId, bool sms) const {
    const QString key = conversationCommandKey(m_access.commandScope(), OpenConversation::channel(sms), conversationId);
    QSettings settings;
    // Copies only while the current key is absent, so a request id already saved there is not
    // overwritten by an older one. The older entry stays in place until forget() removes both.
    if (!settings.contains(key)) {
        const QString older = olderDeleteKey(conversationId, sms);
        if (settings.contains(older)) {
            settings.setValue(key, settings.value(older));
            settings.sync();
        }
    }
    return key;
}

void ConversationActions::run(const QString &conversationId, const QString &action, bool sms,
                              const ActionCompletion &done) {
    // The normalized number serves for the key, the request and the check of the reply alike;
    // mixing forms would make a confirmed deletion look unconfirmed.
    const QString id = sms ? TeamDirectory::normalizePhone(conversationId) : conversationId;
    if (action == QLatin1String("read")) {
        m_history.readPage(id, sms, 0, {}, m_batch.epoch(), done);
        return;
    }
    const QString key = deleteKey(id, sms);
    const QString requestId = savedRequestId(key);
    // Nothing is sent without a saved id, since a retry could not then repeat the same request.
    if (requestId.isEmpty()) {
        done(false, QStringLiteral("Could not save the deletion request."));
        return;
    }
    send(id, sms, requestId, [this, id, sms, key, requestId, done](int status, const QJsonObject &reply) {
        const bool ok = conversationDeleteConfirmed(status, reply, OpenConversation::channel(sms), id, requestId);
        if (ok) {
            // Moved on a second time, after send() did so before posting: a walk or history load
            // begun while the request was out may carry the state from before the deletion.
            m_hidden.advance();
            ++m_open.loadGeneration;
            forget(id, sms, key, reply);
        }
        // Needed on failure too, as send() clears actionBusy without announcing it.
        emit stateChanged();
        done(ok, ok ? QString() : deletionNotConfirmedText());
    });
}

void ConversationActions::send(const QString &conversationId, bool sms, const QString &requestId,
                               std::function<void(int status, const QJsonObject &reply)> done) {
    // Replies of a visibility walk or a history load sent before this deletion no longer apply.
    m_hidden.advance();
    ++m_open.loadGeneration;
    m_open.actionBusy = true;
    emit stateChanged();
    m_access.chatHttp(QStringLiteral("conversation-visibility/") + OpenConversation::channel(sms),
                      conversationDeleteBody(conversationId, requestId), "POST",
                      [this, done = std::move(done)](int status, const QByteArray &answer) {
                          // Cleared whatever the status, and before `done`, whose callbacks emit
                          // stateChanged: listeners must then find the action over.
                          m_open.actionBusy = false;
                          // An answer that is not a JSON object becomes an empty one, which leaves
                          // the judgement to the confirmation check.
                          done(status, QJsonDocument::fromJson(answer).object());
                      });
}

void ConversationActions::forget(const QString &conversationId, bool sms, const QString &key,
                                 const QJsonObject &reply) {
    const QString channel = OpenConversation::channel(sms);
    // Both keys go together; an older entry left behind would be copied back by the next
    // deleteKey() call and show the deletion as pending again.
    removeSavedCommands({key, olderDeleteKey(conversationId, sms)});
    const QJsonArray hidden =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("hiddenConversationIds")).toArray();
    if (hidden.contains(QJsonValue(conversationId)))
        m_hidden.hide(channel + QLatin1Char(':') + conversationId);
    else
        m_hidden.store();
    // Another conversation may have been opened while the request was out, and its rows must stay.
    if (m_open.is(conversationId, sms)) {
        m_open.target.clear();
        m_open.title.clear();
        m_open.rows.clear();
    }
    emit deleted();
    m_access.reloadDirectory(false);
}

void ConversationActions::deleteOpen() {
    if (m_open.target.isEmpty() || !m_access.connected() || m_open.actionBusy)
        return;
    // Copied now because the reply arrives later, when m_open may already describe another
    // conversation.
    const QString id = m_open.target;
    const bool sms = m_open.sms;
    const QString key = deleteKey(id, sms);
    const QString requestId = savedRequestId(key);
    if (requestId.isEmpty()) {
        m_access.fail(QStringLiteral("Could not save the deletion request on this computer."));
        return;
    }
    send(id, sms, requestId, [this, id, sms, key, requestId](int status, const QJsonObject &reply) {
        // Unlike a batch item, a reply that leaves "hiddenConversationIds" out still confirms this deletion.
        if (conversationDeleteCleared(status, reply, OpenConversation::channel(sms), id, requestId))
            forget(id, sms, key, reply);
        else
            m_access.setError(
                QStringLiteral("Conversation deletion was not confirmed. Retry checks the same saved request."));
        emit stateChanged();
    });
}

bool ConversationActions::isDeletePending() const {
    if (m_open.target.isEmpty())
        return false;
    // Asking may itself write settings: deleteKey() first copies an entry found under the older
    // key, so a deletion saved there counts as pending too.
    return QSettings().contains(deleteKey(m_open.target, m_open.sms));
}
