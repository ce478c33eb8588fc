// The test and tooling controls of the process-wide switchboard.
#include "vorlane/Switchboard.hpp"

#include "conference/ConferenceServer.hpp"
#include "core/Text.hpp"
#include "friend/PresenceDocument.hpp"
#include "network/SwitchboardAccountService.hpp"
#include "network/SwitchboardChatConference.hpp"
#include "network/SwitchboardNetwork.hpp"
#include "vorlane/Address.hpp"

#include <algorithm>
#include <mutex>

namespace vorlane {

using namespace switchboard;

namespace {

// Changes and reads the state of the one switchboard network that the process shares. The controls
// turn a URI or domain into the key the routing code uses, take the network's mutex and edit its
// tables, so a change counts for the next message routed. Work that starts or stops conference
// servers or sends notifications runs outside the caller's lock, because sending and delivering
// take the same mutex themselves. Values handed back are copies, which later changes do not touch.
SwitchboardNetwork &board() {
    return *SwitchboardNetwork::instance();
}

} // namespace

Switchboard &Switchboard::instance() {
    static Switchboard controls;
    return controls;
}

// The description is loaded once, on the first call, and a later reset() does not bring it back.
// The controls reach the network through SwitchboardNetwork::instance() and not through this
// method: the load calls them from inside the call_once, and entering the same flag again from
// there would deadlock.
std::shared_ptr<SipNetwork> Switchboard::network() const {
    static std::once_flag described;
    std::call_once(described, [] { switchboard::loadDescriptionFromEnvironment(); });
    return SwitchboardNetwork::instance();
}

// Attached devices stay attached, since clear() leaves the endpoints alone, but their
// registrations are gone and they have to register again to be found at an address of record.
void Switchboard::reset() {
    // The conference servers hang up while the network still knows them.
    ConferenceServer::stopAll();
    auto &n = board();
    std::lock_guard lock(n.mutex);
    n.clear();
    SwitchboardAccountService::resetState();
}

void Switchboard::addChatConferenceFactory(const std::string &uri) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    SwitchboardChatConference::addFactory(uri);
}

// Gives the factory address an account with a random password and starts a conference server that
// gets this password. A URI that does not parse, is not valid or has no user name returns false
// before anything has changed; otherwise the result is that of the server's start.
bool Switchboard::addAudioVideoConferenceFactory(const std::string &uri) {
    const auto address = Address::parse(uri);
    if (!address || !address->isValid() || address->getUsername().empty())
        return false;
    std::string password;
    {
        auto &n = board();
        std::lock_guard lock(n.mutex);
        // Both lookups create what is missing, so an empty password means a new entry or an
        // account known by its HA1 alone. Such an entry is replaced as a whole.
        auto &user = n.domain(address->getDomain()).users[address->getUsername()];
        // A server already running keeps its password.
        if (user.password.empty())
            user = {{}, randomHex(16), {}};
        password = user.password;
    }
    // Runs on the copied password with the lock released, because attach() and send() take the
    // mutex themselves.
    return ConferenceServer::start(SwitchboardNetwork::instance(), uri, password);
}

// On a domain that already exists only the realm changes; its users, tokens and reachability stay.
// An empty realm becomes the lower-case name, so "Example.ORG" gets the realm "example.org".
void Switchboard::addDomain(const std::string &domain, const std::string &realm) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    n.domain(domain).realm = realm.empty() ? lower(domain) : realm;
}

// Users and tokens go with the domain, while bindings and proxy hosts stay. resolve() no longer
// finds the domain, so requests to its addresses get no answer.
void Switchboard::removeDomain(const std::string &domain) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    n.domains.erase(lower(domain));
}

// Creates the domain when it is new and replaces an existing entry of the same user. The domain is
// matched without regard to case, the user name exactly.
void Switchboard::addUser(const std::string &domain, const std::string &user, const std::string &password,
                          const std::string &authUsername) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    n.domain(domain).users[user] = {authUsername, password, {}};
}

void Switchboard::addUserHa1(const std::string &domain, const std::string &user, const std::string &ha1Md5,
                             const std::string &authUsername) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    n.domain(domain).users[user] = {authUsername, {}, ha1Md5};
}

// Bindings are left alone: an INVITE to the address now gets 404, while a MESSAGE still reaches a
// device that is registered there.
void Switchboard::removeUser(const std::string &domain, const std::string &user) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    if (auto it = n.domains.find(lower(domain)); it != n.domains.end())
        it->second.users.erase(user);
}

// resolve() follows this mapping once, so the target has to be the name of a domain and not
// another proxy host. The domain may be added later.
void Switchboard::addProxyHost(const std::string &host, const std::string &domain) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    n.proxyHosts[lower(host)] = lower(domain);
}

// An unknown domain is ignored here, not created. Requests to the addresses of an unreachable
// domain are dropped without an answer, which is not the same as a refusal.
void Switchboard::setReachable(const std::string &domain, bool reachable) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    if (auto it = n.domains.find(lower(domain)); it != n.domains.end())
        it->second.reachable = reachable;
}

void Switchboard::setBearerDomain(const std::string &domain, const std::string &authorizationServer) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    if (auto it = n.domains.find(lower(domain)); it != n.domains.end())
        it->second.authorizationServer = authorizationServer;
}

// Tokens add up, so a user can hold several at once; a domain that is not known is ignored.
void Switchboard::addBearerToken(const std::string &domain, const std::string &user, const std::string &token) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    if (auto it = n.domains.find(lower(domain)); it != n.domains.end())
        it->second.tokens[user].push_back(token);
}

// The mark makes an INVITE to the address end in 486, whether or not a device is registered. A
// request sent to a device's own contact takes its flow and does not meet this check.
void Switchboard::setBusy(const std::string &uri, bool busy) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    if (busy)
        n.busy.insert(aorOfUri(uri));
    else
        n.busy.erase(aorOfUri(uri));
}

void Switchboard::setGroupAdditionRefused(const std::string &uri, bool refused) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    if (refused)
        n.refusedGroupMembers.insert(aorOfUri(uri));
    else
        n.refusedGroupMembers.erase(aorOfUri(uri));
}

bool Switchboard::isGroupAdditionRefused(const std::string &uri) const {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    return n.refusedGroupMembers.count(aorOfUri(uri)) > 0;
}

// Zero or a negative value removes the rule. markCall() hands a positive one to the called device
// in a header.
void Switchboard::setRingTimeoutMs(const std::string &uri, int ms) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    if (ms > 0)
        n.ringTimeouts[aorOfUri(uri)] = ms;
    else
        n.ringTimeouts.erase(aorOfUri(uri));
}

void Switchboard::setZrtpCacheMismatch(const std::string &uri, const std::string &otherUri, bool mismatch) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    // The lookups use the ordered pair of caller and callee, so both orders are stored and the
    // mismatch shows whichever side calls.
    for (const auto &pair :
         {std::pair{aorOfUri(uri), aorOfUri(otherUri)}, std::pair{aorOfUri(otherUri), aorOfUri(uri)}})
        if (mismatch)
            n.zrtpMismatches.insert(pair);
        else
            n.zrtpMismatches.erase(pair);
}

// The entry is created with default conditions when missing, so this setting and the two below can
// be made in any order without undoing each other.
void Switchboard::setCallQuality(const std::string &uri, float quality) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    n.mediaConditionsByAor[aorOfUri(uri)].quality = quality;
}

void Switchboard::setStatisticsAvailable(const std::string &uri, bool available) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    n.mediaConditionsByAor[aorOfUri(uri)].statistics = available;
}

void Switchboard::setIncomingMediaLost(const std::string &uri, bool lost) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    n.mediaConditionsByAor[aorOfUri(uri)].incomingMediaLost = lost;
}

void Switchboard::setRequestTimeoutMs(int ms) {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    // Zero and negative values become 1, so the timeout stays positive; clear() restores the
    // default.
    n.timeoutMs = std::max(1, ms);
}

int Switchboard::getRequestTimeoutMs() const {
    return board().requestTimeoutMs();
}

void Switchboard::setMessageWaiting(const std::string &uri, bool waiting, unsigned nbNew, unsigned nbOld) {
    auto &n = board();
    const std::string aor = aorOfUri(uri);
    {
        std::lock_guard lock(n.mutex);
        n.voicemail[aor] = {waiting, nbNew, nbOld};
    }
    // The counts are stored before the notification goes out, and the lock is released by then.
    n.notifyMessageWaiting(aor);
}

void Switchboard::setDeviceSecurityLevel(const std::string &deviceUri, SecurityLevel level) {
    board().notifyDeviceSecurity(deviceUri, int(level));
}

bool Switchboard::isRegistered(const std::string &uri) const {
    return !getRegisteredContacts(uri).empty();
}

std::list<std::string> Switchboard::getRegisteredContacts(const std::string &uri) const {
    auto &n = board();
    std::lock_guard lock(n.mutex);
    std::list<std::string> contacts;
    if (auto it = n.bindings.find(aorOfUri(uri)); it != n.bindings.end())
        for (const auto &binding : it->second)
            contacts.push_back(binding.contact);
    return contacts;
}

// Null when nothing is published for the address. The document is copied under the lock and parsed
// after it, so parsing does not hold up routing.
std::shared_ptr<const PresenceModel> Switchboard::getPublishedPresence(const std::string &uri) const {
    std::string document;
    {
        auto &n = board();
        std::lock_guard lock(n.mutex);
        auto it = n.presence.find(aorOfUri(uri));
        if (it == n.presence.end())
            return nullptr;
        document = it->second;
    }
    return presence_document::read(document);
}

} // namespace vorlane
