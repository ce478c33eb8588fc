/*
 * Mirrors one chat room for the UI. The constructor runs on the library thread, copies the room's
 * state into members and creates the model; create() then calls setSelf() and moves the object to
 * the application's thread. Apart from those for the peer address and the participants, the
 * setters emit their signal only when the value differs, so repeated updates cause no extra work
 * in bindings. Some state follows by internal connections: a new participant list recomputes the
 * secured flag, and an unread count that drops to zero asks for the room to be marked as read.
 */
#include "core/chat/ChatCore.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QQmlEngine>
#include <algorithm>

#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/ChatMessageGui.hpp"
#include "core/chat/EventLogCore.hpp"
#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantGui.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/chat/ChatModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Participant.hpp>

namespace {

// True when there is at least one participant and each has the verified level; a null entry counts
// as unverified. std::all_of is true for an empty range, so without the first test a room with no
// participants would show as secured.
bool everyParticipantVerified(const QList<QSharedPointer<ParticipantCore>> &participants) {
    return !participants.isEmpty() && std::all_of(participants.begin(), participants.end(), [](const auto &p) {
        return p && p->getSecurityLevel() == VorlaneEnums::SecurityLevel::EndToEndEncryptedAndVerified;
    });
}

} // namespace

QSharedPointer<ChatCore> ChatCore::create(const std::shared_ptr<vorlane::ChatRoom> &room) {
    QSharedPointer<ChatCore> core(new ChatCore(room), &deleteSharedLater);
    // Needs the finished shared pointer, so it cannot be part of the constructor.
    core->setSelf(core);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

ChatCore::ChatCore(const std::shared_ptr<vorlane::ChatRoom> &room) {
    qDebug() << "[ChatCore] new" << this;
    checkLibraryThread(QStringLiteral("ChatCore"));
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    // Without a room the members keep their defaults and no model is made, a case the destructor
    // allows for by testing its pointers.
    if (!room)
        return;

    m_lastUpdatedTime = QDateTime::fromSecsSinceEpoch(qint64(room->getLastUpdateTime()));
    m_chatRoomAddress = uriOf(room->getPeerAddress());
    // The order of the tests decides the kind: a room with both the OneToOne and the Conference
    // capability is treated as one-to-one, named after its first participant, and not as a group
    // chat. A room that matches none of the three keeps an empty title.
    if (roomHas(room, int(vorlane::ChatRoomCapabilities::Basic))) {
        m_title = ToolModel::getDisplayName(room->getPeerAddress());
        m_avatarUri = m_title;
        m_peerAddress = m_chatRoomAddress;
        m_isBasic = true;
    } else {
        const auto participants = room->getParticipants();
        if (roomHas(room, int(vorlane::ChatRoomCapabilities::OneToOne))) {
            if (!participants.empty() && participants.front()) {
                m_title = ToolModel::getDisplayName(participants.front()->getAddress());
                m_avatarUri = m_title;
                // With two or more participants the title still comes from the first, but no
                // address is kept, as there is no single peer.
                if (participants.size() == 1)
                    m_peerAddress = uriOf(participants.front()->getAddress());
            }
        } else if (roomHas(room, int(vorlane::ChatRoomCapabilities::Conference))) {
            m_title = Utils::fromCoreString(room->getSubject());
            m_avatarUri = m_title;
            m_isGroupChat = true;
            const auto me = room->getMe();
            m_meAdmin = me && me->isAdmin();
        }
    }

    // Assigned without a signal, so a room that starts at 0 asks for nothing. Later,
    // setUnreadMessagesCount(0) on a count of 3 leads to lMarkAsRead, while on a count of 0 the
    // setter returns early.
    m_unreadMessagesCount = room->getUnreadMessagesCount();
    connect(this, &ChatCore::unreadMessagesCountChanged, this, [this](int count) {
        if (count == 0)
            emit lMarkAsRead();
    });

    m_chatModel = Utils::makeQObject_ptr<ChatModel>(room);
    m_chatModel->setSelf(m_chatModel);

    if (const auto last = room->getLastMessageInHistory())
        m_lastMessage = ChatMessageCore::create(last);

    m_identifier = Utils::fromCoreString(room->getIdentifier());
    // Converted by number, so the two enumerations must keep the same values; the same goes for
    // any state added later.
    m_state = VorlaneEnums::ChatRoomState(int(room->getState()));
    m_isEncrypted = roomHas(room, int(vorlane::ChatRoomCapabilities::Encrypted));
    m_localAddress = uriOf(room->getLocalAddress());
    m_isReadOnly = computeReadOnly(room);

    // Inserted events trigger a fresh request for the last message instead of being searched for
    // it here.
    connect(this, &ChatCore::eventsInserted, this, &ChatCore::lUpdateLastMessage);

    m_ephemeralEnabled = room->ephemeralEnabled();
    // Zero while disabled, whatever lifetime the room would report.
    m_ephemeralLifetime = m_ephemeralEnabled ? int(room->getEphemeralLifetime()) : 0;
    m_muted = room->getMuted();

    m_participants = buildParticipants(room);
    connect(this, &ChatCore::participantsChanged, this, [this] {
        const bool secured = everyParticipantVerified(m_participants);
        if (secured != m_isSecured) {
            m_isSecured = secured;
            emit isSecuredChanged();
        }
    });
    // Computed directly, because participantsChanged is not emitted for the list built above.
    m_isSecured = everyParticipantVerified(m_participants);
    // setLastMessage() makes this connection for later messages; the first one was assigned
    // directly and needs its own.
    if (m_lastMessage)
        connect(m_lastMessage.get(), &ChatMessageCore::messageStateChanged, this, &ChatCore::lastMessageChanged);
}

ChatCore::~ChatCore() {
    qDebug() << "[ChatCore] delete" << this;
    checkMainThread(QStringLiteral("~ChatCore"));
    // The connection is torn down before anything is released, and the model goes last, since
    // removeListener is emitted on it in between.
    if (m_chatModelConnection)
        m_chatModelConnection->tearDown();
    if (m_chatModel)
        emit m_chatModel->removeListener();
    m_chatModelConnection.reset();
    m_coreModelConnection.reset();
    m_lastMessage.reset();
    m_participants.clear();
    m_chatModel.reset();
}

bool ChatCore::roomHas(const std::shared_ptr<vorlane::ChatRoom> &room, int capability) {
    return room && room->hasCapability(capability);
}

QString ChatCore::uriOf(const std::shared_ptr<const vorlane::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

// The first rule that applies decides. A room the library reports as read-only is read-only;
// otherwise an encrypted room is writable; otherwise the local account decides. So a plain room is
// read-only if its account makes encryption mandatory, and writable if no account or no parameters
// are found.
bool ChatCore::computeReadOnly(const std::shared_ptr<vorlane::ChatRoom> &room) {
    if (!room)
        return false;
    if (room->isReadOnly())
        return true;
    if (roomHas(room, int(vorlane::ChatRoomCapabilities::Encrypted)))
        return false;
    const auto account = ToolModel::findAccount(room->getLocalAddress());
    const auto params = account ? account->getParams() : nullptr;
    return params && params->getInstantMessagingEncryptionMandatory();
}

// The room's own participant is appended last, so three participants give four entries and the
// secured flag depends on the local side as well. A null room gives an empty list, which counts as
// not secured.
QList<QSharedPointer<ParticipantCore>>
ChatCore::buildParticipants(const std::shared_ptr<vorlane::ChatRoom> &room) const {
    checkLibraryThread(logFormat().arg(QStringLiteral(
        "QList<QSharedPointer<ParticipantCore> > ChatCore::buildParticipants(const std::shared_ptr<vorlane::ChatRoom> "
        "&) const")));
    QList<QSharedPointer<ParticipantCore>> result;
    if (!room)
        return result;
    for (const auto &participant : room->getParticipants())
        result << ParticipantCore::create(participant);
    result << ParticipantCore::create(room->getMe());
    return result;
}

// ---- Setters (UI thread) ----

void ChatCore::setTitle(const QString &title) {
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged(title);
}

QString ChatCore::getPeerAddress() const {
    // The returned copy is made while the lock is held, so a reader cannot meet a half-written
    // string.
    QMutexLocker locker(&m_peerAddressMutex);
    return m_peerAddress;
}

// Emits no signal: readers get the new address at their next call.
void ChatCore::setPeerAddress(const QString &address) {
    QMutexLocker locker(&m_peerAddressMutex);
    m_peerAddress = address;
}

void ChatCore::setAvatarUri(const QString &avatarUri) {
    if (m_avatarUri == avatarUri)
        return;
    m_avatarUri = avatarUri;
    emit avatarUriChanged();
}

void ChatCore::setLastUpdatedTime(const QDateTime &time) {
    if (m_lastUpdatedTime == time)
        return;
    m_lastUpdatedTime = time;
    emit lastUpdatedTimeChanged(time);
}

QString ChatCore::getLastMessageText() const {
    return m_lastMessage ? m_lastMessage->getText() : QString();
}

ChatMessageGui *ChatCore::getLastMessage() const {
    // Each call allocates another handle on the same message, so two reads give different pointers
    // and must not be compared to detect a change.
    return m_lastMessage ? new ChatMessageGui(m_lastMessage) : nullptr;
}

VorlaneEnums::ChatMessageState ChatCore::getLastMessageState() const {
    // StateIdle also stands for "no message", so callers that need the difference must look at
    // getLastMessage().
    return m_lastMessage ? m_lastMessage->getMessageState() : VorlaneEnums::ChatMessageState::StateIdle;
}

void ChatCore::setLastMessage(const QSharedPointer<ChatMessageCore> &message) {
    // Compares pointers, not contents: another core for the same message still replaces the
    // current one.
    if (m_lastMessage == message)
        return;
    // The old message may live on in other holders; left connected, its state changes would still
    // be announced as those of the last message.
    if (m_lastMessage)
        disconnect(m_lastMessage.get(), &ChatMessageCore::messageStateChanged, this, nullptr);
    m_lastMessage = message;
    if (m_lastMessage)
        connect(m_lastMessage.get(), &ChatMessageCore::messageStateChanged, this, &ChatCore::lastMessageChanged);
    emit lastMessageChanged();
}

void ChatCore::setUnreadMessagesCount(int count) {
    if (m_unreadMessagesCount == count)
        return;
    m_unreadMessagesCount = count;
    emit unreadMessagesCountChanged(count);
}

void ChatCore::setComposingName(const QString &name) {
    if (m_composingName == name)
        return;
    m_composingName = name;
    // Shared with setComposingAddress(): changing both values emits twice, the first time with one
    // of them still old.
    emit composingUserChanged();
}

void ChatCore::setComposingAddress(const QString &address) {
    if (m_composingAddress == address)
        return;
    m_composingAddress = address;
    emit composingUserChanged();
}

void ChatCore::setIsReadOnly(bool readOnly) {
    if (m_isReadOnly == readOnly)
        return;
    m_isReadOnly = readOnly;
    emit readOnlyChanged();
}

// A later participantsChanged recomputes the flag and may replace the value set here.
void ChatCore::setIsSecured(bool secured) {
    if (m_isSecured == secured)
        return;
    m_isSecured = secured;
    emit isSecuredChanged();
}

void ChatCore::setSendingText(const QString &text) {
    if (m_sendingText == text)
        return;
    m_sendingText = text;
    emit sendingTextChanged(text);
}

void ChatCore::setMeAdmin(bool admin) {
    if (m_meAdmin == admin)
        return;
    m_meAdmin = admin;
    emit meAdminChanged();
}

void ChatCore::setState(VorlaneEnums::ChatRoomState state) {
    if (m_state == state)
        return;
    m_state = state;
    emit chatRoomStateChanged();
}

void ChatCore::setMuted(bool muted) {
    if (m_muted == muted)
        return;
    m_muted = muted;
    emit mutedChanged();
}

// Touches the flag alone; the lifetime keeps its value and has its own setter and signal.
void ChatCore::setEphemeralEnabled(bool enabled) {
    if (m_ephemeralEnabled == enabled)
        return;
    m_ephemeralEnabled = enabled;
    emit ephemeralEnabledChanged();
}

void ChatCore::setEphemeralLifetime(int lifetime) {
    if (m_ephemeralLifetime == lifetime)
        return;
    m_ephemeralLifetime = lifetime;
    emit ephemeralLifetimeChanged();
}

QVariantList ChatCore::getParticipantsGui() const {
    QVariantList result;
    for (const auto &participant : m_participants)
        result << QVariant::fromValue(new ParticipantGui(participant));
    return result;
}

QStringList ChatCore::getParticipantsAddresses() const {
    QStringList result;
    // A null entry becomes an empty string instead of being dropped, so positions match those of
    // getParticipantsGui().
    for (const auto &participant : m_participants)
        result << (participant ? participant->getSipAddress() : QString());
    return result;
}

void ChatCore::setParticipants(QList<QSharedPointer<ParticipantCore>> participants) {
    checkMainThread(
        logFormat().arg(QStringLiteral("void ChatCore::setParticipants(QList<QSharedPointer<ParticipantCore> >)")));
    // Stored before the signal, because the slot connected in the constructor reads this member to
    // recompute the secured flag. The lists are not compared, so the signal goes out even for an
    // equal one.
    m_participants = std::move(participants);
    emit participantsChanged();
}
