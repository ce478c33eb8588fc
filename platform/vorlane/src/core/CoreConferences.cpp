// Conferences and meetings of Core.
#include "vorlane/Core.hpp"

#include "conference/ConferencePrivate.hpp"
#include "conference/MeetingEngine.hpp"
#include "core/CorePrivate.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/ConferenceInfo.hpp"
#include "vorlane/ConferenceParams.hpp"
#include "vorlane/SipNetwork.hpp"

namespace vorlane {

// Needs params, an account and a core that is On, otherwise it returns nullptr. The account is
// chosen as for calls: the one in the params first, then the default.
std::shared_ptr<Conference> Core::createConferenceWithParams(const std::shared_ptr<ConferenceParams> &params) {
    auto account = params && params->getAccount() ? params->getAccount() : getDefaultAccount();
    if (!params || !account || getGlobalState() != GlobalState::On)
        return nullptr;
    // An account with an audio/video conference factory meets the others on that server.
    if (const auto factory = account->getParams()->getAudioVideoConferenceFactoryAddress();
        factory && factory->isValid())
        return ConferencePrivate::remote(*d, account, params);
    // Without a valid factory address on the account, this core hosts the conference itself.
    return ConferencePrivate::host(*d, account, params);
}

std::shared_ptr<ConferenceInfo>
Core::findConferenceInformationFromUri(const std::shared_ptr<const Address> &uri) const {
    if (!uri || !uri->isValid())
        return nullptr;
    // Meetings already stored take precedence; the network is asked only when none is found for
    // this address.
    if (auto stored = d->meetingEngine()->find(uri))
        return stored;
    const auto key = uri->asStringUriOnly();
    std::string subject;
    if (!d->network || !d->network->findMeeting(key, subject))
        return nullptr;
    // Reached only after the network has found the meeting, so failed lookups leave no empty
    // entries in the map. A repeated lookup of the same address returns the same object with its
    // subject refreshed.
    auto &info = d->meetings[key];
    if (!info) {
        info = std::make_shared<ConferenceInfo>();
        info->setUri(uri->clone());
    }
    info->setSubject(subject);
    return info;
}

} // namespace vorlane
