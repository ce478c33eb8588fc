/*
 * Plays a SIP registrar and an account service inside the process. Registrations, calls and
 * account requests come in through SipNetwork and AccountServiceNetwork, while the Switchboard
 * methods set up domains and users and read the results. Both halves share one state under the
 * network's single mutex, so an account created through the service can register at once. Replies
 * and sinks are gathered under the lock and called after its release, because they may call back
 * into the network.
 */
#include "vorlane/Switchboard.hpp"

#include "core/Text.hpp"
#include "network/AccountServiceNetwork.hpp"
#include "network/Digest.hpp"
#include "network/SipNetwork.hpp"
#include "vorlane/PresenceModel.hpp"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace vorlane {

namespace {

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
    // Without a user part the whole text is the key, in lower case.
    if (at == std::string::npos)
        return lower(text);
    auto host = text.substr(at + 1);
    host = host.substr(0, host.find_first_of(";:?>"));
    return text.substr(0, at) + '@' + lower(host);
}

// An empty authUsername means that the user name itself is used to authenticate.
struct User {
    std::string authUsername;
    std::string password; // empty when only the HA1 is known
    std::string ha1Md5;
};

// While reachable is false, a REGISTER gets no reply at all, not an error. The users and tokens
// are keyed by the user part, with its case kept.
struct Domain {
    std::string realm;
    bool reachable = true;
    std::map<std::string, User> users;
    std::string authorizationServer; // non-empty: bearer authentication
    std::map<std::string, std::vector<std::string>> tokens;
};

// One registered device of an address. The owner pointer is just compared, in withdraw(), and
// never followed.
struct Binding {
    std::string contact;
    const void *owner = nullptr;
    BindingSink sink;
    std::string userAgent;
    time_t registeredAt = 0;
};

// Kept by address whether or not a device is bound, so that one registering later is told at once.
struct Voicemail {
    bool waiting = false;
    unsigned nbNew = 0, nbOld = 0;
};

constexpr int kDefaultTimeoutMs = 5000;

// The in-process network: registrar domains and the bindings of every core of the process.
class SwitchboardNetwork final : public SipNetwork {
public:
    // Guards the maps here and the account service's state as well. It is not recursive: domain(),
    // resolve() and authenticate() expect the caller to hold it and must not lock it themselves.
    // It is mutable so that the const requestTimeoutMs() can take it.
    mutable std::mutex mutex;
    std::map<std::string, Domain> domains;         // by lower-case name
    std::map<std::string, std::string> proxyHosts; // lower-case host -> domain
    // An address whose last binding goes is erased with it, so no empty list stays behind.
    std::map<std::string, std::vector<Binding>> bindings;
    std::map<std::string, Voicemail> voicemail;
    std::map<std::string, std::shared_ptr<const PresenceModel>> presence;
    int timeoutMs = kDefaultTimeoutMs;

    // The domain of that name, added when missing.
    Domain &domain(const std::string &name) {
        // The subscript creates a missing entry, and the realm then falls back to the lower-case
        // name, so a domain returned from here has a realm unless the name is empty.
        auto &entry = domains[lower(name)];
        if (entry.realm.empty())
            entry.realm = lower(name);
        return entry;
    }

    // A proxy host is translated first, then looked up as a domain: with "sip.example.org" mapped
    // to "example.org", both lead to the same entry. The name is written on success alone.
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

    // Decides the answer to a REGISTER without changing any binding. The checks run from the
    // general to the particular: the identity must belong to the domain that the target host
    // serves, then bearer domains look at the token alone, and the others at the HA1.
    RegisterResponse authenticate(const RegisterRequest &request, const std::string &domainName, Domain &domain) {
        RegisterResponse response;
        response.realm = domain.realm;
        if (lower(request.domain) != domainName) {
            response.status = 403;
            response.phrase = "Forbidden";
            return response;
        }
        auto user = domain.users.find(request.user);
        if (!domain.authorizationServer.empty()) {
            response.method = AuthMethod::Bearer;
            response.authorizationServer = domain.authorizationServer;
            const auto &tokens = domain.tokens[request.user];
            // An empty token is refused before the search, so it counts as a first attempt and
            // gets the 401 that names the authorization server.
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
        // Without an HA1 this is the first attempt. The 401 carries the realm, which the sender
        // needs to compute one.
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
        // With a stored password the HA1 is computed for the algorithm the request names. With a
        // stored MD5 HA1 alone nothing can be derived for another one, so expected stays empty and
        // the 403 stands.
        std::string expected;
        if (!user->second.password.empty())
            expected = digestHa1(request.algorithm, authName, domain.realm, user->second.password);
        else if (request.algorithm.empty() || request.algorithm == "MD5")
            expected = user->second.ha1Md5;
        // Both sides are put in lower case because hex digits may be written either way.
        if (!expected.empty() && lower(request.ha1) == lower(expected)) {
            response.status = 200;
            response.phrase = "OK";
        }
        return response;
    }

    // The reply runs on the calling thread, before this method returns. An unknown or unreachable
    // target gets none, and the sender has to notice that by its own time-out.
    void sendRegister(const RegisterRequest &request, std::function<void(const RegisterResponse &)> reply,
                      BindingSink sink) override {
        RegisterResponse response;
        std::function<void()> notify;
        {
            std::lock_guard lock(mutex);
            std::string domainName;
            Domain *domain = resolve(request.target, &domainName);
            if (!domain || !domain->reachable)
                return;
            response = authenticate(request, domainName, *domain);
            if (response.status == 200) {
                const std::string aor = aorOf(request.user, request.domain);
                auto &list = bindings[aor];
                // The same contact registering again replaces its binding, so a refresh does not
                // make the device ring twice.
                std::erase_if(list, [&](const Binding &b) { return b.contact == request.contact; });
                // The new binding goes to the end of the list. It stays until its contact
                // registers again or it is unregistered, withdrawn, deleted as a device or cleared
                // by reset().
                list.push_back({request.contact, request.owner, sink, request.userAgent, std::time(nullptr)});
                if (auto vm = voicemail.find(aor); vm != voicemail.end() && sink.messageWaiting) {
                    // Copied, as the entry may change once the lock is released and before the
                    // sink is called.
                    const Voicemail state = vm->second;
                    notify = [sink, state] { sink.messageWaiting(state.waiting, state.nbNew, state.nbOld); };
                }
            }
        }
        // The reply goes first, so the sender knows it is registered before the voicemail state
        // reaches it.
        reply(response);
        if (notify)
            notify();
    }

    // The contact must match exactly. An unknown address or contact is ignored, and the caller
    // gets no result either way.
    void sendUnregister(const std::string &user, const std::string &domain, const std::string &contact) override {
        std::lock_guard lock(mutex);
        auto it = bindings.find(aorOf(user, domain));
        if (it == bindings.end())
            return;
        std::erase_if(it->second, [&](const Binding &b) { return b.contact == contact; });
        if (it->second.empty())
            bindings.erase(it);
    }

    void withdraw(const void *owner) override {
        std::lock_guard lock(mutex);
        // Erasing invalidates the iterator, so the loop goes on from what erase() returns, or
        // steps forward when the list still has bindings.
        for (auto it = bindings.begin(); it != bindings.end();) {
            std::erase_if(it->second, [&](const Binding &b) { return b.owner == owner; });
            it = it->second.empty() ? bindings.erase(it) : std::next(it);
        }
    }

    void publish(const std::string &user, const std::string &domain,
                 const std::shared_ptr<const PresenceModel> &model) override {
        std::lock_guard lock(mutex);
        // Replaces the model published before. The pointer is shared, not the content copied.
        presence[aorOf(user, domain)] = model;
    }

    // Proxy hosts are translated as in resolve(), but the domain need not exist, since the
    // bindings alone decide. Devices without an incomingCall sink are neither called nor counted:
    // three bindings of which one lacks it give 2, and 0 means nobody was reached.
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
        // Works on the copied sinks without the lock, as a handler may register or unregister and
        // so change the list.
        for (const auto &sink : sinks)
            sink.incomingCall(session, from);
        return static_cast<int>(sinks.size());
    }

    // Takes the lock itself, so it must not be called by code that already holds it.
    int requestTimeoutMs() const override {
        std::lock_guard lock(mutex);
        return timeoutMs;
    }
};

// Built on first use and shared by the whole process; the engine's SipNetwork::get() and the
// Switchboard controls end up at this same object.
SwitchboardNetwork &network() {
    static SwitchboardNetwork instance;
    return instance;
}

// Declared ahead because reset() needs it before the account service is defined further down.
void resetAccountService();

} // namespace

SipNetwork &SipNetwork::get() {
    return network();
}

Switchboard &Switchboard::instance() {
    static Switchboard controls;
    return controls;
}

// Returns everything to the initial state in one step under the lock, including the account
// service and the time-out. Bound devices are not told that their registrations are gone.
void Switchboard::reset() {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    n.domains.clear();
    n.proxyHosts.clear();
    n.bindings.clear();
    n.voicemail.clear();
    n.presence.clear();
    n.timeoutMs = kDefaultTimeoutMs;
    resetAccountService();
}

// For a domain that exists this changes the realm alone and keeps its users. HA1 values depend on
// the realm, so those stored by addUserHa1() must have been made for the one in force.
void Switchboard::addDomain(const std::string &domain, const std::string &realm) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    n.domain(domain).realm = realm.empty() ? lower(domain) : realm;
}

// The users and tokens go with the domain, and a later REGISTER to it finds no entry and gets no
// reply. Bindings live in a map of their own and are not touched here.
void Switchboard::removeDomain(const std::string &domain) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    n.domains.erase(lower(domain));
}

// Creates the domain when missing and replaces a user of the same name as a whole, including a
// stored HA1.
void Switchboard::addUser(const std::string &domain, const std::string &user, const std::string &password,
                          const std::string &authUsername) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    n.domain(domain).users[user] = {authUsername, password, {}};
}

// With no password stored, such a user can register with MD5 alone; see how authenticate() picks
// the expected value.
void Switchboard::addUserHa1(const std::string &domain, const std::string &user, const std::string &ha1Md5,
                             const std::string &authUsername) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    n.domain(domain).users[user] = {authUsername, {}, ha1Md5};
}

void Switchboard::removeUser(const std::string &domain, const std::string &user) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    auto it = n.domains.find(lower(domain));
    if (it != n.domains.end())
        it->second.users.erase(user);
}

// The domain need not exist yet, because the mapping is resolved at the time of each request.
void Switchboard::addProxyHost(const std::string &host, const std::string &domain) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    n.proxyHosts[lower(host)] = lower(domain);
}

// An unknown domain is ignored here and not created, as in the two setters that follow, so the
// domain has to be added first.
void Switchboard::setReachable(const std::string &domain, bool reachable) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    auto it = n.domains.find(lower(domain));
    if (it != n.domains.end())
        it->second.reachable = reachable;
}

// A non-empty server switches the domain from digest to bearer authentication; an empty one
// switches it back.
void Switchboard::setBearerDomain(const std::string &domain, const std::string &authorizationServer) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    auto it = n.domains.find(lower(domain));
    if (it != n.domains.end())
        it->second.authorizationServer = authorizationServer;
}

// Tokens add up, and each one given for the user is accepted. They have no effect while the domain
// uses digest.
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
    // Zero and negative values become 1, so the time-out is never less than a millisecond.
    n.timeoutMs = std::max(1, ms);
}

// Does not lock here, because requestTimeoutMs() does so itself and the mutex cannot be taken
// twice by one thread.
int Switchboard::getRequestTimeoutMs() const {
    return network().requestTimeoutMs();
}

// The state is stored before anyone is told, so a device that registers afterwards gets it from
// sendRegister(). The sinks are copied under the lock and called after it.
void Switchboard::setMessageWaiting(const std::string &uri, bool waiting, unsigned nbNew, unsigned nbOld) {
    auto &n = network();
    std::vector<BindingSink> sinks;
    {
        std::lock_guard lock(n.mutex);
        const std::string aor = aorOfUri(uri);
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

// Gives a copy, the most recently registered contact last, and an empty list for an unknown
// address.
std::list<std::string> Switchboard::getRegisteredContacts(const std::string &uri) const {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    std::list<std::string> contacts;
    if (auto it = n.bindings.find(aorOfUri(uri)); it != n.bindings.end())
        for (const auto &binding : it->second)
            contacts.push_back(binding.contact);
    return contacts;
}

// Null means that nothing was published for the address, or that a null model was.
std::shared_ptr<const PresenceModel> Switchboard::getPublishedPresence(const std::string &uri) const {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    auto it = n.presence.find(aorOfUri(uri));
    return it == n.presence.end() ? nullptr : it->second;
}

} // namespace vorlane

// ---- account service ----

namespace vorlane {

namespace {

using Type = int;
// These numbers are what a request carries as its type and what getAccountServiceRequestCount()
// takes, so changing one affects the callers too.
enum : Type {
    kRequestToken = 1,
    kCreationToken = 2,
    kCreateAccount = 3,
    kSmsCode = 4,
    kLinkPhone = 5,
    kEmailCode = 6,
    kLinkEmail = 7,
    kDevices = 8,
    kDeleteDevice = 9
};

// Tracks one account creation from the request token to the creation token. The latter is kept
// once issued, so that asking again yields the same one.
struct PendingRequestToken {
    bool validated = false;
    int polls = 0;
    std::string creationToken;
};

// Guarded by the switchboard's mutex.
struct AccountServiceState {
    // A request to a host that is not in here is answered with 503 and not counted.
    std::map<std::string, std::string> hosts; // lower-case host -> domain
    std::map<std::string, PendingRequestToken> requestTokens;
    std::set<std::string> creationTokens; // issued, not used yet
    std::map<std::string, std::string> codes; // "phone|aor" / "email|aor" -> code
    // The latest values issued, so that a caller of Switchboard can read what would otherwise
    // reach the user by message.
    std::string lastRequestToken, lastCode;
    bool smsEnabled = true;
    // At 0 a request token becomes valid through validateAccountCreationRequestToken() alone.
    int autoValidatePolls = 0;
    std::map<int, int> counts;
};

// Callers must hold the switchboard's mutex for as long as they use the reference.
AccountServiceState &accountService() {
    static AccountServiceState state;
    return state;
}

void resetAccountService() {
    accountService() = AccountServiceState();
}

// Two digits per byte, so randomHex(16) gives 32 characters.
std::string randomHex(int bytes) {
    std::string out;
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < bytes * 2; ++i)
        out += digits[QRandomGenerator::global()->bounded(16)];
    return out;
}

// The upper bound is exclusive: the result lies between 1000 and 9999 and always has four digits
// without a leading zero.
std::string randomCode() {
    return std::to_string(QRandomGenerator::global()->bounded(1000, 10000));
}

std::string deviceName(const std::string &contact) {
    const auto pos = contact.find(";gr=");
    if (pos == std::string::npos)
        return contact;
    const auto start = pos + 4;
    return contact.substr(start, contact.find_first_of(";?>", start) - start);
}

// The match may lie anywhere in the text, so a pattern that must cover the whole of it has to
// bring its own "^" and "$".
bool matches(const char *pattern, const std::string &text) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromStdString(text)).hasMatch();
}

AccountServiceResponse failure(int status, const std::string &message,
                               std::list<std::pair<std::string, std::string>> parameters = {}) {
    AccountServiceResponse response;
    response.status = status;
    response.message = message;
    response.parameterErrors = std::move(parameters);
    return response;
}

AccountServiceResponse success(const std::string &data = std::string()) {
    AccountServiceResponse response;
    response.data = data;
    return response;
}

class SwitchboardAccountService final : public AccountServiceNetwork {
public:
    // The answer is worked out under the lock, but the reply runs after it, on the calling thread,
    // so it may send the next request directly.
    void send(const AccountServiceRequest &request,
              std::function<void(const AccountServiceResponse &)> reply) override {
        AccountServiceResponse response;
        {
            auto &n = network();
            std::lock_guard lock(n.mutex);
            response = answer(n, accountService(), request);
        }
        reply(response);
    }

private:
    // Expects the form made by aorOfUri(), with the domain in lower case, and the mutex held. The
    // user name is written on success alone.
    static User *findUser(SwitchboardNetwork &n, const std::string &aor, std::string *user) {
        const auto at = aor.find('@');
        if (at == std::string::npos)
            return nullptr;
        auto domain = n.domains.find(aor.substr(at + 1));
        if (domain == n.domains.end())
            return nullptr;
        auto it = domain->second.users.find(aor.substr(0, at));
        if (it == domain->second.users.end())
            return nullptr;
        *user = it->first;
        return &it->second;
    }

    // A new code replaces the one sent before under the same key, so the latest alone is valid.
    static AccountServiceResponse sendCode(AccountServiceState &s, const std::string &key) {
        s.lastCode = randomCode();
        s.codes[key] = s.lastCode;
        return success();
    }

    // A wrong or empty code leaves the stored one in place for another try; the right one is used
    // up.
    static AccountServiceResponse link(AccountServiceState &s, const std::string &key, const std::string &code) {
        auto it = s.codes.find(key);
        if (it == s.codes.end() || code.empty() || it->second != code)
            return failure(400, "Invalid code");
        s.codes.erase(it);
        return success();
    }

    static AccountServiceResponse answer(SwitchboardNetwork &n, AccountServiceState &s,
                                         const AccountServiceRequest &r) {
        auto host = s.hosts.find(lower(r.serviceHost));
        if (host == s.hosts.end())
            return failure(503, "Service unavailable");
        // Counted before the request is examined, so refused and unknown types count as well.
        ++s.counts[r.type];
        const std::string aor = r.account.empty() ? std::string() : aorOfUri(r.account);
        std::string userName;
        switch (r.type) {
        case kRequestToken: {
            // The token is known but not validated yet. The reply is an address ending in it, and
            // the client sends the token back when it asks for the creation token.
            const std::string token = randomHex(16);
            s.requestTokens[token] = {};
            s.lastRequestToken = token;
            return success("https://" + host->first + "/validate/" + token);
        }
        case kCreationToken: {
            auto it = s.requestTokens.find(r.requestToken);
            if (it == s.requestTokens.end())
                return failure(404, "Unknown request token", {{"request_token", "unknown"}});
            auto &pending = it->second;
            // Polls are counted while automatic validation is on and the token is still open. With
            // a setting of 3, the first two polls get 403 and the third is validated and answered.
            if (!pending.validated && s.autoValidatePolls > 0 && ++pending.polls >= s.autoValidatePolls)
                pending.validated = true;
            if (!pending.validated)
                return failure(403, "not validated yet");
            // Made once; further polls return the same token instead of issuing more.
            if (pending.creationToken.empty()) {
                pending.creationToken = randomHex(20);
                s.creationTokens.insert(pending.creationToken);
            }
            return success(pending.creationToken);
        }
        case kCreateAccount: {
            // The creation token is checked first but used up further down, after the parameters
            // have passed, so a client can correct its input and try again with the same token.
            if (!s.creationTokens.count(r.token))
                return failure(403, "Invalid account creation token");
            auto &domain = n.domain(host->second);
            // Errors are collected, not returned one by one: "Bob" with password "abc" reports the
            // upper-case letter as an invalid username and the password as too short in a single
            // 422.
            std::list<std::pair<std::string, std::string>> errors;
            if (!matches("^[a-z0-9+_.\\-]{1,64}$", r.username))
                errors.emplace_back("username", "invalid");
            else if (domain.users.count(r.username))
                errors.emplace_back("username", "already taken");
            if (r.password.size() < 6)
                errors.emplace_back("password", "too short");
            if (r.algorithm != "SHA-256" && r.algorithm != "MD5")
                errors.emplace_back("algorithm", "not supported");
            if (!errors.empty())
                return failure(422, "Invalid account parameters", std::move(errors));
            s.creationTokens.erase(r.token);
            // The password itself is stored, so authenticate() can later compute the HA1 for
            // whichever algorithm a REGISTER names. The algorithm in this request is just checked.
            domain.users[r.username] = {{}, r.password, {}};
            return success("sip:" + r.username + "@" + host->second);
        }
        case kSmsCode:
            if (!findUser(n, aor, &userName))
                return failure(404, "Account not found");
            if (!s.smsEnabled)
                return failure(422, "Phone number validation not available");
            if (!matches("^\\+?[0-9]{6,15}$", r.phone))
                return failure(400, "Invalid phone number", {{"phone", "invalid"}});
            // The key joins the kind and the account, so a code sent by SMS cannot link an e-mail
            // address. The phone number is not part of it.
            return sendCode(s, "phone|" + aor);
        case kEmailCode:
            if (!findUser(n, aor, &userName))
                return failure(404, "Account not found");
            if (!matches("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$", r.email))
                return failure(400, "Invalid e-mail address", {{"email", "invalid"}});
            return sendCode(s, "email|" + aor);
        case kLinkPhone:
            // No account check is needed: a code exists under this key just when one was sent for
            // that account.
            return link(s, "phone|" + aor, r.code);
        case kLinkEmail:
            return link(s, "email|" + aor, r.code);
        case kDevices: {
            if (!findUser(n, aor, &userName))
                return failure(404, "Account not found");
            AccountServiceResponse response;
            // An account without a bound device gives a successful answer with an empty list.
            if (auto it = n.bindings.find(aor); it != n.bindings.end())
                for (const auto &binding : it->second)
                    response.devices.push_back({deviceName(binding.contact), binding.userAgent, binding.registeredAt});
            return response;
        }
        case kDeleteDevice: {
            auto it = n.bindings.find(aor);
            // Devices are compared by the name that the device list reports, so a client can pass
            // back what it got there.
            const auto removed = it == n.bindings.end() ? 0 : std::erase_if(it->second, [&](const Binding &b) {
                return deviceName(b.contact) == r.device;
            });
            // The count is 0 for an address without bindings and for an unknown device alike. Past
            // this return the iterator is known to be valid.
            if (removed == 0)
                return failure(404, "Device not found");
            if (it->second.empty())
                n.bindings.erase(it);
            return success();
        }
        default:
            return failure(501, "Not implemented");
        }
    }
};

} // namespace

AccountServiceNetwork &AccountServiceNetwork::get() {
    static SwitchboardAccountService instance;
    return instance;
}

// Creates the domain at once, so users can be added to it and REGISTERs are answered before the
// first account is made.
void Switchboard::addAccountService(const std::string &host, const std::string &domain) {
    auto &n = network();
    std::lock_guard lock(n.mutex);
    accountService().hosts[lower(host)] = lower(domain);
    n.domain(domain);
}

// An unknown token is ignored. The effect shows at the client's next poll for the creation token.
void Switchboard::validateAccountCreationRequestToken(const std::string &requestToken) {
    std::lock_guard lock(network().mutex);
    auto &tokens = accountService().requestTokens;
    if (auto it = tokens.find(requestToken); it != tokens.end())
        it->second.validated = true;
}

// Negative values count as 0, which turns automatic validation off.
void Switchboard::setAccountCreationAutoValidation(int polls) {
    std::lock_guard lock(network().mutex);
    accountService().autoValidatePolls = std::max(0, polls);
}

void Switchboard::setSmsValidationEnabled(bool enabled) {
    std::lock_guard lock(network().mutex);
    accountService().smsEnabled = enabled;
}

std::string Switchboard::getLastAccountCreationRequestToken() const {
    std::lock_guard lock(network().mutex);
    return accountService().lastRequestToken;
}

std::string Switchboard::getLastLinkingCode() const {
    std::lock_guard lock(network().mutex);
    return accountService().lastCode;
}

// A type that was never requested gives 0.
int Switchboard::getAccountServiceRequestCount(int type) const {
    std::lock_guard lock(network().mutex);
    const auto &counts = accountService().counts;
    auto it = counts.find(type);
    return it == counts.end() ? 0 : it->second;
}

} // namespace vorlane
