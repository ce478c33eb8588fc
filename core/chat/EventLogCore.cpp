/*
 * Turns an event of a vorlane chat room into a fixed snapshot for the UI: the constructor reads it
 * on the library thread, then create hands the object to the application's thread. A core wraps a
 * message, a call or neither. One left without an id gets a generated one and goes through
 * computeEvent, which writes the sentence and the display flags. isEventHandled answers the same
 * question as the handled flag without building a core, so a change to one switch has to be made
 * in the other.
 */
#include "core/chat/EventLogCore.hpp"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QQmlEngine>

#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/ChatMessageGui.hpp"
#include "core/history/CallHistoryCore.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/chat/EventLogModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/EventLog.hpp>

namespace {

using Type = VorlaneEnums::EventLogType;

// A group is a conference room that is not one-to-one. A null room gives false, so created and
// terminated events without a room are not handled.
bool isGroupRoom(const std::shared_ptr<vorlane::ChatRoom> &room) {
    return room && room->hasCapability(int(vorlane::ChatRoomCapabilities::Conference)) &&
           !room->hasCapability(int(vorlane::ChatRoomCapabilities::OneToOne));
}

} // namespace

QSharedPointer<EventLogCore> EventLogCore::create(const std::shared_ptr<const vorlane::EventLog> &eventLog,
                                                  const std::shared_ptr<vorlane::ChatRoom> &chatRoom) {
    QSharedPointer<EventLogCore> core(new EventLogCore(eventLog, chatRoom), &deleteSharedLater);
    // The move comes last because the constructor has to run on the library thread, and
    // moveToThread must be called from the thread the object lives in. Without an application
    // object the core stays where it was built.
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

bool EventLogCore::isEventHandled(const std::shared_ptr<const vorlane::EventLog> &eventLog,
                                  const std::shared_ptr<vorlane::ChatRoom> &chatRoom) {
    checkLibraryThread(QStringLiteral("EventLogCore::isEventHandled"));
    if (!eventLog)
        return false;
    // The cast goes through int, so both enums have to use the same number for the same kind of
    // event.
    switch (Type(int(eventLog->getType()))) {
    case Type::ConferenceCreated:
    case Type::ConferenceTerminated:
        return isGroupRoom(chatRoom);
    case Type::ConferenceParticipantAdded:
    case Type::ConferenceParticipantRemoved:
    case Type::ConferenceParticipantSetAdmin:
    case Type::ConferenceParticipantUnsetAdmin:
    case Type::ConferenceSubjectChanged:
    case Type::ConferenceEphemeralMessageEnabled:
    case Type::ConferenceEphemeralMessageDisabled:
        return true;
    case Type::ConferenceSecurityEvent:
        return eventLog->getSecurityEventType() == vorlane::EventLog::SecurityEventType::SecurityLevelDowngraded;
    case Type::ConferenceEphemeralMessageLifetimeChanged:
        return eventLog->getEphemeralMessageLifetime() != 0;
    default:
        return false;
    }
}

EventLogCore::EventLogCore(const std::shared_ptr<const vorlane::EventLog> &eventLog,
                           const std::shared_ptr<vorlane::ChatRoom> &chatRoom) {
    checkLibraryThread(nameOfClass());
    // Shared pointers own the core, so the QML garbage collector must not delete it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    // A null event leaves the defaults: type None, empty id, not handled, no model.
    if (!eventLog)
        return;
    m_type = Type(int(eventLog->getType()));
    m_eventLogModel = Utils::makeQObject_ptr<EventLogModel>(eventLog);
    const qint64 creationTime = qint64(eventLog->getCreationTime());
    // Seconds become milliseconds: 1700000000 gives 1700000000000, which needs the 64-bit type. A
    // message replaces this value with its own time below.
    m_timestamp = QDateTime::fromMSecsSinceEpoch(creationTime * 1000);
    if (auto message = eventLog->getChatMessage()) {
        m_chatMessageCore = ChatMessageCore::create(message);
        m_id = Utils::fromCoreString(message->getMessageId());
        m_timestamp = QDateTime::fromSecsSinceEpoch(qint64(message->getTime()));
    } else if (auto callLog = eventLog->getCallLog()) {
        m_callHistoryCore = CallHistoryCore::create(callLog);
        m_id = Utils::fromCoreString(callLog->getCallId());
    }
    // Conference events come here, and so does a message or call whose own id is empty.
    if (m_id.isEmpty()) {
        // A subject change created at 1700000000 gets the id ConferenceSubjectChanged1700000000.
        m_id = QString::fromLatin1(QMetaEnum::fromType<Type>().valueToKey(int(m_type))) + QString::number(creationTime);
        computeEvent(eventLog, chatRoom);
    }
}

EventLogCore::~EventLogCore() = default;

// Relies on the constructor having set m_type and ruled out a null event. The handled flag starts
// true, and the cases that must not be shown lower it.
void EventLogCore::computeEvent(const std::shared_ptr<const vorlane::EventLog> &eventLog,
                                const std::shared_ptr<vorlane::ChatRoom> &chatRoom) {
    checkLibraryThread(nameOfClass());
    m_handled = true;
    m_important = false;
    m_ephemeralRelated = false;
    const auto participant = eventLog->getParticipantAddress();
    // A null address gives an empty name, so the sentence is still built.
    const auto nameOf = [](const std::shared_ptr<const vorlane::Address> &address) {
        return address ? ToolModel::getDisplayName(address) : QString();
    };
    // Kept as a lambda so that the lifetime is formatted only in the cases that use it.
    const auto lifetime = [&] { return Utils::getEphemeralFormatedTime(int(eventLog->getEphemeralMessageLifetime())); };
    switch (m_type) {
    case Type::ConferenceCreated:
        m_handled = isGroupRoom(chatRoom);
        m_eventDetails = tr("conference_created_event");
        break;
    case Type::ConferenceTerminated:
        m_handled = isGroupRoom(chatRoom);
        m_important = true;
        m_eventDetails = tr("conference_created_terminated");
        break;
    case Type::ConferenceParticipantAdded:
        m_eventDetails = tr("conference_participant_added_event").arg(nameOf(participant));
        break;
    case Type::ConferenceParticipantRemoved:
        m_eventDetails = tr("conference_participant_removed_event").arg(nameOf(participant));
        m_important = true;
        break;
    case Type::ConferenceParticipantSetAdmin:
        m_eventDetails = tr("conference_participant_set_admin_event").arg(nameOf(participant));
        break;
    case Type::ConferenceParticipantUnsetAdmin:
        m_eventDetails = tr("conference_participant_unset_admin_event").arg(nameOf(participant));
        break;
    case Type::ConferenceSubjectChanged:
        m_eventDetails = tr("conference_subject_changed_event").arg(Utils::fromCoreString(eventLog->getSubject()));
        break;
    case Type::ConferenceSecurityEvent:
        if (eventLog->getSecurityEventType() == vorlane::EventLog::SecurityEventType::SecurityLevelDowngraded) {
            m_important = true;
            const auto faulty = eventLog->getSecurityEventFaultyDeviceAddress();
            // The faulty device is named if there is one, otherwise the participant. With neither,
            // the sentence stays empty while the event remains handled and important.
            const auto culprit = faulty ? faulty : participant;
            if (culprit)
                m_eventDetails = tr("conference_security_event").arg(nameOf(culprit));
        } else {
            m_handled = false;
        }
        break;
    case Type::ConferenceEphemeralMessageLifetimeChanged:
        m_ephemeralRelated = true;
        // A lifetime of 0 makes the event not handled, although its sentence is still built.
        m_handled = eventLog->getEphemeralMessageLifetime() != 0;
        m_eventDetails = tr("conference_ephemeral_message_lifetime_changed_event").arg(lifetime());
        break;
    case Type::ConferenceEphemeralMessageEnabled:
        m_ephemeralRelated = true;
        m_eventDetails = tr("conference_ephemeral_message_enabled_event").arg(lifetime());
        break;
    case Type::ConferenceEphemeralMessageDisabled:
        m_ephemeralRelated = true;
        m_important = true;
        m_eventDetails = tr("conference_ephemeral_message_disabled_event");
        break;
    default:
        m_handled = false;
        break;
    }
}

ChatMessageGui *EventLogCore::getChatMessageGui() const {
    return m_chatMessageCore ? new ChatMessageGui(m_chatMessageCore) : nullptr;
}
