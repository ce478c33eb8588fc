/*
 * Routes each server frame by its method name to callbacks of the business service, toasts or
 * timers. SMS notifications go through a batch: mergeSms() updates the cache at once and remembers
 * the payload, and a zero-interval timer runs endBatch(), which announces the new rows or a
 * failure once. Team messages are applied in place where possible; otherwise, as for the other
 * list changes, a single-shot timer gathers them into one reload. The batch's hashes and flags are
 * shared by mergeSms(), toast() and endBatch(), and reset() drops them without announcing
 * anything.
 */
#include "service/messaging/notifications/ChatNotifications.hpp"

#include "service/JsonIdText.hpp"
#include "service/messaging/team/TeamDirectory.hpp"

namespace {
// Compared with the status floor the cache returns. It also passes the "floor >= 1" test in
// mergeSms(), so a failure reaches the awaiting sender too, as not delivered.
constexpr int kFailedStatus = 99;
// Notifications applied in one batch at most: a flood is shown in batches and what a batch holds stays bounded.
constexpr qsizetype kBatchLimit = 1000;
const QString kId = QStringLiteral("id");
const QString kPhone = QStringLiteral("phone");
} // namespace

ChatNotifications::ChatNotifications(Access access, Toasts toasts, int reloadDelayMs, QObject *parent)
    : QObject(parent)
    , m_access(std::move(access))
    , m_toasts(std::move(toasts)) {
    m_reloadTimer.setInterval(reloadDelayMs);
    m_reloadTimer.setSingleShot(true);
    // The reload gathers a burst of notifications: it never fires before its delay (a coarse timer may, by 5 %).
    m_reloadTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_reloadTimer, &QTimer::timeout, this, &ChatNotifications::reloadDue);
    // Once the frames that arrived together are handled.
    m_batchTimer.setInterval(0);
    m_batchTimer.setSingleShot(true);
    connect(&m_batchTimer, &QTimer::timeout, this, &ChatNotifications::endBatch);
}

// Missing or empty params give an undefined first value and so an empty payload, not an early
// return: each branch has to cope with empty fields. Presence is the one branch that reads the
// first parameter as an array. A method that matches no branch is ignored.
void ChatNotifications::handle(const QJsonObject &frame) {
    const QString method = frame.value(QLatin1String("method")).toString();
    const QJsonValue first = frame.value(QLatin1String("params")).toArray().at(0);
    const QJsonObject payload = first.toObject();

    if (method == QLatin1String("assistantWanted")) {
        answerAssistantWanted(frame);
    } else if (method == QLatin1String("updateChatReaction")) {
        if (const QString room = jsonIdText(payload.value(QLatin1String("room"))); !room.isEmpty())
            m_access.applyReaction(payload, room, false);
    } else if (method == QLatin1String("updateSmsReaction")) {
        const QString phone = TeamDirectory::normalizePhone(jsonIdText(payload.value(kPhone)));
        if (!phone.isEmpty())
            m_access.applyReaction(payload, phone, true);
    } else if (method == QLatin1String("updatePresence")) {
        m_access.applyPresence(first.toArray());
    } else if (method == QLatin1String("newSmsMessage")) {
        // A repeat within the batch raises no second toast, but still asks for the reload.
        if (mergeSms(method, payload))
            toast(payload, true);
        scheduleReload();
    } else if (method == QLatin1String("updateSmsMessage")) {
        mergeSms(method, payload);
        scheduleReload();
    } else if (method == QLatin1String("newChatMessage")) {
        toast(payload, false);
        if (!m_access.applyTeamMessage(payload))
            scheduleReload();
    } else if (method == QLatin1String("updateChatMessage") || method == QLatin1String("updateChatGroup") ||
               method == QLatin1String("updateChatUnreads") || method == QLatin1String("updateSmsUnreads")) {
        scheduleReload();
    }
}

// A running timer is not restarted: with a delay of 300 ms, calls at 0, 100 and 250 ms give one
// reloadDue() at 300 ms. Restarting would move it to 550 ms, and a steady stream could put it off
// without end.
void ChatNotifications::scheduleReload() {
    if (!m_reloadTimer.isActive())
        m_reloadTimer.start();
}

// Stops the timers and clears the state directly instead of calling endBatch(), which could emit
// smsChanged() for the account being left.
void ChatNotifications::reset() {
    m_reloadTimer.stop();
    m_batchTimer.stop();
    m_applied.clear();
    m_muted.clear();
    m_rowsChanged = false;
    m_failed = false;
}

void ChatNotifications::answerAssistantWanted(const QJsonObject &frame) {
    const QJsonValue id = frame.value(kId);
    if (jsonIdText(id).isEmpty())
        return;
    // The id goes back as the server sent it, so that a numeric id matches its request.
    m_access.send({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                   {kId, id},
                   {QStringLiteral("result"), m_access.assistantStatus()}});
}

// Steps depend on their order: the repeat check, then the cache merge, then the status floor read
// back for the id, and last the receipt.
bool ChatNotifications::mergeSms(const QString &method, const QJsonObject &payload) {
    const QString id = jsonIdText(payload.value(kId));
    const QString seen = method + QLatin1Char(':') + id;
    // The whole payload is compared, and only the latest one per method and id is kept. For one
    // id, payloads A, A, B, A are merged three times: only the second A is a repeat.
    if (const auto applied = m_applied.constFind(seen); applied != m_applied.cend() && *applied == payload)
        return false;
    // Ends the full batch before the insert, because endBatch() clears m_applied and would
    // otherwise forget this notification as well.
    if (m_applied.size() >= kBatchLimit)
        endBatch();
    m_applied.insert(seen, payload);
    startBatch();

    QVariantMap message = payload.toVariantMap();
    // The cache gets the number in the same normalised form that toasts and reactions use as key.
    // A payload without a phone stays without one instead of gaining an empty value.
    if (payload.contains(kPhone))
        message.insert(kPhone, TeamDirectory::normalizePhone(jsonIdText(payload.value(kPhone))));
    m_access.mergeSms(message);
    if (m_access.smsOpen())
        m_rowsChanged = true;
    // The cache learns the status at once; what is shown follows with the batch, unless a sender awaits this
    // message: it learns the result from a conversation already showing it.
    const int floor = m_access.smsStatusFloor(id);
    if (floor == kFailedStatus) {
        m_access.failSms();
        m_failed = true;
    }
    // The rows are announced before the receipt. endBatch() also stops the batch timer, so the
    // same change is not announced again when the turn ends. A floor of 99 is passed on as false,
    // other floors from 1 up as true.
    if (floor >= 1 && !id.isEmpty() && id == m_access.awaitedSms()) {
        endBatch();
        m_access.receiveSms(id, floor != kFailedStatus);
    }
    return true;
}

// The installation comes before the checks and so runs even when no toast follows. An SMS counts
// as incoming by its direction field, a team message by a sender other than the signed-in user.
void ChatNotifications::toast(const QJsonObject &payload, bool sms) {
    m_toasts.install();
    if (payload.isEmpty())
        return;
    const bool incoming = sms ? payload.value(QLatin1String("dir")).toString() == QLatin1String("i")
                              : jsonIdText(payload.value(QLatin1String("from"))) != m_access.userId();
    if (!incoming)
        return;
    const QString key = sms ? TeamDirectory::normalizePhone(jsonIdText(payload.value(kPhone)))
                            : jsonIdText(payload.value(QLatin1String("room")));
    // Both rules only keep the toast away; the cheaper one first.
    if (m_access.onScreen(key, sms))
        return;
    // The prefix keeps a room and a phone number with the same digits apart in the shared hash:
    // "team:12345" and "sms:12345".
    const QString mutedKey = (sms ? QStringLiteral("sms:") : QStringLiteral("team:")) + key;
    auto muted = m_muted.find(mutedKey);
    if (muted == m_muted.end())
        muted = m_muted.insert(mutedKey, m_toasts.muted(key, sms));
    if (*muted)
        return;
    startBatch();
    const QString title = sms ? key : m_access.personName(jsonIdText(payload.value(QLatin1String("from"))));
    m_toasts.show(sms ? QStringLiteral("sms") : QStringLiteral("team"), key, title, jsonIdText(payload.value(kId)));
}

void ChatNotifications::startBatch() {
    if (!m_batchTimer.isActive())
        m_batchTimer.start();
}

// Runs from the timer, or early from mergeSms() for a full batch or an awaited receipt. The flags
// and hashes are emptied before the signal, so a slot that leads back here starts from a clean
// batch. The open conversation is checked again because it may have changed since the merge; a
// failure is announced whatever is open.
void ChatNotifications::endBatch() {
    m_batchTimer.stop();
    const bool rowsChanged = std::exchange(m_rowsChanged, false);
    const bool failed = std::exchange(m_failed, false);
    m_applied.clear();
    m_muted.clear();
    if ((rowsChanged && m_access.smsOpen()) || failed)
        emit smsChanged();
}
