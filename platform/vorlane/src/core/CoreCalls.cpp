// The call and friend-list operations of Core.
#include "vorlane/Core.hpp"

#include "call/CallEngine.hpp"
#include "core/CorePrivate.hpp"
#include "friend/FriendEngine.hpp"
#include "media/ToneFile.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/CallParams.hpp"
#include "vorlane/CoreEnvironment.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/FriendList.hpp"
#include "vorlane/Player.hpp"

#include <algorithm>

namespace vorlane {

// Returns nullptr when the address is missing or invalid, when no account can be found, or when
// the core is not On. A call placed right after start() is therefore refused until the queued
// start-up steps have run.
std::shared_ptr<Call> Core::inviteAddressWithParams(const std::shared_ptr<const Address> &address,
                                                    const std::shared_ptr<const CallParams> &params) {
    // An account named in the params wins; null params, or params without an account, fall back to
    // the default one.
    auto account = params && params->getAccount() ? params->getAccount() : getDefaultAccount();
    if (!address || !address->isValid() || getGlobalState() != GlobalState::On || !account)
        return nullptr;
    // The engine gets its own copy of the address, so later changes to the caller's object do not
    // reach the call.
    return d->callEngine()->invite(account, address->clone(), params);
}

std::list<std::shared_ptr<Call>> Core::getCalls() const {
    return d->callEngine()->calls();
}

// For an existing call the result is a copy, so editing it leaves the call's own params untouched.
// A null call, or one without params, gives the engine's defaults instead.
std::shared_ptr<CallParams> Core::createCallParams(const std::shared_ptr<Call> &call) {
    if (call && call->getParams())
        return call->getParams()->clone();
    return d->callEngine()->defaultParams();
}

std::shared_ptr<Call> Core::getCurrentCall() const {
    return d->callEngine()->current();
}

// Calls without a remote address are passed over. If several calls match, the first in the
// engine's order is returned.
std::shared_ptr<Call> Core::getCallByRemoteAddress2(const std::shared_ptr<const Address> &address) const {
    if (!address)
        return nullptr;
    for (const auto &call : d->callEngine()->calls())
        if (call->getRemoteAddress() && call->getRemoteAddress()->weakEqual(address))
            return call;
    return nullptr;
}

void Core::terminateAllCalls() {
    d->callEngine()->terminateAll();
}

void Core::playDtmf(char dtmf, int durationMs) {
    d->callEngine()->playDtmf(dtmf, durationMs);
    // Heard on the playback device; a tone that cannot be played is only recorded.
    const std::string path = dtmfToneFile(dtmf, durationMs);
    if (path.empty())
        return;
    // The player is kept in d because it would otherwise be destroyed on return and the tone with
    // it. Storing it releases the player of the previous tone. If opening or starting fails, the
    // new player is dropped and the previous one stays.
    if (auto player = createLocalPlayer({}, {}, nullptr); player && player->open(path) == 0 && player->start() == 0)
        d->dtmfPlayer = std::move(player);
}

std::list<std::shared_ptr<CallLog>> Core::getCallHistory(const std::shared_ptr<const Address> &remote,
                                                         const std::shared_ptr<const Address> &local) const {
    return d->callEngine()->history(remote, local);
}

void Core::removeCallLog(const std::shared_ptr<CallLog> &log) {
    d->callEngine()->removeLog(log);
}

// A free function rather than a member of Core, so it reaches the engine through
// CorePrivate::of().
std::list<std::pair<char, int>> playedDtmfs(const Core &core) {
    return CorePrivate::of(core).callEngine()->playedDtmfs();
}

void importCallLogs(Core &core, const std::list<std::shared_ptr<CallLog>> &logs) {
    CorePrivate::of(core).callEngine()->importLogs(logs);
}

int Core::getCallsNb() const {
    return static_cast<int>(d->callEngine()->calls().size());
}

std::shared_ptr<FriendList> Core::createFriendList() {
    return std::make_shared<FriendList>();
}

void Core::addFriendList(const std::shared_ptr<FriendList> &list) {
    // A null list, or one already present, is ignored without any notification. Lists are compared
    // by pointer, so two different lists with the same name are both accepted.
    if (!list || std::find(d->friendLists.begin(), d->friendLists.end(), list) != d->friendLists.end())
        return;
    d->friendLists.push_back(list);
    d->friendEngine()->listAdded(list);
    // The event holds its own reference to the list, so listeners still receive a valid object if
    // it is removed before the queue runs.
    d->post([this, list] {
        auto self = shared_from_this();
        d->listeners.notify([&](CoreListener &l) { l.onFriendListCreated(self, list); });
    });
}

void Core::removeFriendList(const std::shared_ptr<FriendList> &list) {
    // Stops the friend engine and the listeners from being told about a list the core does not
    // hold.
    if (std::find(d->friendLists.begin(), d->friendLists.end(), list) == d->friendLists.end())
        return;
    d->friendLists.remove(list);
    d->friendEngine()->listRemoved(list);
    d->post([this, list] {
        auto self = shared_from_this();
        d->listeners.notify([&](CoreListener &l) { l.onFriendListRemoved(self, list); });
    });
}

// The container is a copy, so adding or removing lists while walking it does not disturb the
// caller. The FriendList objects in it are shared with the core.
std::list<std::shared_ptr<FriendList>> Core::getFriendsLists() const {
    return d->friendLists;
}

} // namespace vorlane
