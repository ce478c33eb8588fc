// Meeting schedulers and the meeting store of Core.
#include "vorlane/Core.hpp"
#include "vorlane/CoreEnvironment.hpp"

#include "conference/ConferenceSchedulerPrivate.hpp"
#include "conference/MeetingEngine.hpp"
#include "core/CorePrivate.hpp"

namespace vorlane {

// Ties the scheduler to this core's engine before the application sees it; without that link its
// requests would do nothing. The account given here is the one meetings are allocated with.
std::shared_ptr<ConferenceScheduler> Core::createConferenceScheduler(const std::shared_ptr<Account> &account) {
    auto scheduler = std::make_shared<ConferenceScheduler>();
    auto &p = ConferenceSchedulerPrivate::of(*scheduler);
    p.engine = d->meetingEngine();
    p.account = account;
    return scheduler;
}

void Core::deleteConferenceInformation(const std::shared_ptr<ConferenceInfo> &info) {
    d->meetingEngine()->remove(info);
}

// Takes the core as an argument and reaches its engine through CorePrivate.
void importConferenceInformation(Core &core, const std::list<std::shared_ptr<ConferenceInfo>> &infos) {
    CorePrivate::of(core).meetingEngine()->import(infos);
}

} // namespace vorlane
