#pragma once

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

class CallHistoryCore;
Q_MOC_INCLUDE("core/history/CallHistoryCore.hpp")
class ChatMessageCore;
class ChatMessageGui;
Q_MOC_INCLUDE("core/chat/ChatMessageGui.hpp")
class EventLogModel;
namespace vorlane {
class ChatRoom;
class EventLog;
} // namespace vorlane

// One entry of a conversation's history: a message, a call-log entry or a conversation event with its
// sentence. Complete once built; it never changes afterwards.
class EventLogCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(EventLogCore)
    Q_PROPERTY(VorlaneEnums::EventLogType type READ getType CONSTANT)
    Q_PROPERTY(ChatMessageGui *chatMessageGui READ getChatMessageGui CONSTANT)
    Q_PROPERTY(CallHistoryCore *callLog READ getCallHistoryCorePointer CONSTANT)
    Q_PROPERTY(bool important READ isImportant CONSTANT)
    Q_PROPERTY(bool handled READ isHandled CONSTANT)
    Q_PROPERTY(QString eventDetails READ getEventDetails CONSTANT)
    Q_PROPERTY(QDateTime timestamp READ getTimestamp CONSTANT)

public:
    // Library thread: builds the event and moves it to the UI thread.
    [[nodiscard]] static QSharedPointer<EventLogCore> create(const std::shared_ptr<const vorlane::EventLog> &eventLog,
                                                             const std::shared_ptr<vorlane::ChatRoom> &chatRoom);
    // Library thread: whether the history shows the event as an event row.
    [[nodiscard]] static bool isEventHandled(const std::shared_ptr<const vorlane::EventLog> &eventLog,
                                             const std::shared_ptr<vorlane::ChatRoom> &chatRoom);
    EventLogCore(const std::shared_ptr<const vorlane::EventLog> &eventLog,
                 const std::shared_ptr<vorlane::ChatRoom> &chatRoom);
    ~EventLogCore() override;

    [[nodiscard]] QString getId() const { return m_id; }
    [[nodiscard]] VorlaneEnums::EventLogType getType() const { return m_type; }
    // A new handle at each read, owned by QML; null without message.
    [[nodiscard]] ChatMessageGui *getChatMessageGui() const;
    [[nodiscard]] QSharedPointer<ChatMessageCore> getChatMessageCore() const { return m_chatMessageCore; }
    [[nodiscard]] QSharedPointer<CallHistoryCore> getCallHistoryCore() const { return m_callHistoryCore; }
    [[nodiscard]] CallHistoryCore *getCallHistoryCorePointer() const { return m_callHistoryCore.get(); }
    [[nodiscard]] bool isImportant() const { return m_important; }
    [[nodiscard]] bool isHandled() const { return m_handled; }
    [[nodiscard]] QString getEventDetails() const { return m_eventDetails; }
    [[nodiscard]] QDateTime getTimestamp() const { return m_timestamp; }
    // The event concerns ephemeral messages: the history gives it its own row kind.
    [[nodiscard]] bool isEphemeralRelated() const { return m_ephemeralRelated; }
    [[nodiscard]] std::shared_ptr<EventLogModel> getModel() const { return m_eventLogModel; }

private:
    // Library thread: the sentence, the display flags and the ephemeral flag of a conversation event.
    void computeEvent(const std::shared_ptr<const vorlane::EventLog> &eventLog,
                      const std::shared_ptr<vorlane::ChatRoom> &chatRoom);

    QString m_id;
    QSharedPointer<ChatMessageCore> m_chatMessageCore;
    QSharedPointer<CallHistoryCore> m_callHistoryCore;
    VorlaneEnums::EventLogType m_type = VorlaneEnums::EventLogType::None;
    bool m_handled = false;
    bool m_important = false;
    bool m_ephemeralRelated = false;
    QString m_eventDetails;
    QDateTime m_timestamp;
    std::shared_ptr<EventLogModel> m_eventLogModel;
};
