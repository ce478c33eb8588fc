// Routing of the switchboard: devices, addresses of record, forking and cancellation.
#include "network/SwitchboardNetwork.hpp"

#include "core/Text.hpp"
#include "network/SipStatus.hpp"
#include "network/SwitchboardChatConference.hpp"

#include <QRandomGenerator>

#include <algorithm>

namespace vorlane {

namespace {

// Routes SIP messages between the attached devices as a forking proxy. Under the mutex, route()
// and its helpers only append to a list of deliveries; deliver() hands them over once the lock is
// released, so a device may send again from within receive(). A request goes to the flow known for
// its target contact, or else to an address of record, where it is forked with one branch for each
// binding. Answers find their transaction by the branch in the top Via, and the transaction stays
// in the tables until forget() removes it.
std::string upstreamKey(const SipVia &via) {
    return via.sender + '|' + via.branch;
}

} // namespace

std::string switchboard::aorOf(const std::string &user, const std::string &domain) {
    return user + '@' + lower(domain);
}

std::string switchboard::aorOfUri(const std::string &uri) {
    std::string text = uri;
    if (const auto open = text.find('<'); open != std::string::npos)
        text = text.substr(open + 1, text.find('>', open) - open - 1);
    for (const char *scheme : {"sips:", "sip:"})
        if (lower(text.substr(0, std::char_traits<char>::length(scheme))) == scheme)
            text = text.substr(std::char_traits<char>::length(scheme));
    const auto at = text.find('@');
    if (at == std::string::npos)
        return lower(text.substr(0, text.find_first_of(";:?>")));
    const auto host = text.substr(at + 1);
    return text.substr(0, at) + '@' + lower(host.substr(0, host.find_first_of(";:?>")));
}

// Two digits for each byte, so randomHex(8) is 16 characters long.
std::string switchboard::randomHex(int bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < bytes * 2; ++i)
        out += digits[QRandomGenerator::global()->bounded(16)];
    return out;
}

using namespace switchboard;

const std::shared_ptr<SwitchboardNetwork> &SwitchboardNetwork::instance() {
    static const auto network = std::make_shared<SwitchboardNetwork>();
    return network;
}

Domain &SwitchboardNetwork::domain(const std::string &name) {
    auto &entry = domains[lower(name)];
    if (entry.realm.empty())
        entry.realm = lower(name);
    return entry;
}

// Writes the domain's own name, not the proxy's, so callers build the same address of record for
// either host. On failure the name is untouched.
Domain *SwitchboardNetwork::resolve(const std::string &host, std::string *name) {
    std::string key = lower(host);
    if (auto proxy = proxyHosts.find(key); proxy != proxyHosts.end())
        key = proxy->second;
    auto it = domains.find(key);
    if (it == domains.end())
        return nullptr;
    *name = key;
    return &it->second;
}

// The caller holds the mutex. The endpoints stay, and so does the counter, so branches from before
// the reset are not given out a second time.
void SwitchboardNetwork::clear() {
    domains.clear();
    proxyHosts.clear();
    bindings.clear();
    voicemail.clear();
    presence.clear();
    busy.clear();
    refusedGroupMembers.clear();
    storedMessages.clear();
    ringTimeouts.clear();
    zrtpMismatches.clear();
    mediaConditionsByAor.clear();
    meetings.clear();
    allocatedMeetings.clear();
    SwitchboardChatConference::reset();
    timeoutMs = kDefaultTimeoutMs;
    m_flows.clear();
    m_branches.clear();
    m_upstream.clear();
    m_watches.clear();
    m_nonces.clear();
}

int SwitchboardNetwork::requestTimeoutMs() const {
    std::lock_guard lock(mutex);
    return timeoutMs;
}

std::string SwitchboardNetwork::nextBranch() {
    return "z9hG4bKsb" + std::to_string(++m_counter);
}

// Only a weak reference is kept, so the network does not prolong a device's life.
void SwitchboardNetwork::attach(const std::string &endpointId, const std::weak_ptr<SipEndpoint> &endpoint) {
    std::lock_guard lock(mutex);
    m_endpoints[endpointId] = endpoint;
}

// Settles what the leaving device still had open, so that callers are not left waiting for its
// answer.
void SwitchboardNetwork::detach(const std::string &endpointId) {
    Deliveries out;
    {
        std::lock_guard lock(mutex);
        m_endpoints.erase(endpointId);
        for (auto it = bindings.begin(); it != bindings.end();) {
            std::erase_if(it->second, [&](const Binding &b) { return b.endpoint == endpointId; });
            it = it->second.empty() ? bindings.erase(it) : std::next(it);
        }
        std::erase_if(m_flows, [&](const auto &flow) { return flow.second == endpointId; });
        // The open transactions are collected first, because the calls below erase from m_branches
        // while they run. The set also holds a forked transaction just once and keeps it alive
        // after it is forgotten.
        std::erase_if(m_watches, [&](const PresenceWatch &w) { return w.endpoint == endpointId; });
        // Devices that left without answering count as unavailable; requests from them are cancelled.
        std::set<std::shared_ptr<ProxyTransaction>> pending;
        for (const auto &[branch, transaction] : m_branches)
            pending.insert(transaction);
        for (const auto &transaction : pending) {
            if (transaction->request.vias.front().sender == endpointId) {
                cancelPending(*transaction, {}, out);
                forget(transaction);
                continue;
            }
            for (size_t i = 0; i < transaction->branches.size(); ++i) {
                const auto &branch = transaction->branches[i];
                if (branch.endpoint != endpointId || branch.status >= 200)
                    continue;
                auto response = branch.request.response(480, phraseForStatus(480), "sb" + std::to_string(++m_counter));
                // The switchboard's own Via is taken off, as routeResponse() does, because
                // onBranchResponse() expects the original sender on top.
                response.vias.erase(response.vias.begin());
                onBranchResponse(transaction, i, response, out);
            }
        }
    }
    deliver(out);
}

void SwitchboardNetwork::send(const SipMessage &message) {
    Deliveries out;
    {
        std::lock_guard lock(mutex);
        route(message, out);
    }
    deliver(out);
}

// The shared pointer taken under the lock keeps the endpoint alive during receive(). Messages to a
// device that is gone are dropped.
void SwitchboardNetwork::deliver(Deliveries &deliveries) {
    for (const auto &[endpointId, message] : deliveries) {
        std::shared_ptr<SipEndpoint> endpoint;
        {
            std::lock_guard lock(mutex);
            if (auto it = m_endpoints.find(endpointId); it != m_endpoints.end())
                endpoint = it->second.lock();
        }
        if (endpoint)
            endpoint->receive(message);
    }
}

// The answer goes to the sender in the top Via; without a given tag each reply gets a fresh one
// from the counter.
void SwitchboardNetwork::reply(const SipMessage &request, int status, Deliveries &out, const std::string &toTag) {
    if (request.vias.empty())
        return;
    const std::string tag = !toTag.empty() ? toTag : "sb" + std::to_string(++m_counter);
    out.emplace_back(request.vias.front().sender, request.response(status, phraseForStatus(status), tag));
}

void SwitchboardNetwork::route(const SipMessage &message, Deliveries &out) {
    if (message.isResponse()) {
        routeResponse(message, out);
        return;
    }
    if (message.vias.empty())
        return;
    if (message.method == "REGISTER") {
        onRegister(message, out);
        return;
    }
    // A device is reached on the flow its requests came from.
    if (!message.contact.empty() && m_endpoints.count(message.vias.front().sender))
        m_flows[message.contact] = message.vias.front().sender;
    // Comes before the flow lookup, since a CANCEL has to find the fork of its INVITE first;
    // onCancel() looks at the flows itself.
    if (message.method == "CANCEL") {
        onCancel(message, out);
        return;
    }
    // The whole request URI has to match a contact. The message goes on unchanged, without a Via
    // of the switchboard, so its answer returns straight to the sender and no transaction is
    // needed.
    if (auto flow = m_flows.find(message.requestUri); flow != m_flows.end()) {
        out.emplace_back(flow->second, message);
        return;
    }
    // The ACK of a failure ends here; a device that is gone is unavailable.
    if (message.method == "ACK")
        return;
    // This URI names a single device. aorOfUri() would cut the parameter off, and the request
    // would fork to the user's other devices.
    if (message.requestUri.find(";gr=") != std::string::npos) {
        reply(message, 480, out);
        return;
    }
    routeToAddressOfRecord(message, out);
}

void SwitchboardNetwork::routeToAddressOfRecord(const SipMessage &request, Deliveries &out) {
    const std::string target = aorOfUri(request.requestUri);
    const auto at = target.find('@');
    std::string domainName;
    const Domain *served = at == std::string::npos ? nullptr : resolve(target.substr(at + 1), &domainName);
    // Nobody answers for a domain that is not served or not reachable.
    if (!served || !served->reachable)
        return;
    // Built from the resolved name, so a request sent to a proxy host finds the bindings of its
    // domain.
    const std::string aor = aorOf(target.substr(0, at), domainName);
    if (request.method == "MESSAGE" && SwitchboardChatConference::serves(aor)) {
        SwitchboardChatConference::receive(*this, request, aor, out);
        return;
    }
    if (request.method == "PUBLISH") {
        onPublish(request, aor, out);
        return;
    }
    if (request.method == "SUBSCRIBE" && iequals(request.header("Event"), "presence")) {
        onPresenceSubscribe(request, aor, out);
        return;
    }
    // Unknown users are sorted out before the busy check and the bindings. For other methods an
    // unknown user without devices ends in the 480 below.
    if (request.method == "INVITE" && !served->users.count(target.substr(0, at))) {
        reply(request, 404, out);
        return;
    }
    if (request.method == "INVITE" && busy.count(aor)) {
        reply(request, 486, out);
        return;
    }
    const auto devices = bindings.find(aor);
    if ((devices == bindings.end() || devices->second.empty()) && request.method == "MESSAGE" &&
        served->users.count(target.substr(0, at))) {
        // Chat is store-and-forward: accepted now, delivered at the next registration.
        storedMessages[aor].push_back(request);
        reply(request, 202, out);
        return;
    }
    if (devices == bindings.end() || devices->second.empty()) {
        reply(request, 480, out);
        return;
    }
    auto transaction = std::make_shared<ProxyTransaction>();
    transaction->request = request;
    transaction->upstream = upstreamKey(request.vias.front());
    m_upstream[transaction->upstream] = transaction;
    for (const auto &binding : devices->second) {
        ProxyBranch branch;
        branch.endpoint = binding.endpoint;
        branch.branch = nextBranch();
        branch.request = request;
        branch.request.requestUri = binding.contact;
        // With this Via on top the answer comes back to the switchboard, and its branch tells
        // which device answered.
        branch.request.vias.insert(branch.request.vias.begin(), SipVia{kSwitchboardId, branch.branch});
        // A To tag means the request belongs to an existing dialog, so only a new call is marked.
        if (request.method == "INVITE" && request.toTag.empty())
            markCall(branch.request, aor);
        m_branches[branch.branch] = transaction;
        out.emplace_back(branch.endpoint, branch.request);
        // Moved last, because the delivery above still copies from the branch.
        transaction->branches.push_back(std::move(branch));
    }
}

void SwitchboardNetwork::routeResponse(const SipMessage &response, Deliveries &out) {
    if (response.vias.empty())
        return;
    const SipVia &top = response.vias.front();
    if (top.sender != kSwitchboardId) {
        out.emplace_back(top.sender, response);
        return;
    }
    // Answers to the switchboard's own CANCEL and NOTIFY requests end here.
    auto it = m_branches.find(top.branch);
    // A CANCEL carries the branch of its INVITE, so without this check its 200 would count as the
    // device picking up.
    if (it == m_branches.end() || response.method == "CANCEL")
        return;
    // Copied, not referenced: forget() can erase the map entry while the answer is being handled.
    const auto transaction = it->second;
    for (size_t i = 0; i < transaction->branches.size(); ++i)
        if (transaction->branches[i].branch == top.branch) {
            SipMessage upstream = response;
            upstream.vias.erase(upstream.vias.begin());
            onBranchResponse(transaction, i, upstream, out);
            return;
        }
}

// Decides what the caller sees of a fork. Ringing and every first 2xx of a branch go up at once, a
// 6xx goes up at once and ends the fork, and other failures wait until all branches are final.
void SwitchboardNetwork::onBranchResponse(const std::shared_ptr<ProxyTransaction> &transaction, size_t index,
                                          const SipMessage &response, Deliveries &out) {
    auto &branch = transaction->branches[index];
    // The first final answer of a branch counts; repeated or later ones are dropped.
    if (branch.status >= 200 || response.vias.empty())
        return;
    const std::string upstream = response.vias.front().sender;
    const bool invite = transaction->request.method == "INVITE";
    if (response.status < 200) {
        branch.status = response.status;
        // A 100 concerns only the hop to the switchboard and is not passed on, nor is ringing
        // after a final answer.
        if (!transaction->finalForwarded && response.status > 100)
            out.emplace_back(upstream, response);
        return;
    }
    // Set before cancelPending() runs, which skips final branches and so leaves the answering
    // device alone.
    branch.status = response.status;
    if (response.status < 300) {
        // The ACK and BYE that follow are addressed to this contact and need its flow.
        if (!response.contact.empty())
            m_flows[response.contact] = branch.endpoint;
        // Every 2xx of an INVITE goes up: the caller ends the extra dialogs itself.
        SipMessage answer = response;
        if (invite && zrtpMismatches.count({aorOfUri(transaction->request.from), aorOfUri(transaction->request.to)}))
            answer.setHeader("X-Zrtp-Cache", "mismatch");
        out.emplace_back(upstream, answer);
        transaction->finalForwarded = true;
        if (invite)
            cancelPending(*transaction, "SIP;cause=200;text=\"Call completed elsewhere\"", out);
    } else if (response.status >= 600 && !transaction->finalForwarded) {
        out.emplace_back(upstream, response);
        transaction->finalForwarded = true;
        if (invite)
            cancelPending(*transaction,
                          "SIP;cause=" + std::to_string(response.status) + ";text=\"" + response.phrase + "\"", out);
    } else if (transaction->best.status == 0 || response.status / 100 < transaction->best.status / 100) {
        // The lowest class wins, and within a class the first to arrive: after 503, 486 and 404
        // the caller gets 486.
        transaction->best = response;
    }
    // Cancelled branches count as open until their devices answer, so their late answers still
    // find the transaction.
    const bool done = std::all_of(transaction->branches.begin(), transaction->branches.end(),
                                  [](const ProxyBranch &b) { return b.status >= 200; });
    if (!done)
        return;
    if (!transaction->finalForwarded && transaction->best.status != 0) {
        out.emplace_back(upstream, transaction->best);
        transaction->finalForwarded = true;
    }
    forget(transaction);
}

// Asks the devices without a final answer to stop. The cancelled flag prevents a second CANCEL,
// while the status stays open, since the INVITE still needs its own final answer.
void SwitchboardNetwork::cancelPending(ProxyTransaction &transaction, const std::string &reason, Deliveries &out) {
    if (transaction.request.method != "INVITE")
        return;
    for (auto &branch : transaction.branches) {
        if (branch.status >= 200 || branch.cancelled)
            continue;
        branch.cancelled = true;
        SipMessage cancel = SipMessage::request("CANCEL", branch.request.requestUri);
        // Branch, call ID and CSeq are those of the forked INVITE, by which the device matches the
        // two.
        cancel.vias = {SipVia{kSwitchboardId, branch.branch}};
        cancel.from = branch.request.from;
        cancel.fromTag = branch.request.fromTag;
        cancel.to = branch.request.to;
        cancel.callId = branch.request.callId;
        cancel.cseq = branch.request.cseq;
        if (!reason.empty())
            cancel.setHeader("Reason", reason);
        out.emplace_back(branch.endpoint, cancel);
    }
}

void SwitchboardNetwork::onCancel(const SipMessage &request, Deliveries &out) {
    // A CANCEL has the same top Via as the request it cancels, so sender and branch give the same
    // key.
    auto it = m_upstream.find(upstreamKey(request.vias.front()));
    if (it == m_upstream.end()) {
        // A request sent straight to a device is cancelled there.
        if (auto flow = m_flows.find(request.requestUri); flow != m_flows.end())
            out.emplace_back(flow->second, request);
        else
            reply(request, 481, out);
        return;
    }
    // This 200 answers only the CANCEL; the INVITE is answered through its branches. Once a final
    // answer has gone up there is nothing left to cancel.
    reply(request, 200, out);
    if (!it->second->finalForwarded)
        cancelPending(*it->second, request.header("Reason"), out);
}

// Passes the rules for a new call to the called device as headers; the mismatch is looked up as
// caller, then callee.
void SwitchboardNetwork::markCall(SipMessage &request, const std::string &aor) const {
    if (auto rule = ringTimeouts.find(aor); rule != ringTimeouts.end() && rule->second > 0)
        request.setHeader("X-Ring-Timeout", std::to_string(rule->second));
    if (zrtpMismatches.count({aorOfUri(request.from), aor}))
        request.setHeader("X-Zrtp-Cache", "mismatch");
}

void SwitchboardNetwork::forget(const std::shared_ptr<ProxyTransaction> &transaction) {
    for (const auto &branch : transaction->branches)
        m_branches.erase(branch.branch);
    // A newer transaction may have taken the same upstream key, and its entry must stay.
    if (auto it = m_upstream.find(transaction->upstream); it != m_upstream.end() && it->second == transaction)
        m_upstream.erase(it);
}

} // namespace vorlane
