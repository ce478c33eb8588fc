#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "vorlane/CallEnums.hpp"
#include "vorlane/Clock.hpp"
#include "vorlane/Headset.hpp"

namespace vorlane {

struct SipMediaConditions;

class Account;
class Address;
class AudioDevice;
class Call;
class CallLog;
class ChatRoom;
class CallLogStore;
class CallParams;
class CallPrivate;
class ErrorInfo;
class CorePrivate;
class SipAgent;
struct SipMessage;

namespace media_description {
struct Session;
}

// The calls of one core. Everything that concerns the peer crosses the network as SIP messages:
// INVITE, 180, 200, ACK, BYE, CANCEL, failures, and re-INVITEs for hold and resume.
class CallEngine : public std::enable_shared_from_this<CallEngine> {
public:
    explicit CallEngine(CorePrivate &core);
    ~CallEngine();
    CallEngine(const CallEngine &) = delete;
    CallEngine &operator=(const CallEngine &) = delete;

    // Takes the call requests the core receives.
    void attach();
    // Reads the stored call logs; at each start.
    void load();
    // Gives the stored logs their conference chat rooms, once the rooms are loaded.
    void linkChatRooms(const std::list<std::shared_ptr<ChatRoom>> &rooms);

    // A new outgoing call from the account, announced by the next iterate(); parameters may be null.
    std::shared_ptr<Call> invite(const std::shared_ptr<const Account> &account,
                                 const std::shared_ptr<const Address> &to,
                                 const std::shared_ptr<const CallParams> &params = nullptr);
    int accept(Call &call, const std::shared_ptr<const CallParams> &params = nullptr);
    int decline(Call &call, Reason reason);
    int terminate(Call &call);
    int terminate(Call &call, const ErrorInfo &error);
    int pause(Call &call);
    int resume(Call &call);
    int update(Call &call, const std::shared_ptr<const CallParams> &params);
    int transferTo(Call &call, const std::shared_ptr<const Address> &address);
    int transferToAnother(Call &call, Call &destination);
    void terminateAll();
    [[nodiscard]] std::list<std::shared_ptr<Call>> calls() const { return m_calls; }
    [[nodiscard]] bool hasCalls() const { return !m_calls.empty(); }
    [[nodiscard]] std::shared_ptr<Call> current() const;
    // A headset button pressed for the current call, else the first one.
    void headsetButton(HeadsetButton button);

    // Parameters of a new call: video per the core's settings, the core's encryption, the default account.
    [[nodiscard]] std::shared_ptr<CallParams> defaultParams() const;
    // Media of an established call (CallMedia.cpp).
    [[nodiscard]] int duration(const CallPrivate &d) const;
    [[nodiscard]] bool mediaRunning(const CallPrivate &d) const;
    // What the network imposes on the call's media (scripted quality, missing statistics).
    [[nodiscard]] SipMediaConditions mediaConditions(const CallPrivate &d) const;
    // Connects the call's sound to the devices while its media runs for the local user, else disconnects it.
    void updateSound(const std::shared_ptr<Call> &call);
    void startRecording(Call &call);
    void stopRecording(Call &call);
    // The recording's file could not grow (a full disk): closed where it stands, the recording off, the peer and
    // the listeners told.
    void recordingFailed(const std::shared_ptr<Call> &call);
    int sendDtmf(Call &call, char dtmf);
    void checkAuthenticationToken(Call &call, const std::string &token);
    void setAudioDevice(Call &call, const std::shared_ptr<AudioDevice> &device, bool input);
    // Sound of calls through a network that carries their media (CallSounds.cpp): the devices follow a change
    // of the core's choice or of the device list; mute, gains and processing follow the call and the settings.
    void soundDevicesChanged(bool byTheSystem);
    void soundSettingsChanged();
    void applySoundControls(CallPrivate &d);
    void playDtmf(char dtmf, int durationMs);
    [[nodiscard]] const std::list<std::pair<char, int>> &playedDtmfs() const { return m_played; }
    // An in-dialog INFO with that body to the call's peer.
    void sendInfo(Call &call, const std::string &contentType, const std::string &body);
    // Core stop: every peer is told, every call ends without callbacks.
    void clear();

    // The logs whose local address is that identity, newest first; and their removal.
    [[nodiscard]] std::list<std::shared_ptr<CallLog>> logsOf(const std::shared_ptr<const Address> &local) const;
    void removeLogsOf(const std::shared_ptr<const Address> &local);
    // Every log, newest first.
    [[nodiscard]] const std::list<std::shared_ptr<CallLog>> &logs() const { return m_logs; }
    [[nodiscard]] std::list<std::shared_ptr<CallLog>> history(const std::shared_ptr<const Address> &remote,
                                                              const std::shared_ptr<const Address> &local) const;
    void removeLog(const std::shared_ptr<CallLog> &log);
    // Adds finished logs made elsewhere, stored in one transaction.
    void importLogs(const std::list<std::shared_ptr<CallLog>> &logs);

private:
    // Requests from the peers. The INVITE transaction on both sides, ACK, CANCEL and re-INVITE: CallInvite.cpp.
    void onInvite(const SipMessage &request);
    void onNewCall(const SipMessage &request);
    void onReInvite(const std::shared_ptr<Call> &call, const SipMessage &request);
    void onAck(const SipMessage &request);
    void onBye(const SipMessage &request);
    void onCancel(const SipMessage &request);
    // Answers to this core's requests.
    void onInviteResponse(const std::shared_ptr<Call> &call, const SipMessage &response);
    // Reliable provisional answers (CallReliable.cpp). A callee's reliable 18x gets its PRACK; false for a repeat of
    // one acknowledged already, which is dropped.
    bool acknowledgeReliable(const std::shared_ptr<Call> &call, const SipMessage &response);
    // The 180 of an incoming call: reliable, and repeated until its PRACK, when the caller requires it.
    void sendRinging(const std::shared_ptr<Call> &call, SipMessage ringing);
    void repeatReliable(const std::shared_ptr<Call> &call, int waitMs, int waitedMs);
    void onPrack(const SipMessage &request);
    void onReInviteResponse(const std::shared_ptr<Call> &call, const SipMessage &response);
    void endUnwantedDialog(CallPrivate &d, const SipMessage &response);
    // The dialog an answer to the call's INVITE makes (another fork's, or an early one), with the call's identifiers.
    static void dialogOfAnswer(CallPrivate &dialog, const CallPrivate &d, const SipMessage &response);
    // False when the core insists on encryption, the call offered it, and the peer's description has none.
    [[nodiscard]] bool acceptableEncryption(const CallPrivate &d, const std::string &description) const;
    // In-dialog INFO (CallMedia.cpp): tones, recording notices, transfer progress.
    void onInfo(const SipMessage &request);
    void sendInfo(CallPrivate &d, const std::string &contentType, const std::string &body);
    // Transfers (CallTransfer.cpp).
    void onRefer(const SipMessage &request);
    void startTransfer(const std::shared_ptr<Call> &call, const std::string &referTo);
    void setTransferState(const std::shared_ptr<Call> &call, CallState state);
    void onTransferProgress(const std::shared_ptr<Call> &call, int status);
    // The transferee's new call reached `state`: the transferor hears of it.
    void reportReferredCall(const std::shared_ptr<Call> &call, CallState state);
    // A call that replaces one of ours (attended transfer) is answered at once.
    // The running call the request's Replaces names; with `confirmedOnly` false, also one still being set up.
    [[nodiscard]] std::shared_ptr<Call> replacedBy(const SipMessage &request, bool confirmedOnly = true) const;
    // Media (CallMedia.cpp).
    [[nodiscard]] media_description::Session session(const CallPrivate &d) const;
    void applyRemote(CallPrivate &d, const std::string &description);
    void onStreamsRunning(const std::shared_ptr<Call> &call);
    void moveSound(const std::shared_ptr<Call> &call, bool byTheSystem);
    void scheduleStats(const std::shared_ptr<Call> &call);
    void reportStats(const std::shared_ptr<Call> &call);
    void stopMedia(CallPrivate &d);
    void notifyEncryption(const std::shared_ptr<Call> &call);
    void pauseOthers(const std::shared_ptr<Call> &call);

    // The conference headers of a call this side hosts, and those of a peer that hosts one.
    void markConference(const CallPrivate &d, SipMessage &request) const;
    static void readConference(CallPrivate &d, const SipMessage &request);

    void sendInvite(const std::shared_ptr<Call> &call);
    void sendReInvite(const std::shared_ptr<Call> &call, CallState transient, const std::string &message);
    void answer(const std::shared_ptr<Call> &call);
    void hangUp(const std::shared_ptr<Call> &call, bool announce);
    void sendAck(CallPrivate &d, unsigned cseq);
    void sendBye(CallPrivate &d);
    void respond(const SipMessage &request, int status, const std::string &toTag = {});
    [[nodiscard]] SipMessage inDialog(CallPrivate &d, const std::string &method) const;
    [[nodiscard]] std::shared_ptr<Call> findDialog(const SipMessage &request) const;

    std::shared_ptr<Call> create(CallDir dir, const std::shared_ptr<const Address> &local,
                                 const std::shared_ptr<const Address> &remote);
    void announce(const std::shared_ptr<Call> &call, CallState first, bool firstCall);
    void setState(const std::shared_ptr<Call> &call, CallState state, const std::string &message);
    void end(const std::shared_ptr<Call> &call, CallState state, Reason reason);
    void finishLog(CallPrivate &d);
    // Stores the log of a call still going as what it would be if the process ended now (a ringing call
    // missed, an answered one a success), before the peer hears the answer.
    void recordProgress(CallPrivate &d, CallStatus status);
    // Stores the log; one the store refuses (a full disk) is kept here and written again every "history_retry_ms"
    // of the "misc" section (2 s) until the store takes it, so that no call is lost while the application runs.
    bool saveLog(const CallLog &log);
    bool writeUnsaved();
    void retryUnsaved();
    // Runs `step` with the call on the next iterate(), unless the engine is gone by then.
    void later(const std::shared_ptr<Call> &call,
               std::function<void(CallEngine &, const std::shared_ptr<Call> &)> step);
    [[nodiscard]] SipAgent &agent() const;
    [[nodiscard]] std::string description(CallPrivate &d, MediaDirection direction) const;

    CorePrivate &m_core;
    std::list<std::shared_ptr<Call>> m_calls;
    std::list<std::shared_ptr<CallLog>> m_logs; // newest first
    std::weak_ptr<Call> m_current;
    std::list<std::pair<char, int>> m_played;
    std::unique_ptr<CallLogStore> m_store;
    std::map<std::string, std::string> m_pendingChatRooms;     // call id -> room identifier
    std::map<std::string, std::shared_ptr<CallLog>> m_unsaved; // call id -> the log's last version the store refused
    bool m_retryScheduled = false;
};

} // namespace vorlane
