/*
 * Carries one core's SIP traffic both ways. What the network delivers is posted to the core and
 * reaches dispatch() there, which hands a response to the transaction named by its top Via branch
 * and a request to the handler of its method. An outgoing request gets a fresh branch, the key of
 * its transaction until a final response or the time-out ends it. A challenged request moves to a
 * new branch, and m_repeats lets a later CANCEL find it. The agent must be owned by a shared_ptr,
 * because posted work and timers reach it through weak pointers.
 */
#include "network/SipAgent.hpp"

#include "account/AccountEngine.hpp"
#include "core/CorePrivate.hpp"
#include "core/Text.hpp"
#include "network/SipStatus.hpp"
#include "vorlane/SipNetwork.hpp"

#include <QUuid>

#include <algorithm>
#include <mutex>

namespace vorlane {

namespace {

// Gives 36 characters, 32 hex digits in five groups joined by hyphens; newTag() and newBranch()
// cut fixed lengths from it.
std::string uuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// The extensions this side speaks, for Supported, and the only ones a request may require of it.
constexpr const char *kSupported = "100rel, replaces";

// The option tags of the request's Require headers that this side does not speak, as a list.
std::string unsupportedRequirements(const SipMessage &request) {
    // The own list goes through the same parser as the request's, so both sides are split and
    // trimmed alike. "Require: 100rel, timer" gives "timer", and an empty result means the request
    // can be taken.
    std::string missing;
    SipMessage supported;
    supported.headers.emplace_back("Supported", kSupported);
    const auto known = SipAgent::optionTags(supported, "Supported");
    for (const std::string &tag : SipAgent::optionTags(request, "Require"))
        if (std::none_of(known.begin(), known.end(), [&](const std::string &k) { return iequals(k, tag); }))
            missing += (missing.empty() ? "" : ", ") + tag;
    return missing;
}

} // namespace

// Queues what the network delivers for the core's next iterate(); the network may call it on any thread
// and after the agent is gone.
class SipAgent::Endpoint final : public SipEndpoint {
public:
    // Holds the agent weakly: the agent owns this endpoint, so a strong pointer back would keep
    // both alive for good.
    explicit Endpoint(CorePrivate *core, std::weak_ptr<SipAgent> agent)
        : m_core(core)
        , m_agent(std::move(agent)) {}

    // The lock is held until the post is done, so close() cannot return while a delivery still
    // uses m_core.
    void receive(const SipMessage &message) override {
        std::lock_guard lock(m_mutex);
        if (!m_core)
            return;
        // One copy of the message serves both closures below, which run after this call has
        // returned.
        auto shared = std::make_shared<const SipMessage>(message);
        // A stop drops what is queued but the answers to the unregistrations it waits for.
        std::function<bool()> neededByStop;
        // Stays empty for a request; for a response it is evaluated later, against the
        // transactions that exist at that moment.
        if (message.isResponse())
            neededByStop = [agent = m_agent, shared] {
                const auto self = agent.lock();
                return self && self->answersUnregistration(*shared);
            };
        m_core->post(
            [agent = m_agent, shared] {
                if (auto self = agent.lock())
                    self->dispatch(*shared);
            },
            std::move(neededByStop));
    }
    void connectionLost(const std::string &domain) override {
        std::lock_guard lock(m_mutex);
        if (!m_core)
            return;
        // The handler is looked up when the work runs, not now, so one that is set or replaced in
        // between is the one called.
        m_core->post([agent = m_agent, domain] {
            if (auto self = agent.lock(); self && self->m_connectionLost)
                self->m_connectionLost(domain);
        });
    }
    void listeningChanged(bool listening, const std::string &detail) override {
        std::lock_guard lock(m_mutex);
        if (!m_core)
            return;
        m_core->post([agent = m_agent, listening, detail] {
            if (auto self = agent.lock(); self && self->m_listeningChanged)
                self->m_listeningChanged(listening, detail);
        });
    }
    // Waits for a delivery in progress; from then on the three callbacks above return without
    // touching the core.
    void close() {
        std::lock_guard lock(m_mutex);
        m_core = nullptr;
    }

private:
    std::mutex m_mutex;
    CorePrivate *m_core;
    std::weak_ptr<SipAgent> m_agent;
};

SipAgent::SipAgent(CorePrivate &core)
    : m_core(core)
    , m_id("core-" + uuid()) {}

// The endpoint is closed before the detach, so whatever the network still delivers meanwhile is
// dropped and not posted to a core that may be going away.
SipAgent::~SipAgent() {
    if (m_endpoint)
        m_endpoint->close();
    if (m_attached)
        m_core.network->detach(m_id);
}

SipNetwork &SipAgent::network() const {
    return *m_core.network;
}

// The endpoint is made here because weak_from_this() yields nothing inside the constructor. It
// survives a detach() and is used again by the next attach(); a second call while attached changes
// nothing.
void SipAgent::attach() {
    if (!m_endpoint)
        m_endpoint = std::make_shared<Endpoint>(&m_core, weak_from_this());
    if (m_attached)
        return;
    m_attached = true;
    m_core.network->attach(m_id, m_endpoint);
}

// Forgets the transactions without calling their onTimeout. Timers already posted still fire, but
// onTimer() no longer finds their branch. The clearing happens even when the agent is not
// attached.
void SipAgent::detach() {
    m_transactions.clear();
    m_repeats.clear();
    if (!m_attached)
        return;
    m_attached = false;
    m_core.network->detach(m_id);
}

std::vector<std::string> SipAgent::optionTags(const SipMessage &message, const std::string &header) {
    std::vector<std::string> tags;
    for (const auto &[name, value] : message.headers) {
        if (!iequals(name, header))
            continue;
        // With no further comma the minimum turns npos into the length, so the last piece is still
        // taken and the next start ends the loop. "100rel, replaces" has 16 characters: the pieces
        // end at 6 and 16, and start goes 0, 7, 17.
        for (size_t start = 0; start <= value.size();) {
            const size_t end = std::min(value.find(',', start), value.size());
            std::string tag = value.substr(start, end - start);
            // A piece of blanks alone becomes empty here, which leaves the next line an erase at
            // 0, and is then skipped.
            tag.erase(0, tag.find_first_not_of(" \t"));
            tag.erase(tag.find_last_not_of(" \t") + 1);
            if (!tag.empty())
                tags.push_back(std::move(tag));
            start = end + 1;
        }
    }
    return tags;
}

std::string SipAgent::newTag() {
    return uuid().substr(0, 8);
}

std::string SipAgent::newCallId() {
    return uuid();
}

// "z9hG4bK" is the prefix RFC 3261 requires of a branch that is unique to its transaction.
std::string SipAgent::newBranch() {
    return "z9hG4bK" + uuid().substr(0, 16);
}

// Headers the caller has set are kept; the INVITE defaults fill in missing ones. The request is
// stored complete with its Via, because answerChallenge() builds the repeat from that copy, and
// the transaction is in the map before the request leaves.
std::string SipAgent::sendRequest(SipMessage request, MessageHandler onResponse, std::function<void()> onTimeout) {
    const std::string branch = newBranch();
    // This side's Via must be the first: onResponse() reads sender and branch from the front, and
    // answerChallenge() removes the front one.
    request.vias.insert(request.vias.begin(), SipVia{m_id, branch});
    if (request.method == "INVITE" && request.header("Allow").empty())
        request.headers.emplace_back("Allow", allowed());
    if (request.method == "INVITE" && request.header("Recv-Info").empty())
        request.headers.emplace_back("Recv-Info", kReceivedInfoPackages);
    if (request.method == "INVITE" && request.header("Supported").empty())
        request.headers.emplace_back("Supported", kSupported);
    Transaction transaction;
    transaction.onResponse = std::move(onResponse);
    transaction.onTimeout = std::move(onTimeout);
    transaction.method = request.method;
    transaction.invite = request.method == "INVITE";
    transaction.request = request;
    m_transactions[branch] = std::move(transaction);
    startTimer(branch);
    network().send(request);
    return branch;
}

// The timer is never cancelled. When it fires, onTimer() decides from the state of the transaction
// whether it still matters.
void SipAgent::startTimer(const std::string &branch) {
    m_core.postDelayed(network().requestTimeoutMs(), [weak = weak_from_this(), branch] {
        if (auto self = weak.lock())
            self->onTimer(branch);
    });
}

// Creates no transaction and starts no timer. An ACK goes out with the branch as given, while a
// CANCEL follows the map to the latest repeat; without an entry there it keeps the caller's branch
// and CSeq.
void SipAgent::sendInTransaction(SipMessage request, const std::string &branch) {
    std::string current = branch;
    if (request.method == "CANCEL")
        if (const auto repeat = m_repeats.find(branch); repeat != m_repeats.end()) {
            // Cancels the authenticated repeat: its branch and CSeq.
            current = repeat->second;
            if (const auto it = m_transactions.find(current); it != m_transactions.end())
                request.cseq = it->second.request.cseq;
        }
    request.vias.insert(request.vias.begin(), SipVia{m_id, current});
    network().send(request);
}

// The branch is taken by value on purpose: the caller passes the key of the very map node erased
// below, and it is needed again after that. It must name an existing transaction, as the lookup is
// not checked. A false return leaves the transaction in place, and the challenge then goes to its
// handler.
bool SipAgent::answerChallenge(std::string branch, const SipMessage &challenge) {
    auto it = m_transactions.find(branch);
    auto &transaction = it->second;
    const std::string header = challenge.header(challenge.status == 407 ? "Proxy-Authenticate" : "WWW-Authenticate");
    // One answer per request; a second only when the server says the nonce went stale.
    const bool stale = header.find("stale=true") != std::string::npos ||
                       header.find("stale=TRUE") != std::string::npos ||
                       header.find("stale=\"true\"") != std::string::npos;
    // With challenges at 0 any challenge is answered, at 1 only a stale one, at 2 none, so a
    // server that keeps refusing cannot cause an endless exchange.
    if (transaction.method == "REGISTER" || transaction.challenges >= 2 || (transaction.challenges == 1 && !stale))
        return false;
    SipMessage repeat = transaction.request;
    // Drops the Via of the refused attempt; the repeat gets its own below, with the new branch.
    repeat.vias.erase(repeat.vias.begin());
    if (!m_core.accountEngine()->answerChallenge(repeat, challenge))
        return false;
    ++repeat.cseq;
    const std::string next = newBranch();
    repeat.vias.insert(repeat.vias.begin(), SipVia{m_id, next});
    // The reference points into the node erased next, so the content is moved out first. The
    // callbacks and the challenge count travel on with it.
    Transaction moved = std::move(transaction);
    m_transactions.erase(it);
    ++moved.challenges;
    moved.request = repeat;
    m_transactions[next] = std::move(moved);
    // Entries are not removed when their transaction ends, so this keeps the map from growing
    // without limit.
    if (m_repeats.size() > 1024)
        m_repeats.clear();
    // Keeps each mapping one step long. If A was repeated as B and B now as C, the entry of A is
    // changed to C and B to C is added, so a single lookup finds the latest.
    for (auto &[original, latest] : m_repeats)
        if (latest == branch)
            latest = next;
    m_repeats[branch] = next;
    startTimer(next);
    network().send(repeat);
    return true;
}

void SipAgent::sendResponse(const SipMessage &response) {
    // A dialog's peer learns from the answer to its INVITE what it may send inside the dialog (RFC 3261 13.3.1.4);
    // a 405 must say what is allowed (21.4.6).
    const bool answersInvite = response.method == "INVITE" && response.status >= 200 && response.status < 300;
    // The method of a response is that of the request it answers, which is how the answer to an
    // INVITE is told apart. Headers already present are left alone, and the message is copied just
    // when something must be added.
    const bool addsAllow = (response.status == 405 || answersInvite) && response.header("Allow").empty();
    const bool addsPackages = answersInvite && response.header("Recv-Info").empty();
    const bool addsSupported = answersInvite && response.header("Supported").empty();
    if (addsAllow || addsPackages || addsSupported) {
        SipMessage completed = response;
        if (addsAllow)
            completed.headers.emplace_back("Allow", allowed());
        if (addsPackages)
            completed.headers.emplace_back("Recv-Info", kReceivedInfoPackages);
        if (addsSupported)
            completed.headers.emplace_back("Supported", kSupported);
        network().send(completed);
        return;
    }
    network().send(response);
}

bool SipAgent::takesInfoPackage(const SipMessage &message, const std::string &package) {
    // Recv-Info may come as several headers, each a comma-separated list of package names.
    for (const auto &[name, value] : message.headers) {
        if (!iequals(name, "Recv-Info"))
            continue;
        std::size_t start = 0;
        while (start <= value.size()) {
            const std::size_t comma = std::min(value.find(',', start), value.size());
            std::string token = value.substr(start, comma - start);
            token.erase(0, token.find_first_not_of(" \t"));
            // Cuts parameters and trailing blanks, so "vorlane-conference;v=1" still matches. The
            // minimum is needed because erase() throws when its position lies past the end.
            token.erase(std::min(token.find_first_of(" \t;"), token.size()));
            if (iequals(token, package))
                return true;
            start = comma + 1;
        }
    }
    return false;
}

void SipAgent::answerOptions(const SipMessage &request) {
    // What this device takes: proxies and peers ask it to learn whether it is there.
    SipMessage answer = request.response(200, phraseForStatus(200), newTag());
    answer.headers.emplace_back("Allow", allowed());
    answer.headers.emplace_back("Accept", m_accepted);
    answer.headers.emplace_back("Supported", kSupported);
    sendResponse(answer);
}

// The map is sorted, so handlers for INVITE and BYE give "OPTIONS, BYE, INVITE". OPTIONS is listed
// even without a handler, because dispatch() answers it itself.
std::string SipAgent::allowed() const {
    std::string list = "OPTIONS";
    for (const auto &[method, handler] : m_handlers)
        if (method != "OPTIONS")
            list += ", " + method;
    return list;
}

void SipAgent::setRequestHandler(const std::string &method, MessageHandler handler) {
    m_handlers[method] = std::move(handler);
}

void SipAgent::dispatch(const SipMessage &message) {
    if (message.isResponse()) {
        onResponse(message);
        return;
    }
    // A request that requires an extension this side does not speak is refused with what is missing
    // (RFC 3261 8.2.2.3); an ACK or CANCEL is not (its INVITE was answered so already).
    if (message.method != "ACK" && message.method != "CANCEL")
        if (const auto missing = unsupportedRequirements(message); !missing.empty()) {
            auto refusal = message.response(420, phraseForStatus(420), newTag());
            refusal.headers.emplace_back("Unsupported", missing);
            sendResponse(refusal);
            return;
        }
    if (auto it = m_handlers.find(message.method); it != m_handlers.end()) {
        // A handler may replace handlers: run a copy.
        const auto handler = it->second;
        handler(message);
    } else if (message.method == "OPTIONS") {
        answerOptions(message);
    } else if (message.method != "ACK") {
        // An ACK without a handler is dropped instead, since SIP has no response to an ACK.
        sendResponse(message.response(405, phraseForStatus(405), newTag()));
    }
}

void SipAgent::onResponse(const SipMessage &response) {
    if (response.vias.empty() || response.vias.front().sender != m_id)
        return;
    // A CANCEL shares the branch of the INVITE it cancels: its answer is not the INVITE's.
    auto it = m_transactions.find(response.vias.front().branch);
    // After a 2xx a late failure is ignored, while another 2xx passes. An unknown branch is one
    // that timed out, ended, was repeated under another branch or was cleared by detach().
    if (it == m_transactions.end() || it->second.method != response.method ||
        (it->second.final && response.status >= 300))
        return;
    // On true the node behind the iterator is gone, so nothing below may run; on false it is
    // untouched.
    if ((response.status == 401 || response.status == 407) && answerChallenge(it->first, response))
        return;
    auto &transaction = it->second;
    // A copy, because the transaction may be erased below, and the handler itself may send
    // requests or detach.
    const auto handler = transaction.onResponse;
    if (response.status < 200) {
        // For an INVITE this also disarms the time-out, since the phone may ring longer than that.
        transaction.provisional = true;
    } else if (transaction.invite && response.status < 300) {
        // Kept a while for the 2xx of other forks.
        if (!transaction.final)
            m_core.postDelayed(network().requestTimeoutMs(), [weak = weak_from_this(), branch = it->first] {
                if (auto self = weak.lock())
                    self->m_transactions.erase(branch);
            });
        // Set after the check above, so the first 2xx alone starts the removal timer and later
        // ones do not start another.
        transaction.final = true;
    } else {
        m_transactions.erase(it);
    }
    if (handler)
        handler(response);
}

// Expires must be exactly "0" in the request that was sent. The branch still matches because a
// REGISTER is never repeated by answerChallenge().
bool SipAgent::answersUnregistration(const SipMessage &response) const {
    if (!response.isResponse() || response.vias.empty() || response.vias.front().sender != m_id)
        return false;
    const auto it = m_transactions.find(response.vias.front().branch);
    return it != m_transactions.end() && it->second.method == "REGISTER" && response.method == "REGISTER" &&
           it->second.request.header("Expires") == "0";
}

void SipAgent::onTimer(const std::string &branch) {
    auto it = m_transactions.find(branch);
    if (it == m_transactions.end() || it->second.final || (it->second.invite && it->second.provisional))
        return;
    // Taken out before the erase that would destroy it, and called last, so the callback finds the
    // transaction gone and may send a new request.
    const auto onTimeout = std::move(it->second.onTimeout);
    m_transactions.erase(it);
    if (onTimeout)
        onTimeout();
}

} // namespace vorlane
