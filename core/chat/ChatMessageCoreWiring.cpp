// The message object's link to its model: QML requests carried to the library thread, library reports
// carried back to the UI thread.
#include "core/chat/ChatMessageCore.hpp"

#include <QDebug>
#include <QQuickWindow>
#include <exception>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatList.hpp"
#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageReactions.hpp"
#include "core/chat/EventLogCore.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/time/WallClock.hpp"
#include "framework/utils/Utils.hpp"
#include "model/chat/ChatMessageModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/EventLog.hpp>

namespace {

// One handler serves all message objects. Returning a reference to the function-local static lets
// the setter replace it in place, and it is built at first use, so no start-up order matters.
ChatMessageCore::SentEventHandler &sentEventHandler() {
    static ChatMessageCore::SentEventHandler handler;
    return handler;
}

// Turns an absolute time in epoch seconds into the seconds left from now. With the clock at 1000,
// 1060 gives 60 and 990 gives -10: a time already past comes out negative, not clamped to 0.
int secondsUntil(qint64 expireTime) {
    return int(WallClock::now().secsTo(QDateTime::fromSecsSinceEpoch(expireTime)));
}

} // namespace

// Once set, the handler takes sent events in place of the listed chat. An empty handler gives them
// back to the chat, since lSend tests it before each use.
void ChatMessageCore::setSentEventHandler(SentEventHandler handler) {
    sentEventHandler() = std::move(handler);
}

// Does nothing until setSelf has made the link, which it does only for a message that has a model.
// The closure can therefore use the model without testing it.
void ChatMessageCore::markAsRead() {
    if (m_modelConnection)
        m_modelConnection->runOnModelSide([this] { m_chatMessageModel->markAsRead(); });
}

// The object needs the shared pointer to itself because the link is created from one. A message
// without a model gets no link and no handlers, so its request signals lead nowhere.
void ChatMessageCore::setSelf(const QSharedPointer<ChatMessageCore> &me) {
    if (!m_chatMessageModel)
        return;
    m_modelConnection = SafeConnection<ChatMessageCore, ChatMessageModel>::create(me, m_chatMessageModel);
    // The installers copy m_modelConnection, so the link has to exist before any of them runs.
    installRequestHandlers();
    installStateHandlers();
    installReactionHandlers();
    installTransferHandlers();
}

// Requests change nothing in this object by themselves. They only reach the model, and the new
// state comes back through the model signals handled in the other installers. The raw model
// pointer adds no reference of its own to the model.
void ChatMessageCore::installRequestHandlers() {
    auto link = m_modelConnection;
    auto *model = m_chatMessageModel.get();
    link->connectCoreSignal(&ChatMessageCore::lDelete, [link, model] {
        link->runOnModelSide([model] { model->deleteMessageFromChatRoom(true); });
    });
    link->connectCoreSignal(&ChatMessageCore::lRetract,
                            [link, model] { link->runOnModelSide([model] { model->retract(); }); });
    link->connectCoreSignal(&ChatMessageCore::lMarkAsRead, [this] {
        QQuickWindow *window = Utils::getMainWindow();
        // Without a main window there is no activation to wait for, so the message is marked at
        // once, as with an active window.
        if (!window || window->isActive()) {
            markAsRead();
            return;
        }
        // Marked once, when the window is active again, however often it is asked meanwhile.
        connect(window, &QWindow::activeChanged, this, [this, window] {
            // The signal fires when the window loses activity too; that case keeps the connection
            // and goes on waiting.
            if (!window->isActive())
                return;
            // Removes every activeChanged connection from this window to this object, not just the
            // running one. Two requests made while inactive leave two connections; the first to
            // run drops both, so markAsRead() is called once. Another use of the same signal by
            // this object would be cut off as well.
            disconnect(window, &QWindow::activeChanged, this, nullptr);
            markAsRead();
        });
    });
    // The inner closure copies the text, so it does not depend on the signal's reference argument
    // still being there when it runs.
    link->connectCoreSignal(&ChatMessageCore::lSendReaction, [link, model](const QString &reaction) {
        link->runOnModelSide([model, reaction] { model->sendReaction(reaction); });
    });
    link->connectCoreSignal(&ChatMessageCore::lRemoveReaction,
                            [link, model] { link->runOnModelSide([model] { model->removeReaction(); }); });
    // Sending happens on each request, but the event is built and passed on only when firstTime is
    // true.
    link->connectCoreSignal(&ChatMessageCore::lSend, [link, model](bool firstTime) {
        link->runOnModelSide([link, model, firstTime] {
            model->send();
            // The message and its event log are read after send(), still on the model side, where
            // library objects are used.
            auto message = model->getLibraryObject();
            // Null in three cases: firstTime is false, there is no library message, or the message
            // has no event log. Each one ends the work after the send.
            auto eventLog = firstTime && message ? message->getEventLog() : nullptr;
            if (!eventLog)
                return;
            auto room = message->getChatRoom();
            auto event = EventLogCore::create(eventLog, room);
            // The room crosses to the core side as a plain string, so the lookup there does not
            // touch the library's room.
            const QString identifier = room ? Utils::fromCoreString(room->getIdentifier()) : QString();
            link->runOnCoreSide([identifier, event] {
                // The chat is looked up even if a handler takes the event, because its last
                // updated time has to be refreshed in both cases.
                const auto list = ChatList::getApplicationList();
                const auto chat = list ? list->findChatByIdentifier(identifier) : nullptr;
                // The conversation's history takes the new event, when the conversation is listed.
                if (const auto &handler = sentEventHandler())
                    handler(identifier, event);
                else if (chat)
                    emit chat->eventsInserted({event});
                // One's own message dates the conversation as a received one does, whoever took its event.
                if (chat)
                    emit chat->lUpdateLastUpdatedTime();
            });
        });
    });
}

// The handlers share one pattern: the model side reads what it needs from the library message into
// plain values, and the core side closure only applies those values. Reading the message inside
// the core side closure would break that separation.
void ChatMessageCore::installStateHandlers() {
    auto link = m_modelConnection;
    link->connectModelSignal(&ChatMessageModel::messageDeleted, [this, link](bool deletedByUser) {
        // The popup is shown only for a deletion by the user, while deleted() is emitted for every
        // deletion.
        link->runOnCoreSide([this, deletedByUser] {
            if (deletedByUser)
                Utils::showInformationPopup(tr("info_toast_deleted_title"), tr("info_toast_deleted_message"), true);
            emit deleted();
        });
    });
    link->connectModelSignal(&ChatMessageModel::messageRead,
                             [this, link](const std::shared_ptr<vorlane::ChatMessage> &message) {
                                 // The flag is asked from the message, not assumed from the
                                 // signal; a null message counts as unread.
                                 const bool read = message && message->isRead();
                                 link->runOnCoreSide([this, read] { setIsRead(read); });
                             });
    link->connectModelSignal(
        &ChatMessageModel::msgStateChanged,
        [this, link](const std::shared_ptr<vorlane::ChatMessage> &message, vorlane::ChatMessage::State state) {
            // The receipts are computed again with each state change, so that the status list and
            // the state are applied together.
            auto receipts = computeDeliveryStatus(message);
            // A null message gives second 0, the start of the epoch.
            const auto time = QDateTime::fromSecsSinceEpoch(message ? qint64(message->getTime()) : 0);
            link->runOnCoreSide([this, receipts, state, time] {
                setImdnStatusList(receipts);
                // The state crosses by its number, so the two enums must keep the same values; a
                // value inserted in only one of them would shift the states shown.
                setMessageState(VorlaneEnums::ChatMessageState(int(state)));
                setTimestamp(time);
            });
        });
    link->connectModelSignal(&ChatMessageModel::participantImdnStateChanged,
                             [this, link](const std::shared_ptr<vorlane::ChatMessage> &message,
                                          const std::shared_ptr<const vorlane::ParticipantImdnState> &) {
                                 // The participant's own state is not used: the whole list is
                                 // rebuilt from the message and replaces the former one.
                                 auto receipts = computeDeliveryStatus(message);
                                 link->runOnCoreSide([this, receipts] { setImdnStatusList(receipts); });
                             });
    link->connectModelSignal(&ChatMessageModel::ephemeralMessageTimeUpdated,
                             [this, link](const std::shared_ptr<vorlane::ChatMessage> &, int expireTime) {
                                 // The signal carries a point in time, while the property holds a
                                 // remaining duration. It is worked out when the report arrives,
                                 // not when the core side applies it.
                                 const int duration = secondsUntil(expireTime);
                                 link->runOnCoreSide([this, duration] { setEphemeralDuration(duration); });
                             });
    link->connectModelSignal(&ChatMessageModel::retracted,
                             [this, link](const std::shared_ptr<vorlane::ChatMessage> &message) {
                                 // Read before crossing over, because it needs the library
                                 // message.
                                 const QString text = ToolModel::getMessageFromMessage(message);
                                 link->runOnCoreSide([this, text] {
                                     setText(text);
                                     announceRetraction();
                                     // A repeated report still sets the text but stops here, so
                                     // the flag changes and its signals are emitted once.
                                     if (m_isRetracted)
                                         return;
                                     // Set before the signals, so that a slot reading the property
                                     // gets the new value.
                                     m_isRetracted = true;
                                     emit isRetractedChanged();
                                     // No state is set here; the signal makes whatever follows the
                                     // state evaluate it again with the retraction in place.
                                     emit messageStateChanged();
                                 });
                             });
    link->connectModelSignal(&ChatMessageModel::contentEdited, [this, link] {
        link->runOnCoreSide([this] {
            // The flag comes first, so that slots of edited() already see it.
            m_isEdited = true;
            emit edited();
        });
    });
}

void ChatMessageCore::installReactionHandlers() {
    auto link = m_modelConnection;
    link->connectModelSignal(&ChatMessageModel::newMessageReaction,
                             [this, link](const std::shared_ptr<vorlane::ChatMessage> &message,
                                          const std::shared_ptr<const vorlane::ChatMessageReaction> &) {
                                 // The single reaction reported is ignored and the full set read
                                 // again, so a participant's replaced reaction leaves no stale
                                 // entry behind.
                                 auto reactions = ChatMessageReactions::read(message);
                                 link->runOnCoreSide([this, reactions] {
                                     setOwnReaction(reactions.own);
                                     setReactions(reactions.all);
                                 });
                             });
    link->connectModelSignal(
        &ChatMessageModel::reactionRemoved, [this, link](const std::shared_ptr<vorlane::ChatMessage> &message,
                                                         const std::shared_ptr<const vorlane::Address> &address) {
            // The own reaction is read from the message again, while the list below loses only the
            // entries of the reported address.
            const auto own = ChatMessageReactions::read(message).own;
            const QString uri = ChatMessageReactions::cleanUri(address);
            link->runOnCoreSide([this, own, uri] {
                // Stored addresses went through cleanUri() as well when read, so plain equality
                // finds them; comparing a raw address could miss its entry. The list is changed in
                // place, hence the signal by hand, and only if an entry went.
                const auto removed =
                    m_reactions.removeIf([&](const Reaction &reaction) { return reaction.m_address == uri; });
                if (removed > 0)
                    emit messageReactionChanged();
                setOwnReaction(own);
            });
        });
}

// A transfer is tied to its content by file name: the name is read on the model side and looked up
// on the core side. A name that finds nothing is ignored.
void ChatMessageCore::installTransferHandlers() {
    auto link = m_modelConnection;
    link->connectModelSignal(
        &ChatMessageModel::fileTransferProgressIndication,
        [this, link](const std::shared_ptr<vorlane::ChatMessage> &, const std::shared_ptr<vorlane::Content> &content,
                     size_t offset, size_t) {
            // Keeps a standard exception thrown here from travelling back into the code that
            // emitted the signal; it is logged and this progress step is dropped.
            try {
                const std::string name = content ? content->getName() : std::string();
                link->runOnCoreSide([this, name, offset] {
                    if (auto found = findTransferContent(name))
                        found->setFileOffset(quint64(offset));
                });
            } catch (const std::exception &e) {
                qWarning().noquote() << logFormat().arg(
                    QStringLiteral("Exception has been catch in signal fileTransferProgressIndication : %1")
                        .arg(QString::fromLocal8Bit(e.what())));
            }
        });
    link->connectModelSignal(
        &ChatMessageModel::fileTransferTerminated,
        [this, link](const std::shared_ptr<vorlane::ChatMessage> &, const std::shared_ptr<vorlane::Content> &content) {
            const std::string name = content ? content->getName() : std::string();
            link->runOnCoreSide([this, name] {
                if (auto found = findTransferContent(name))
                    found->setWasDownloaded(true);
            });
        });
    // This report and the two after it are only logged; they change no property.
    link->connectModelSignal(&ChatMessageModel::fileTransferRecv,
                             [this] { qInfo().noquote() << logFormat().arg(QStringLiteral("transfer received")); });
    link->connectModelSignal(&ChatMessageModel::fileTransferSend,
                             [this] { qInfo().noquote() << logFormat().arg(QStringLiteral("transfer send")); });
    link->connectModelSignal(&ChatMessageModel::fileTransferSendChunk,
                             [this] { qInfo().noquote() << logFormat().arg(QStringLiteral("transfer send chunk")); });
}
