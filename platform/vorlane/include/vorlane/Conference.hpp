#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/ConferenceEnums.hpp"

namespace vorlane {

class Address;
class Call;
class CallParams;
class ChatRoom;
class ConferenceListener;
class ConferenceParams;
class ConferencePrivate;
class Participant;
class ParticipantDevice;

// An audio/video conference. A conference this core creates is hosted here: every participant has one
// call to this core, which mixes them. A call from a host elsewhere carries that host's conference as a
// view of it, kept in step by the host. Requests return at once; their callbacks come from later
// iterate() calls.
class Conference : public std::enable_shared_from_this<Conference> {
public:
    using Layout = ConferenceLayout;
    using State = ConferenceState;

    Conference();
    ~Conference();
    Conference(const Conference &) = delete;
    Conference &operator=(const Conference &) = delete;

    [[nodiscard]] State getState() const;
    [[nodiscard]] std::string getSubject() const;
    // Null until known.
    [[nodiscard]] std::shared_ptr<const Address> getConferenceAddress() const;
    [[nodiscard]] std::shared_ptr<const ConferenceParams> getCurrentParams() const;
    // The local participant (admin on the host); null for a conference without one.
    [[nodiscard]] std::shared_ptr<Participant> getMe() const;
    // The remote participants in joining order.
    [[nodiscard]] std::list<std::shared_ptr<Participant>> getParticipantList() const;
    // Every device, this side's own included, in joining order.
    [[nodiscard]] std::list<std::shared_ptr<ParticipantDevice>> getParticipantDeviceList() const;
    // The one device sharing its screen and its participant, or null.
    [[nodiscard]] std::shared_ptr<ParticipantDevice> getScreenSharingParticipantDevice() const;
    [[nodiscard]] std::shared_ptr<Participant> getScreenSharingParticipant() const;
    // The device heard now; never this side's own, null when nobody else speaks.
    [[nodiscard]] std::shared_ptr<ParticipantDevice> getActiveSpeakerParticipantDevice() const;
    // The call through which this side takes part; null on the host.
    [[nodiscard]] std::shared_ptr<Call> getCall() const;
    // The group chat room of a conference with chat, once it has participants; else null.
    [[nodiscard]] std::shared_ptr<ChatRoom> getChatRoom() const;
    [[nodiscard]] bool isRecording() const { return false; }

    [[nodiscard]] bool getMicrophoneMuted() const;
    void setMicrophoneMuted(bool muted);
    // The local participant enters or leaves: 0, or -1 when it already is where it was asked to be.
    int enter();
    int leave();
    [[nodiscard]] bool isIn() const;

    // Host only; 0, or -1 when refused (not hosted here, not yet or no longer running, nothing to do).
    // Each invited address is called; it joins when it answers.
    int inviteParticipants(const std::list<std::shared_ptr<Address>> &addresses,
                           const std::shared_ptr<const CallParams> &params);
    int addParticipant(const std::shared_ptr<const Address> &address);
    // Moves the calls into the conference (those already in it are left alone); held calls are resumed.
    int addParticipants(const std::list<std::shared_ptr<Call>> &calls);
    // Ends that participant's call.
    int removeParticipant(const std::shared_ptr<Participant> &participant);
    // Host only: grants or withdraws the participant's administrator right.
    void setParticipantAdminStatus(const std::shared_ptr<Participant> &participant, bool admin);
    // Ends every call of the conference.
    int terminate();

    void addListener(const std::shared_ptr<ConferenceListener> &listener);
    void removeListener(const std::shared_ptr<ConferenceListener> &listener);

private:
    friend class ConferencePrivate;
    std::unique_ptr<ConferencePrivate> d;
};

} // namespace vorlane
