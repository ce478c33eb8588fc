// The registrar and presence server of the switchboard: bindings, digest and bearer authentication,
// published presence documents with their watchers, and voicemail notifications.
#include "network/SwitchboardNetwork.hpp"

#include "core/Text.hpp"
#include "network/Digest.hpp"
#include "network/SipStatus.hpp"
#include "vorlane/Address.hpp"

#include <QRandomGenerator>

#include <algorithm>

namespace vorlane {

namespace {

// Lifetime in seconds assumed when a request names no usable one.
constexpr int kDefaultExpires = 3600;
// Ceiling on remembered challenge nonces; authenticate empties the whole set once it holds this
// many.
constexpr size_t kMaxNonces = 1024;

// Yields the Expires header as seconds. A missing value, or one with anything but digits such as
// "-1", gives the default. Nine digits at most reach std::stoi, because 999999999 fits an int
// while a ten-digit 3000000000 would make it throw; longer values also give the default. Callers
// read 0 as a request to remove.
int expiresOf(const SipMessage &request) {
    const std::string value = request.header("Expires");
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }))
        return kDefaultExpires;
    return value.size() > 9 ? kDefaultExpires : std::stoi(value);
}

} // namespace

using namespace switchboard;

// Reads and changes state guarded by mutex without locking it, so the caller must hold it. Nothing
// is sent from here: answers and follow-up messages are appended to out, with the answer to the
// REGISTER ahead of what the new binding triggers.
void SwitchboardNetwork::onRegister(const SipMessage &request, Deliveries &out) {
    const auto target = Address::parse(request.requestUri);
    std::string domainName;
    Domain *domain = target ? resolve(target->getDomain(), &domainName) : nullptr;
    // An unknown or unreachable registrar answers nothing: the registration times out.
    if (!domain || !domain->reachable)
        return;
    const auto identity = Address::parse(request.to);
    if (!identity || identity->getUsername().empty()) {
        reply(request, 400, out);
        return;
    }
    const std::string aor = aorOf(identity->getUsername(), identity->getDomain());
    const std::string sender = request.vias.front().sender;
    const int expires = expiresOf(request);
    if (expires == 0) {
        // Only the device that registered a binding removes it.
        if (auto it = bindings.find(aor); it != bindings.end()) {
            std::erase_if(it->second,
                          [&](const Binding &b) { return b.contact == request.contact && b.endpoint == sender; });
            // The key goes with its last device, so looking up the address finds nothing instead
            // of an empty list.
            if (it->second.empty())
                bindings.erase(it);
        }
        reply(request, 200, out);
        return;
    }
    SipMessage response = authenticate(request, domainName, *domain);
    // Queued before the status check, so a 401 challenge or a 403 reaches the device as well; only
    // a 200 goes on to change bindings.
    out.emplace_back(sender, response);
    if (response.status != 200)
        return;
    auto &list = bindings[aor];
    // A refresh replaces the entry with the same contact instead of adding a second one, and the
    // entry takes over the current sender, user agent and time. Other contacts of the address
    // stay, so several devices can be registered at once.
    std::erase_if(list, [&](const Binding &b) { return b.contact == request.contact; });
    list.push_back({request.contact, sender, request.header("User-Agent"), std::time(nullptr)});
    m_flows[request.contact] = sender;
    if (voicemail.count(aor))
        notifyMessageWaiting(aor, list.back(), out);
    if (auto stored = storedMessages.find(aor); stored != storedMessages.end()) {
        // Answers to these go nowhere: the senders already had 202.
        for (auto message : stored->second) {
            // Each stored message is readdressed from the address of record to this device's
            // contact, and gets the switchboard's own Via on top with a fresh branch. The list is
            // erased after the loop, so the first device to register takes all of them.
            message.requestUri = request.contact;
            message.vias.insert(message.vias.begin(), SipVia{kSwitchboardId, nextBranch()});
            out.emplace_back(sender, message);
        }
        storedMessages.erase(stored);
    }
}

// Returns the finished answer to a REGISTER: 200 with the granted Expires, 401 with a challenge,
// or 403. It dereferences the parsed To address unchecked, relying on onRegister having rejected
// an unparsable one with 400.
SipMessage SwitchboardNetwork::authenticate(const SipMessage &request, const std::string &domainName, Domain &domain) {
    const auto identity = Address::parse(request.to);
    const std::string user = identity->getUsername();
    const auto answer = [&](int status) { return request.response(status, phraseForStatus(status), "sb-reg"); };
    // The To address must belong to the domain the request URI resolved to: registering a user of
    // one domain at another gives 403 before any credentials are looked at.
    if (lower(identity->getDomain()) != domainName)
        return answer(403);
    const auto credentials = digest::parse(request.header("Authorization"));
    // A domain with an authorization server takes bearer tokens only; the digest path below is
    // never reached for it. An unknown user has an empty token list and so gets the same 401 as a
    // wrong token.
    if (!domain.authorizationServer.empty()) {
        const auto &tokens = domain.tokens[user];
        if (iequals(credentials.scheme, "Bearer") && !credentials.token.empty() &&
            std::find(tokens.begin(), tokens.end(), credentials.token) != tokens.end()) {
            auto ok = answer(200);
            ok.setHeader("Expires", std::to_string(expiresOf(request)));
            return ok;
        }
        auto challenge = answer(401);
        challenge.setHeader("WWW-Authenticate", "Bearer " + digest::quoted("realm", domain.realm) + ", " +
                                                    digest::quoted("authz_server", domain.authorizationServer));
        return challenge;
    }
    const std::string nonce = credentials.param("nonce");
    // A nonce not in the set leads to a new challenge, not a refusal. That is what makes clearing
    // the set harmless to devices: one that answers with a forgotten nonce gets a 401 with a fresh
    // one and can try again.
    if (!iequals(credentials.scheme, "Digest") || !m_nonces.count(nonce)) {
        if (m_nonces.size() >= kMaxNonces)
            m_nonces.clear();
        const std::string fresh = randomHex(16);
        m_nonces.insert(fresh);
        auto challenge = answer(401);
        challenge.setHeader("WWW-Authenticate",
                            "Digest " + digest::quoted("realm", domain.realm) + ", " + digest::quoted("nonce", fresh));
        return challenge;
    }
    // Unknown users get the same answer as a wrong password.
    auto found = domain.users.find(user);
    if (found == domain.users.end())
        return answer(403);
    // The digest username may differ from the user part of the address; without a separate one,
    // the user part serves for both.
    const std::string authName = found->second.authUsername.empty() ? user : found->second.authUsername;
    const std::string algorithm = credentials.param("algorithm");
    if (credentials.param("username") != authName || credentials.param("realm") != domain.realm ||
        credentials.param("uri") != request.requestUri)
        return answer(403);
    // With a password, the HA1 can be derived for the algorithm the device chose. With only a
    // stored MD5 HA1, no other algorithm can be checked, so ha1 stays empty and the answer is 403.
    std::string ha1;
    if (!found->second.password.empty())
        ha1 = digest::ha1(algorithm, authName, domain.realm, found->second.password);
    else if (algorithm.empty() || algorithm == "MD5")
        ha1 = found->second.ha1Md5;
    if (ha1.empty() || lower(credentials.param("response")) !=
                           digest::response(algorithm, ha1, nonce, request.method, credentials.param("uri")))
        return answer(403);
    auto ok = answer(200);
    ok.setHeader("Expires", std::to_string(expiresOf(request)));
    return ok;
}

void SwitchboardNetwork::onPublish(const SipMessage &request, const std::string &aor, Deliveries &out) {
    if (expiresOf(request) == 0)
        presence.erase(aor);
    else
        presence[aor] = request.body;
    auto response = request.response(200, phraseForStatus(200), "sb-pub");
    response.setHeader("SIP-ETag", randomHex(8));
    out.emplace_back(request.vias.front().sender, response);
    for (auto &watch : m_watches)
        if (watch.aor == aor)
            notifyWatcher(watch, false, out);
}

// A subscription is identified by its Call-ID and the watcher's From tag. With no match, a request
// that ends a subscription or carries a To tag refers to a dialog not held here and gets 481;
// anything else starts a new watch.
void SwitchboardNetwork::onPresenceSubscribe(const SipMessage &request, const std::string &aor, Deliveries &out) {
    const int expires = expiresOf(request);
    auto it = std::find_if(m_watches.begin(), m_watches.end(), [&](const PresenceWatch &w) {
        return w.callId == request.callId && w.watcherTag == request.fromTag;
    });
    if (it == m_watches.end()) {
        if (expires == 0 || !request.toTag.empty()) {
            reply(request, 481, out);
            return;
        }
        PresenceWatch watch;
        watch.aor = aor;
        watch.endpoint = request.vias.front().sender;
        watch.contact = request.contact;
        watch.callId = request.callId;
        watch.watcherUri = request.from;
        watch.watcherTag = request.fromTag;
        watch.tag = "sb" + std::to_string(++m_counter);
        m_watches.push_back(watch);
        // The push may reallocate the vector, so the iterator is taken again afterwards.
        it = std::prev(m_watches.end());
    }
    auto response = request.response(200, phraseForStatus(200), it->tag);
    response.setHeader("Expires", std::to_string(expires));
    out.emplace_back(request.vias.front().sender, response);
    // Notifies before the erase below, because the final "terminated" NOTIFY is built from the
    // watch itself.
    notifyWatcher(*it, expires == 0, out);
    if (expires == 0)
        m_watches.erase(it);
}

// The NOTIFY runs opposite to the SUBSCRIBE, so the watched address and the tag given in the 200
// become From, and the watcher becomes To. The watch is taken by reference because its cseq must
// rise with each NOTIFY of the dialog: 1, then 2.
void SwitchboardNetwork::notifyWatcher(PresenceWatch &watch, bool terminated, Deliveries &out) {
    SipMessage notify = SipMessage::request("NOTIFY", watch.contact);
    notify.vias = {SipVia{kSwitchboardId, nextBranch()}};
    notify.from = "<sip:" + watch.aor + ">";
    notify.fromTag = watch.tag;
    notify.to = watch.watcherUri;
    notify.toTag = watch.watcherTag;
    notify.callId = watch.callId;
    notify.cseq = ++watch.cseq;
    notify.setHeader("Event", "presence");
    notify.setHeader("Subscription-State", terminated ? "terminated" : "active");
    // With nothing published, the NOTIFY goes out without a body.
    if (auto document = presence.find(watch.aor); document != presence.end() && !document->second.empty()) {
        notify.contentType = "application/pidf+xml";
        notify.body = document->second;
    }
    out.emplace_back(watch.endpoint, notify);
}

void SwitchboardNetwork::notifyMessageWaiting(const std::string &aor, const Binding &binding, Deliveries &out) {
    const auto &state = voicemail[aor];
    SipMessage notify = SipMessage::request("NOTIFY", binding.contact);
    notify.vias = {SipVia{kSwitchboardId, nextBranch()}};
    notify.from = "<sip:" + aor + ">";
    notify.fromTag = "sb" + std::to_string(++m_counter);
    notify.to = "<sip:" + aor + ">";
    // The counter rises for the tag and again here, so from 6 the NOTIFY carries "sb7" and
    // "mwi-8". Each such NOTIFY has its own Call-ID, which is why cseq is always 1.
    notify.callId = "mwi-" + std::to_string(++m_counter);
    notify.cseq = 1;
    notify.setHeader("Event", "message-summary");
    notify.setHeader("Subscription-State", "active");
    notify.contentType = "application/simple-message-summary";
    // Two new and five old messages give "Voice-Message: 2/5".
    notify.body = std::string("Messages-Waiting: ") + (state.waiting ? "yes" : "no") +
                  "\r\nMessage-Account: sip:" + aor + "\r\nVoice-Message: " + std::to_string(state.nbNew) + '/' +
                  std::to_string(state.nbOld) + "\r\n";
    out.emplace_back(binding.endpoint, notify);
}

void SwitchboardNetwork::notifyMessageWaiting(const std::string &aor) {
    Deliveries out;
    {
        std::lock_guard lock(mutex);
        if (auto it = bindings.find(aor); it != bindings.end())
            for (const auto &binding : it->second)
                notifyMessageWaiting(aor, binding, out);
    }
    // Delivery waits until the lock is released: mutex is not recursive, so a delivery that led
    // back to code locking it would deadlock.
    deliver(out);
}

void SwitchboardNetwork::notifyDeviceSecurity(const std::string &deviceUri, int level) {
    Deliveries out;
    {
        std::lock_guard lock(mutex);
        std::set<std::string> reached;
        for (const auto &[aor, list] : bindings)
            for (const auto &binding : list) {
                // One endpoint can hold several bindings, even under different addresses. Only the
                // first one met in map order is used, so each endpoint is told once.
                if (!reached.insert(binding.endpoint).second)
                    continue;
                SipMessage notify = SipMessage::request("NOTIFY", binding.contact);
                notify.vias = {SipVia{kSwitchboardId, nextBranch()}};
                notify.from = "<sip:" + aor + ">";
                notify.fromTag = "sb" + std::to_string(++m_counter);
                notify.to = "<sip:" + aor + ">";
                notify.callId = "security-" + std::to_string(++m_counter);
                notify.cseq = 1;
                notify.setHeader("Event", kDeviceSecurityEvent);
                notify.contentType = "text/plain";
                notify.body = deviceUri + "\n" + std::to_string(level);
                out.emplace_back(binding.endpoint, notify);
            }
    }
    deliver(out);
}

} // namespace vorlane
