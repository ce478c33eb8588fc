#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>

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
class Participant;

// The state of one conference: hosted by this core (the participants' calls end here), or a view of a
// conference hosted by the peer of one call.
class ConferencePrivate {
public:
    static ConferencePrivate &of(const Conference &conference) { return *conference.d; }

    // A conference hosted by the core for the account: CreationPending at once, then Created.
    static std::shared_ptr<Conference> host(CorePrivate &core, const std::shared_ptr<Account> &account,
                                            const std::shared_ptr<const ConferenceParams> &params);
    // The call's state changed (before its callbacks): joins, views and leaves conferences.
    static void callStateChanged(CorePrivate &core, const std::shared_ptr<Call> &call, CallState state);

    std::weak_ptr<Core> core;
    bool hosted = false;
    ConferenceState state = ConferenceState::None;
    std::string subject;
    std::shared_ptr<ConferenceParams> params;
    std::shared_ptr<Account> account;
    std::shared_ptr<const Address> address;
    std::shared_ptr<ConferenceInfo> info;
    std::shared_ptr<Participant> me;
    // Host: each remote participant with its call, in joining order.
    std::list<std::pair<std::shared_ptr<Participant>, std::weak_ptr<Call>>> members;
    // View: the call to the host.
    std::weak_ptr<Call> call;
    std::shared_ptr<ChatRoom> chatRoom;
    ListenerSet<ConferenceListener> listeners;
    bool microphoneMuted = false;
    bool in = true;

    // The new state at once, its callbacks from the next iterate().
    void setState(Conference &conference, ConferenceState next);
    // Runs `step` on the next iterate() while the core exists.
    void post(std::function<void(CorePrivate &)> step) const;
    // Host: the group chat room of a conference with chat, made with its first participants.
    void openChatRoom(const std::list<std::shared_ptr<Address>> &participants);
    // Host: the call enters or leaves the conference.
    void join(Conference &conference, const std::shared_ptr<Call> &call);
    void drop(Conference &conference, const std::shared_ptr<Call> &call);
    // Host: ends the conference once it has no participant and calls nobody.
    void endWhenEmpty(Conference &conference, CorePrivate &core);
};

// Headers of a call to or from a conference host: the conference's address and subject.
inline constexpr const char *kConferenceHeader = "X-Conference";
inline constexpr const char *kConferenceSubjectHeader = "X-Conference-Subject";

} // namespace vorlane
