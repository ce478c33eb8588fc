/*
 * Forwards an application's meeting requests to the engine that does the work, while the state
 * stays in a private object. Scheduling, cancelling and inviting each lock the weak engine pointer
 * first, and do nothing once the engine is gone. Results come back through the listeners, and
 * through the state and info that the engine writes into the same private object.
 */
#include "vorlane/ConferenceScheduler.hpp"

#include "conference/ConferenceSchedulerPrivate.hpp"
#include "conference/MeetingEngine.hpp"

namespace vorlane {

ConferenceScheduler::ConferenceScheduler()
    : d(std::make_unique<ConferenceSchedulerPrivate>()) {}

ConferenceScheduler::~ConferenceScheduler() = default;

void ConferenceScheduler::setAccount(const std::shared_ptr<Account> &account) {
    d->account = account;
}

std::shared_ptr<Account> ConferenceScheduler::getAccount() const {
    return d->account;
}

ConferenceScheduler::State ConferenceScheduler::getState() const {
    return d->state;
}

void ConferenceScheduler::setInfo(const std::shared_ptr<ConferenceInfo> &info) {
    if (auto engine = d->engine.lock(); engine && info)
        engine->schedule(shared_from_this(), info);
}

std::shared_ptr<const ConferenceInfo> ConferenceScheduler::getInfo() const {
    return d->info;
}

// A null info is dropped without a state change or a listener call, as in setInfo().
void ConferenceScheduler::cancelConference(const std::shared_ptr<ConferenceInfo> &info) {
    if (auto engine = d->engine.lock(); engine && info)
        engine->cancel(shared_from_this(), info);
}

void ConferenceScheduler::sendInvitations(const std::shared_ptr<ConferenceParams> &params) {
    if (auto engine = d->engine.lock())
        engine->invite(shared_from_this(), params);
}

void ConferenceScheduler::addListener(const std::shared_ptr<ConferenceSchedulerListener> &listener) {
    d->listeners.add(listener);
}

void ConferenceScheduler::removeListener(const std::shared_ptr<ConferenceSchedulerListener> &listener) {
    d->listeners.remove(listener);
}

} // namespace vorlane
