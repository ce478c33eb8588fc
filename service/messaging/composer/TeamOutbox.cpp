/*
 * Sends a team message by first saving it in the secure store, then delivering it, and clearing
 * the store once its arrival is confirmed. A send reads the room's slot, uploads the files, writes
 * the record, calls the chat API and, if the answer does not prove delivery, searches the room's
 * history. A record that stays unconfirmed is offered for a retry, which delivers the same record
 * under the same id. Callbacks compare their generation with the shared progress and stop if a
 * newer send or a sign-out has advanced it.
 */
#include "service/messaging/composer/TeamOutbox.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <algorithm>

#include "service/ZarnithSessionStore.hpp"
#include "service/messaging/composer/SendProgress.hpp"
#include "service/messaging/composer/VoiceDrafts.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/team/SavedTeamMessage.hpp"
#include <desktop/DataProtection.hpp>

namespace {
// Attempts count from 0, so the history is read at most four times.
constexpr int kTeamReceiptLastAttempt = 3;
const QString kTeamSendChecking = QStringLiteral("Checking saved message…");
const QString kTeamSendNeedsRecovery = QStringLiteral("A saved message needs recovery. It has not been sent again.");

// An absent item is a normal answer, meaning that nothing is pending; any other status leaves it
// unknown whether a message waits there.
bool isReadableTeamSlot(qint32 status) {
    return status == ZarnithKeychain::Success || status == ZarnithKeychain::ItemNotFound;
}
} // namespace

// The state of one send, shared by its callbacks. Room, user and key are fixed at the start, so
// opening another conversation midway does not redirect the message.
struct TeamOutbox::Send {
    quint32 generation = 0;
    QString room;
    QString user;
    QString key;
    QString text;
    QVariantList attachments;
    QVariantList forwarded;
    // On a retry the text and files above stay empty, because the content comes from the saved
    // record.
    bool retry = false;
};

TeamOutbox::TeamOutbox(OpenConversation &open, SendProgress &progress, OutboxAccess access, SendUpload upload,
                       int receiptStepMs, QObject *parent)
    : QObject(parent)
    , m_open(open)
    , m_progress(progress)
    , m_access(std::move(access))
    , m_upload(std::move(upload))
    , m_receiptStepMs(receiptStepMs) {}

// Appends to the list it is given: uploaded links come first and forwarded ones after them, in
// their order.
QJsonArray TeamOutbox::withLinkTexts(QJsonArray list, const QVariantList &entries) {
    for (const QVariant &entry : entries)
        list.append(entry.typeId() == QMetaType::QUrl ? entry.toUrl().toString() : entry.toString());
    return list;
}

void TeamOutbox::stop(const QString &failure) {
    m_progress.stop();
    m_access.fail(failure);
}

// Expects the caller to have checked that no send is running and that a team room is open, as
// retryPending and MessageOutbox::send do.
void TeamOutbox::send(const QString &text, const QVariantList &attachments, const QVariantList &forwardedFiles,
                      bool retry) {
    if (m_access.userId().isEmpty()) {
        m_access.fail(QStringLiteral("Reconnect messaging before sending."));
        return;
    }
    auto send = std::make_shared<Send>();
    send->room = m_open.target;
    send->user = m_access.userId();
    send->generation = ++m_progress.generation;
    send->key = m_access.teamMessageKey(send->room);
    send->retry = retry;
    if (!retry) {
        send->text = text;
        send->attachments = attachments;
        send->forwarded = forwardedFiles;
    }
    // Voids a restorePending read still under way, which could otherwise overwrite the pending
    // message this send is about to settle.
    ++m_progress.pendingGeneration;
    m_progress.sending = true;
    m_access.setError(QString());
    m_progress.uploadStatus = kTeamSendChecking;
    emit sendChanged();
    // The slot is read before anything is uploaded, so an earlier unconfirmed message stops a new
    // one before any file goes out.
    m_access.store()->read(send->key, [this, send](const ZarnithKeychain::ReadResult &result) {
        if (send->generation == m_progress.generation)
            readSaved(send, result);
    });
}

// An empty slot lets a new message go on to its upload but ends a retry, which has nothing left to
// deliver. A filled slot is the reverse: a retry delivers it, a new message is refused.
void TeamOutbox::readSaved(const std::shared_ptr<Send> &send, const ZarnithKeychain::ReadResult &result) {
    if (!isReadableTeamSlot(result.status)) {
        stop(QStringLiteral("Check secure storage before sending. Your draft is kept."));
        return;
    }
    if (result.data.isEmpty()) {
        if (!send->retry) {
            m_upload(send->attachments, send->generation, [this, send](bool ok, const QJsonArray &links) {
                if (send->generation == m_progress.generation)
                    save(send, ok, links);
            });
            return;
        }
        // The pending message shown belongs to the open room, so it is left alone if the user has
        // moved to another one.
        if (m_open.isTeamRoom(send->room))
            m_progress.pendingTeamMessage.clear();
        stop(QStringLiteral(
            "The saved message is no longer pending. Check the conversation before sending anything new."));
        m_access.loadMessages();
        return;
    }
    // The store zeroes its copy of the bytes once this completion returns.
    const QJsonObject saved = QJsonDocument::fromJson(result.data).object();
    // A record that does not fit this room and user is neither sent nor overwritten; it stays in
    // the store.
    if (!SavedTeamMessage::valid(saved, send->room, send->user)) {
        stop(kTeamSendNeedsRecovery);
        return;
    }
    if (m_open.isTeamRoom(send->room))
        m_progress.pendingTeamMessage = saved.toVariantMap();
    if (send->retry) {
        deliver(send, saved);
        return;
    }
    // The key depends on the room alone, so writing the new message would replace the record of
    // the unconfirmed one.
    stop(QStringLiteral("An earlier message is unconfirmed. Use Retry saved message first. Your new draft is kept."));
}

void TeamOutbox::save(const std::shared_ptr<Send> &send, bool uploaded, const QJsonArray &links) {
    if (!uploaded) {
        stop(QStringLiteral("The attachment could not be uploaded. Your draft is kept."));
        return;
    }
    // The id is made once and stored with the message, so a retry repeats it rather than making
    // another. The local files are kept to discard voice drafts after arrival.
    const QJsonObject saved{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {QStringLiteral("room"), send->room},
                            {QStringLiteral("from"), send->user},
                            {QStringLiteral("msg"), send->text},
                            {QStringLiteral("files"), withLinkTexts(links, send->forwarded)},
                            {QStringLiteral("localFiles"), withLinkTexts(QJsonArray(), send->attachments)}};
    QByteArray data = QJsonDocument(saved).toJson(QJsonDocument::Compact);
    // Delivery waits for a successful write; if the app stops after that, the record is still
    // there for restorePending to find.
    m_access.store()->write(send->key, data, [this, send, saved](qint32 status) {
        if (send->generation != m_progress.generation)
            return;
        if (status != ZarnithKeychain::Success) {
            stop(QStringLiteral("The message could not be saved securely. It has not been sent."));
            return;
        }
        m_progress.uploadStatus = QStringLiteral("Sending message…");
        emit sendChanged();
        deliver(send, saved);
    });
    // The store took a copy of its own.
    desktop::DataProtection::wipe(data);
}

// Works from the record alone, so a first send and a retry make the same call with the same id.
void TeamOutbox::deliver(const std::shared_ptr<Send> &send, const QJsonObject &saved) {
    const QJsonArray params{OpenConversation::roomId(saved.value(QLatin1String("room")).toString()),
                            saved.value(QLatin1String("msg")), saved.value(QLatin1String("files")),
                            saved.value(QLatin1String("id"))};
    m_access.rpc(
        QStringLiteral("sendChatMessageVerified"), params, [this, send, saved](bool ok, const QJsonValue &result) {
            if (send->generation != m_progress.generation)
                return;
            // An ok answer is not enough: the message it returns must match the saved one.
            if (ok && SavedTeamMessage::same(saved, result.toObject().value(QLatin1String("message")).toObject())) {
                end(send, saved, true);
                return;
            }
            // A failed or differing answer does not prove that the message was lost, so the
            // history is searched before it is called unconfirmed.
            verifyReceipt(
                saved, send->generation, [this, send, saved](bool confirmed) { end(send, saved, confirmed); }, 0);
        });
}

// Calls `done` with true at the first match, and with false when the connection is gone or the
// last attempt finds nothing. If the generation moves on, `done` is not called.
void TeamOutbox::verifyReceipt(const QJsonObject &message, quint32 generation, ReceiptCompletion done, int attempt) {
    if (generation != m_progress.generation)
        return;
    if (!m_access.connected()) {
        done(false);
        return;
    }
    // The quiet call is used because a failed read is just another attempt without a match and
    // should not show as an error.
    m_access.quietRpc(QStringLiteral("getChatMessagesV2"),
                      QJsonArray{OpenConversation::roomId(message.value(QLatin1String("room")).toString()), 0},
                      [this, message, generation, done, attempt](bool ok, const QJsonValue &result) {
                          if (generation != m_progress.generation)
                              return;
                          const QJsonArray list = result.toObject().value(QLatin1String("list")).toArray();
                          if (ok && std::any_of(list.cbegin(), list.cend(), [&message](const QJsonValue &row) {
                                  return SavedTeamMessage::same(message, row.toObject());
                              })) {
                              done(true);
                              return;
                          }
                          if (attempt >= kTeamReceiptLastAttempt) {
                              done(false);
                              return;
                          }
                          // The wait grows by one step each time: with a step of 1000 ms the
                          // pauses are 1, 2 and 3 seconds, and the read after the third is the
                          // last.
                          QTimer::singleShot((attempt + 1) * m_receiptStepMs, this,
                                             [this, message, generation, done, attempt] {
                                                 verifyReceipt(message, generation, done, attempt + 1);
                                             });
                      });
}

void TeamOutbox::end(const std::shared_ptr<Send> &send, const QJsonObject &saved, bool confirmed) {
    if (send->generation != m_progress.generation)
        return;
    // Set even for a confirmed message, so that it stays on offer if clearing the slot below
    // fails.
    if (m_open.isTeamRoom(send->room)) {
        ++m_progress.pendingGeneration;
        m_progress.pendingTeamMessage = saved.toVariantMap();
    }
    if (!confirmed) {
        m_progress.stop();
        // Setting the error does not announce it, so the signal below is needed to show the text.
        m_access.setError(QStringLiteral(
            "This message is not yet confirmed. Use Retry saved message to check it safely. Your new draft is kept."));
        m_access.endBusy();
        emit sendChanged();
        return;
    }
    // The slot is cleared before the success is announced; while a record remains there, a new
    // message to this room would be refused.
    m_access.store()->remove(send->key, [this, send, saved](qint32 status) {
        if (send->generation != m_progress.generation)
            return;
        m_progress.stop();
        // `sent` is not emitted here and the record stays pending, so a retry can check the
        // message again and clear the slot.
        if (status != ZarnithKeychain::Success) {
            m_access.fail(
                QStringLiteral("The message arrived, but its saved receipt could not be cleared. Check secure storage "
                               "and check again."));
            return;
        }
        if (m_open.isTeamRoom(send->room)) {
            ++m_progress.pendingGeneration;
            m_progress.pendingTeamMessage.clear();
        }
        m_access.setError(QString());
        emit sent(send->room, saved.value(QLatin1String("msg")).toString());
        // Voice drafts are discarded only now, after confirmation and a cleared slot, so a failed
        // send keeps its recordings.
        for (const QJsonValue &file : saved.value(QLatin1String("localFiles")).toArray())
            VoiceDrafts::discard(QUrl(file.toString()));
        m_access.loadMessages();
        m_access.reloadDirectory();
        emit sendChanged();
    });
}

// Looks for a record left by an earlier send to the open room and offers it without sending. It
// advances no generation, so it cannot disturb a send.
void TeamOutbox::restorePending() {
    if (m_open.sms || m_open.target.isEmpty() || m_access.userId().isEmpty())
        return;
    const QString room = m_open.target;
    const QString user = m_access.userId();
    const quint32 requestGeneration = m_access.requestGeneration();
    const quint32 pendingGeneration = m_progress.pendingGeneration;
    m_access.store()->read(m_access.teamMessageKey(room), [this, room, user, requestGeneration, pendingGeneration](
                                                              const ZarnithKeychain::ReadResult &result) {
        // The read is dropped after a sign-out, after a send has touched the pending message, or
        // once another conversation is open; each would attach the record to the wrong state.
        if (requestGeneration != m_access.requestGeneration() || pendingGeneration != m_progress.pendingGeneration ||
            !m_open.isTeamRoom(room))
            return;
        if (!isReadableTeamSlot(result.status)) {
            m_access.fail(QStringLiteral("Check secure storage to check for an unconfirmed message."));
            return;
        }
        if (result.data.isEmpty())
            return;
        const QJsonObject saved = QJsonDocument::fromJson(result.data).object();
        if (!SavedTeamMessage::valid(saved, room, user)) {
            m_access.fail(kTeamSendNeedsRecovery);
            return;
        }
        m_progress.pendingTeamMessage = saved.toVariantMap();
        emit sendChanged();
    });
}

void TeamOutbox::retryPending() {
    // The pending message must name the open room, since one left from another room may still be
    // set.
    if (m_progress.sending || m_open.sms || m_open.target.isEmpty() ||
        m_progress.pendingTeamMessage.value(QStringLiteral("room")).toString() != m_open.target)
        return;
    if (!m_access.connected()) {
        m_access.fail(QStringLiteral("Reconnect messaging before retrying."));
        return;
    }
    // Text and files are left empty because the slot is read again, so what goes out is the stored
    // record and not the copy on show.
    send(QString(), {}, {}, true);
}
