// The open thread of the social page: opening, its detail and pages of messages, the visibility check
// every loaded message passes before it is shown, message order, and the preview lines of the list.
#include "service/social/TolvarSocialService.hpp"

#include <QDateTime>
#include <QUrlQuery>
#include <algorithm>
#include <map>

namespace {
const QString kMessagesOperation = QStringLiteral("inbox-messages");
const QString kMessageVisibilityOperation = QStringLiteral("inbox-message-visibility");
const int kHistoryPageSize = 50;
const int kPreviewPageSize = 10;
// Most ids sent in one visibility request; visibility() sends further blocks for longer lists.
const int kVisibilityBlock = 200;
// At this limit loadPreview returns without queueing anything, so the caller has to ask again
// later.
const int kPreviewsInFlight = 3;
// Shortest wait between two preview attempts for the same thread, counted from the start of the
// earlier one, whether or not it succeeded.
const qint64 kPreviewRetryMs = 60000;

// Gives number and string ids one common form: 42 and "42" both become "42". A missing id becomes
// an empty text.
QString idText(const QJsonValue &value) {
    return value.toVariant().toString();
}

QJsonObject visibilityCheck(const QJsonValue &threadId, const QJsonArray &ids) {
    return {{QStringLiteral("id"), threadId}, {QStringLiteral("messageIds"), ids}, {QStringLiteral("hide"), false}};
}

// A check confirmed for this user, naming only ids that were asked about as hidden.
bool confirmsCheck(int status, const QJsonObject &reply, const QJsonArray &sent) {
    if (!TolvarSocialService::confirmedForUser(status, reply))
        return false;
    // Ids on both sides go through idSet, so the answer and the question are compared as sets,
    // without regard to order or repeats.
    const QSet<QString> hidden =
        TolvarSocialService::idSet(TolvarSocialService::replyData(reply).value(QLatin1String("hiddenIds")).toArray());
    // Whatever remains after the subtraction was never asked about. For sent ids 1 and 2, a hidden
    // list of 2 passes, but 2 and 7 leaves 7 and the whole reply is refused.
    return (hidden - TolvarSocialService::idSet(sent)).isEmpty();
}

QString previewLine(const QJsonObject &message) {
    // Tested before the text, so an unavailable message never shows text it may still carry.
    if (message.value(QLatin1String("unavailable")) == QJsonValue(true))
        return QStringLiteral("Content unavailable");
    const QString text = message.value(QLatin1String("text")).toString();
    return text.isEmpty() ? QStringLiteral("Attachment") : text;
}

// Order of the message list: the "createdAt" text, then the id as a number (9 before 10).
struct MessageKey {
    QString createdAt;
    // Becomes 0 when the id is not numeric; such messages with equal "createdAt" have no fixed
    // order among themselves.
    qint64 id = 0;
    QJsonObject message;
};
} // namespace

// --- Opening and closing ----------------------------------------------------------------------------------

QJsonObject TolvarSocialService::listedThread(const QString &id) const {
    // The wanted id is a JSON string, so a row whose id is a JSON number does not match here,
    // unlike in comparisons that go through idText.
    const QJsonValue wanted(id);
    QJsonObject found;
    // m_forwardTargets is searched only when m_threads has no match. Within one list the last row
    // with the id wins, because the inner loop runs to its end.
    for (const QJsonArray *list : {&m_threads, &m_forwardTargets}) {
        for (const QJsonValue &row : *list)
            if (row.toObject().value(QLatin1String("id")) == wanted)
                found = row.toObject();
        if (!found.isEmpty())
            break;
    }
    return found;
}

// Switches the page to another thread: it drops what belongs to the earlier one, publishes the row
// known from the list, and then requests the full history. An empty or unlisted id leaves the
// current thread open.
void TolvarSocialService::openThread(const QString &id) {
    if (id.isEmpty())
        return;
    const QJsonObject found = listedThread(id);
    if (found.isEmpty())
        return;
    // Replies still under way hold the earlier number and return as soon as they compare it, so
    // they cannot write into the new thread.
    ++m_threadGeneration;
    m_readMarkInFlight = false;
    m_openThread = found;
    m_messages = {};
    m_sends = {};
    m_historyCursor.clear();
    // Those dropped replies return before clearing their flags, so the flags are cleared here.
    // With m_historyBusy left set, the history(false) call below would return at once.
    m_historyBusy = m_historyReady = m_sending = m_actionBusy = false;
    for (const QString &key :
         {QStringLiteral("error"), QStringLiteral("providerWarning"), QStringLiteral("sendNotice")})
        m_state.insert(key, QString());
    m_state.insert(QStringLiteral("muted"), false);
    m_state.insert(QStringLiteral("muteAvailable"), false);
    // An action on the earlier thread's attachment no longer answers, so nothing else would clear it.
    m_state.insert(QStringLiteral("attachmentBusy"), false);
    // Publishes the listed row and an empty message list right away, before any reply has arrived.
    updateState();
    history(false);
    receipts();
    requestNotificationSetting();
}

void TolvarSocialService::clearOpenThread(bool keepDraft) {
    // Read before m_openThread is emptied, because the draft and the preview are removed under
    // this id.
    const QString id = threadId();
    if (!keepDraft)
        m_composers.remove(id);
    m_previews.remove(id);
    m_messages = {};
    m_sends = {};
    // This body does not call updateState, so the published thread and messages change only at the
    // next such call.
    m_openThread = {};
    m_historyReady = false;
    m_historyCursor.clear();
    m_state.remove(QStringLiteral("preview"));
    m_state.insert(QStringLiteral("attachmentBusy"), false);
    releaseMedia();
    // Gives the closed thread's pending replies an outdated number, just as in openThread.
    ++m_threadGeneration;
    // Replies of the closed thread are dropped, so nothing else would clear their flags.
    m_historyBusy = m_actionBusy = m_sending = m_readMarkInFlight = false;
}

// --- History ---------------------------------------------------------------------------------------------

void TolvarSocialService::moreMessages() {
    // An empty cursor means there is no older page, and a request without "before" would fetch the
    // newest page again.
    if (!m_historyCursor.isEmpty())
        history(true);
}

// Runs three requests in a row: thread detail, one page of messages, then the visibility check of
// the merged list. m_historyBusy stays set for the whole chain, so a second call returns at once.
// Each ending for the current thread clears it; after a switch, openThread or clearOpenThread has
// already done so.
void TolvarSocialService::history(bool more) {
    const QString id = threadId();
    if (m_historyBusy || id.isEmpty())
        return;
    m_historyBusy = true;
    updateState();
    // Two counters are captured: the first tells whether the same thread is still open, the second
    // whether messages were hidden while the chain was running.
    const int threadGeneration = m_threadGeneration;
    const int historyGeneration = m_historyGeneration;
    QUrlQuery detailQuery;
    detailQuery.addQueryItem(QStringLiteral("id"), id);
    request(QStringLiteral("inbox-detail"), detailQuery, QJsonObject(), false,
            [this, threadGeneration, historyGeneration, id, more](int status, const QJsonObject &reply) {
                if (threadGeneration != m_threadGeneration)
                    return;
                const QJsonObject detail = replyData(reply);
                // A successful reply for another id is handled as a failure, which keeps a foreign
                // detail out of m_openThread.
                if (!replySucceeded(status, reply) || detail.value(QLatin1String("id")) != QJsonValue(id)) {
                    m_historyBusy = false;
                    reportFailure(status);
                    return;
                }
                // Stored before the page is requested, since the visibility check later takes the
                // thread id from m_openThread.
                m_openThread = detail;
                QUrlQuery query;
                query.addQueryItem(QStringLiteral("id"), id);
                query.addQueryItem(QStringLiteral("limit"), QString::number(kHistoryPageSize));
                if (more)
                    query.addQueryItem(QStringLiteral("before"), m_historyCursor);
                request(kMessagesOperation, query, QJsonObject(), false,
                        [this, threadGeneration, historyGeneration, more](int pageStatus, const QJsonObject &page) {
                            if (threadGeneration != m_threadGeneration)
                                return;
                            if (!replySucceeded(pageStatus, page)) {
                                m_historyBusy = false;
                                reportFailure(pageStatus);
                                return;
                            }
                            const QJsonObject data = replyData(page);
                            // The page goes second, so its newer copy of a message replaces the
                            // one held, while older pages loaded earlier stay in the list.
                            const QJsonArray merged =
                                mergeById(m_messages, data.value(QLatin1String("items")).toArray());
                            const QJsonValue next = data.value(QLatin1String("next"));
                            // The whole merged list is checked, including messages already on
                            // show, and m_messages is not assigned from it until the check has
                            // passed.
                            visibility(merged, 0, {},
                                       [this, threadGeneration, historyGeneration, more, merged,
                                        next](bool ok, const QSet<QString> &hidden) {
                                           if (threadGeneration != m_threadGeneration)
                                               return;
                                           // Has to be cleared before the restart below, which
                                           // would otherwise return on its own busy flag.
                                           m_historyBusy = false;
                                           if (historyGeneration != m_historyGeneration) {
                                               // Messages were hidden meanwhile: start over from the newest page.
                                               history(false);
                                               return;
                                           }
                                           if (ok) {
                                               applyHistory(merged, next, more, hidden);
                                               return;
                                           }
                                           // Without a confirmed check no message may be shown,
                                           // not even those shown before. A false m_historyReady
                                           // also stops canReply and lets the next load take a
                                           // fresh cursor.
                                           m_historyReady = false;
                                           m_messages = {};
                                           updateState();
                                       });
                        });
            });
}

void TolvarSocialService::visibility(const QJsonArray &messages, int start, const QSet<QString> &hidden,
                                     const VisibilityDone &done) {
    // Ends the recursion. An empty list lands here directly and succeeds without a request.
    if (start >= messages.size()) {
        done(true, hidden);
        return;
    }
    QJsonArray ids;
    // With 450 messages the blocks hold 200, 200 and 50 ids; the next start is 600, which ends the
    // run.
    for (qsizetype i = start; i < messages.size() && i < start + kVisibilityBlock; ++i)
        ids.append(messages.at(i).toObject().value(QLatin1String("id")));
    const int threadGeneration = m_threadGeneration;
    request(kMessageVisibilityOperation, QUrlQuery(), visibilityCheck(m_openThread.value(QLatin1String("id")), ids),
            true, [this, threadGeneration, messages, start, hidden, ids, done](int status, const QJsonObject &reply) {
                // done is not called in this case. Its caller needs no call, because changing the
                // thread has already reset the busy flag.
                if (threadGeneration != m_threadGeneration)
                    return;
                if (!confirmsCheck(status, reply, ids)) {
                    // A 2xx answer that does not match what was asked gives the connection text.
                    reportFailure(status);
                    done(false, {});
                    return;
                }
                const QSet<QString> reported = idSet(replyData(reply).value(QLatin1String("hiddenIds")).toArray());
                // Stored block by block, so hidden ids confirmed here are kept even if a later
                // block fails.
                storeHiddenMessages(threadId(), reported);
                // The next request starts only after this reply. The ids found so far travel along
                // as an argument, so done receives the union of all blocks.
                visibility(messages, start + kVisibilityBlock, hidden | reported, done);
            });
}

void TolvarSocialService::applyHistory(const QJsonArray &messages, const QJsonValue &next, bool more,
                                       QSet<QString> hidden) {
    // Deleted messages join the hidden ids and are stored with them, so the filter in updateState
    // also drops them if they turn up again.
    for (const QJsonValue &message : messages) {
        const QJsonObject object = message.toObject();
        if (object.value(QLatin1String("deleted")) == QJsonValue(true))
            hidden.insert(idText(object.value(QLatin1String("id"))));
    }
    const QString id = threadId();
    storeHiddenMessages(id, hidden);
    // Read back from the store instead of using the local set, so that whatever else is stored as
    // hidden for this thread is left out as well.
    const QSet<QString> stored = hiddenMessages(id);

    std::vector<MessageKey> kept;
    kept.reserve(messages.size());
    for (const QJsonValue &message : messages) {
        const QJsonObject object = message.toObject();
        if (stored.contains(idText(object.value(QLatin1String("id")))))
            continue;
        kept.push_back({object.value(QLatin1String("createdAt")).toVariant().toString(),
                        object.value(QLatin1String("id")).toVariant().toLongLong(), object});
    }
    // mergeById returns rows in the text order of their ids, where "10" precedes "9". With equal
    // "createdAt" the numeric comparison puts 9 back before 10.
    std::sort(kept.begin(), kept.end(), [](const MessageKey &a, const MessageKey &b) {
        return a.createdAt != b.createdAt ? a.createdAt < b.createdAt : a.id < b.id;
    });
    m_messages = {};
    for (const MessageKey &key : kept)
        m_messages.append(key.message);

    // A refresh of a ready history keeps the cursor, so older pages already loaded stay reachable.
    if (!m_historyReady || more)
        m_historyCursor = next.isNull() || next.isUndefined() ? QString() : next.toVariant().toString();
    // Set only after the cursor test above, which needs the value from before this load.
    m_historyReady = true;
    // The list runs from oldest to newest, so the last message provides the preview.
    m_previews.insert(id, m_messages.isEmpty() ? QStringLiteral("No visible messages")
                                               : previewLine(m_messages.last().toObject()));
    updateState();
}

// --- Merging and lookup ----------------------------------------------------------------------------------

QJsonArray TolvarSocialService::mergeById(const QJsonArray &first, const QJsonArray &second) {
    // Keyed by id text, so a later row replaces an earlier one with the same id and rows without
    // an id are dropped. The result follows the text order of the ids, not time, so a caller that
    // needs time order has to sort it.
    std::map<QString, QJsonValue> rows;
    for (const QJsonArray &list : {first, second})
        for (const QJsonValue &row : list) {
            const QString id = idText(row.toObject().value(QLatin1String("id")));
            if (!id.isEmpty())
                rows[id] = row.toObject();
        }
    QJsonArray merged;
    for (const auto &[id, row] : rows)
        merged.append(row);
    return merged;
}

QVariantMap TolvarSocialService::messageById(const QString &id) const {
    // Searches only the messages now held, comparing ids as text, and returns an empty map when
    // none matches.
    for (const QJsonValue &message : m_messages)
        if (idText(message.toObject().value(QLatin1String("id"))) == id)
            return message.toObject().toVariantMap();
    return QVariantMap();
}

// --- Previews of listed threads --------------------------------------------------------------------------

void TolvarSocialService::loadPreview(const QString &threadId) {
    // Each refusal in this method is silent and nothing is queued; a thread turned away here gets
    // its preview only if the caller asks again.
    if (m_actionBusy || m_previewsInFlight.contains(threadId) || m_previewsInFlight.size() >= kPreviewsInFlight)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto attempt = m_previewAttempts.constFind(threadId);
    // After an attempt at 100,000 ms, a call at 159,999 is refused and one at 160,000 goes
    // through.
    if (attempt != m_previewAttempts.constEnd() && now - *attempt < kPreviewRetryMs)
        return;
    // Tested before the attempt is recorded, so asking for an unlisted thread uses up neither a
    // slot nor the waiting time.
    const bool listed = std::any_of(m_threads.begin(), m_threads.end(), [&threadId](const QJsonValue &row) {
        return idText(row.toObject().value(QLatin1String("id"))) == threadId;
    });
    if (!listed)
        return;
    m_previewsInFlight.insert(threadId);
    // Recorded before the request goes out, so a failing thread also waits instead of being asked
    // for again on every call.
    m_previewAttempts.insert(threadId, now);
    // Only the history counter is captured. Previews belong to rows of the list, so opening
    // another thread does not cancel them.
    const int generation = m_historyGeneration;
    // A load overtaken by hidden messages is forgotten, so the next call may try again at once.
    const auto overtaken = [this, threadId, generation] {
        // Besides answering, this gives the slot back when the load is outdated. Each reply
        // therefore has to call it before anything else, and return on true.
        if (generation == m_historyGeneration)
            return false;
        m_previewsInFlight.remove(threadId);
        m_previewAttempts.remove(threadId);
        return true;
    };
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), threadId);
    query.addQueryItem(QStringLiteral("limit"), QString::number(kPreviewPageSize));
    request(kMessagesOperation, query, QJsonObject(), false,
            [this, threadId, overtaken](int status, const QJsonObject &reply) {
                if (overtaken())
                    return;
                if (!replySucceeded(status, reply)) {
                    m_previewsInFlight.remove(threadId);
                    // Removes an older line too, so the row falls back to "Open conversation".
                    m_previews.remove(threadId);
                    updateState();
                    return;
                }
                const QJsonArray items = replyData(reply).value(QLatin1String("items")).toArray();
                QJsonArray ids;
                for (const QJsonValue &item : items)
                    ids.append(item.toObject().value(QLatin1String("id")));
                // With no ids there is nothing to check, so the load ends here and frees its slot.
                if (ids.isEmpty()) {
                    m_previewsInFlight.remove(threadId);
                    m_previews.insert(threadId, QStringLiteral("No saved messages"));
                    updateState();
                    return;
                }
                request(kMessageVisibilityOperation, QUrlQuery(), visibilityCheck(threadId, ids), true,
                        [this, threadId, overtaken, items, ids](int checkStatus, const QJsonObject &check) {
                            if (overtaken())
                                return;
                            // The slot is freed and the old line removed before the result is
                            // tested, so a refused check leaves the row without a preview instead
                            // of an unconfirmed one.
                            m_previewsInFlight.remove(threadId);
                            m_previews.remove(threadId);
                            if (confirmsCheck(checkStatus, check, ids)) {
                                QSet<QString> hidden =
                                    idSet(replyData(check).value(QLatin1String("hiddenIds")).toArray());
                                for (const QJsonValue &item : items)
                                    if (item.toObject().value(QLatin1String("deleted")) == QJsonValue(true))
                                        hidden.insert(idText(item.toObject().value(QLatin1String("id"))));
                                storeHiddenMessages(threadId, hidden);
                                // The set is replaced by the stored one, so the choice below
                                // respects everything recorded as hidden for this thread.
                                hidden = hiddenMessages(threadId);
                                // Picks the newest visible message in one pass, whatever order the
                                // page came in: the greater "createdAt" text wins, and with equal
                                // texts the greater numeric id.
                                QJsonObject latest;
                                for (const QJsonValue &item : items) {
                                    const QJsonObject object = item.toObject();
                                    if (hidden.contains(idText(object.value(QLatin1String("id")))))
                                        continue;
                                    const QString created = object.value(QLatin1String("createdAt")).toString();
                                    const QString best = latest.value(QLatin1String("createdAt")).toString();
                                    if (latest.isEmpty() || created > best ||
                                        (created == best && object.value(QLatin1String("id")).toInteger() >
                                                                latest.value(QLatin1String("id")).toInteger()))
                                        latest = object;
                                }
                                // simplified() folds line breaks and runs of spaces, so "a\n  b"
                                // shows as "a b" on a single line.
                                m_previews.insert(threadId, latest.isEmpty() ? QStringLiteral("No visible messages")
                                                                             : previewLine(latest).simplified());
                            }
                            updateState();
                        });
            });
}
