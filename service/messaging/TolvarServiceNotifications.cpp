// The server's notifications on the messaging socket: SMS merges and receipts, the new-message toast,
// the assistant's status request, a complete team message applied in place, and one reload after a burst of
// other changes.
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include "service/TolvarAssistant.hpp"
#include "service/TolvarService.hpp"

namespace {
constexpr int kNotifiedFailedStatus = 99;
const QString kNotifiedId = QStringLiteral("id");
const QString kNotifiedPhone = QStringLiteral("phone");
} // namespace

void TolvarService::onSocketNotification(const QJsonObject &frame) {
    const QString method = frame.value(QLatin1String("method")).toString();
    // An absent or empty params list gives an undefined value here, and the payload becomes an
    // empty object instead of failing.
    const QJsonValue first = frame.value(QLatin1String("params")).toArray().at(0);
    const QJsonObject payload = first.toObject();

    if (method == QLatin1String("assistantWanted")) {
        answerAssistantWanted(frame);
    } else if (method == QLatin1String("updateChatReaction")) {
        if (const QString room = jsonIdText(payload.value(QLatin1String("room"))); !room.isEmpty())
            applyReactionUpdate(payload, room, false);
    } else if (method == QLatin1String("updateSmsReaction")) {
        if (const QString phone = normalizePhone(jsonIdText(payload.value(kNotifiedPhone))); !phone.isEmpty())
            applyReactionUpdate(payload, phone, true);
    } else if (method == QLatin1String("updatePresence")) {
        // Presence records arrive as an array in the first parameter, so the payload object is not
        // used for them.
        applyPresenceUpdate(first.toArray());
    } else if (method == QLatin1String("newSmsMessage")) {
        // The merge updates the cached rows at once; the reload scheduled below then fetches the
        // history from the server.
        mergeSmsNotification(payload);
        raiseMessageToast(payload, true);
        scheduleReload();
    } else if (method == QLatin1String("updateSmsMessage")) {
        mergeSmsNotification(payload);
        scheduleReload();
    } else if (method == QLatin1String("newChatMessage")) {
        raiseMessageToast(payload, false);
        // The reload is the fallback for a team message that could not be applied in place.
        if (!applyPushedTeamMessage(payload))
            scheduleReload();
    } else if (method == QLatin1String("updateChatMessage") || method == QLatin1String("updateChatGroup") ||
               method == QLatin1String("updateChatUnreads") || method == QLatin1String("updateSmsUnreads")) {
        scheduleReload();
    }
}

void TolvarService::answerAssistantWanted(const QJsonObject &frame) {
    // Without an assistant the request is still answered, with an empty status object.
    const QJsonObject status = m_owned.assistant() ? m_owned.assistant()->wantedStatus() : QJsonObject();
    const QJsonValue id = frame.value(kNotifiedId);
    // A frame without a usable id cannot be matched to an answer, so none is sent.
    if (jsonIdText(id).isEmpty())
        return;
    // The id goes back as the server sent it, so that a numeric id matches its request.
    const QJsonObject answer{
        {QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {kNotifiedId, id}, {QStringLiteral("result"), status}};
    m_chat.send(answer);
}

void TolvarService::mergeSmsNotification(const QJsonObject &payload) {
    QVariantMap message = payload.toVariantMap();
    // The number is written only if the payload has one. An update that leaves it out must not
    // gain an empty phone, which would look like a real value to the merge.
    if (payload.contains(kNotifiedPhone))
        message.insert(kNotifiedPhone, normalizePhone(jsonIdText(payload.value(kNotifiedPhone))));
    const QString id = jsonIdText(payload.value(kNotifiedId));
    mergeMessage(message);
    // The cache is updated whichever conversation is open, but the shown rows are rebuilt only for
    // an SMS conversation.
    if (m_activeSms) {
        m_messages = messageRows(m_messages, m_activeTarget);
        emit changed();
    }
    // The floor decides what follows: 0 does nothing more, 1 passes on a successful receipt, and
    // 99 sets the error and passes on a failed one.
    const int floor = smsStatusFloor(id);
    // The error is set before the receipt is passed on, because finishSms puts in its general text
    // only when no error is set. In the other order the user could see the vaguer message.
    if (floor == kNotifiedFailedStatus) {
        m_account.setError(
            QStringLiteral("This text message could not be sent. Check the sending number and try again."));
        emit changed();
    }
    if (floor >= 1)
        m_smsReceipt.receive(id, floor != kNotifiedFailedStatus);
}

void TolvarService::raiseMessageToast(const QJsonObject &payload, bool sms) {
    m_toasts.install();
    if (payload.isEmpty())
        return;
    // Messages the user sent, perhaps from another device, raise no toast. SMS rows state their
    // direction, while team rows are judged by comparing the sender with the user's own id.
    const bool incoming = sms ? payload.value(QLatin1String("dir")).toString() == QLatin1String("i")
                              : jsonIdText(payload.value(QLatin1String("from"))) != m_chat.userId();
    if (!incoming)
        return;
    const QString key = sms ? normalizePhone(jsonIdText(payload.value(kNotifiedPhone)))
                            : jsonIdText(payload.value(QLatin1String("room")));
    const QString title = sms ? key : personName(jsonIdText(payload.value(QLatin1String("from"))));
    // Both channels are looked up in the settings, with no stored value meaning not muted. The key
    // must be built from the normalised number, as the open conversation's target is compared with
    // it in the same form below.
    if (QSettings().value(muteSettingsKey(key, sms), false).toBool())
        return;
    // All four conditions must hold to suppress the toast. A message for the open conversation
    // still raises one while the application is in the background.
    if (m_conversationVisible && QGuiApplication::applicationState() == Qt::ApplicationActive && m_activeSms == sms &&
        m_activeTarget == key)
        return;
    showToast(sms ? QStringLiteral("sms") : QStringLiteral("team"), key, title, jsonIdText(payload.value(kNotifiedId)));
}

void TolvarService::scheduleReload() {
    // A burst of notifications leads to one reload, counted from the first of them.
    if (!m_reloadTimer.isActive())
        m_reloadTimer.start();
}
