#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>

#include "vorlane/CallEnums.hpp"

namespace vorlane {

class Account;
class Address;
class Call;
class CallLog;
class CallLogStore;
class CallPrivate;
class CorePrivate;
class SipAgent;
struct SipMessage;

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

    // A new outgoing call from the account, announced by the next iterate().
    std::shared_ptr<Call> invite(const std::shared_ptr<const Account> &account,
                                 const std::shared_ptr<const Address> &to);
    int accept(Call &call);
    int decline(Call &call, Reason reason);
    int terminate(Call &call);
    int pause(Call &call);
    int resume(Call &call);
    [[nodiscard]] std::list<std::shared_ptr<Call>> calls() const { return m_calls; }
    // Core stop: every peer is told, every call ends without callbacks.
    void clear();

    // The logs whose local address is that identity, newest first; and their removal.
    [[nodiscard]] std::list<std::shared_ptr<CallLog>> logsOf(const std::shared_ptr<const Address> &local) const;
    void removeLogsOf(const std::shared_ptr<const Address> &local);

private:
    // Requests from the peers.
    void onInvite(const SipMessage &request);
    void onNewCall(const SipMessage &request);
    void onReInvite(const std::shared_ptr<Call> &call, const SipMessage &request);
    void onAck(const SipMessage &request);
    void onBye(const SipMessage &request);
    void onCancel(const SipMessage &request);
    // Answers to this core's requests.
    void onInviteResponse(const std::shared_ptr<Call> &call, const SipMessage &response);
    void onReInviteResponse(const std::shared_ptr<Call> &call, const SipMessage &response);
    void endUnwantedDialog(CallPrivate &d, const SipMessage &response);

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
    // Runs `step` with the call on the next iterate(), unless the engine is gone by then.
    void later(const std::shared_ptr<Call> &call,
               std::function<void(CallEngine &, const std::shared_ptr<Call> &)> step);
    [[nodiscard]] SipAgent &agent() const;
    [[nodiscard]] std::string description(CallPrivate &d, MediaDirection direction) const;

    CorePrivate &m_core;
    std::list<std::shared_ptr<Call>> m_calls;
    std::list<std::shared_ptr<CallLog>> m_logs; // newest first
    std::unique_ptr<CallLogStore> m_store;
};

} // namespace vorlane
