#pragma once

#include <ctime>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ListenerSet.hpp"
#include "vorlane/CallEnums.hpp"
#include "vorlane/Conference.hpp"

namespace vorlane {

class Account;
class Address;
class Call;
class ChatRoom;
class ConferenceInfo;
class ConferenceListener;
class ConferenceParams;
class Core;
class CorePrivate;
class CallPrivate;
class Participant;
class ParticipantDevice;

// One participant with its device, as the host sees them; the host's own entry comes first.
struct RosterEntry {
    std::string participant; // address, URI form
    std::string device;      // contact address, URI form: the key of the entry
    std::string name;
    bool admin = false;
    time_t created = 0, joinedAt = 0;
    ParticipantDeviceState state = ParticipantDeviceState::Present;
    bool muted = false, speaking = false, sharing = false, videoAvailable = false;
    MediaDirection videoCapability = MediaDirection::Inactive;
    // Numbered like SecurityLevel.
    int securityLevel = int(SecurityLevel::None);
    bool operator==(const RosterEntry &) const = default;
};

// The state of one conference: hosted by this core (the participants' calls end here), or a view of a
// conference hosted by the peer of one call.
class ConferencePrivate {
public:
    static ConferencePrivate &of(const Conference &conference) { return *conference.d; }

    // A conference hosted by the core for the account: CreationPending at once, then Created. A conference
    // server's conference has no member of its own.
    static std::shared_ptr<Conference> host(CorePrivate &core, const std::shared_ptr<Account> &account,
                                            const std::shared_ptr<const ConferenceParams> &params,
                                            bool withOwnMember = true);
    // A conference on the server at the account's audio/video conference factory: the call to the factory
    // starts at once; the conference is Created once the server's entries arrive.
    static std::shared_ptr<Conference> remote(CorePrivate &core, const std::shared_ptr<Account> &account,
                                              const std::shared_ptr<const ConferenceParams> &params);
    // Conference server: an incoming call to the factory starts a conference, one to a conference's address
    // joins it; any other is refused.
    static void serve(CorePrivate &core, const std::shared_ptr<Account> &account, const std::shared_ptr<Call> &call);
    // The call's state changed (before its callbacks): joins, views and leaves conferences.
    static void callStateChanged(CorePrivate &core, const std::shared_ptr<Call> &call, CallState state);

    // Hosted here: whether a member's call carries the host's camera.
    [[nodiscard]] bool hostSendsVideo() const;

    std::weak_ptr<Core> core;
    std::weak_ptr<Conference> self;
    bool hosted = false;
    // Hosted by a conference server: no own entry, requests of its admins honoured.
    bool server = false;
    // Server: the call of the member that created the conference, its first admin.
    std::string creatorCallId;
    // View of a server's conference: what its admin asked before its call ran.
    std::list<std::shared_ptr<Address>> pendingInvites;
    std::list<std::weak_ptr<Call>> pendingMerges;
    ConferenceState state = ConferenceState::None;
    std::string subject;
    std::shared_ptr<ConferenceParams> params;
    std::shared_ptr<Account> account;
    std::shared_ptr<const Address> address;
    std::shared_ptr<ConferenceInfo> info;
    std::shared_ptr<Participant> me;
    std::shared_ptr<ParticipantDevice> meDevice;
    // Each remote participant with its call on the host, in joining order.
    std::list<std::pair<std::shared_ptr<Participant>, std::weak_ptr<Call>>> members;
    // Every device, the own one included, in joining order; the sharing one and the active speaker.
    std::list<std::shared_ptr<ParticipantDevice>> devices;
    std::shared_ptr<ParticipantDevice> sharing, activeSpeaker;
    // What this side shows: the entries last applied with their objects.
    struct Slot {
        RosterEntry entry;
        std::shared_ptr<Participant> participant;
        std::shared_ptr<ParticipantDevice> device;
    };
    std::vector<Slot> shown;
    std::string localDevice;
    // Host: the authoritative entries and the call of each remote device.
    std::vector<RosterEntry> roster;
    std::map<std::string, std::weak_ptr<Call>> memberCalls;
    // View: the call to the host.
    std::weak_ptr<Call> call;
    std::shared_ptr<ChatRoom> chatRoom;
    ListenerSet<ConferenceListener> listeners;
    bool microphoneMuted = false;
    bool in = true;
    // Host: its own invitations are being placed (they are no other call).
    bool inviting = false;

    // The new state at once, its callbacks from the next iterate().
    void setState(Conference &conference, ConferenceState next);
    // Host: the host's own entry, first of the roster.
    void addOwnEntry(const Account &account);
    // Runs `step` on the next iterate() while the core exists.
    void post(std::function<void(CorePrivate &)> step) const;
    // Host: the group chat room of a conference with chat, made with its first participants.
    void openChatRoom(const std::list<std::shared_ptr<Address>> &participants);
    // Host: the call to an invitee, listed as a device being called until it answers or ends.
    void addInvitee(const std::shared_ptr<Call> &call);
    // Host: an invitee's device is Joining or Alerting as its call goes.
    void setCalledState(Conference &conference, const std::shared_ptr<Call> &call, ParticipantDeviceState state);
    [[nodiscard]] std::map<std::string, std::weak_ptr<Call>>::iterator memberOf(const std::shared_ptr<Call> &call);
    // Host: the call enters or leaves the conference.
    void join(Conference &conference, const std::shared_ptr<Call> &call);
    void drop(Conference &conference, const std::shared_ptr<Call> &call);
    // Host: ends the conference once it has no participant and calls nobody.
    void endWhenEmpty(Conference &conference, CorePrivate &core);

    // Host: speaking flags computed, the entries shown here and sent to every member.
    void publish(Conference &conference);
    // Host: the entry of a member's call, refreshed from its parameters; false when nothing changed.
    bool refreshMember(const std::shared_ptr<Call> &call);
    // Makes the shown lists match `next` and queues the callbacks of the differences, in one step.
    void apply(Conference &conference, const std::vector<RosterEntry> &next);
    // The parts of apply(): each queues the callbacks of what it changed.
    using RosterStep = std::function<void(const std::shared_ptr<Conference> &)>;
    using Answered = std::map<std::string, std::shared_ptr<Participant>>;
    // Participant address -> the participant of its called device that another device of it answered.
    [[nodiscard]] Answered answeredInvitees(const std::vector<RosterEntry> &next) const;
    // Drops the shown devices `next` lacks; the removal of a called device that was answered goes to `replaced`.
    void removeMissing(const std::vector<RosterEntry> &next, const Answered &answered, std::vector<RosterStep> &steps,
                       std::vector<RosterStep> &replaced);
    void addShown(const RosterEntry &entry, const Answered &answered, std::vector<RosterStep> &steps);
    void updateShown(Slot &item, const RosterEntry &entry, std::vector<RosterStep> &steps);
    void chooseActiveSpeaker(std::vector<RosterStep> &steps);
    // An in-dialog INFO of a conference: the host's entries at a member, a member's request at the host.
    static bool receiveInfo(CorePrivate &core, const std::shared_ptr<Call> &call, const std::string &contentType,
                            const std::string &body);
    // A member asks the host for a change of its own entry.
    void requestChange(const std::string &key, bool value);
    // After enter() or leave(): the host's own device and sound follow `in`; a member holds or resumes its call.
    void takePart();
    // Host: a member call's device state (not an invitee's); false when it was that already.
    bool setMemberState(const std::shared_ptr<Call> &call, ParticipantDeviceState state);
    // A call that belongs to none of them starts: the local user leaves the conferences hosted here.
    static void leaveForAnotherCall(CorePrivate &core, const Call &call);
    // Whether the local user left the conference this call belongs to, hosted here: its sound stays off.
    static bool localAway(const CallPrivate &call);
    // A member's request (a JSON object) to the host, over the member's call.
    bool sendRequest(const std::string &body);
    // A member's request that the host call those addresses.
    bool requestInvites(const std::list<std::shared_ptr<Address>> &addresses);
    // View of a server's conference: its call reached the server, which speaks for the conference from now.
    void attach(Conference &conference, const std::shared_ptr<Call> &call);
    // View: the calls move to the server's conference (transferred to its address).
    void moveCalls(const std::list<std::shared_ptr<Call>> &calls);
    // Server: a member's request about the others, honoured for admins only.
    void serveRequest(Conference &conference, const RosterEntry &from, const std::string &body);
    [[nodiscard]] RosterEntry *entryOf(const std::string &device);
    // Host: the roster entry of a member's call; null for a call that is no member.
    [[nodiscard]] RosterEntry *entryOf(const std::shared_ptr<Call> &call);
};

// Content types of the conference's INFO requests: the host's entries, a member's request.
inline constexpr const char *kConferenceStateType = "application/vnd.vorlane.conference+json";
inline constexpr const char *kConferenceRequestType = "application/vnd.vorlane.conference-request+json";

// Headers of a call to or from a conference host: the conference's address and subject.
inline constexpr const char *kConferenceHeader = "X-Conference";
inline constexpr const char *kConferenceSubjectHeader = "X-Conference-Subject";

} // namespace vorlane
