// What changes how the open thread stands for this user: read marks, hidden messages ("Delete for me"),
// hiding the whole conversation, muting and a fetch from the social network. Each follows the server
// only once its answer confirms the request in every point.
#include "service/social/TolvarSocialService.hpp"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QSettings>
#include <QUrlQuery>
#include <cmath>

#include "service/social/SocialConversationActions.hpp"
#include "service/social/SocialInboxAccess.hpp"

namespace {
// The most messages one hide request may name; a call with 201 ids is refused as a whole, not cut
// down to 200.
const int kHideLimit = 200;
// The kind under which an unconfirmed deletion is saved. Changing the text would lose track of
// deletions already stored under it.
const QString kDeleteKind = QStringLiteral("delete");

// A JSON number without a fraction.
bool isWholeNumber(const QJsonValue &value) {
    // 3.0 passes, 3.5 fails because its floor is 3, and the string "3" fails as no number. The
    // finite check is needed because infinity equals its own floor.
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() == std::floor(value.toDouble());
}

// The mute answer of the thread: its id echoed and a boolean "muted".
bool confirmsMute(int status, const QJsonObject &reply, const QString &id) {
    const QJsonObject data = TolvarSocialService::replyData(reply);
    // The id is compared as a JSON string, so a numeric or missing id does not confirm, and
    // neither does "muted" given as 0 or 1.
    return TolvarSocialService::replySucceeded(status, reply) && data.value(QLatin1String("id")) == QJsonValue(id) &&
           data.value(QLatin1String("muted")).isBool();
}
} // namespace

// When "data" is missing or no object the result is an empty object, so callers can look up fields
// without checking first; the lookups then give undefined values that match nothing.
QJsonObject TolvarSocialService::replyData(const QJsonObject &reply) {
    return reply.value(QLatin1String("data")).toObject();
}

// Success of the request alone is not enough: the answer must also say that the change applies to
// this user, in the social channel, and has been carried out.
bool TolvarSocialService::confirmedForUser(int status, const QJsonObject &reply) {
    const QJsonObject data = replyData(reply);
    return replySucceeded(status, reply) && data.value(QLatin1String("scope")) == QJsonValue(QStringLiteral("user")) &&
           data.value(QLatin1String("channel")) == QJsonValue(QStringLiteral("social")) &&
           data.value(QLatin1String("state")) == QJsonValue(QStringLiteral("succeeded"));
}

// --- Read mark -------------------------------------------------------------------------------------------

void TolvarSocialService::markVisibleRead(const QVariantList &visibleIds) {
    // The position up to which the thread would be marked read; it must be a whole number from 1
    // up. The checks below also keep a second mark from starting while one is under way, and
    // m_messages must not be empty because last() is called on it.
    const QJsonValue readThrough = m_openThread.value(QLatin1String("readThrough"));
    if (m_readMarkInFlight || !m_visible || !m_historyReady || m_historyBusy ||
        m_openThread.value(QLatin1String("unread")) != QJsonValue(true) || !isWholeNumber(readThrough) ||
        readThrough.toDouble() < 1 || !isApplicationActive() || m_messages.isEmpty())
        return;
    // Ids may arrive as numbers or strings, so they are compared as text.
    QSet<QString> visible;
    for (const QVariant &id : visibleIds)
        visible.insert(id.toString());
    // With 41 as the newest message and a read position of 38, both "41" and "38" must be on
    // screen; when the two are equal, the one id is enough.
    const QString newest = m_messages.last().toObject().value(QLatin1String("id")).toVariant().toString();
    if (!visible.contains(newest) || !visible.contains(QString::number(readThrough.toInteger())))
        return;

    // Set before the request, because request() can answer before it returns, and a flag set
    // afterwards would then stay on.
    m_readMarkInFlight = true;
    const int threadGeneration = m_threadGeneration;
    const QString id = threadId();
    // The thread's id is sent with the JSON type it was loaded with, while the text in `id` serves
    // for comparing the answer.
    const QJsonObject body{{QStringLiteral("id"), m_openThread.value(QLatin1String("id"))},
                           {QStringLiteral("requestId"), newRequestId()},
                           {QStringLiteral("readThrough"), readThrough}};
    request(QStringLiteral("inbox-read"), QUrlQuery(), body, true,
            [this, threadGeneration, id, readThrough](int status, const QJsonObject &reply) {
                // An answer for a thread left in the meantime must not touch the flag, which may
                // by now belong to another thread's mark.
                if (threadGeneration != m_threadGeneration)
                    return;
                m_readMarkInFlight = false;
                const QJsonObject data = replyData(reply);
                const QJsonValue confirmed = data.value(QLatin1String("readThrough"));
                // A position beyond the one asked for is accepted: for 38 asked, 38 and 41 pass
                // and 37 does not. A refused answer sets no error, and the next call tries again
                // under a new request id.
                if (!replySucceeded(status, reply) || data.value(QLatin1String("id")) != QJsonValue(id) ||
                    !data.value(QLatin1String("unread")).isBool() || !isWholeNumber(confirmed) ||
                    confirmed.toDouble() < readThrough.toDouble())
                    return;
                // Counts and lists requested before the mark may still show the thread as unread.
                // The new generations outdate them, and the busy flag of the outdated list load is
                // released ahead of the reload below.
                ++m_unreadGeneration;
                ++m_inboxGeneration;
                m_inboxBusy = false;
                // Only a mark of exactly what is still the thread's read position clears the flags here.
                if (data.value(QLatin1String("unread")) == QJsonValue(false) && confirmed == readThrough &&
                    m_openThread.value(QLatin1String("readThrough")) == readThrough) {
                    // Reached, for example, with 41 asked, 41 confirmed and 41 still in
                    // m_openThread. Had a new message moved that to 42 meanwhile, the thread would
                    // stay unread here until the reloads below.
                    m_openThread.insert(QStringLiteral("unread"), false);
                    m_openThread.insert(QStringLiteral("unreadCount"), 0);
                    m_unreadCounts.remove(id);
                    // A row with another activity time describes a different state of the
                    // conversation, so its unread flags are left alone.
                    const QJsonValue activity = m_openThread.value(QLatin1String("activityAt"));
                    for (qsizetype i = 0; i < m_threads.size(); ++i) {
                        QJsonObject row = m_threads.at(i).toObject();
                        if (row.value(QLatin1String("id")) != QJsonValue(id) ||
                            row.value(QLatin1String("activityAt")) != activity)
                            continue;
                        row.insert(QStringLiteral("unread"), false);
                        row.insert(QStringLiteral("unreadCount"), 0);
                        // The row above is a copy; without writing it back the list would not
                        // change.
                        m_threads.replace(i, row);
                    }
                    updateState();
                }
                // Both reloads run even when the flags were left alone, so the server's counts
                // replace the local ones.
                unreadSnapshot(QString());
                inbox(false);
            });
}

// --- Hidden messages -------------------------------------------------------------------------------------

void TolvarSocialService::hideMessages(const QVariantList &ids) {
    // m_actionBusy is shared by hiding, deleting and muting, so one of them holds off the other
    // two until its answer is in.
    if (m_actionBusy || threadId().isEmpty() || ids.isEmpty() || ids.size() > kHideLimit)
        return;
    QJsonArray sent;
    for (const QVariant &id : ids) {
        // A single id that is not loaded drops the whole call; nothing has been changed up to
        // here, so leaving is harmless.
        const QVariantMap message = messageById(id.toString());
        if (message.isEmpty())
            return;
        // Taken from the loaded message instead of the argument, so the id keeps the JSON type it
        // was loaded with.
        sent.append(QJsonValue::fromVariant(message.value(QStringLiteral("id"))));
    }
    m_actionBusy = true;
    // A page of messages requested before the hiding could bring the hidden ones back, so it is
    // outdated here and again once they are removed.
    ++m_historyGeneration;
    updateState();
    const int threadGeneration = m_threadGeneration;
    const QJsonObject body{{QStringLiteral("id"), m_openThread.value(QLatin1String("id"))},
                           {QStringLiteral("messageIds"), sent},
                           {QStringLiteral("hide"), true}};
    request(QStringLiteral("inbox-message-visibility"), QUrlQuery(), body, true,
            [this, threadGeneration, sent](int status, const QJsonObject &reply) {
                if (threadGeneration != m_threadGeneration)
                    return;
                m_actionBusy = false;
                const QSet<QString> hidden = idSet(sent);
                // Compared as sets, so order does not matter: for 5 and 7 asked, an answer of 7
                // and 5 confirms, while 5 alone or an additional 9 does not.
                if (confirmedForUser(status, reply) &&
                    idSet(replyData(reply).value(QLatin1String("hiddenIds")).toArray()) == hidden) {
                    const QString id = threadId();
                    // Stored as well as removed from the loaded list, so the choice outlasts this
                    // visit to the thread.
                    storeHiddenMessages(id, hidden);
                    QJsonArray kept;
                    for (const QJsonValue &message : std::as_const(m_messages))
                        if (!hidden.contains(message.toObject().value(QLatin1String("id")).toVariant().toString()))
                            kept.append(message);
                    m_messages = kept;
                    // The preview line may quote a message that has just been hidden.
                    m_previews.remove(id);
                    ++m_historyGeneration;
                } else {
                    m_state.insert(QStringLiteral("error"),
                                   QStringLiteral("Could not confirm the deletion. Refresh before trying again."));
                }
                // Runs after both outcomes: an unconfirmed hiding may still have taken effect on
                // the server, and the reload shows what holds there.
                history(false);
                updateState();
            });
}

// The hash turns an id into 64 hex digits, so a slash in it cannot open a further settings group.
// The scope in the key keeps the accounts apart. Another key format would lose the sets already
// stored.
QString TolvarSocialService::hiddenMessagesKey(const QString &threadId) const {
    const QByteArray hash = QCryptographicHash::hash(threadId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tolvar/social/") + m_scope + QStringLiteral("/hidden/") + QString::fromLatin1(hash);
}

// The settings are read once per thread and the result is cached, an empty set included, so later
// calls do not go back to them.
QSet<QString> TolvarSocialService::hiddenMessages(const QString &threadId) {
    auto found = m_hiddenMessages.find(threadId);
    if (found == m_hiddenMessages.end()) {
        const QStringList stored = QSettings().value(hiddenMessagesKey(threadId)).toStringList();
        found = m_hiddenMessages.insert(threadId, QSet<QString>(stored.begin(), stored.end()));
    }
    return *found;
}

// Ids are added and none is removed: stored 3 and 5 with 5 and 8 give 3, 5 and 8, while adding 5
// alone changes nothing and skips the write. hiddenMessages() comes first because it fills the
// cache entry the next line compares with.
void TolvarSocialService::storeHiddenMessages(const QString &threadId, const QSet<QString> &ids) {
    const QSet<QString> merged = hiddenMessages(threadId) | ids;
    if (merged == m_hiddenMessages.value(threadId))
        return;
    m_hiddenMessages.insert(threadId, merged);
    QSettings settings;
    settings.setValue(hiddenMessagesKey(threadId), QStringList(merged.begin(), merged.end()));
    settings.sync();
}

// --- Conversation deletion -------------------------------------------------------------------------------

void TolvarSocialService::deleteConversation() {
    const QString id = threadId();
    if (m_actionBusy || id.isEmpty())
        return;
    // A deletion saved earlier and not yet confirmed is sent again as it was, under its old
    // request id, so the server can recognise the repeat.
    QJsonObject body = savedCommand(kDeleteKind, QString());
    if (body.isEmpty()) {
        body = {{QStringLiteral("conversationIds"), QJsonArray{m_openThread.value(QLatin1String("id"))}},
                {QStringLiteral("hide"), true},
                {QStringLiteral("requestId"), newRequestId()}};
        // Without a saved command a lost answer could not be followed up, so nothing is sent.
        // saveCommand() has set the error by then, and the busy flag is not yet on.
        if (!saveCommand(kDeleteKind, body, QString()))
            return;
    }
    m_actionBusy = true;
    // A list requested before the deletion would still contain the conversation, so it is outdated
    // before the request leaves.
    ++m_inboxGeneration;
    m_inboxBusy = false;
    updateState();
    const int threadGeneration = m_threadGeneration;
    request(QStringLiteral("inbox-conversation-visibility"), QUrlQuery(), body, true,
            [this, threadGeneration, body, id](int status, const QJsonObject &reply) {
                if (threadGeneration != m_threadGeneration)
                    return;
                m_actionBusy = false;
                const QJsonObject data = replyData(reply);
                // Read from the body instead of the open thread, since the body may be the saved
                // one.
                const QSet<QString> asked = idSet(body.value(QLatin1String("conversationIds")).toArray());
                // The request id and the conversations must be echoed, and all of them cleared.
                // The hidden ids may be fewer but not others: for "12" asked, none or "12" passes,
                // "12" and "13" does not.
                const bool confirmed =
                    confirmedForUser(status, reply) &&
                    data.value(QLatin1String("requestId")) == body.value(QLatin1String("requestId")) &&
                    idSet(data.value(QLatin1String("conversationIds")).toArray()) == asked &&
                    idSet(data.value(QLatin1String("clearedConversationIds")).toArray()) == asked &&
                    (idSet(data.value(QLatin1String("hiddenConversationIds")).toArray()) - asked).isEmpty();
                // The saved command stays, so the next deleteConversation() repeats this very
                // request.
                if (!confirmed) {
                    m_state.insert(
                        QStringLiteral("error"),
                        QStringLiteral("Deletion is unconfirmed. Check deletion to retry the same request."));
                    updateState();
                    return;
                }
                QSet<QString> messageIds;
                for (const QJsonValue &message : std::as_const(m_messages))
                    messageIds.insert(message.toObject().value(QLatin1String("id")).toVariant().toString());
                // The loaded messages are hidden too, so that they can stay out of sight if the
                // conversation returns. They are collected before clearOpenThread() below empties
                // the thread.
                storeHiddenMessages(id, messageIds);
                // The key belongs to the open thread, so the command has to go before the thread
                // is closed; otherwise it would remain and be repeated later.
                removeSavedCommand(kDeleteKind, QString());
                QJsonArray kept;
                for (const QJsonValue &row : std::as_const(m_threads))
                    if (row.toObject().value(QLatin1String("id")) != QJsonValue(id))
                        kept.append(row);
                m_threads = kept;
                clearOpenThread();
                inbox(false);
                updateState();
            });
}

void TolvarSocialService::conversationAction(const QVariantList &ids, const QString &action) {
    if (!SocialInboxAccess(*this).canStart())
        return;
    m_batch.start(ids, action, SocialConversationActions::runner(this, &m_batch), 1);
}

// Returns true once the command is written out, which callers wait for before they send it. On
// failure the earlier value is put back and the error published.
bool TolvarSocialService::saveCommand(const QString &kind, const QJsonObject &command, const QString &item) {
    QSettings settings;
    const QString key = savedCommandKey(kind, item);
    // Kept so that a failed write can restore it; an invalid value means the key did not exist,
    // and then it is removed instead.
    const QVariant before = settings.value(key);
    settings.setValue(key, QJsonDocument(command).toJson(QJsonDocument::Compact));
    settings.sync();
    // setValue() alone changes just the value in memory; a write error shows in the status after
    // sync().
    if (settings.status() == QSettings::NoError)
        return true;
    // A value that never reached the disk must not pose as saved for the rest of the run.
    if (before.isValid())
        settings.setValue(key, before);
    else
        settings.remove(key);
    m_state.insert(QStringLiteral("error"),
                   QStringLiteral("Could not save delivery tracking. Check available storage before trying again."));
    updateState();
    return false;
}

// Written out at once, since a command left on disk would be taken for an unfinished one after a
// restart.
void TolvarSocialService::removeSavedCommand(const QString &kind, const QString &item) {
    QSettings settings;
    settings.remove(savedCommandKey(kind, item));
    settings.sync();
}

// --- Notifications, provider refresh and errors ------------------------------------------------------------

void TolvarSocialService::requestNotificationSetting() {
    const QString id = threadId();
    const int threadGeneration = m_threadGeneration;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id);
    request(QStringLiteral("inbox-notification-get"), query, QJsonObject(), false,
            [this, threadGeneration, id](int status, const QJsonObject &reply) {
                if (threadGeneration != m_threadGeneration)
                    return;
                // An unconfirmed answer sets no error: it makes muting unavailable, which
                // setMuted() checks, and leaves the last "muted" value in place.
                const bool available = confirmsMute(status, reply, id);
                m_state.insert(QStringLiteral("muteAvailable"), available);
                if (available)
                    m_state.insert(QStringLiteral("muted"), replyData(reply).value(QLatin1String("muted")).toBool());
                updateState();
            });
}

void TolvarSocialService::setMuted(bool muted) {
    // A closed thread keeps its last mute keys; there is nothing to mute then.
    const QString id = threadId();
    if (!m_state.value(QStringLiteral("muteAvailable")).toBool() || m_actionBusy || id.isEmpty())
        return;
    m_actionBusy = true;
    updateState();
    const int threadGeneration = m_threadGeneration;
    // The page keeps showing the old setting until the answer arrives, as `muted` is not stored
    // ahead of it.
    request(QStringLiteral("inbox-notification-set"), QUrlQuery(),
            {{QStringLiteral("id"), m_openThread.value(QLatin1String("id"))}, {QStringLiteral("muted"), muted}}, true,
            [this, threadGeneration, id](int status, const QJsonObject &reply) {
                if (threadGeneration != m_threadGeneration)
                    return;
                m_actionBusy = false;
                if (!confirmsMute(status, reply, id)) {
                    reportFailure(status);
                    return;
                }
                // The value comes from the server's answer, so the page shows what the server
                // reports even if it differs from what was asked.
                m_state.insert(QStringLiteral("muted"), replyData(reply).value(QLatin1String("muted")).toBool());
                updateState();
            });
}

// The request names the thread by its "sourceId", not its own id, and a thread without one is left
// alone. m_actionBusy is neither checked nor set, so this can run beside the other actions.
void TolvarSocialService::refreshProvider() {
    const QJsonValue source = m_openThread.value(QLatin1String("sourceId"));
    if (threadId().isEmpty() || !source.isString() || source.toString().isEmpty())
        return;
    const int threadGeneration = m_threadGeneration;
    request(QStringLiteral("inbox-refresh-messages"), QUrlQuery(), {{QStringLiteral("id"), source}}, true,
            [this, threadGeneration](int status, const QJsonObject &reply) {
                if (threadGeneration != m_threadGeneration)
                    return;
                // A success clears the warning of an earlier failure. It has its own key, so
                // "error" is not touched.
                m_state.insert(
                    QStringLiteral("providerWarning"),
                    replySucceeded(status, reply)
                        ? QString()
                        : QStringLiteral("Could not refresh the connected account. Showing saved messages."));
                // The messages are loaded again after a failure as well, which is what the
                // warning's text promises.
                history(false);
                updateState();
            });
}

// The key stays in the map with an empty text instead of being removed.
void TolvarSocialService::clearError() {
    m_state.insert(QStringLiteral("error"), QString());
    updateState();
}
