// The conversation's link to its room model: QML requests carried to the library thread, the room's
// reports and the address book's changes carried back to the UI thread.
#include "core/chat/ChatCore.hpp"

#include <QDebug>
#include <QQuickWindow>

#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/ChatMessageGui.hpp"
#include "core/chat/EventLogCore.hpp"
#include "core/participant/ParticipantCore.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/chat/ChatMessageModel.hpp"
#include "model/chat/ChatModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/Participant.hpp>

namespace {

// The display name of a one-to-one room's first participant; empty without one.
QString firstParticipantName(const std::shared_ptr<vorlane::ChatRoom> &room) {
    // The room is dereferenced unchecked, so callers must pass a non-null one. A null first entry
    // counts like an empty list and gives an empty name.
    const auto participants = room->getParticipants();
    return participants.empty() || !participants.front()
               ? QString()
               : ToolModel::getDisplayName(participants.front()->getAddress());
}

// A null room, or one without a local participant, counts as not admin, so callers can hand the
// result straight to setMeAdmin().
bool localParticipantIsAdmin(const std::shared_ptr<vorlane::ChatRoom> &room) {
    const auto me = room ? room->getMe() : nullptr;
    return me && me->isAdmin();
}

} // namespace

// Needs the shared pointer that owns this object, because both links are built from it. Until it
// has run, requests emitted by QML reach nobody and the room's reports are not heard.
void ChatCore::setSelf(const QSharedPointer<ChatCore> &me) {
    // Leaving here creates no link, which is why updateInfo() and the mark-as-read closure test
    // m_chatModelConnection before using it.
    if (!me || !m_chatModel)
        return;
    // Must precede the install calls below: each of them copies m_chatModelConnection into its
    // closures and connects through it.
    m_chatModelConnection = SafeConnection<ChatCore, ChatModel>::create(me, m_chatModel);
    installRequestHandlers();
    installUpdateHandlers();
    // The room may have changed between this core's making and its handlers' connection: what the rows show is read
    // once more, now that no later change is missed.
    m_chatModelConnection->runOnModelSide([this, link = m_chatModelConnection, model = m_chatModel]() {
        // The room is questioned on the library thread and only a plain bool crosses to the UI
        // thread. Without a room the conversation counts as not muted.
        const auto room = model->getLibraryObject();
        const bool muted = room && room->getMuted();
        link->runOnCoreSide([this, muted]() { setMuted(muted); });
        sendUnreadCount(link, model.get());
    });
    // Without a CoreModel the conversation still works with its room, but address book changes no
    // longer retitle it.
    if (auto coreModel = CoreModel::getInstance()) {
        // A second link is needed because the sender differs: contact signals come from CoreModel,
        // while the answers still go back through m_chatModelConnection.
        m_coreModelConnection = SafeConnection<ChatCore, CoreModel>::create(me, coreModel);
        installContactHandlers(me);
    }
}

// Asks the model directly, so it must already run on the library thread. Its callers do so from a
// closure posted to the model side or from a handler of a model signal.
void ChatCore::sendUnreadCount(const QSharedPointer<SafeConnection<ChatCore, ChatModel>> &link, ChatModel *model) {
    const int count = model->getUnreadMessagesCount();
    link->runOnCoreSide([this, count]() { setUnreadMessagesCount(count); });
}

// A request posts one call of the model to the library thread.
#define CHAT_REQUEST0(Signal, call)                                                                                    \
    link->connectCoreSignal(&ChatCore::Signal, [link, model]() { link->runOnModelSide([model]() { model->call(); }); })
// Same for a signal with one argument. The value is taken and captured by copy because the inner
// closure runs later on another thread, when the emitter's argument may be gone. For example,
// lSetMuted(true) ends as model->setMuted(true).
#define CHAT_REQUEST(Signal, Type, call)                                                                               \
    link->connectCoreSignal(&ChatCore::Signal, [link, model](Type value) {                                             \
        link->runOnModelSide([model, value]() { model->call(value); });                                                \
    })

void ChatCore::installRequestHandlers() {
    // The request macros expand to closures capturing locals called link and model, so both names
    // must exist before the first macro is used.
    auto link = m_chatModelConnection;
    ChatModel *model = m_chatModel.get();
    // Only asks for the deletion; the displayed list is emptied when the model answers with
    // historyDeleted.
    CHAT_REQUEST0(lDeleteHistory, deleteHistory);
    link->connectCoreSignal(&ChatCore::lDeleteMessage, [link, model](ChatMessageGui *message) {
        // The handle belongs to QML and may be destroyed before the library thread gets to the
        // request. Its shared core is taken here, on the UI side, and keeps the message object
        // alive in the closure.
        auto messageCore = message ? message->getSharedCore() : nullptr;
        link->runOnModelSide([model, messageCore]() {
            // A null handle, or a message without a model, ends here and deletes nothing.
            const auto messageModel = messageCore ? messageCore->getModel() : nullptr;
            if (messageModel)
                model->deleteMessage(messageModel->getLibraryObject());
        });
    });
    CHAT_REQUEST0(lLeave, leave);
    link->connectCoreSignal(&ChatCore::lUpdateUnreadCount, [this, link, model]() {
        link->runOnModelSide([=, this]() { sendUnreadCount(link, model); });
    });
    // Also emitted by this class itself after events arrive or a message is sent. It makes a round
    // trip: the time is read on the library thread, then set on the UI thread.
    link->connectCoreSignal(&ChatCore::lUpdateLastUpdatedTime, [this, link, model]() {
        link->runOnModelSide([this, link, model]() {
            const QDateTime time = model->getLastUpdateTime();
            link->runOnCoreSide([this, time]() { setLastUpdatedTime(time); });
        });
    });
    // The deleted() signal does not come from here but from the stateChanged handler, once the
    // room reports the Deleted state.
    CHAT_REQUEST0(lDelete, deleteChatRoom);
    // Not posted to the library thread at once like the other requests: the active window must be
    // examined on the UI thread first.
    link->connectCoreSignal(&ChatCore::lMarkAsRead, [this]() { markAsReadWhenActive(); });
    link->connectCoreSignal(&ChatCore::lUpdateLastMessage, [this, link, model]() {
        // m_lastMessage is written on the UI thread, so it is read here, before the hop; only its
        // model travels to the library thread.
        const auto lastModel = m_lastMessage ? m_lastMessage->getModel() : nullptr;
        link->runOnModelSide([this, link, model, lastModel]() {
            const auto last = model->getLastChatMessage();
            // Library objects are compared by pointer. If message A is shown and the room still
            // says A, nothing is rebuilt and lastMessageChanged stays quiet; if the room says B, a
            // new core replaces A.
            if (!last || (lastModel && lastModel->getLibraryObject() == last))
                return;
            // Built on the library thread because it reads the library's message; only the
            // finished object is handed over.
            auto messageCore = ChatMessageCore::create(last);
            link->runOnCoreSide([this, messageCore]() { setLastMessage(messageCore); });
        });
    });
    link->connectCoreSignal(&ChatCore::lSendTextMessage, [this, link, model](const QString &text) {
        // Blank text is dropped before any thread hop, so no message is created for it.
        if (Utils::isEmptyMessage(text))
            return;
        link->runOnModelSide([this, model, text]() { sendAndInsert(model->createTextMessageFromText(text)); });
    });
    link->connectCoreSignal(&ChatCore::lSendMessage, [this, link, model](const QString &text,
                                                                         const QVariantList &files) {
        // Refused only when both parts are missing: blank text with one file is sent, and so is
        // "hello" without files.
        if (Utils::isEmptyMessage(text) && files.isEmpty())
            return;
        // The content models are gathered on the UI side because the files arrive as QML handles;
        // the library thread receives only shared pointers.
        QList<std::shared_ptr<ChatMessageContentModel>> contents;
        for (const auto &file : files) {
            // The conversion gives null for a variant that holds something else. Such an entry, or
            // a handle without a core, is left out and the remaining files still go.
            auto *handle = file.value<ChatMessageContentGui *>();
            if (handle && handle->getCore())
                contents << handle->getCore()->getContentModel();
        }
        // Blank text goes with the files as no text at all.
        const QString kept = Utils::isEmptyMessage(text) ? QString() : text;
        link->runOnModelSide([this, model, kept, contents]() { sendAndInsert(model->createMessage(kept, contents)); });
    });
    CHAT_REQUEST0(lCompose, compose);
    // These setters leave this object's own fields alone. The properties change when the model
    // reports back, through mutedChanged, ephemeralLifetimeChanged, subjectChanged or the
    // participant signals, so QML shows what the room holds and not what was asked.
    CHAT_REQUEST(lSetMuted, bool, setMuted);
    CHAT_REQUEST(lSetEphemeralLifetime, int, setEphemeralLifetime);
    CHAT_REQUEST(lSetSubject, QString, setSubject);
    CHAT_REQUEST(lRemoveParticipant, QString, removeParticipant);
    CHAT_REQUEST(lSetParticipantsAddresses, QStringList, setParticipantAddresses);
    CHAT_REQUEST(lToggleParticipantAdminStatus, QString, toggleParticipantAdminStatus);
}

#undef CHAT_REQUEST0
#undef CHAT_REQUEST

// Called from the two send requests, inside closures on the library thread. A null message, when
// the model could not create one, is ignored.
void ChatCore::sendAndInsert(const std::shared_ptr<vorlane::ChatMessage> &message) {
    if (!message)
        return;
    message->send();
    const auto event = message->getEventLog();
    // The message has already been sent at this point; only the new history row and the date
    // refresh are skipped.
    if (!event) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("associated event log is null, do not add"));
        return;
    }
    // The event object is built on the library thread from library data. It travels as a list of
    // one because eventsInserted also serves whole batches.
    const QList<QSharedPointer<EventLogCore>> list{EventLogCore::create(event, m_chatModel->getLibraryObject())};
    // One's own message dates the conversation as a received one does.
    m_chatModelConnection->runOnCoreSide([this, list]() {
        emit eventsInserted(list);
        // Emitting the request instead of setting a time reuses its round trip, so the date shown
        // is the room's own.
        emit lUpdateLastUpdatedTime();
    });
}

void ChatCore::markAsReadWhenActive() {
    // Without any known window the request is dropped, not kept for later.
    QQuickWindow *window = Utils::getLastActiveWindow();
    if (!window)
        return;
    // Shared by the immediate and the delayed path. The link is tested because it is null until
    // setSelf() has run.
    auto post = [this]() {
        if (auto link = m_chatModelConnection)
            link->runOnModelSide([model = m_chatModel.get()]() { model->markAsRead(); });
    };
    if (window->isActive()) {
        post();
        return;
    }
    // However often it is asked meanwhile, the room is marked once, when the window is active again.
    connect(window, &QWindow::activeChanged, this, [this, window, post]() {
        // The signal fires on losing activity as well as on gaining it; only the gain counts.
        if (!window->isActive())
            return;
        // A null slot removes every activeChanged connection from this window to this object, not
        // just the running one. Three requests made while the window is inactive leave three
        // connections; the first to run drops all three and posts once.
        disconnect(window, &QWindow::activeChanged, this, nullptr);
        post();
    });
}

void ChatCore::installUpdateHandlers() {
    installRoomHandlers();
    installMessageHandlers();
    installParticipantHandlers();
}

// The handlers follow one pattern: on the library thread they question the room and build plain
// values or finished objects, then post only those to the UI thread, where setters and notify
// signals run.
void ChatCore::installRoomHandlers() {
    auto link = m_chatModelConnection;
    link->connectModelSignal(&ChatModel::historyDeleted, [this, link]() {
        link->runOnCoreSide([this]() {
            emit eventListCleared();
            // Shown from the UI side, after the list has been told to empty itself.
            Utils::showInformationPopup(tr("info_toast_deleted_title"), tr("info_toast_deleted_message_history"), true);
        });
    });
    link->connectModelSignal(&ChatModel::stateChanged, [this, link](const std::shared_ptr<vorlane::ChatRoom> &room,
                                                                    vorlane::ChatRoom::State newState) {
        // Converted by number, so the two enums must keep the same values for the same states.
        const auto state = VorlaneEnums::ChatRoomState(int(newState));
        // The full rule again: a state change must not lift the account's encryption requirement.
        const bool readOnly = computeReadOnly(room);
        link->runOnCoreSide([this, state, readOnly]() {
            // Announced on the object's own thread, still before the state changes.
            if (state == VorlaneEnums::ChatRoomState::Deleted)
                emit deleted();
            // State and read-only flag are set in the same posted step, so no other UI event sees
            // one without the other.
            setState(state);
            setIsReadOnly(readOnly);
        });
    });
    link->connectModelSignal(
        &ChatModel::conferenceJoined,
        [this, link](const std::shared_ptr<vorlane::ChatRoom> &room, const std::shared_ptr<const vorlane::EventLog> &) {
            // Built before the hop because buildParticipants() questions the room and belongs on
            // the library thread.
            auto participants = buildParticipants(room);
            if (roomHas(room, int(vorlane::ChatRoomCapabilities::OneToOne))) {
                const QString title = firstParticipantName(room);
                const auto members = room->getParticipants();
                // The peer address is replaced only when the room has exactly one other member.
                // With none or two, onePeer is false and the address already stored is kept.
                const bool onePeer = members.size() == 1 && members.front();
                const QString peer = onePeer ? uriOf(members.front()->getAddress()) : QString();
                link->runOnCoreSide([this, title, onePeer, peer]() {
                    setTitle(title);
                    // The avatar is keyed by the displayed title, so both change together here and
                    // in updateInfo().
                    setAvatarUri(title);
                    if (onePeer)
                        setPeerAddress(peer);
                    // Emitted after title, avatar and peer address are set, so a listener reads
                    // the new ones. Participants and admin right come in the separate post below.
                    emit conferenceJoined();
                });
            }
            // From here on the work applies to every kind of room, one-to-one or not.
            const bool admin = localParticipantIsAdmin(room);
            link->runOnCoreSide([this, participants, admin]() {
                setParticipants(participants);
                setMeAdmin(admin);
            });
        });
    link->connectModelSignal(&ChatModel::mutedChanged,
                             [this, link](bool muted) { link->runOnCoreSide([this, muted]() { setMuted(muted); }); });
    link->connectModelSignal(&ChatModel::ephemeralEnableChanged, [this, link](bool enabled) {
        link->runOnCoreSide([this, enabled]() { setEphemeralEnabled(enabled); });
    });
    link->connectModelSignal(&ChatModel::ephemeralLifetimeChanged, [this, link](int lifetime) {
        link->runOnCoreSide([this, lifetime]() { setEphemeralLifetime(lifetime); });
    });
    link->connectModelSignal(
        &ChatModel::subjectChanged,
        [this, link](const std::shared_ptr<vorlane::ChatRoom> &room, const std::shared_ptr<const vorlane::EventLog> &) {
            // The kinds are tested in this order on purpose of precedence: a room with both the
            // OneToOne and Conference capabilities is named after its peer, not after its subject.
            QString title;
            if (roomHas(room, int(vorlane::ChatRoomCapabilities::Basic)))
                title = ToolModel::getDisplayName(room->getPeerAddress());
            else if (roomHas(room, int(vorlane::ChatRoomCapabilities::OneToOne)))
                title = firstParticipantName(room);
            else if (roomHas(room, int(vorlane::ChatRoomCapabilities::Conference)))
                title = Utils::fromCoreString(room->getSubject());
            link->runOnCoreSide([this, title]() { setTitle(title); });
        });
}

void ChatCore::installMessageHandlers() {
    auto link = m_chatModelConnection;
    ChatModel *model = m_chatModel.get();
    link->connectModelSignal(
        &ChatModel::newEvent, [this, link, model](const std::shared_ptr<vorlane::ChatRoom> &room,
                                                  const std::shared_ptr<const vorlane::EventLog> &eventLog) {
            // The signal carries its room, and only events of the room behind this model are
            // taken.
            if (!eventLog || room != model->getLibraryObject())
                return;
            // Event kinds the history does not handle add no row, but the date refresh below still
            // happens for them.
            if (EventLogCore::isEventHandled(eventLog, room)) {
                qDebug().noquote() << logFormat().arg(QStringLiteral("EVENT LOG RECEIVED IN CHATROOM"));
                const QList<QSharedPointer<EventLogCore>> list{EventLogCore::create(eventLog, room)};
                link->runOnCoreSide([this, list]() { emit eventsInserted(list); });
            }
            link->runOnCoreSide([this]() { emit lUpdateLastUpdatedTime(); });
        });
    link->connectModelSignal(&ChatModel::chatMessagesReceived,
                             [this, link, model](const std::shared_ptr<vorlane::ChatRoom> &room,
                                                 const std::list<std::shared_ptr<vorlane::EventLog>> &eventLogs) {
                                 if (room != model->getLibraryObject())
                                     return;
                                 qInfo().noquote()
                                     << logFormat().arg(QStringLiteral("Chat message received in chatroom")) << this
                                     << model->getTitle();
                                 // A batch becomes one insertion in the received order. Five
                                 // events with one null give a list of four, and the unread count
                                 // and date are asked once instead of five times.
                                 QList<QSharedPointer<EventLogCore>> list;
                                 for (const auto &event : eventLogs) {
                                     if (!event) {
                                         qWarning().noquote()
                                             << logFormat().arg(QStringLiteral("Event log is null, continue"));
                                         continue;
                                     }
                                     list << EventLogCore::create(event, room);
                                 }
                                 link->runOnCoreSide([this, list]() {
                                     emit eventsInserted(list);
                                     // Count and date are fetched again from the room rather than
                                     // computed from the batch, since the room may have changed
                                     // meanwhile.
                                     emit lUpdateUnreadCount();
                                     emit lUpdateLastUpdatedTime();
                                 });
                             });
    link->connectModelSignal(
        &ChatModel::chatMessageSent, [this, model](const std::shared_ptr<vorlane::ChatRoom> &room,
                                                   const std::shared_ptr<const vorlane::EventLog> &eventLog) {
            if (room != model->getLibraryObject())
                return;
            qInfo().noquote() << logFormat().arg(QStringLiteral("Chat message sent in chatroom")) << this
                              << model->getTitle();
            if (!eventLog) {
                qWarning().noquote() << logFormat().arg(QStringLiteral("message sent : event log is null"));
                return;
            }
            // Passed on through CoreModel, still on the library thread, for listeners outside this
            // conversation. No row is added here: for messages sent from this object,
            // sendAndInsert() does that.
            if (auto coreModel = CoreModel::getInstance())
                emit coreModel->messageSent(coreModel->getCore(), room, eventLog);
        });
    // Sent through any handle of the room (the open conversation's may be another than the list's): each one
    // takes the new last message and date.
    link->connectModelSignal(&ChatModel::chatMessageSending,
                             [this, link, model](const std::shared_ptr<vorlane::ChatRoom> &room,
                                                 const std::shared_ptr<const vorlane::EventLog> &) {
                                 if (room != model->getLibraryObject())
                                     return;
                                 link->runOnCoreSide([this]() {
                                     // Cheap to repeat: the request handler compares with the
                                     // message already shown and rebuilds nothing when it is the
                                     // same.
                                     emit lUpdateLastMessage();
                                     emit lUpdateLastUpdatedTime();
                                 });
                             });
    // Already on the library thread, so the count is read directly. It is asked again rather than
    // assumed to be zero.
    link->connectModelSignal(&ChatModel::messagesRead, [this, link, model]() { sendUnreadCount(link, model); });
    link->connectModelSignal(
        &ChatModel::isComposingReceived,
        [this, link, model](const std::shared_ptr<vorlane::ChatRoom> &room,
                            const std::shared_ptr<const vorlane::Address> &remoteAddress, bool isComposing) {
            if (room != model->getLibraryObject())
                return;
            // An empty name tells that composing has stopped; the address is still passed on in
            // that case.
            const QString name = isComposing ? ToolModel::getDisplayName(remoteAddress) : QString();
            const QString address = uriOf(remoteAddress);
            link->runOnCoreSide([this, name, address]() {
                setComposingName(name);
                setComposingAddress(address);
            });
        });
}

void ChatCore::installParticipantHandlers() {
    auto link = m_chatModelConnection;
    // Rebuilds the whole list instead of patching it, so one closure serves both arrivals and
    // departures.
    auto refreshParticipants = [this, link](const std::shared_ptr<vorlane::ChatRoom> &room) {
        auto participants = buildParticipants(room);
        link->runOnCoreSide([this, participants]() { setParticipants(participants); });
    };
    link->connectModelSignal(&ChatModel::participantAdded, refreshParticipants);
    link->connectModelSignal(&ChatModel::participantRemoved, refreshParticipants);
    link->connectModelSignal(&ChatModel::participantAdminStatusChanged,
                             [this, link](const std::shared_ptr<vorlane::ChatRoom> &room) {
                                 auto participants = buildParticipants(room);
                                 // Read in the same library step as the list, so the admin right
                                 // and the participants shown describe the same moment.
                                 const bool admin = localParticipantIsAdmin(room);
                                 link->runOnCoreSide([this, participants, admin]() {
                                     setParticipants(participants);
                                     setMeAdmin(admin);
                                 });
                             });
    // Relays only the outcome of a request to change the addresses; the list itself is refreshed
    // by the handlers above.
    link->connectModelSignal(&ChatModel::participantAddressesChanged,
                             [this, link](const std::shared_ptr<vorlane::ChatRoom> &, bool success) {
                                 link->runOnCoreSide([this, success]() { emit participantAddressesChanged(success); });
                             });
}

void ChatCore::installContactHandlers(const QSharedPointer<ChatCore> &me) {
    Q_UNUSED(me)
    auto link = m_coreModelConnection;
    // Decided once, at wiring time: new contacts are watched only if the peer had none then. The
    // update and removal handlers below are connected in both cases.
    if (!ToolModel::findFriendByAddress(getPeerAddress()))
        link->connectModelSignal(&CoreModel::friendCreated, [this](const std::shared_ptr<vorlane::Friend> &contact) {
            updateInfo(contact, false);
        });
    link->connectModelSignal(&CoreModel::friendUpdated,
                             [this](const std::shared_ptr<vorlane::Friend> &contact) { updateInfo(contact, false); });
    link->connectModelSignal(&CoreModel::friendRemoved,
                             [this](const std::shared_ptr<vorlane::Friend> &contact) { updateInfo(contact, true); });
}

// The contact only decides whether this conversation is concerned; the new title is worked out
// from the room, as for a subject change.
void ChatCore::updateInfo(const std::shared_ptr<vorlane::Friend> &contact, bool removed) {
    Q_UNUSED(removed)
    checkLibraryThread(
        logFormat().arg(QStringLiteral("void ChatCore::updateInfo(const std::shared_ptr<vorlane::Friend> &, bool)")));
    if (!contact || !m_chatModel || !m_chatModelConnection)
        return;
    // The stored address is text and must be parsed before comparing. One that gives no address
    // ends the update.
    const auto peer = ToolModel::interpretUrl(getPeerAddress());
    if (!peer)
        return;
    const auto addresses = contact->getAddresses();
    // One match is enough: a contact with three addresses concerns this conversation as soon as
    // one of them weakly equals the peer's. Null entries are passed over.
    const bool concerned = std::any_of(addresses.begin(), addresses.end(),
                                       [&](const auto &address) { return address && address->weakEqual(peer); });
    if (!concerned)
        return;
    const auto room = m_chatModel->getLibraryObject();
    if (!room)
        return;
    QString title;
    if (roomHas(room, int(vorlane::ChatRoomCapabilities::Basic))) {
        title = ToolModel::getDisplayName(room->getPeerAddress());
    } else if (roomHas(room, int(vorlane::ChatRoomCapabilities::OneToOne))) {
        const auto participants = room->getParticipants();
        // Returns rather than going on with an empty name, so the present title stays.
        if (participants.empty() || !participants.front())
            return;
        title = ToolModel::getDisplayName(participants.front()->getAddress());
    } else if (roomHas(room, int(vorlane::ChatRoomCapabilities::Conference))) {
        title = Utils::fromCoreString(room->getSubject());
    } else {
        // A room of none of these kinds keeps its title and avatar.
        return;
    }
    // Back to the UI thread, because both setters write fields that QML reads there.
    m_chatModelConnection->runOnCoreSide([this, title]() {
        setTitle(title);
        setAvatarUri(title);
    });
}
