#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "vorlane/CallEnums.hpp"

namespace vorlane {

class Address;
class ChatRoom;
class ConferenceInfo;

// The record of one call; final once the call has ended.
class CallLog {
public:
    CallLog(std::string callId, CallDir dir, std::shared_ptr<const Address> local,
            std::shared_ptr<const Address> remote);

    [[nodiscard]] std::string getCallId() const { return m_callId; }
    [[nodiscard]] CallStatus getStatus() const { return m_status; }
    void setStatus(CallStatus status) { m_status = status; }
    [[nodiscard]] CallDir getDir() const { return m_dir; }
    [[nodiscard]] std::shared_ptr<const Address> getLocalAddress() const { return m_local; }
    [[nodiscard]] std::shared_ptr<const Address> getRemoteAddress() const { return m_remote; }
    [[nodiscard]] time_t getStartDate() const { return m_startDate; }
    void setStartDate(time_t date) { m_startDate = date; }
    [[nodiscard]] int getDuration() const { return m_duration; }
    void setDuration(int seconds) { m_duration = seconds; }
    // Why the call ended, when something ended it (None for a call hung up as usual).
    [[nodiscard]] Reason getReason() const { return m_reason; }
    void setReason(Reason reason) { m_reason = reason; }
    [[nodiscard]] bool wasConference() const { return m_wasConference || m_conferenceInfo != nullptr; }
    void setWasConference(bool conference) { m_wasConference = conference; }
    // The meeting of a meeting call, else null.
    [[nodiscard]] std::shared_ptr<ConferenceInfo> getConferenceInfo() const { return m_conferenceInfo; }
    void setConferenceInfo(const std::shared_ptr<ConferenceInfo> &info) { m_conferenceInfo = info; }
    // The chat room of the conference, else null.
    [[nodiscard]] std::shared_ptr<ChatRoom> getChatRoom() const { return m_chatRoom; }
    void setChatRoom(const std::shared_ptr<ChatRoom> &room) { m_chatRoom = room; }

private:
    std::string m_callId;
    CallDir m_dir;
    CallStatus m_status = CallStatus::Success;
    std::shared_ptr<const Address> m_local, m_remote;
    time_t m_startDate;
    int m_duration = 0;
    Reason m_reason = Reason::None;
    bool m_wasConference = false;
    std::shared_ptr<ConferenceInfo> m_conferenceInfo;
    std::shared_ptr<ChatRoom> m_chatRoom;
};

} // namespace vorlane
