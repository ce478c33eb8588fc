#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/ListenerSet.hpp"
#include "vorlane/CallEnums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class Address;
class Call;
class CallEngine;
class CallListener;
class CallLog;
class Core;
class CoreListener;

// The legs of one call across the cores of the process.
struct CallSession {
    std::mutex mutex;
    std::vector<std::weak_ptr<Call>> legs;
    bool answered = false;
    bool ended = false;
};

class CallPrivate {
public:
    std::weak_ptr<CallEngine> engine;
    std::weak_ptr<Core> core;
    std::shared_ptr<CallSession> session;
    CallDir dir = CallDir::Outgoing;
    CallState state = CallState::Idle;
    Reason reason = Reason::None;
    std::shared_ptr<const Address> to, remote;
    std::shared_ptr<CallLog> log;
    ListenerSet<CallListener> listeners;
    bool answered = false;
};

// The calls of one core: creation, answer, end and their callbacks.
class CallEngine : public std::enable_shared_from_this<CallEngine> {
public:
    CallEngine(Core &core, ListenerSet<CoreListener> &coreListeners);

    std::shared_ptr<Call> invite(const std::shared_ptr<const Address> &from, const std::shared_ptr<const Address> &to);
    void receive(const std::shared_ptr<CallSession> &session, const std::shared_ptr<const Address> &from,
                 const std::shared_ptr<const Address> &to);
    int accept(Call &call);
    int decline(Call &call, Reason reason);
    int terminate(Call &call);
    [[nodiscard]] std::list<std::shared_ptr<Call>> calls() const { return m_calls; }
    // Ends every call at once, without callbacks (core stop).
    void clear();

private:
    std::shared_ptr<Call> create(CallDir dir, const std::shared_ptr<const Address> &local,
                                 const std::shared_ptr<const Address> &remote,
                                 const std::shared_ptr<CallSession> &session);
    void announce(const std::shared_ptr<Call> &call, CallState first, bool firstCall);
    void setState(const std::shared_ptr<Call> &call, CallState state, const std::string &message);
    void end(const std::shared_ptr<Call> &call, CallState state, Reason reason);
    // Runs `f` with each other leg of the session, on that leg's own core.
    static void forOtherLegs(const std::shared_ptr<Call> &call,
                             const std::function<void(CallEngine &, const std::shared_ptr<Call> &)> &f);

    Core &m_core;
    ListenerSet<CoreListener> &m_coreListeners;
    std::list<std::shared_ptr<Call>> m_calls;
};

} // namespace vorlane
