#include "vorlane/Call.hpp"

#include "call/CallEngine.hpp"
#include "call/CallPrivate.hpp"
#include "vorlane/CallLog.hpp"
#include "vorlane/Core.hpp"

namespace vorlane {

Call::Call()
    : d(std::make_unique<CallPrivate>()) {}
Call::~Call() = default;

Call::Dir Call::getDir() const {
    return d->dir;
}
Call::State Call::getState() const {
    return d->state;
}
Reason Call::getReason() const {
    return d->reason;
}
std::shared_ptr<CallLog> Call::getCallLog() const {
    return d->log;
}
std::shared_ptr<const Address> Call::getToAddress() const {
    return d->to;
}
std::shared_ptr<const Address> Call::getRemoteAddress() const {
    return d->remote;
}
std::shared_ptr<Conference> Call::getConference() const {
    return nullptr;
}
std::shared_ptr<Core> Call::getCore() const {
    return d->core.lock();
}

int Call::acceptWithParams(const std::shared_ptr<const CallParams> &) {
    auto engine = d->engine.lock();
    return engine ? engine->accept(*this) : -1;
}
int Call::accept() {
    return acceptWithParams(nullptr);
}
int Call::decline(Reason reason) {
    auto engine = d->engine.lock();
    return engine ? engine->decline(*this, reason) : -1;
}
int Call::terminate() {
    auto engine = d->engine.lock();
    return engine ? engine->terminate(*this) : -1;
}
int Call::pause() {
    auto engine = d->engine.lock();
    return engine ? engine->pause(*this) : -1;
}
int Call::resume() {
    auto engine = d->engine.lock();
    return engine ? engine->resume(*this) : -1;
}

void Call::addListener(const std::shared_ptr<CallListener> &listener) {
    d->listeners.add(listener);
}
void Call::removeListener(const std::shared_ptr<CallListener> &listener) {
    d->listeners.remove(listener);
}

CallLog::CallLog(std::string callId, CallDir dir, std::shared_ptr<const Address> local,
                 std::shared_ptr<const Address> remote)
    : m_callId(std::move(callId))
    , m_dir(dir)
    , m_local(std::move(local))
    , m_remote(std::move(remote))
    , m_startDate(std::time(nullptr)) {}

} // namespace vorlane
