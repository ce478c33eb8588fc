#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/CallEnums.hpp"
#include "vorlane/Listener.hpp"

namespace vorlane {

class Address;
class CallListener;
class CallLog;
class CallParams;
class CallPrivate;
class Conference;
class Core;

// One call of a core. Requests return at once; their outcome comes through later iterate() calls.
class Call : public std::enable_shared_from_this<Call> {
public:
    using State = CallState;
    using Status = CallStatus;
    using Dir = CallDir;

    Call();
    ~Call();
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;

    [[nodiscard]] Dir getDir() const;
    [[nodiscard]] State getState() const;
    [[nodiscard]] Reason getReason() const;
    [[nodiscard]] std::shared_ptr<CallLog> getCallLog() const;
    // Incoming: the account address called and the caller; outgoing: the callee for both.
    [[nodiscard]] std::shared_ptr<const Address> getToAddress() const;
    [[nodiscard]] std::shared_ptr<const Address> getRemoteAddress() const;
    [[nodiscard]] std::shared_ptr<Conference> getConference() const;
    [[nodiscard]] std::shared_ptr<Core> getCore() const;

    // Answers an incoming call; the parameters may be null.
    int acceptWithParams(const std::shared_ptr<const CallParams> &params);
    int accept();
    int decline(Reason reason);
    int terminate();
    // Hold: -1 unless the call runs (or only the peer holds it); resume: -1 unless this side holds it.
    int pause();
    int resume();

    void addListener(const std::shared_ptr<CallListener> &listener);
    void removeListener(const std::shared_ptr<CallListener> &listener);

private:
    friend class CallEngine;
    friend class FriendEngine;
    std::unique_ptr<CallPrivate> d;
};

// Callbacks of one call, delivered from inside Core::iterate() before the core listeners.
class CallListener : public Listener {
public:
    virtual void onStateChanged(const std::shared_ptr<Call> &, Call::State, const std::string &) {}
};

} // namespace vorlane
