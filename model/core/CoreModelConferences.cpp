// The conference callbacks of CoreModel.
#include "model/core/CoreModel.hpp"

// Relays the library's conference state changes and received conference information as signals
// with the same arguments; nothing is filtered or stored, so repeated callbacks give repeated
// signals.
void CoreModel::onConferenceStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                         const std::shared_ptr<vorlane::Conference> &conference,
                                         vorlane::Conference::State state) {
    emit conferenceStateChanged(core, conference, state);
}

void CoreModel::onConferenceInfoReceived(const std::shared_ptr<vorlane::Core> &core,
                                         const std::shared_ptr<const vorlane::ConferenceInfo> &conferenceInfo) {
    emit conferenceInfoReceived(core, conferenceInfo);
}
