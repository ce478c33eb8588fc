/*
 * Copies a library message into an object for QML, then takes in later changes through setters and
 * derives the summaries shown for receipts and reactions. The constructor does the reading on the
 * library thread; create() then calls setSelf() and hands the object to the application's thread.
 * Replies also share one static table, keyed by the id of the answered message and guarded by a
 * mutex: create() adds to it, the destructor removes from it, and announceRetraction() looks up
 * the quotes to update.
 */
#include "core/chat/ChatMessageCore.hpp"

#include <QCoreApplication>
#include <QMultiHash>
#include <QMutex>
#include <QQmlEngine>
#include <QVariantMap>
#include <algorithm>

#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "core/chat/ChatMessageReactions.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/time/WallClock.hpp"
#include "framework/utils/Utils.hpp"
#include "model/chat/ChatMessageContentModel.hpp"
#include "model/chat/ChatMessageModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/ParticipantImdnState.hpp>

namespace {

// The order matters twice: computeDeliveryStatus() lists receipts in it, and
// getImdnStatusAsSingletons() starts its counts from it, so these four states come first, even at
// zero.
constexpr VorlaneEnums::ChatMessageState kReceiptStates[] = {
    VorlaneEnums::ChatMessageState::StateDisplayed, VorlaneEnums::ChatMessageState::StateDeliveredToUser,
    VorlaneEnums::ChatMessageState::StateDelivered, VorlaneEnums::ChatMessageState::StateNotDelivered};

// The replies made, by the id of the message they answer: a quote follows the deletion of its message.
QMutex repliesMutex;
// Several replies can answer one message, hence a multi hash. The pointers own nothing, so an
// entry has to go before its object does. Hold repliesMutex around each use.
QMultiHash<QString, ChatMessageCore *> &replies() {
    static QMultiHash<QString, ChatMessageCore *> hash;
    return hash;
}

} // namespace

QSharedPointer<ChatMessageCore> ChatMessageCore::create(const std::shared_ptr<vorlane::ChatMessage> &message) {
    QSharedPointer<ChatMessageCore> core(new ChatMessageCore(message), &deleteSharedLater);
    core->setSelf(core);
    // Qt lets an object be moved only from the thread it lives in, so this belongs here on the
    // creating thread, not in the receiver.
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    // The destructor tests the same condition, so each entry added is also removed; neither field
    // may change in between. Registration comes last because announceRetraction() can reach the
    // object from then on.
    if (core->m_isReply && !core->m_replyMessageId.isEmpty()) {
        const QMutexLocker lock(&repliesMutex);
        replies().insert(core->m_replyMessageId, core.get());
    }
    return core;
}

// Flag and text are compared together: repeating the same notice stays silent, while a new wording
// still notifies. One signal serves both reply properties.
void ChatMessageCore::setReplyRetracted(const QString &notice) {
    if (m_replyRetracted && m_replyText == notice)
        return;
    m_replyRetracted = true;
    m_replyText = notice;
    emit replyChanged();
}

// Passes m_text on as the new quote text, so it must already hold the deletion notice when this is
// called.
void ChatMessageCore::announceRetraction() const {
    if (m_messageId.isEmpty())
        return;
    // The matches are copied so that the lock is released before replyChanged runs any slot. A
    // slot that made or destroyed a reply would take the same non-recursive mutex and deadlock.
    QList<ChatMessageCore *> answers;
    {
        const QMutexLocker lock(&repliesMutex);
        answers = replies().values(m_messageId);
    }
    for (auto *answer : answers)
        answer->setReplyRetracted(m_text);
}

ChatMessageCore::ChatMessageCore(const std::shared_ptr<vorlane::ChatMessage> &message) {
    checkLibraryThread(nameOfClass());
    // Lifetime belongs to the shared pointer; otherwise the QML engine could claim and delete a
    // parentless object handed to it. Set before the null check so that an empty object gets it
    // too.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    if (!message)
        return;
    // Needed before the loop over the contents, since each content object is created with this
    // model. A null message leaves it null, which the destructor allows for.
    m_chatMessageModel = Utils::makeQObject_ptr<ChatMessageModel>(message);
    m_chatMessageModel->setSelf(m_chatMessageModel);

    m_text = ToolModel::getMessageFromMessage(message);
    m_utf8Text = m_chatMessageModel->getText();
    m_hasTextContent = m_chatMessageModel->hasTextContent();
    m_timestamp = QDateTime::fromSecsSinceEpoch(qint64(message->getTime()));

    const auto room = message->getChatRoom();
    // Without a room this is false, so the message is neither retractable nor editable, whatever
    // the library says of it.
    const bool writable = room && !room->isReadOnly();
    m_isOutgoing = message->isOutgoing();
    m_isRetractable = m_isOutgoing && message->isRetractable() && writable;
    m_isRetracted = message->isRetracted();
    m_isEditable = m_isOutgoing && message->isEditable() && writable;
    m_isEdited = message->isEdited();
    m_isRemoteMessage = !m_isOutgoing;

    const auto peer = message->getPeerAddress();
    const auto from = message->getFromAddress();
    m_peerAddress = peer ? Utils::fromCoreString(peer->asStringUriOnly()) : QString();
    m_fromAddress = from ? Utils::fromCoreString(from->asStringUriOnly()) : QString();
    m_peerName = peer ? ToolModel::getDisplayName(peer) : QString();
    m_fromName = from ? ToolModel::getDisplayName(from) : QString();

    // A conference room that is also one-to-one does not count as a group. Settled before the
    // reply part below, which reads it.
    m_isFromChatGroup = room && room->hasCapability(int(vorlane::ChatRoomCapabilities::Conference)) &&
                        !room->hasCapability(int(vorlane::ChatRoomCapabilities::OneToOne));
    m_isRead = message->isRead();
    m_messageState = VorlaneEnums::ChatMessageState(int(message->getState()));

    m_isEphemeral = message->isEphemeral();
    if (m_isEphemeral) {
        const auto expire = message->getEphemeralExpireTime();
        // An expiry of 0 means that no end time is set, so the full lifetime is shown. With a
        // lifetime of 60 that gives 60; with an expiry 45 seconds from now it gives 45.
        m_ephemeralDuration = expire != 0 ? int(WallClock::now().secsTo(QDateTime::fromSecsSinceEpoch(qint64(expire))))
                                          : int(message->getEphemeralLifetime());
    }

    m_messageId = Utils::fromCoreString(message->getMessageId());
    for (const auto &content : message->getContents()) {
        if (!content)
            continue;
        auto contentCore = ChatMessageContentCore::create(content, m_chatMessageModel);
        m_contents << contentCore;
        // A voice recording can also report itself as a file, so it is left out here and flagged
        // on its own below.
        if ((content->isFile() || content->isFileTransfer()) && !content->isVoiceRecording())
            m_hasFileContent = true;
        if (content->isIcalendar())
            m_isCalendarInvite = true;
        if (content->isVoiceRecording()) {
            m_isVoiceRecording = true;
            // With several recordings the last one is kept.
            m_voiceRecordingContent = contentCore;
        }
    }

    m_totalReactionsLabel = tr("all_reactions_label");
    const auto reactions = ChatMessageReactions::read(message);
    m_ownReaction = reactions.own;
    m_reactions = reactions.all;
    m_reactionsSingleton = ChatMessageReactions::summary(m_reactions);
    // Connected after the first summary is computed directly above. From here on, a reaction
    // change rebuilds the summary by itself.
    connect(this, &ChatMessageCore::messageReactionChanged, this, &ChatMessageCore::resetReactionsSingleton);

    m_isForward = message->isForward();
    m_isReply = message->isReply();
    m_replyMessageId = Utils::fromCoreString(message->getReplyMessageId());
    // The answered message may be unavailable: the quote then stays empty and not retracted,
    // though the reply keeps its id. The name is looked up for groups only.
    if (m_isReply)
        if (const auto replied = message->getReplyMessage()) {
            m_replyText = ToolModel::getMessageFromMessage(replied);
            m_replyRetracted = replied->isRetracted();
            if (m_isFromChatGroup && replied->getFromAddress())
                m_repliedToName = ToolModel::getDisplayName(replied->getFromAddress());
        }

    m_imdnStatusList = computeDeliveryStatus(message);
}

ChatMessageCore::~ChatMessageCore() {
    if (m_isReply && !m_replyMessageId.isEmpty()) {
        const QMutexLocker lock(&repliesMutex);
        // Removes this object's entry alone; other replies to the same message stay registered.
        replies().remove(m_replyMessageId, this);
    }
    if (m_modelConnection)
        m_modelConnection->tearDown();
    // The model listens to the message through a reference to itself: let it go so the model can end.
    if (m_chatMessageModel)
        emit m_chatMessageModel->removeListener();
}

QList<ImdnStatus> ChatMessageCore::computeDeliveryStatus(const std::shared_ptr<vorlane::ChatMessage> &message) {
    checkLibraryThread(QStringLiteral("ChatMessageCore::computeDeliveryStatus"));
    QList<ImdnStatus> list;
    if (!message)
        return list;
    for (const auto state : kReceiptStates) {
        for (const auto &imdn : message->getParticipantsByImdnState(vorlane::ChatMessage::State(int(state)))) {
            const auto participant = imdn ? imdn->getParticipant() : nullptr;
            if (!participant || !participant->getAddress()) {
                // A receipt without participant still counts in the state being listed.
                list << ImdnStatus(QString(), state, QDateTime());
                continue;
            }
            // clean() changes the address it is called on, so it works on a clone and leaves the
            // participant's own address as it was.
            auto address = participant->getAddress()->clone();
            address->clean();
            list << ImdnStatus(Utils::fromCoreString(address->asStringUriOnly()), state,
                               QDateTime::fromSecsSinceEpoch(qint64(imdn->getStateChangeTime())));
        }
    }
    return list;
}

// An equal value returns without a signal, so a repeated report does not re-evaluate QML bindings.
void ChatMessageCore::setTimestamp(const QDateTime &timestamp) {
    if (m_timestamp == timestamp)
        return;
    m_timestamp = timestamp;
    emit timestampChanged();
}

void ChatMessageCore::setText(const QString &text) {
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged(m_text);
}

void ChatMessageCore::setMessageState(VorlaneEnums::ChatMessageState state) {
    if (m_messageState == state)
        return;
    m_messageState = state;
    emit messageStateChanged();
}

void ChatMessageCore::setEphemeralDuration(int duration) {
    if (m_ephemeralDuration == duration)
        return;
    m_ephemeralDuration = duration;
    emit ephemeralDurationChanged(duration);
}

void ChatMessageCore::setIsRead(bool read) {
    if (m_isRead == read)
        return;
    m_isRead = read;
    emit isReadChanged(read);
}

// No comparison here: each call notifies, and the three receipt properties are read again.
void ChatMessageCore::setImdnStatusList(const QList<ImdnStatus> &list) {
    m_imdnStatusList = list;
    emit imdnStatusListChanged();
}

// Counts receipts per state. Two displayed and one delivered give displayed 2, delivered to user
// 0, delivered 1, not delivered 0. A record in some other state adds an entry after these, but
// only if it has an address.
QVariantList ChatMessageCore::getImdnStatusAsSingletons() const {
    QList<QPair<VorlaneEnums::ChatMessageState, int>> counts;
    for (const auto state : kReceiptStates)
        counts.append({state, 0});
    for (const auto &record : m_imdnStatusList) {
        auto found = std::find_if(counts.begin(), counts.end(),
                                  [&](const auto &entry) { return entry.first == record.m_state; });
        if (found != counts.end())
            ++found->second;
        else if (!record.m_address.isEmpty())
            counts.append({record.m_state, 1});
    }
    QVariantList singletons;
    for (const auto &[state, count] : counts)
        singletons << QVariantMap{{QStringLiteral("state"), QVariant::fromValue(state)},
                                  {QStringLiteral("count"), count}};
    return singletons;
}

QStringList ChatMessageCore::getImdnStatusListAsString() const {
    QStringList texts;
    for (const auto &entry : getImdnStatusAsSingletons()) {
        const auto map = entry.toMap();
        texts << QStringLiteral("%1 %2").arg(
            VorlaneEnums::chatMessageStateToString(
                map.value(QStringLiteral("state")).value<VorlaneEnums::ChatMessageState>()),
            QString::number(map.value(QStringLiteral("count")).toInt()));
    }
    return texts;
}

// Shares its signal with setReactions(), so the summary is rebuilt here as well.
void ChatMessageCore::setOwnReaction(const QString &reaction) {
    if (m_ownReaction == reaction)
        return;
    m_ownReaction = reaction;
    emit messageReactionChanged();
}

void ChatMessageCore::setReactions(const QList<Reaction> &reactions) {
    checkMainThread(QStringLiteral("ChatMessageCore::setReactions"));
    // Stored before the signal, because resetReactionsSingleton() runs from it and reads
    // m_reactions.
    m_reactions = reactions;
    emit messageReactionChanged();
}

void ChatMessageCore::resetReactionsSingleton() {
    m_reactionsSingleton = ChatMessageReactions::summary(m_reactions);
    emit singletonReactionMapChanged();
}

// The total is known only after the loop, so its line is prepended: counts of 2 and 1 give a first
// line ending in 3, then the two reactions. Without reactions that line alone remains, with 0.
QStringList ChatMessageCore::getReactionsSingletonAsStrings() const {
    QStringList texts;
    int total = 0;
    for (const auto &entry : m_reactionsSingleton) {
        const auto map = entry.toMap();
        const int count = map.value(QStringLiteral("count")).toInt();
        total += count;
        texts << QStringLiteral("%1 %2").arg(map.value(QStringLiteral("body")).toString(), QString::number(count));
    }
    texts.prepend(QStringLiteral("%1 %2").arg(m_totalReactionsLabel, QString::number(total)));
    return texts;
}

QVariantList ChatMessageCore::getTextContents() const {
    // A flag of its own, because an empty list is also a valid result: a message without text is
    // scanned once, not at each read.
    if (!m_textContentsMade) {
        m_textContentsMade = true;
        for (const auto &content : m_contents) {
            if (!content || !content->isText())
                continue;
            auto *gui = new ChatMessageContentGui(content);
            // Overrides the JavaScript ownership set by the handle's constructor. The garbage
            // collector could otherwise delete a handle that m_textContents still lists; as
            // children, the handles end with the message.
            QQmlEngine::setObjectOwnership(gui, QQmlEngine::CppOwnership);
            gui->setParent(const_cast<ChatMessageCore *>(this));
            m_textContents << QVariant::fromValue(gui);
        }
    }
    return m_textContents;
}

ChatMessageContentGui *ChatMessageCore::getVoiceRecordingContent() const {
    // No parent and no ownership override here, so the engine collects the handle once QML drops
    // it.
    return new ChatMessageContentGui(m_voiceRecordingContent);
}

// Returns the first content in message order whose library name matches exactly, or null if there
// is none, which the caller has to expect. Contents without a model or library content are passed
// over.
QSharedPointer<ChatMessageContentCore> ChatMessageCore::findTransferContent(const std::string &name) const {
    for (const auto &content : m_contents) {
        const auto &model = content->getContentModel();
        if (model && model->getContent() && model->getContent()->getName() == name)
            return content;
    }
    return nullptr;
}
