#pragma once

#include <list>
#include <memory>
#include <string>
#include <utility>

namespace vorlane {

class CallLog;
class ConferenceInfo;
class Clock;
class Core;
class SipNetwork;

// What a core runs on besides its files. The application keeps the defaults; tests and tools pass
// their own network (e.g. one that records the traffic) or a clock they advance by hand.
struct CoreEnvironment {
    std::shared_ptr<SipNetwork> network; // null: the process-wide switchboard
    std::shared_ptr<Clock> clock;        // null: the steady clock
};

// True while the core's iterate() is dispatching on the calling thread. For tests and tools that
// check that callbacks arrive from inside iterate().
[[nodiscard]] bool isDispatching(const Core &core);

// The iterate() calls the core completed, from any thread. Tests wait on it to know that what was queued before
// has been delivered.
[[nodiscard]] unsigned long long iterationCount(const Core &core);

// Queues an empty event, from any thread: the core's next iteration comes as soon as for any queued work, instead
// of at an idle core's next turn.
void wakeIterations(const Core &core);

// The tones the core played locally (Core::playDtmf), oldest first: character and duration in ms.
[[nodiscard]] std::list<std::pair<char, int>> playedDtmfs(const Core &core);

// The sound files the core was asked to play locally (Core::playLocal), oldest first.
[[nodiscard]] std::list<std::string> playedLocalSounds(const Core &core);

// Stores finished call logs as if the core had made those calls, in one transaction. For tests and
// tools that need a long history.
void importCallLogs(Core &core, const std::list<std::shared_ptr<CallLog>> &logs);

// Stores meetings (each with an address) as if they had been scheduled or received, in one transaction, then
// tells the accounts concerned once. For tests and tools that need many meetings.
void importConferenceInformation(Core &core, const std::list<std::shared_ptr<ConferenceInfo>> &infos);

} // namespace vorlane
