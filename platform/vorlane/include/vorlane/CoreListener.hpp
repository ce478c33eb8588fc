#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/AccountTypes.hpp"
#include "vorlane/CallEnums.hpp"
#include "vorlane/ChatEnums.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/Enums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class Account;
class Address;
class AuthInfo;
class AudioDevice;
class Call;
class CallLog;
class CallStats;
class ChatMessage;
class ChatMessageReaction;
class ChatRoom;
class Conference;
class ConferenceInfo;
class Friend;
class FriendList;
class PresenceModel;
class Core;

// Callbacks of the core; every one is delivered from inside Core::iterate().
class CoreListener : public Listener {
public:
    virtual void onGlobalStateChanged(const std::shared_ptr<Core> &, GlobalState, const std::string &) {}
    virtual void onConfiguringStatus(const std::shared_ptr<Core> &, ConfiguringState, const std::string &) {}
    // A store (`store`: its file name, e.g. "chat.db") was found damaged at start: it was moved to the path
    // `detail`, what could be read of it was carried over and a fresh one is in use; or it cannot write
    // (`detail` says why; what it was to keep is refused or lost) and, later, writes again. Each failure is told
    // once until the store writes again.
    virtual void onStorageProblem(const std::shared_ptr<Core> &, StorageProblem, const std::string &,
                                  const std::string &) {}
    // The SIP port could not be listened on (`listening` false; `detail` says why): nothing reaches this device
    // and its registrations fail, until the port is listened on again (`listening` true).
    virtual void onNetworkListeningChanged(const std::shared_ptr<Core> &, bool, const std::string &) {}

    // Log collection upload.
    virtual void onLogCollectionUploadStateChanged(const std::shared_ptr<Core> &, Core::LogCollectionUploadState,
                                                   const std::string &) {}
    virtual void onLogCollectionUploadProgressIndication(const std::shared_ptr<Core> &, size_t, size_t) {}
    // Accounts; account callbacks come after the account's own listeners.
    virtual void onAccountRegistrationStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Account> &,
                                                   RegistrationState, const std::string &) {}
    virtual void onDefaultAccountChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Account> &) {}
    virtual void onAccountAdded(const std::shared_ptr<Core> &, const std::shared_ptr<Account> &) {}
    virtual void onAccountRemoved(const std::shared_ptr<Core> &, const std::shared_ptr<Account> &) {}
    virtual void onAuthenticationRequested(const std::shared_ptr<Core> &, const std::shared_ptr<AuthInfo> &,
                                           AuthMethod) {}
    // Sound devices and the echo canceller.
    virtual void onAudioDevicesListUpdated(const std::shared_ptr<Core> &) {}
    virtual void onAudioDeviceChanged(const std::shared_ptr<Core> &, const std::shared_ptr<AudioDevice> &) {}
    virtual void onEcCalibrationResult(const std::shared_ptr<Core> &, EcCalibratorStatus, int) {}
    // Calls and friend lists; call callbacks come after the call's own listeners.
    virtual void onCallCreated(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &) {}
    virtual void onCallStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &, CallState,
                                    const std::string &) {}
    virtual void onCallLogUpdated(const std::shared_ptr<Core> &, const std::shared_ptr<CallLog> &) {}
    virtual void onDtmfReceived(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &, int) {}
    virtual void onCallEncryptionChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &, bool,
                                         const std::string &) {}
    virtual void onTransferStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &, CallState) {}
    virtual void onCallStatsUpdated(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &,
                                    const std::shared_ptr<const CallStats> &) {}
    virtual void onFirstCallStarted(const std::shared_ptr<Core> &) {}
    virtual void onLastCallEnded(const std::shared_ptr<Core> &) {}
    virtual void onFriendListCreated(const std::shared_ptr<Core> &, const std::shared_ptr<FriendList> &) {}
    virtual void onFriendListRemoved(const std::shared_ptr<Core> &, const std::shared_ptr<FriendList> &) {}
    // Chat; room callbacks come after the room's and the message's own listeners.
    virtual void onMessageReceived(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &,
                                   const std::shared_ptr<ChatMessage> &) {}
    virtual void onMessagesReceived(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &,
                                    const std::list<std::shared_ptr<ChatMessage>> &) {}
    virtual void onNewMessageReaction(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &,
                                      const std::shared_ptr<ChatMessage> &,
                                      const std::shared_ptr<const ChatMessageReaction> &) {}
    virtual void onReactionRemoved(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &,
                                   const std::shared_ptr<ChatMessage> &, const std::shared_ptr<const Address> &) {}
    virtual void onChatRoomRead(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &) {}
    virtual void onIsComposingReceived(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &) {}
    virtual void onChatRoomStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &,
                                        ChatRoomState) {}
    // Conferences, after the conference's own listeners.
    virtual void onConferenceStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Conference> &,
                                          ConferenceState) {}
    // A meeting invitation, update or cancellation received in a chat message, once it is stored.
    virtual void onConferenceInfoReceived(const std::shared_ptr<Core> &,
                                          const std::shared_ptr<const ConferenceInfo> &) {}
    // A contact's presence changed, after the contact's own listeners.
    virtual void onNotifyPresenceReceived(const std::shared_ptr<Core> &, const std::shared_ptr<Friend> &) {}
    virtual void onNotifyPresenceReceivedForUriOrTel(const std::shared_ptr<Core> &, const std::shared_ptr<Friend> &,
                                                     const std::string &,
                                                     const std::shared_ptr<const PresenceModel> &) {}
    // Version check.
    virtual void onVersionUpdateCheckResultReceived(const std::shared_ptr<Core> &, VersionUpdateCheckResult,
                                                    const std::string &, const std::string &) {}
};

} // namespace vorlane
