/*
 * Simulates SIP registrars inside the process: it answers registrations, remembers where each user
 * can be reached, and hands calls and voicemail notices to the matching sinks. SipNetwork::get()
 * and the Switchboard controls both end at the one object returned by network(), so domains and
 * users set up through the controls decide how later requests are answered. One mutex guards all
 * of that state. Sinks and reply callbacks are copied out or kept aside under the lock and called
 * after it is released, which lets them call back into the network.
 */
#include "vorlane/Switchboard.hpp"

#include "Digest.hpp"
#include "SipNetwork.hpp"
#include "vorlane/PresenceModel.hpp"

#include <QString>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace vorlane {

namespace {

std::string lower(const std::string &text) {
    return QString::fromStdString(text).toLower().toStdString();
}

std::string aorOf(const std::string &user, const std::string &domain) {
    return user + '@' + lower(domain);
}

// "sip:user@domain" or "user@domain" to the key of the registrations.
std::string aorOfUri(const std::string &uri) {
    std::string text = uri;
    for (const char *scheme : {"sips:", "sip:"})
        if (text.rfind(scheme, 0) == 0)
            text = text.substr(std::char_traits<char>::length(scheme));
    const auto at = text.find('@');
    // Without an '@' there is no user part to preserve, so the whole text is lowered.
    if (at == std::string::npos)
        return lower(text);
    auto host = text.substr(at + 1);
    // With no delimiter find_first_of returns npos, and substr then keeps the whole host.
    host = host.substr(0, host.find_first_of(";:?>"));
    return text.substr(0, at) + '@' + lower(host);
}

// An empty authUsername means that the user name itself is used to authenticate.
struct User {
    std::string authUsername;
    std::string password; // empty when only the HA1 is known
    std::string ha1Md5;
};

struct Domain {
    std::string realm;
    bool reachable = true;
    std::map<std::string, User> users;
    std::string authorizationServer; // non-empty: bearer authentication
    std::map<std::string, std::vector<std::string>> tokens;
};

// The owner is only compared as an identity, so that withdraw can find the bindings of one core;
// it is never dereferenced.
struct Binding {
    std::string contact;
    const void *owner = nullptr;
    BindingSink sink;
};

struct Voicemail {
    bool waiting = false;
    unsigned nbNew = 0, nbOld = 0;
};

constexpr int kDefaultTimeoutMs = 5000;

// The in-process network: registrar domains and the bindings of every core of the process.
class SwitchboardNetwork final : public SipNetwork {
public:
    // Not recursive. The helpers domain(), resolve() and authenticate() expect the caller to hold
    // it, while the overrides of SipNetwork take it themselves and would deadlock if called with
    // it held.
    mutable std::mutex mutex;
    std::map<std::string, Domain> domains;         // by lower-case name
    std::map<std::string, std::string> proxyHosts; // lower-case host -> domain
    std::map<std::string, std::vector<Binding>> bindings;
    std::map<std::string, Voicemail> voicemail;
    std::map<std::string, std::shared_ptr<const PresenceModel>> presence;
    int timeoutMs = kDefaultTimeoutMs;

    // The domain of that name, added when missing.
    Domain &domain(const std::string &name) {
        auto &entry = domains[lower(name)];
        // A fresh entry has no realm yet, so its own lower-case name becomes the default.
        if (entry.realm.empty())
            entry.realm = lower(name);
        return entry;
    }

    // Maps a host to its domain through at most one proxy entry. On failure it returns null and
    // leaves *name untouched. The returned pointer refers into the map, so it is valid only while
    // the mutex is held and the domain is not erased.
    Domain *resolve(const std::string &host, std::string *name) {
        std::string key = lower(host);
        if (auto proxy = proxyHosts.find(key); proxy != proxyHosts.end())
            key = proxy->second;
        auto it = domains.find(key);
        if (it == domains.end())
            return nullptr;
        *name = key;
        return &it->second;
    }

    // Decides in a fixed order: domain mismatch, then bearer token, then digest. The realm is
    // filled in first, so that a 401 or 403 also tells the client which realm to compute its HA1
    // for.
    RegisterResponse authenticate(const RegisterRequest &request, const std::string &domainName, Domain &domain) {
        RegisterResponse response;
        response.realm = domain.realm;
        // The target may be a proxy host, but the requested domain must be the one it resolves to.
        // With "proxy.example.org" mapped to "example.org", a request for "other.org" is refused.
        if (lower(request.domain) != domainName) {
            response.status = 403;
            response.phrase = "Forbidden";
            return response;
        }
        auto user = domain.users.find(request.user);
        // A bearer domain looks only at the token list of the user; HA1 and password play no part.
        // The 401 carries the authorization server, which tells the client where to get a token.
        if (!domain.authorizationServer.empty()) {
            response.method = AuthMethod::Bearer;
            response.authorizationServer = domain.authorizationServer;
            const auto &tokens = domain.tokens[request.user];
            if (!request.bearerToken.empty() &&
                std::find(tokens.begin(), tokens.end(), request.bearerToken) != tokens.end()) {
                response.status = 200;
                response.phrase = "OK";
            } else {
                response.status = 401;
                response.phrase = "Unauthorized";
            }
            return response;
        }
        // No HA1 means that the client has not tried credentials yet, so it is challenged with
        // 401; a wrong HA1 below gets 403 instead.
        if (request.ha1.empty()) {
            response.status = 401;
            response.phrase = "Unauthorized";
            return response;
        }
        // Unknown users get the same answer as a wrong password.
        response.status = 403;
        response.phrase = "Forbidden";
        if (user == domain.users.end())
            return response;
        const std::string authName = user->second.authUsername.empty() ? request.user : user->second.authUsername;
        if (request.authUsername != authName)
            return response;
        // A stored password can be hashed with whichever algorithm was requested. A stored HA1 is
        // fixed to MD5, so a request for another algorithm leaves expected empty and stays at 403.
        std::string expected;
        if (!user->second.password.empty())
            expected = digestHa1(request.algorithm, authName, domain.realm, user->second.password);
        else if (request.algorithm.empty() || request.algorithm == "MD5")
            expected = user->second.ha1Md5;
        // Hex digits may come in either case, hence the lowering on both sides. The empty check
        // keeps a missing expectation from counting as a match.
        if (!expected.empty() && lower(request.ha1) == lower(expected)) {
            response.status = 200;
            response.phrase = "OK";
        }
        return response;
    }

    void sendRegister(const RegisterRequest &request, std::function<void(const RegisterResponse &)> reply,
                      BindingSink sink) override {
        RegisterResponse response;
        // Filled under the lock but run after the reply, so the client learns that it is
        // registered before it gets the voicemail state.
        std::function<void()> notify;
        {
            std::lock_guard lock(mutex);
            std::string domainName;
            Domain *domain = resolve(request.target, &domainName);
            // An unknown or unreachable domain stays silent: reply is never called, and the caller
            // has to apply its own timeout, for which requestTimeoutMs() gives the length.
            if (!domain || !domain->reachable)
                return;
            response = authenticate(request, domainName, *domain);
            if (response.status == 200) {
                const std::string aor = aorOf(request.user, request.domain);
                auto &list = bindings[aor];
                // Registering the same contact again replaces its binding instead of adding a
                // second one, which would make a call ring twice there.
                std::erase_if(list, [&](const Binding &b) { return b.contact == request.contact; });
                list.push_back({request.contact, request.owner, sink});
                if (auto vm = voicemail.find(aor); vm != voicemail.end() && sink.messageWaiting) {
                    // Copied because the map entry may change once the lock is released.
                    const Voicemail state = vm->second;
                    notify = [sink, state] { sink.messageWaiting(state.waiting, state.nbNew, state.nbOld); };
                }
            }
        }
        reply(response);
        if (notify)
            notify();
    }

    // Proxy hosts are not resolved here, so domain must be the one used to register. Unknown users
    // and contacts are ignored, and a user left without contacts loses the map entry.
    void sendUnregister(const std::string &user, const std::string &domain, const std::string &contact) override {
        std::lock_guard lock(mutex);
        auto it = bindings.find(aorOf(user, domain));
        if (it == bindings.end())
            return;
        std::erase_if(it->second, [&](const Binding &b) { return b.contact == contact; });
        if (it->second.empty())
            bindings.erase(it);
    }

    // Drops the bindings of one owner across all users, so that no later call or notice reaches
    // its sinks.
    void withdraw(const void *owner) override {
        std::lock_guard lock(mutex);
        for (auto it = bindings.begin(); it != bindings.end();) {
            std::erase_if(it->second, [&](const Binding &b) { return b.owner == owner; });
            it = it->second.empty() ? bindings.erase(it) : std::next(it);
        }
    }

    void publish(const std::string &user, const std::string &domain,
                 const std::shared_ptr<const PresenceModel> &model) override {
        std::lock_guard lock(mutex);
        // The latest model replaces the previous one, whether or not the user is registered.
        presence[aorOf(user, domain)] = model;
    }

    // Rings all contacts of the user that accept calls and returns how many there were; 0 means
    // that nobody could be reached.
    int sendInvite(const std::string &user, const std::string &domain, const std::shared_ptr<CallSession> &session,
                   const std::shared_ptr<const Address> &from) override {
        std::vector<BindingSink> sinks;
        {
            std::lock_guard lock(mutex);
            std::string name = domain;
            if (auto proxy = proxyHosts.find(lower(domain)); proxy != proxyHosts.end())
                name = proxy->second;
            if (auto it = bindings.find(aorOf(user, name)); it != bindings.end())
                for (const auto &binding : it->second)
                    if (binding.sink.incomingCall)
                        sinks.push_back(binding.sink);
        }
        for (const auto &sink : sinks)
            sink.incomingCall(session, from);
        return static_cast<int>(sinks.size());
    }

    int requestTimeoutMs() const override {
        std::lock_guard lock(mutex);
        return timeoutMs;
    }
};

SwitchboardNetwork &network() {
    // Built on first use and shared by the whole process, so state persists between cores until
    // reset().
    static SwitchboardNetwork instance;
    return instance;
}

} // namespace

SipNetwork &SipNetwork::get() {
    return network();
}

Switchboard &Switchboard::instance() {
    static Switchboard controls;
    return controls;
}

// Bindings are dropped without telling their sinks, and the timeout returns to its default.
void Switchboard::reset() {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    n.domains.clear();
    n.proxyHosts.clear();
    n.bindings.clear();
    n.voicemail.clear();
    n.presence.clear();
    n.timeoutMs = kDefaultTimeoutMs;
}

void Switchboard::addDomain(const std::string &domain, const std::string &realm) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    // Adding an existing domain again changes only its realm; users and tokens stay.
    n.domain(domain).realm = realm.empty() ? lower(domain) : realm;
}

// Users and tokens go with the domain, while bindings already made are kept.
void Switchboard::removeDomain(const std::string &domain) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    n.domains.erase(lower(domain));
}

void Switchboard::addUser(const std::string &domain, const std::string &user, const std::string &password,
                          const std::string &authUsername) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    // Creates the domain when missing and overwrites an existing user of that name.
    n.domain(domain).users[user] = {authUsername, password, {}};
}

void Switchboard::addUserHa1(const std::string &domain, const std::string &user, const std::string &ha1Md5,
                             const std::string &authUsername) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    // The empty password is what makes authenticate() fall back to the HA1.
    n.domain(domain).users[user] = {authUsername, {}, ha1Md5};
}

void Switchboard::removeUser(const std::string &domain, const std::string &user) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    auto it = n.domains.find(lower(domain));
    if (it != n.domains.end())
        it->second.users.erase(user);
}

void Switchboard::addProxyHost(const std::string &host, const std::string &domain) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    n.proxyHosts[lower(host)] = lower(domain);
}

void Switchboard::setReachable(const std::string &domain, bool reachable) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    auto it = n.domains.find(lower(domain));
    if (it != n.domains.end())
        it->second.reachable = reachable;
}

// Needs an existing domain, otherwise the call does nothing. An empty server switches the domain
// back to digest.
void Switchboard::setBearerDomain(const std::string &domain, const std::string &authorizationServer) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    auto it = n.domains.find(lower(domain));
    if (it != n.domains.end())
        it->second.authorizationServer = authorizationServer;
}

void Switchboard::addBearerToken(const std::string &domain, const std::string &user, const std::string &token) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    auto it = n.domains.find(lower(domain));
    if (it != n.domains.end())
        it->second.tokens[user].push_back(token);
}

void Switchboard::setRequestTimeoutMs(int ms) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    // Zero and negative values become 1 ms.
    n.timeoutMs = std::max(1, ms);
}

int Switchboard::getRequestTimeoutMs() const {
    return network().requestTimeoutMs();
}

void Switchboard::setMessageWaiting(const std::string &uri, bool waiting, unsigned nbNew, unsigned nbOld) {
    auto &n = network();
    std::vector<BindingSink> sinks;
    {
        std::lock_guard lock(n.mutex);
        const std::string aor = aorOfUri(uri);
        // Stored even when nobody is registered: sendRegister delivers it to a contact that
        // registers later.
        n.voicemail[aor] = {waiting, nbNew, nbOld};
        if (auto it = n.bindings.find(aor); it != n.bindings.end())
            for (const auto &binding : it->second)
                sinks.push_back(binding.sink);
    }
    for (const auto &sink : sinks)
        if (sink.messageWaiting)
            sink.messageWaiting(waiting, nbNew, nbOld);
}

bool Switchboard::isRegistered(const std::string &uri) const {
    return !getRegisteredContacts(uri).empty();
}

std::list<std::string> Switchboard::getRegisteredContacts(const std::string &uri) const {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    std::list<std::string> contacts;
    if (auto it = n.bindings.find(aorOfUri(uri)); it != n.bindings.end())
        for (const auto &binding : it->second)
            contacts.push_back(binding.contact);
    return contacts;
}

std::shared_ptr<const PresenceModel> Switchboard::getPublishedPresence(const std::string &uri) const {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    auto it = n.presence.find(aorOfUri(uri));
    return it == n.presence.end() ? nullptr : it->second;
}

} // namespace vorlane
