// The open conversation, its history and read marks, the actions on conversations and the lists' row models: kept
// by OpenConversation, TeamHistory, ConversationActions and MessagingRows.
#include "service/TolvarService.hpp"

#include "service/messaging/rows/FieldRowModel.hpp"

void TolvarService::openRoom(const QString &id, const QString &title) {
    m_open.openRoom(id, title);
}

void TolvarService::openSms(const QString &phone) {
    m_open.openSms(phone);
}

void TolvarService::openPerson(const QString &id, const QString &name) {
    m_open.openPerson(id, name);
}

// Needs only the address: the call goes to the class, not to m_open, so the open conversation
// plays no part.
QString TolvarService::smsNumberForAddress(const QString &address) const {
    return OpenConversation::smsNumberForAddress(address);
}

void TolvarService::startSmsFromCall(const QString &address) {
    // The conversation is opened before the signal goes out, so directly connected receivers run
    // after that step. When openSmsFromCall returns false, nothing is emitted.
    if (m_open.openSmsFromCall(address))
        emit openMessagingRequested(true);
}

// The user's own id is passed in as self, so the result does not hang on who is signed in at the
// time.
QStringList TolvarService::memberIds(const QVariant &list, const QString &self) {
    return TeamGroups::memberIds(list, self);
}

QString TolvarService::roomTitle(const QVariantMap &room) const {
    return m_open.roomTitle(room);
}

QString TolvarService::personName(const QVariant &id) const {
    return m_open.personName(id);
}

void TolvarService::setConversationVisible(bool visible) {
    m_open.setVisible(visible);
}

QString TolvarService::conversationChannel(bool sms) {
    return OpenConversation::channel(sms);
}

QJsonValue TolvarService::rpcTarget(const QString &conversationId, bool sms) {
    return OpenConversation::rpcTarget(conversationId, sms);
}

QJsonValue TolvarService::roomIdValue(const QString &text) {
    return OpenConversation::roomId(text);
}

// Like the channel and target helpers above, this works from its arguments alone, so it can be
// used for a conversation that is not open.
QString TolvarService::messageKey(const QString &messageId, const QString &target, bool sms) {
    return OpenConversation::messageKey(messageId, target, sms);
}

void TolvarService::conversationAction(const QVariantList &ids, const QString &action, bool sms) {
    m_actions.start(ids, action, sms);
}

QString TolvarService::conversationDeleteKey(const QString &conversationId, bool sms) const {
    return m_actions.deleteKey(conversationId, sms);
}

// Takes no id, unlike conversationAction: which conversation is meant is settled inside m_actions.
void TolvarService::deleteConversation() {
    m_actions.deleteOpen();
}

bool TolvarService::conversationDeletePending() const {
    return m_actions.isDeletePending();
}

// The set is taken by value and moved on, so a caller that passes a temporary pays for no copy.
// The generation is handed on as it came; nothing is compared here.
void TolvarService::conversationReadPage(const QString &conversationId, bool sms, int offset, QSet<QString> unreadIds,
                                         quint64 generation, const ActionCompletion &done) {
    m_history.readPage(conversationId, sms, offset, std::move(unreadIds), generation, done);
}

void TolvarService::conversationReadCommit(const QString &conversationId, bool sms, QStringList unreadIds,
                                           quint64 generation, const ActionCompletion &done) {
    m_history.readCommit(conversationId, sms, std::move(unreadIds), generation, done);
}

// Both the ids that were sent and the server's result are passed in, so the answer can be matched
// to its own request without stored state.
QJsonArray TolvarService::confirmedReadIds(const QJsonObject &result, const QString &channel, const QString &target,
                                           const QJsonArray &sent) {
    return TeamHistory::confirmedReadIds(result, channel, target, sent);
}

void TolvarService::loadMessages() {
    m_history.load();
}

void TolvarService::markDisplayed(const QVariantList &ids) {
    m_history.markDisplayed(ids);
}

QVariantList TolvarService::smsPage(const QJsonArray &list, const QString &phone) const {
    return m_history.smsPage(list, phone);
}

// Reads through the same smsCache() that mergeMessage writes to, so both must keep going through
// m_history.
QVariantList TolvarService::messageRows(const QVariantList &rows, const QString &phone) const {
    return m_history.smsCache().rows(rows, phone);
}

void TolvarService::mergeMessage(const QVariantMap &message) {
    m_history.smsCache().merge(message);
}

// Resetting the history is not enough on its own: the awaited SMS is dropped by a separate call of
// this class, and both steps belong to a full reset.
void TolvarService::resetMessageState() {
    m_history.reset();
    dropAwaitedSms(false);
}

// This getter and the three after it hand out the models of the one rows() object in m_history;
// none is created here.
KeyedRowModel *TolvarService::getUserModel() {
    return m_history.rows().users();
}

KeyedRowModel *TolvarService::getRoomModel() {
    return m_history.rows().rooms();
}

KeyedRowModel *TolvarService::getSmsPartyModel() {
    return m_history.rows().smsParties();
}

KeyedRowModel *TolvarService::getMessageModel() {
    return m_history.rows().messages();
}

// Searches what getMessages() returns at the moment of the call, so the result is a snapshot and
// does not follow later changes.
QVariantList TolvarService::messagesWithIds(const QStringList &ids) const {
    return MessagingRows::withIds(getMessages(), ids);
}
