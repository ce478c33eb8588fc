// Saved-first delivery of team messages: the message is written to the secure store before it is sent,
// its arrival confirmed by the send reply or by reading the room back, and only then is its saved copy
// removed. An unconfirmed copy stays, shows whenever its room is open and is sent again only on Retry.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUuid>
#include <algorithm>

#include "service/TolvarService.hpp"
#include "service/ZarnithSessionStore.hpp"
#include <desktop/DataProtection.hpp>

namespace {
// Attempts count from 0, so the room is read back up to four times (attempts 0, 1, 2 and 3) before
// the message is left unconfirmed.
constexpr int kTeamReceiptLastAttempt = 3;
const QString kTeamSendChecking = QStringLiteral("Checking saved message…");
const QString kTeamSendNeedsRecovery = QStringLiteral("A saved message needs recovery. It has not been sent again.");

// A missing item counts as readable, because it means that nothing is saved for the room. Every
// other status has to stop the send: taken for an empty slot, it could let a new message overwrite
// an unconfirmed one.
bool isReadableSlot(qint32 status) {
    return status == ZarnithKeychain::Success || status == ZarnithKeychain::ItemNotFound;
}
} // namespace

// What one send carries through its chain of asynchronous steps, kept alive by the shared pointer
// in each callback. Room, user and key are fixed at the start, so opening another room meanwhile
// doesn't redirect the message. On a retry, text, attachments and forwarded stay empty, since the
// content comes from the saved copy.
struct TolvarService::TeamSend {
    quint32 generation = 0;
    QString room;
    QString user;
    QString key;
    QString text;
    QVariantList attachments;
    QVariantList forwarded;
    bool retry = false;
};

// Starts both a new send and a retry, and both begin by reading the room's slot. A new message may
// go on only if the slot is empty, a retry only if it is filled; readSavedTeamMessage makes that
// choice.
void TolvarService::sendTeamSecure(const QString &text, const QVariantList &attachments,
                                   const QVariantList &forwardedFiles, bool retry) {
    if (chat().userId().isEmpty()) {
        fail(QStringLiteral("Reconnect messaging before sending."));
        return;
    }
    auto send = std::make_shared<TeamSend>();
    send->room = m_open.target;
    send->user = chat().userId();
    // The later steps compare this number with m_send.generation and give up silently when they
    // differ, so a newer send or a cancelled one isn't disturbed by late replies.
    send->generation = advanceSendGeneration();
    send->key = teamMessageKey(send->room);
    send->retry = retry;
    if (!retry) {
        send->text = text;
        send->attachments = attachments;
        send->forwarded = forwardedFiles;
    }
    // Makes a read begun by restorePendingTeamMessage stale, so that its result can't replace the
    // pending message while this send is running.
    ++m_send.pendingGeneration;
    m_send.sending = true;
    account().setError(QString());
    m_send.uploadStatus = kTeamSendChecking;
    emit changed();
    secureStore()->read(send->key, [this, send](const ZarnithKeychain::ReadResult &result) {
        if (send->generation == m_send.generation)
            readSavedTeamMessage(send, result);
    });
}

// Decides by slot content and kind of send. Empty slot: a new message goes on to upload and save,
// a retry ends because nothing is left to send. Filled slot: a retry delivers the saved message, a
// new one is refused until the earlier message is settled.
void TolvarService::readSavedTeamMessage(const std::shared_ptr<TeamSend> &send,
                                         const ZarnithKeychain::ReadResult &result) {
    if (!isReadableSlot(result.status)) {
        stopSending(QStringLiteral("Check secure storage before sending. Your draft is kept."));
        return;
    }
    if (result.data.isEmpty()) {
        if (!send->retry) {
            uploadForSend(send->attachments, send->generation, [this, send](bool ok, const QJsonArray &links) {
                if (send->generation == m_send.generation)
                    saveTeamMessage(send, ok, links);
            });
            return;
        }
        // The pending message belongs to the room on screen, so it is touched only if the room of
        // this send is still the open one.
        if (isTeamRoomOpen(send->room))
            m_send.pendingTeamMessage.clear();
        stopSending(QStringLiteral(
            "The saved message is no longer pending. Check the conversation before sending anything new."));
        // Reloads the conversation, so that the user can see there whether the message had arrived
        // after all.
        loadMessages();
        return;
    }
    // The store zeroes its copy of the bytes once this completion returns.
    const QJsonObject saved = QJsonDocument::fromJson(result.data).object();
    // Bytes that aren't JSON parse to an empty object. A copy that fails this check is neither
    // sent, removed nor overwritten, so it keeps blocking new messages to the room.
    if (!validSavedTeamMessage(saved, send->room, send->user)) {
        stopSending(kTeamSendNeedsRecovery);
        return;
    }
    // Set before the retry branch, so a refused new message also brings the saved one into view.
    // retryPendingTeamMessage needs it there, as it compares the room of the pending message with
    // the open room.
    if (isTeamRoomOpen(send->room))
        m_send.pendingTeamMessage = saved.toVariantMap();
    if (send->retry) {
        deliverTeamMessage(send, saved);
        return;
    }
    stopSending(
        QStringLiteral("An earlier message is unconfirmed. Use Retry saved message first. Your new draft is kept."));
}

// Runs after the upload and builds the record that is both stored and sent. Delivery starts only
// from the success branch of the write, so a message can't go out without a saved copy to check it
// against.
void TolvarService::saveTeamMessage(const std::shared_ptr<TeamSend> &send, bool uploaded, const QJsonArray &links) {
    if (!uploaded) {
        stopSending(QStringLiteral("The attachment could not be uploaded. Your draft is kept."));
        return;
    }
    // The id is made once and stored with the message, so a retry sends the same id again. "files"
    // holds the links that are sent, while "localFiles" stays on this device and tells endTeamSend
    // which recordings to discard.
    const QJsonObject saved{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {QStringLiteral("room"), send->room},
                            {QStringLiteral("from"), send->user},
                            {QStringLiteral("msg"), send->text},
                            {QStringLiteral("files"), withLinkTexts(links, send->forwarded)},
                            {QStringLiteral("localFiles"), withLinkTexts(QJsonArray(), send->attachments)}};
    QByteArray data = QJsonDocument(saved).toJson(QJsonDocument::Compact);
    secureStore()->write(send->key, data, [this, send, saved](qint32 status) {
        if (send->generation != m_send.generation)
            return;
        if (status != ZarnithKeychain::Success) {
            stopSending(QStringLiteral("The message could not be saved securely. It has not been sent."));
            return;
        }
        m_send.uploadStatus = QStringLiteral("Sending message…");
        emit changed();
        deliverTeamMessage(send, saved);
    });
    // The store took a copy of its own.
    desktop::DataProtection::wipe(data);
}

// Takes all it sends from the saved record and not from the send state, so a first delivery and a
// later retry pass identical parameters.
void TolvarService::deliverTeamMessage(const std::shared_ptr<TeamSend> &send, const QJsonObject &saved) {
    const QJsonArray params{roomIdValue(saved.value(QLatin1String("room")).toString()),
                            saved.value(QLatin1String("msg")), saved.value(QLatin1String("files")),
                            saved.value(QLatin1String("id"))};
    rpc(
        QStringLiteral("sendChatMessageVerified"), params,
        [this, send, saved](bool ok, const QJsonValue &result) {
            if (send->generation != m_send.generation)
                return;
            // Success alone isn't enough: the reply must contain the same message. A failed or
            // differing reply doesn't prove that the message was lost, so the room is read back
            // before the outcome is decided.
            if (ok && sameTeamMessage(saved, result.toObject().value(QLatin1String("message")).toObject())) {
                endTeamSend(send, saved, true);
                return;
            }
            verifyTeamReceipt(
                saved, send->generation, [this, send, saved](bool confirmed) { endTeamSend(send, saved, confirmed); },
                0);
        },
        true);
}

// Looks for the message in the room and calls done once, with true when found and false when the
// attempts run out or the connection is gone. If the generation has moved on, done isn't called at
// all. Callers start with attempt 0.
void TolvarService::verifyTeamReceipt(const QJsonObject &message, quint32 generation, ReceiptCompletion done,
                                      int attempt) {
    if (generation != m_send.generation)
        return;
    // Without a connection there is no waiting for further attempts: the message counts as
    // unconfirmed and its saved copy stays for Retry.
    if (!isConnected()) {
        done(false);
        return;
    }
    rpc(
        QStringLiteral("getChatMessagesV2"),
        QJsonArray{roomIdValue(message.value(QLatin1String("room")).toString()), 0},
        [this, message, generation, done, attempt](bool ok, const QJsonValue &result) {
            if (generation != m_send.generation)
                return;
            const QJsonArray list = result.toObject().value(QLatin1String("list")).toArray();
            // A failed read and a list without the message are treated alike: both lead to the
            // next attempt.
            if (ok && std::any_of(list.cbegin(), list.cend(), [&message](const QJsonValue &row) {
                    return sameTeamMessage(message, row.toObject());
                })) {
                done(true);
                return;
            }
            if (attempt >= kTeamReceiptLastAttempt) {
                done(false);
                return;
            }
            // The wait grows with each attempt: one step after attempt 0, two after attempt 1 and
            // three after attempt 2, six steps in all. With this as context, the timer does
            // nothing once the service is destroyed.
            QTimer::singleShot((attempt + 1) * config().timing.teamReceiptStep, this,
                               [this, message, generation, done, attempt] {
                                   verifyTeamReceipt(message, generation, done, attempt + 1);
                               });
        },
        false);
}

// Closes a delivery. Unconfirmed, it leaves the slot alone and offers Retry; confirmed, it removes
// the saved copy first and announces the message as sent only after that removal has succeeded.
void TolvarService::endTeamSend(const std::shared_ptr<TeamSend> &send, const QJsonObject &saved, bool confirmed) {
    if (send->generation != m_send.generation)
        return;
    if (isTeamRoomOpen(send->room)) {
        // Outdates slot reads begun during delivery. The message is then shown as pending even
        // when confirmed, so that it is still there for Retry if the removal below fails.
        ++m_send.pendingGeneration;
        m_send.pendingTeamMessage = saved.toVariantMap();
    }
    if (!confirmed) {
        m_send.stop();
        account().setError(QStringLiteral(
            "This message is not yet confirmed. Use Retry saved message to check it safely. Your new draft is kept."));
        account().setBusy(false);
        emit changed();
        return;
    }
    secureStore()->remove(send->key, [this, send, saved](qint32 status) {
        if (send->generation != m_send.generation)
            return;
        m_send.stop();
        // The copy is still in the slot here, so the next new message to this room would be
        // refused. The pending message is left in place, and a retry goes through delivery and
        // removal again.
        if (status != ZarnithKeychain::Success) {
            fail(QStringLiteral("The message arrived, but its saved receipt could not be cleared. Check secure storage "
                                "and check again."));
            return;
        }
        if (isTeamRoomOpen(send->room)) {
            ++m_send.pendingGeneration;
            m_send.pendingTeamMessage.clear();
        }
        account().setError(QString());
        emit messageSent(send->room, false, saved.value(QLatin1String("msg")).toString());
        // Recordings are kept until now because an unconfirmed message may still need them.
        // Ordinary attachments may be in this list too; discardVoiceRecording ignores whatever
        // isn't a draft in its own folder.
        for (const QJsonValue &file : saved.value(QLatin1String("localFiles")).toArray())
            discardVoiceRecording(QUrl(file.toString()));
        loadMessages();
        directory(false);
        emit changed();
    });
}

// Brings back the unconfirmed message of the open room for display. It only reads the slot and
// sends nothing; sending again is left to retryPendingTeamMessage.
void TolvarService::restorePendingTeamMessage() {
    if (m_open.sms || m_open.target.isEmpty() || chat().userId().isEmpty())
        return;
    const QString room = m_open.target;
    const QString user = chat().userId();
    const quint32 requestGeneration = http().generation();
    const quint32 pendingGeneration = m_send.pendingGeneration;
    secureStore()->read(teamMessageKey(room), [this, room, user, requestGeneration,
                                               pendingGeneration](const ZarnithKeychain::ReadResult &result) {
        // The answer is used only if the request generation is unchanged, no send has touched the
        // pending message since the read began, and the same room is still open. Otherwise it
        // could show an outdated message or one from another room.
        if (requestGeneration != http().generation() || pendingGeneration != m_send.pendingGeneration ||
            !isTeamRoomOpen(room))
            return;
        if (!isReadableSlot(result.status)) {
            fail(QStringLiteral("Check secure storage to check for an unconfirmed message."));
            return;
        }
        if (result.data.isEmpty())
            return;
        const QJsonObject saved = QJsonDocument::fromJson(result.data).object();
        if (!validSavedTeamMessage(saved, room, user)) {
            fail(kTeamSendNeedsRecovery);
            return;
        }
        m_send.pendingTeamMessage = saved.toVariantMap();
        emit changed();
    });
}

// Acts only when the pending message belongs to the open room and no send is running. The text and
// lists passed on are empty on purpose: the retry flag makes the send use the stored record.
void TolvarService::retryPendingTeamMessage() {
    if (m_send.sending || m_open.sms || m_open.target.isEmpty() ||
        m_send.pendingTeamMessage.value(QStringLiteral("room")).toString() != m_open.target)
        return;
    if (!isConnected()) {
        fail(QStringLiteral("Reconnect messaging before retrying."));
        return;
    }
    sendTeamSecure(QString(), {}, {}, true);
}
