/*
 * Keeps the data behind a scheduler where the engine and the core can reach it.
 */
#pragma once

#include <memory>

#include "core/ListenerSet.hpp"
#include "vorlane/ConferenceScheduler.hpp"
#include "vorlane/ConferenceSchedulerListener.hpp"

namespace vorlane {

class MeetingEngine;

class ConferenceSchedulerPrivate {
public:
    static ConferenceSchedulerPrivate &of(const ConferenceScheduler &scheduler) { return *scheduler.d; }

    // Weak, so a scheduler the application still holds does not keep the engine alive.
    std::weak_ptr<MeetingEngine> engine;
    std::shared_ptr<Account> account;
    std::shared_ptr<ConferenceInfo> info;
    ConferenceScheduler::State state = ConferenceScheduler::State::Idle;
    ListenerSet<ConferenceSchedulerListener> listeners;
};

} // namespace vorlane
