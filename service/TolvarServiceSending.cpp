// The composer's sends, hidden messages, reactions and group rooms: forwards to MessageOutbox, ConversationEdits and
// GroupRooms.
#include "service/TolvarService.hpp"
#include "service/messaging/conversation/MessageReactions.hpp"

// Gives the views and the other parts of the service one place to call, while the work and its
// state stay in the members behind it. Sends go through m_outbox, with sms() and team() for the
// two kinds of conversation, and hiding goes through m_edits. Group calls divide between groups(),
// which checks and creates, and actions(), which changes details. Message reads draw on m_history
// and m_open.
void TolvarService::sendMessage(const QString &text, const QString &sender, const QVariantList &attachments,
                                const QVariantList &forwardedFiles) {
    m_outbox.send(text, sender, attachments, forwardedFiles);
}

// The generation is handed on unchanged, so the caller must pass the one its send began with.
void TolvarService::uploadForSend(const QVariantList &attachments, quint32 generation, UploadCompletion done) {
    m_outbox.upload(attachments, generation, std::move(done));
}

bool TolvarService::isTeamRoomOpen(const QString &room) const {
    return m_open.isTeamRoom(room);
}

void TolvarService::republishSms(const QString &phone) {
    m_outbox.sms().republish(phone);
}

bool TolvarService::dropAwaitedSms(bool markUnconfirmed) {
    return m_outbox.sms().dropAwaited(markUnconfirmed);
}

void TolvarService::sendTeamSecure(const QString &text, const QVariantList &attachments,
                                   const QVariantList &forwardedFiles, bool retry) {
    m_outbox.team().send(text, attachments, forwardedFiles, retry);
}

void TolvarService::verifyTeamReceipt(const QJsonObject &message, quint32 generation, ReceiptCompletion done,
                                      int attempt) {
    m_outbox.team().verifyReceipt(message, generation, std::move(done), attempt);
}

void TolvarService::restorePendingTeamMessage() {
    m_outbox.team().restorePending();
}

void TolvarService::retryPendingTeamMessage() {
    m_outbox.team().retryPending();
}

void TolvarService::hideMessages(const QVariantList &ids) {
    m_edits.messages().hide(ids);
}

// The list in kept is taken by value and moved on, so a caller that passes a variable keeps its
// own list.
void TolvarService::refreshVisibility(quint32 loadGeneration, const QString &target, bool sms,
                                      const QVariantList &messages, int start, QVariantList kept) {
    m_edits.messages().refresh(loadGeneration, target, sms, messages, start, std::move(kept));
}

QVariantList TolvarService::getMessages() const {
    return m_history.messages();
}

// Looks in the rows of the open conversation, whereas getMessages() reads from m_history.
QVariantMap TolvarService::cachedMessage(const QString &id) const {
    return m_open.row(id);
}

// The user's own id goes along with the message, so the badges depend on the account as well as on
// the message.
QVariantList TolvarService::reactionBadges(const QVariantMap &message) const {
    return MessageReactions::badges(message, chat().userId());
}

// The SMS flag comes from the open conversation and not from the message, so ask only about
// messages shown there.
bool TolvarService::canReact(const QVariantMap &message) const {
    return MessageReactions::canReact(message, m_open.sms);
}

QStringList TolvarService::eligibleGroupIds() const {
    return m_groupRooms.eligibleIds();
}

bool TolvarService::validGroupSelection(const QVariantList &ids) const {
    return m_groupRooms.groups().validSelection(ids);
}

void TolvarService::createGroup(const QVariantList &ids) {
    m_groupRooms.groups().create(ids);
}

void TolvarService::loadGroupDetails() {
    m_groupRooms.actions().loadDetails();
}

void TolvarService::renameGroup(const QString &text) {
    m_groupRooms.actions().rename(text);
}

void TolvarService::updateGroupMembers(const QVariantList &ids) {
    m_groupRooms.actions().updateMembers(ids);
}
