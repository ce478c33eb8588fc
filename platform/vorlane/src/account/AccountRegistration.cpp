// The registration client of AccountEngine: REGISTER with its challenges and time-out, the unregister,
// the voicemail NOTIFY and the presence PUBLISH, all as messages through the core's SIP agent.
#include "account/AccountEngine.hpp"

#include "account/AccountPrivate.hpp"
#include "core/ConfigSections.hpp"
#include "core/CorePrivate.hpp"
#include "core/Text.hpp"
#include "friend/FriendEngine.hpp"
#include "friend/PresenceDocument.hpp"
#include "network/Digest.hpp"
#include "network/SipAgent.hpp"
#include "network/SipStatus.hpp"
#include "network/wire/SipWire.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/AuthInfo.hpp"
#include "vorlane/BearerToken.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/LoggingService.hpp"
#include "vorlane/MessageWaitingIndication.hpp"
#include "vorlane/PresenceModel.hpp"
#include "vorlane/SipNetwork.hpp"

#include <QCryptographicHash>

#include <algorithm>
#include <sstream>

namespace vorlane {

namespace {

// Delays of the retries after a registrar failed: doubling from the first to the last. The first is the [sip]
// setting "register_retry_ms" when set; the last stays the same multiple of it.
constexpr int kFirstRetryMs = 2000;
// Its ratio to the first delay, here 10, is taken by integer division in scheduleRetry, so it
// should stay a whole multiple of kFirstRetryMs.
constexpr int kMaxRetryMs = 20000;

} // namespace

namespace {

// Identifies the credentials last sent, without keeping a copy of the secret itself.
std::string fingerprint(const AuthInfo &info, AuthMethod method) {
    // sendRegister stores this hash and onResponse compares it with the credentials found after
    // the next 401. Equal hashes mean the server has just refused these very credentials, which
    // stops an endless exchange of REGISTER and 401.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (method == AuthMethod::Bearer) {
        hash.addData(QByteArray::fromStdString(info.getAccessToken() ? info.getAccessToken()->getToken() : ""));
    } else {
        // The newline after each part keeps the boundaries in the hash: "ab" then "c" would
        // otherwise hash like "a" then "bc".
        for (const auto &part : {info.getUserid(), info.getHa1(), info.getPassword(), info.getAlgorithm()})
            hash.addData(QByteArray::fromStdString(part + '\n'));
    }
    return hash.result().toHex().toStdString();
}

// The registrar a REGISTER goes to: the first route, else the server, else the identity's domain,
// with its port when it names one.
// "host[:port][;transport=…]" of an address; the transport the account asks for travels in the URI, where the
// network reads it.
std::string hostPortOf(const Address &address) {
    // UDP adds no parameter, as it is what a plain sip URI without one stands for here.
    const std::string transport = address.getTransport() == TransportType::Tcp   ? ";transport=tcp"
                                  : address.getTransport() == TransportType::Tls ? ";transport=tls"
                                                                                 : "";
    // A port of 0 or less means none was named. Domain "pbx" with port 5061 over TLS gives
    // "pbx:5061;transport=tls", and without a port over UDP just "pbx".
    return (address.getPort() > 0 ? address.getDomain() + ':' + std::to_string(address.getPort())
                                  : address.getDomain()) +
           transport;
}

// The registrar: the server's address, else the identity's domain.
std::string registrarOf(const AccountParams &params) {
    if (const auto server = params.getServerAddress())
        return hostPortOf(*server);
    // Without a server the identity is dereferenced unchecked, so it must be set before an account
    // registers.
    return hostPortOf(*params.getIdentityAddress());
}

// The outbound proxies the account's requests pass first, as loose-routing Route values (RFC 3261 8.1.2).
std::vector<std::string> outboundRoutesOf(const AccountParams &params) {
    // The list order is kept, because a request visits its Route entries from first to last.
    std::vector<std::string> routes;
    for (const auto &route : params.getRoutesAddresses())
        if (route)
            routes.push_back("<sip:" + hostPortOf(*route) + ";lr>");
    return routes;
}

// The defaults are what a body lacking the matching lines reports: nothing waiting and no
// messages.
struct MessageSummary {
    bool waiting = false;
    unsigned nbNew = 0, nbOld = 0;
};

// "Messages-Waiting: yes" and "Voice-Message: <new>/<old>" of a simple message summary.
MessageSummary readSummary(const std::string &body) {
    MessageSummary summary;
    std::istringstream in(body);
    std::string line;
    while (std::getline(in, line)) {
        // SIP bodies end their lines with CR LF while getline cuts at LF only; a CR left here
        // would make "yes\r" compare unequal to "yes".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string name = lower(line.substr(0, colon));
        std::string value = line.substr(colon + 1);
        // For a value made only of spaces the search returns npos, and erasing that many
        // characters correctly empties it.
        value.erase(0, value.find_first_not_of(' '));
        if (name == "messages-waiting") {
            summary.waiting = lower(value) == "yes";
        } else if (name == "voice-message") {
            // The counts are read into locals so that a malformed line cannot leave one of the two
            // changed. "2/8 (0/2)" gives 2 new and 8 old, and the part in parentheses is not read;
            // "2-8" is ignored because the separator is not a slash.
            unsigned nbNew = 0, nbOld = 0;
            char slash = 0;
            std::istringstream counts(value);
            if (counts >> nbNew >> slash >> nbOld && slash == '/') {
                summary.nbNew = nbNew;
                summary.nbOld = nbOld;
            }
        }
    }
    return summary;
}

// Caps the delay computed in scheduleRefresh: 86400 * 900 is 77,760,000 ms, well inside an int,
// whatever expiry was asked for.
constexpr int kMaxRefreshSeconds = 86400;

// The binding's life the registrar granted: its Expires, else what was asked for.
int grantedExpires(const SipMessage &response, int asked) {
    const std::string value = response.header("Expires");
    // Six digits at most keep std::stoi from overflowing, and the digit test keeps it from
    // throwing. "600" is taken as 600, while "600s" or a seven digit value falls back to what was
    // asked.
    if (value.empty() || value.size() > 6 ||
        !std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }))
        return asked;
    return std::stoi(value);
}

// A REGISTER in the account's registration dialog.
SipMessage registerRequest(AccountPrivate &d, const std::string &registrar, const std::string &identity,
                           const std::string &contact, int expires) {
    auto request = SipMessage::request("REGISTER", registrar);
    request.from = identity;
    request.fromTag = d.registerTag;
    request.to = identity;
    request.callId = d.registerCallId;
    // The counter lives with the account, so each REGISTER built here, including the unregister
    // with expiry 0, carries a higher CSeq than the one before. A registrar may refuse a request
    // of the same Call-ID whose number did not rise.
    request.cseq = ++d.registerCseq;
    request.contact = contact;
    request.setHeader("Expires", std::to_string(expires));
    return request;
}

// The Authorization answering the account's last challenge: a bearer token, or only the digest of the
// challenge, so that neither the password nor its HA1 travels.
struct Challenge {
    AuthMethod method = AuthMethod::HttpDigest;
    digest::Challenge digest;
    unsigned uses = 1; // the nonce's use count this answer takes
};

// Whether the stored credentials answer a challenge in that algorithm: a password answers any this side knows, a
// stored HA1 only its own.
bool answers(const AuthInfo &credentials, const std::string &algorithm) {
    // Strength 0 marks an algorithm this side cannot compute, which rules the challenge out even
    // when a password is stored.
    if (digest::strength(algorithm) == 0)
        return false;
    if (!credentials.getPassword().empty())
        return true;
    return !credentials.getHa1().empty() &&
           digest::algorithmName(credentials.getAlgorithm()) == digest::algorithmName(algorithm);
}

// The digest credentials for `challenge` in the challenge's own algorithm, from stored credentials that answer it.
std::string digestAnswer(const digest::Challenge &challenge, const AuthInfo &credentials, const std::string &method,
                         const std::string &uri, unsigned uses) {
    // The user id, when set, replaces the username in the digest; the server must know the account
    // under the same name or the hash will not match.
    const std::string authName = credentials.getUserid().empty() ? credentials.getUsername() : credentials.getUserid();
    // A stored HA1 already contains one algorithm's hash, so it is used only when that is the
    // algorithm asked for. With an MD5 HA1 and a password stored, an MD5 challenge takes the HA1
    // and a SHA-256 one is computed from the password and the challenge's realm.
    const bool storedHa1 = !credentials.getHa1().empty() && digest::algorithmName(credentials.getAlgorithm()) ==
                                                                digest::algorithmName(challenge.algorithm);
    const std::string ha1 =
        storedHa1 ? credentials.getHa1()
                  : digest::ha1(challenge.algorithm, authName, challenge.realm, credentials.getPassword());
    return digest::answer(challenge, authName, ha1, method, uri, uses);
}

// What a server offered that the stored credentials cannot answer, for the account's log and state.
std::string unanswerable(const std::vector<digest::Challenge> &offered, const AuthInfo &credentials) {
    std::string algorithms;
    // A server can offer the same algorithm more than once, for instance for several realms; a
    // name already in the text is not added again.
    for (const auto &challenge : offered)
        if (algorithms.find(digest::algorithmName(challenge.algorithm)) == std::string::npos)
            algorithms += (algorithms.empty() ? "" : ", ") + digest::algorithmName(challenge.algorithm);
    // Only the kind of secret is named, never its value, because chooseChallenge writes this text
    // to the log and passes it to the listeners.
    return "The stored credentials (" +
           std::string(credentials.getPassword().empty() ? digest::algorithmName(credentials.getAlgorithm()) + " HA1"
                                                         : "password") +
           ") cannot answer the server's digest challenge (" + (algorithms.empty() ? "unknown" : algorithms) + ")";
}

void authorize(SipMessage &request, const Challenge &challenge, const AuthInfo &credentials) {
    if (challenge.method == AuthMethod::Bearer) {
        const auto token = credentials.getAccessToken();
        request.setHeader("Authorization", "Bearer " + (token ? token->getToken() : std::string()));
        return;
    }
    // The digest covers the method and the request URI, so both must be final before this call.
    // Changing either afterwards makes the server reject the answer.
    request.setHeader("Authorization",
                      digestAnswer(challenge.digest, credentials, request.method, request.requestUri, challenge.uses));
}

// The account's last challenge, counting one more use of its nonce.
Challenge lastChallenge(AccountPrivate &d) {
    Challenge out;
    out.method = d.challengeMethod;
    out.digest.realm = d.challengeRealm;
    out.digest.nonce = d.challengeNonce;
    out.digest.opaque = d.challengeOpaque;
    out.digest.algorithm = d.challengeAlgorithm;
    out.digest.qopAuth = d.challengeQop;
    // This changes the account: each call takes the next use of the nonce, whether or not an
    // answer is then sent. onResponse resets the counter for a new challenge, so the REGISTER
    // answering it takes 1 and a later unregister with the same nonce takes 2.
    out.uses = ++d.challengeUses;
    return out;
}

} // namespace

void AccountEngine::scheduleRegistration(const std::shared_ptr<Account> &account, bool refresh) {
    // The engine is captured weakly, but the account strongly, so it lives until the task has run.
    // startRegistration checks again whether the account is still to be registered.
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    m_core.post([weak, account, refresh] {
        if (auto self = weak.lock())
            self->startRegistration(account, refresh);
    });
}

void AccountEngine::startRegistration(const std::shared_ptr<Account> &account, bool refresh) {
    auto &d = *account->d;
    // The account may have been removed, or its registration switched off, between posting and
    // running.
    if (!d.added || !running() || !d.params->registerEnabled())
        return;
    // Advancing the number makes answers still in flight stale, along with the retry, refresh and
    // probe timers that captured the earlier one.
    ++d.transaction;
    d.pendingAuth.reset();
    // Forgetting the last fingerprint gives the stored credentials a fresh try in this round, even
    // if the previous one ended with their refusal.
    d.triedCredential.clear();
    d.staleAnswered = false;
    if (refresh && d.state == RegistrationState::Ok)
        setState(account, RegistrationState::Refreshing, Reason::None, "Refresh in progress");
    else
        setState(account, RegistrationState::Progress, Reason::None, "Registration in progress");
    // The first REGISTER goes without credentials; a 401 to it brings the challenge, and
    // onResponse sends a second one that answers it.
    sendRegister(account, nullptr);
}

void AccountEngine::sendRegister(const std::shared_ptr<Account> &account,
                                 const std::shared_ptr<AuthInfo> &credentials) {
    auto &d = *account->d;
    const auto &params = *d.params;
    const std::string identity = "<" + params.getIdentityAddress()->asStringUriOnly() + ">";
    const std::string contact = account->getContactAddress()->asStringUriOnly();
    // The Call-ID and tag are kept across refreshes so that the registrar sees one continuing
    // dialog. They are made anew for the first registration and when the identity has changed.
    if (d.registerCallId.empty() || d.boundIdentity != identity) {
        d.registerCallId = SipAgent::newCallId();
        d.registerTag = SipAgent::newTag();
    }
    auto request = registerRequest(d, "sip:" + registrarOf(params), identity, contact, params.getExpires());
    for (const std::string &route : outboundRoutesOf(params))
        request.headers.emplace_back("Route", route);
    // The binding a killed start left goes with the new one: a registrar matching contacts alone keeps it otherwise.
    // The transport leaves it out should it be the contact this REGISTER binds.
    if (!d.staleContact.empty() && params.getExpires() > 0)
        request.headers.emplace_back("Contact", "<" + d.staleContact + ">;expires=0");
    if (const std::string agent = m_core.q.getUserAgent(); !agent.empty())
        request.setHeader("User-Agent", agent);
    if (credentials) {
        // Comes after the request's method and URI are set, as the digest is computed from them.
        authorize(request, lastChallenge(d), *credentials);
        d.triedCredential = fingerprint(*credentials, d.challengeMethod);
    }
    // The number is captured by both callbacks below; onResponse and onTimeout drop a result whose
    // number is no longer the current one.
    const auto transaction = ++d.transaction;
    // What was really sent is remembered here, before an answer arrives, so that unbind can
    // address the same registrar, proxies and contact after the account's settings have changed.
    d.boundTarget = request.requestUri;
    d.boundRoutes = outboundRoutesOf(params);
    d.boundIdentity = identity;
    d.boundContact = contact;

    // Weak references let a late answer or time-out arrive harmlessly after the engine or the
    // account is gone.
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    std::weak_ptr<Account> weakAccount = account;
    m_core.sipAgent()->sendRequest(
        request,
        [weak, weakAccount, transaction](const SipMessage &response) {
            auto self = weak.lock();
            auto acc = weakAccount.lock();
            if (self && acc)
                self->onResponse(acc, transaction, response);
        },
        [weak, weakAccount, transaction] {
            auto self = weak.lock();
            auto acc = weakAccount.lock();
            if (self && acc)
                self->onTimeout(acc, transaction);
        });
}

std::shared_ptr<AuthInfo> AccountEngine::credentialsFor(const Account &account) const {
    const auto &d = *account.d;
    const auto identity = d.params->getIdentityAddress();
    // The realm and method are those of the last challenge, so the result can change with each 401
    // even when the stored list does not.
    return m_credentials.forChallenge(identity->getUsername(), identity->getDomain(), d.challengeRealm,
                                      d.challengeMethod);
}

void AccountEngine::onResponse(const std::shared_ptr<Account> &account, std::uint64_t transaction,
                               const SipMessage &response) {
    auto &d = *account->d;
    // Provisional answers leave the transaction open, so the final answer still matches its
    // number.
    if (d.transaction != transaction || !d.added || response.status < 200)
        return;
    switch (response.status) {
    case 200:
        // Closes the transaction against a repeated answer or a late time-out. It must come before
        // scheduleRefresh and scheduleProbe, which capture the new number to recognise this
        // registration later.
        ++d.transaction;
        d.bound = true;
        // Cleared only on success, so a failed attempt leaves the old contact to be removed by the
        // next REGISTER.
        d.staleContact.clear();
        // The transport answers with the contact as it went on the wire.
        if (!response.contact.empty() && response.contact != d.registeredContact) {
            // Saving only on a change spares a write of the configuration at each refresh.
            d.registeredContact = response.contact;
            save();
        }
        // The realm learnt from the challenge makes the stored HA1 right.
        if (d.challengeMethod == AuthMethod::HttpDigest) {
            if (auto info = credentialsFor(*account); info && info->getRealm().empty()) {
                info->setRealm(d.challengeRealm);
                save();
            }
        }
        // The next failure then starts again from the shortest delay.
        d.retryDelayMs = 0;
        setState(account, RegistrationState::Ok, Reason::None, "Registration successful");
        scheduleRefresh(account, grantedExpires(response, d.params->getExpires()));
        scheduleProbe(account);
        return;
    case 401: {
        const auto challenge = digest::parse(response.header("WWW-Authenticate"));
        // These values come from the header as parsed first and serve a Bearer challenge as they
        // are; for a digest, chooseChallenge replaces them with those of the challenge it picks.
        d.challengeRealm = challenge.param("realm");
        d.challengeNonce = challenge.param("nonce");
        d.challengeOpaque = challenge.param("opaque");
        d.challengeAlgorithm = challenge.param("algorithm");
        d.challengeQop = digest::Challenge::from(challenge).qopAuth;
        // The use count belongs to a nonce, so a new one starts from zero.
        d.challengeUses = 0;
        d.challengeMethod = iequals(challenge.scheme, "Bearer") ? AuthMethod::Bearer : AuthMethod::HttpDigest;
        d.authorizationServer = challenge.param("authz_server");
        // A false result means chooseChallenge has already closed the transaction and reported the
        // failure.
        if (d.challengeMethod == AuthMethod::HttpDigest && !chooseChallenge(account, response))
            return;
        auto credentials = credentialsFor(*account);
        // The same credentials go again once when the server only found the nonce stale.
        const bool staleAgain = iequals(challenge.param("stale"), "true") && !d.staleAnswered;
        // Three cases follow. Credentials not yet tried in this round are sent; those just refused
        // are sent once more if the server says stale=true; a second stale answer, or a plain
        // refusal of the same credentials, falls through to the application.
        if (credentials && (d.triedCredential != fingerprint(*credentials, d.challengeMethod) || staleAgain)) {
            d.staleAnswered = d.staleAnswered || staleAgain;
            sendRegister(account, credentials);
            return;
        }
        // Nothing (new) to answer with: ask the application and wait.
        ++d.transaction;
        const auto identity = d.params->getIdentityAddress();
        // A set pendingAuth marks the account as waiting and is what lets retryWithCredentials
        // resume. It names the user, realm and domain and holds no secret.
        d.pendingAuth =
            std::make_shared<AuthInfo>(identity->getUsername(), "", "", "", d.challengeRealm, identity->getDomain());
        d.pendingAuth->setAuthorizationServer(d.authorizationServer);
        // The local reference keeps the object alive during the notification, even if a listener
        // supplies credentials and pendingAuth is reset meanwhile.
        auto info = d.pendingAuth;
        auto core = this->core();
        const auto method = d.challengeMethod;
        m_core.listeners.notify([&](CoreListener &l) { l.onAuthenticationRequested(core, info, method); });
        return;
    }
    default:
        ++d.transaction;
        // Statuses without their own reason become Unknown. Reason and retry are decided apart: a
        // 500 is Unknown and retried, a 503 is IOError and retried, a 403 is Forbidden and final.
        setState(account, RegistrationState::Failed,
                 response.status == 403   ? Reason::Forbidden
                 : response.status == 404 ? Reason::NotFound
                 : response.status == 408 ? Reason::NoResponse
                 : response.status == 503 ? Reason::IOError
                                          : Reason::Unknown,
                 response.phrase.empty() ? "Registration failed" : response.phrase);
        // A server in trouble is asked again; a refusal of the account itself is final.
        if (response.status == 408 || response.status >= 500)
            scheduleRetry(account);
    }
}

void AccountEngine::scheduleRetry(const std::shared_ptr<Account> &account) {
    auto &d = *account->d;
    // The minimum of 1 ms keeps a zero or negative setting from giving a delay that never grows
    // and reversed bounds for the clamp.
    const int first = std::max(1, m_core.config->getInt(section::kSip, "register_retry_ms", kFirstRetryMs));
    // From 0 the default delays run 2000, 4000, 8000, 16000 and then 20000 ms, where they stay.
    // With the setting at 100 they run 100, 200, 400, 800 and then 1000 ms.
    d.retryDelayMs = std::clamp(d.retryDelayMs * 2, first, first * (kMaxRetryMs / kFirstRetryMs));
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    std::weak_ptr<Account> weakAccount = account;
    // Callers advance the number before calling, so this one stays current only until another
    // registration starts, and the timer then does nothing.
    const auto failed = d.transaction;
    m_core.postDelayed(d.retryDelayMs, [weak, weakAccount, failed] {
        auto self = weak.lock();
        auto acc = weakAccount.lock();
        if (self && acc && acc->d->transaction == failed && acc->d->state == RegistrationState::Failed)
            self->startRegistration(acc);
    });
}

void AccountEngine::scheduleRefresh(const std::shared_ptr<Account> &account, int expires) {
    // A binding granted for no time has nothing to refresh, so no timer is set.
    if (expires <= 0)
        return;
    // Registered again at nine tenths of the binding's life, unless another registration came first.
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    std::weak_ptr<Account> weakAccount = account;
    const auto bound = account->d->transaction;
    // Multiplying seconds by 900 gives nine tenths of them in milliseconds: 3600 s is refreshed
    // after 3,240,000 ms, or 54 minutes. A life above one day is treated as one day and refreshed
    // after 21.6 hours.
    m_core.postDelayed(std::min(expires, kMaxRefreshSeconds) * 900, [weak, weakAccount, bound] {
        auto self = weak.lock();
        auto acc = weakAccount.lock();
        if (self && acc && acc->d->transaction == bound && acc->d->state == RegistrationState::Ok)
            self->startRegistration(acc, true);
    });
}

void AccountEngine::scheduleProbe(const std::shared_ptr<Account> &account) {
    const int period = m_core.sipAgent()->network().keepAliveMs();
    // A keep-alive period of 0 or less turns the checks off.
    if (period <= 0)
        return;
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    std::weak_ptr<Account> weakAccount = account;
    const auto bound = account->d->transaction;
    // The timer fires once; the handling of each probe's outcome either schedules the next one or
    // registers again, which schedules it on success.
    m_core.postDelayed(period, [weak, weakAccount, bound] {
        auto self = weak.lock();
        auto acc = weakAccount.lock();
        if (self && acc && acc->d->transaction == bound && acc->d->state == RegistrationState::Ok && self->running())
            self->probe(acc);
    });
}

void AccountEngine::probe(const std::shared_ptr<Account> &account) {
    const auto &params = *account->d->params;
    const std::string identity = params.getIdentityAddress()->asStringUriOnly();
    // The request is addressed to the account's own identity, so a registrar that still holds the
    // binding routes it back to this side.
    auto request = SipMessage::request("OPTIONS", identity);
    request.from = "<" + identity + ">";
    request.fromTag = SipAgent::newTag();
    request.to = request.from;
    request.callId = SipAgent::newCallId();
    request.cseq = 1;
    for (const std::string &route : outboundRoutesOf(params))
        request.headers.emplace_back("Route", route);
    // Keeps the map from growing without limit if entries are left behind. A probe whose entry is
    // dropped here counts as not having reached this side.
    if (m_probes.size() > 64)
        m_probes.clear();
    // Entered before sending, so that the entry exists when the OPTIONS comes back; the answer
    // handler below reads and removes it.
    m_probes[request.callId] = false;
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    std::weak_ptr<Account> weakAccount = account;
    const auto bound = account->d->transaction;
    // Gives both pointers only while the registration the probe was sent under still stands. After
    // a new registration, a removal or a stop the outcome says nothing about the present binding
    // and is dropped.
    const auto current = [weak, weakAccount,
                          bound]() -> std::pair<std::shared_ptr<AccountEngine>, std::shared_ptr<Account>> {
        auto self = weak.lock();
        auto acc = weakAccount.lock();
        if (!self || !acc || acc->d->transaction != bound || acc->d->state != RegistrationState::Ok || !self->running())
            return {};
        return {self, acc};
    };
    const auto lost = [](const std::shared_ptr<AccountEngine> &self, const std::shared_ptr<Account> &acc,
                         const std::string &why) {
        LoggingService::get()->log("vorlane", LogLevel::Message,
                                   "Account " +
                                       wire::printable(acc->d->params->getIdentityAddress()->asStringUriOnly()) + ": " +
                                       why + "; registering again");
        self->startRegistration(acc, true);
    };
    const std::string callId = request.callId;
    m_core.sipAgent()->sendRequest(
        request,
        [weak, current, lost, callId](const SipMessage &response) {
            if (response.status < 200)
                return;
            bool reached = false;
            // The entry is removed before asking current(), so it goes even when the account has
            // moved on.
            if (auto self = weak.lock()) {
                if (const auto it = self->m_probes.find(callId); it != self->m_probes.end()) {
                    reached = it->second;
                    self->m_probes.erase(it);
                }
            }
            auto [self, acc] = current();
            if (!self)
                return;
            // The registrar knows no binding, or another device of the user answered in this one's place. A
            // registrar that answers in its users' place (or forwards them elsewhere) does so again after a new
            // registration: two registrations in vain, and the checks go on without registering again.
            if (reached)
                acc->d->unreachedAnswers = 0;
            // Other final statuses, such as 486 or 503, do not tell that the binding is gone, so
            // they only lead to the next check.
            const bool unbound =
                response.status < 300 || response.status == 404 || response.status == 410 || response.status == 480;
            // The count rises only for an unbound answer and survives the new registration. The
            // first such answer makes it 1 and the second 2, both registering again; the third
            // makes it 3 and just schedules the next check, until a probe that gets through resets
            // it to 0.
            if (!reached && unbound && ++acc->d->unreachedAnswers < 3)
                lost(self, acc, "the registrar lost the binding");
            else
                self->scheduleProbe(acc);
        },
        [weak, current, lost, callId] {
            if (auto self = weak.lock())
                self->m_probes.erase(callId);
            // A time-out registers again whatever the count is, and leaves the count as it was.
            if (auto [self, acc] = current(); self)
                lost(self, acc, "the registrar did not answer");
        });
}

void AccountEngine::onTimeout(const std::shared_ptr<Account> &account, std::uint64_t transaction) {
    auto &d = *account->d;
    if (d.transaction != transaction || !d.added)
        return;
    // Advanced before scheduling the retry, which captures the new number; an answer that arrives
    // after the time-out no longer matches.
    ++d.transaction;
    setState(account, RegistrationState::Failed, Reason::NoResponse, "Request timeout");
    scheduleRetry(account);
}

bool AccountEngine::chooseChallenge(const std::shared_ptr<Account> &account, const SipMessage &response) {
    // Of the server's challenges, the strongest the stored credentials answer (RFC 8760).
    auto &d = *account->d;
    const auto identity = d.params->getIdentityAddress();
    const auto offered = digest::challenges(response, "WWW-Authenticate");
    std::shared_ptr<AuthInfo> unusable;
    // The first challenge that can be answered is taken, so the order in which digest::challenges
    // returns them decides the choice.
    for (const auto &challenge : offered) {
        const auto credentials = m_credentials.forChallenge(identity->getUsername(), identity->getDomain(),
                                                            challenge.realm, AuthMethod::HttpDigest);
        if (credentials && answers(*credentials, challenge.algorithm)) {
            // Copying the whole challenge keeps realm, nonce and algorithm together; mixing them
            // with the values of another header would give an answer the server rejects.
            d.challengeRealm = challenge.realm;
            d.challengeNonce = challenge.nonce;
            d.challengeOpaque = challenge.opaque;
            d.challengeAlgorithm = challenge.algorithm;
            d.challengeQop = challenge.qopAuth;
            return true;
        }
        // Keeps the first credentials that matched a realm but not its algorithm, for the message
        // below.
        unusable = unusable ? unusable : credentials;
    }
    // Reached when no offered realm had credentials; the realm read from the first header is then
    // tried.
    if (!unusable)
        unusable = credentialsFor(*account);
    if (!unusable)
        return true; // nothing stored: the application is asked
    // Credentials that cannot answer in any algorithm offered: said once, not sent in another algorithm.
    ++d.transaction;
    // An account with only an MD5 HA1 facing only a SHA-256 challenge ends here. No retry is
    // scheduled, since asking again would meet the same mismatch.
    const std::string why = unanswerable(offered, *unusable);
    LoggingService::get()->log("vorlane", LogLevel::Warning, "Account " + identity->asStringUriOnly() + ": " + why);
    setState(account, RegistrationState::Failed, Reason::Unauthorized, why);
    return false;
}

bool AccountEngine::answerChallenge(SipMessage &request, const SipMessage &challenge) const {
    // The status selects the header pair: 407 reads Proxy-Authenticate and sets
    // Proxy-Authorization, any other status uses the pair without the prefix.
    const bool proxy = challenge.status == 407;
    const auto from = Address::parse(request.from);
    if (!from)
        return false;
    // The strongest challenge offered that the stored credentials answer, in its own algorithm.
    for (const auto &asked : digest::challenges(challenge, proxy ? "Proxy-Authenticate" : "WWW-Authenticate")) {
        const auto credentials =
            m_credentials.forChallenge(from->getUsername(), from->getDomain(), asked.realm, AuthMethod::HttpDigest);
        // Credentials are looked up per realm, so a challenge that cannot be answered does not
        // rule out the next one.
        if (!credentials || !answers(*credentials, asked.algorithm))
            continue;
        // Counts as the first use of the nonce, because no challenge is kept between requests
        // here. Only the header is set: raising the CSeq and sending the request again are left to
        // the caller.
        request.setHeader(proxy ? "Proxy-Authorization" : "Authorization",
                          digestAnswer(asked, *credentials, request.method, request.requestUri, 1));
        return true;
    }
    return false;
}

void AccountEngine::onNotify(const SipMessage &request) {
    auto &agent = *m_core.sipAgent();
    if (iequals(request.header("Event"), "presence")) {
        // No response is sent here for presence; the friend engine gets the whole request.
        m_core.friendEngine()->onPresenceNotify(request);
        return;
    }
    if (iequals(request.header("Event"), "device-security")) {
        // Answered before the content is handled, so the sender does not wait for the processing.
        agent.sendResponse(request.response(200, phraseForStatus(200), SipAgent::newTag()));
        m_core.friendEngine()->onDeviceSecurityNotify(request);
        return;
    }
    if (!iequals(request.header("Event"), "message-summary")) {
        // 489 tells the sender that this event package is not supported.
        agent.sendResponse(request.response(489, phraseForStatus(489), SipAgent::newTag()));
        return;
    }
    const auto account = accountCalled(request.requestUri, request.to);
    // 481 says that no account here matches the notification. The 200 is sent before the body is
    // read, so it confirms delivery and not that the counts were understood.
    agent.sendResponse(request.response(account ? 200 : 481, phraseForStatus(account ? 200 : 481), SipAgent::newTag()));
    if (!account || !account->d->added)
        return;
    const auto summary = readSummary(request.body);
    std::list<std::shared_ptr<const MessageWaitingIndicationSummary>> summaries{
        std::make_shared<MessageWaitingIndicationSummary>(summary.nbNew, 0, summary.nbOld, 0)};
    auto mwi = std::make_shared<MessageWaitingIndication>(summary.waiting, summaries);
    account->d->listeners.notify([&](AccountListener &l) { l.onMessageWaitingIndicationChanged(account, mwi); });
}

void AccountEngine::retryWithCredentials(const std::shared_ptr<Account> &account) {
    auto &d = *account->d;
    // Does nothing unless a 401 left the account waiting, so adding credentials does not disturb
    // an account that is registered or still in progress.
    if (!d.added || !d.pendingAuth || !running())
        return;
    // When the new credentials do not fit this realm, pendingAuth stays set and the account goes
    // on waiting. Otherwise the kept challenge is answered at once; should its nonce have expired
    // meanwhile, the stale rule in onResponse gives one more try.
    if (auto credentials = credentialsFor(*account)) {
        d.pendingAuth.reset();
        d.triedCredential.clear();
        sendRegister(account, credentials);
    }
}

void AccountEngine::unbind(Account &account) {
    auto &d = *account.d;
    // The contact is recorded when a REGISTER is sent, not when it is accepted, so a registration
    // still unanswered is undone as well.
    if (!d.boundContact.empty()) {
        // A registrar that asks for credentials gets them: with the last challenge's nonce at once, and
        // once more after a new challenge.
        auto request = registerRequest(d, d.boundTarget, d.boundIdentity, d.boundContact, 0);
        // The recorded proxies are used rather than the current settings, which may already
        // describe another route.
        for (const std::string &route : d.boundRoutes)
            request.headers.emplace_back("Route", route);
        // An empty realm means no challenge has been seen, so the request goes out without
        // credentials.
        const auto credentials = d.challengeRealm.empty() ? nullptr : credentialsFor(account);
        const Challenge last = lastChallenge(d);
        if (credentials)
            authorize(request, last, *credentials);
        // Shared, because the flag must outlast this function and stay common to all copies of the
        // callback.
        auto retried = std::make_shared<bool>(false);
        std::weak_ptr<AccountEngine> weak = weak_from_this();
        // Takes one request off the count and must run once for each request sent, whether it ends
        // in an answer, a refusal or a time-out; otherwise unregistering() never returns to 0 or
        // falls below it.
        const auto settled = [weak] {
            if (auto self = weak.lock())
                --self->m_unregistering;
        };
        // Raised before sending, so an outcome delivered at once cannot take the count below zero.
        ++m_unregistering;
        m_core.sipAgent()->sendRequest(
            request,
            [weak, request, credentials, retried, last, settled](const SipMessage &response) {
                auto self = weak.lock();
                if (!self || response.status < 200)
                    return;
                // Success, any other failure and a second 401 all end the unregister; only a first
                // 401 with credentials at hand goes on.
                if (response.status != 401 || *retried || !credentials) {
                    settled();
                    return;
                }
                *retried = true;
                const auto offered = digest::challenges(response, "WWW-Authenticate");
                const auto usable = std::find_if(offered.begin(), offered.end(), [&](const digest::Challenge &c) {
                    return answers(*credentials, c.algorithm);
                });
                // Only a digest needs an algorithm the credentials can answer; a bearer token is
                // sent again without one.
                if (last.method == AuthMethod::HttpDigest && usable == offered.end()) {
                    settled();
                    return;
                }
                auto again = request;
                // The repeated request stays in the same dialog, so it needs a higher CSeq than
                // the one refused.
                ++again.cseq;
                // The new challenge brings a new nonce, hence a use count of 1 instead of
                // continuing the earlier one.
                authorize(again,
                          Challenge{last.method,
                                    usable != offered.end()
                                        ? *usable
                                        : digest::Challenge::from(digest::parse(response.header("WWW-Authenticate"))),
                                    1},
                          *credentials);
                // The second request is counted before the first is settled, so the count goes 1,
                // 2, 1 and reaches 0 only after the second outcome. The other order would show 0
                // in between and let a stop appear finished too early.
                ++self->m_unregistering;
                settled();
                self->m_core.sipAgent()->sendRequest(
                    again,
                    [settled](const SipMessage &answer) {
                        if (answer.status >= 200)
                            settled();
                    },
                    settled);
            },
            settled);
    }
    // Cleared without waiting for the answer, so a second call sends nothing.
    d.bound = false;
    d.boundContact.clear();
}

void AccountEngine::publish(Account &account) {
    const auto identity = account.d->params->getIdentityAddress()->asStringUriOnly();
    auto request = SipMessage::request("PUBLISH", identity);
    request.from = "<" + identity + ">";
    request.fromTag = SipAgent::newTag();
    request.to = request.from;
    request.callId = SipAgent::newCallId();
    request.cseq = 1;
    request.setHeader("Event", "presence");
    request.setHeader("Expires", std::to_string(account.d->params->getExpires()));
    request.contentType = presence_document::kContentType;
    // The presence model is dereferenced, so it must be set on the account before publish is
    // called.
    request.body = presence_document::write(*account.d->presence, identity);
    // The answer handler is empty, so a refusal or a challenge to the PUBLISH changes nothing in
    // the account.
    m_core.sipAgent()->sendRequest(request, {});
}

void AccountEngine::setState(const std::shared_ptr<Account> &account, RegistrationState state, Reason reason,
                             const std::string &message) {
    // State and reason are stored before any listener runs, so one that reads the account sees the
    // values it is being told about.
    account->d->state = state;
    account->d->error = reason;
    // Only the two outcomes are logged; Progress and Refreshing reach the listeners alone.
    if ((state == RegistrationState::Ok || state == RegistrationState::Failed) &&
        account->d->params->getIdentityAddress()) {
        const std::string identity = wire::printable(account->d->params->getIdentityAddress()->asStringUriOnly());
        if (state == RegistrationState::Ok)
            LoggingService::get()->log("vorlane", LogLevel::Message, "Account " + identity + " registered");
        else
            LoggingService::get()->log("vorlane", LogLevel::Message,
                                       "Account " + identity + " failed to register (reason " +
                                           std::to_string(int(reason)) + ")");
    }
    // The account's own listeners hear of the change before the core's. Both are told at each
    // call, even when the state is the same as before.
    account->d->listeners.notify([&](AccountListener &l) { l.onRegistrationStateChanged(account, state, message); });
    auto core = this->core();
    m_core.listeners.notify(
        [&](CoreListener &l) { l.onAccountRegistrationStateChanged(core, account, state, message); });
}

} // namespace vorlane
