#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vorlane/SipMessage.hpp"
#include "vorlane/SipNetwork.hpp"

namespace vorlane {

namespace switchboard {

// Loads the network description named by Switchboard::kDescriptionVariable, when it names one.
void loadDescriptionFromEnvironment();

// The sender name of the requests the switchboard itself sends or forwards.
inline constexpr const char *kSwitchboardId = "switchboard";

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

// A registered device of an address of record.
struct Binding {
    std::string contact;
    std::string endpoint;
    std::string userAgent;
    time_t registeredAt = 0;
};

struct Voicemail {
    bool waiting = false;
    unsigned nbNew = 0, nbOld = 0;
};

// A watcher of an address's presence, notified in its subscription dialog.
struct PresenceWatch {
    std::string aor;
    std::string endpoint, contact;
    std::string callId, watcherUri, watcherTag, tag;
    unsigned cseq = 0;
};

// A request forked to the devices of an address of record, and what each device answered.
struct ProxyBranch {
    std::string endpoint;
    std::string branch;
    SipMessage request; // as forwarded
    int status = 0;     // best response so far: 0 none, 1xx, final
    bool cancelled = false;
};

struct ProxyTransaction {
    SipMessage request; // as received
    std::string upstream;
    std::vector<ProxyBranch> branches;
    bool finalForwarded = false;
    SipMessage best; // best failure so far
};

// "user@domain", the key of an address of record.
std::string aorOf(const std::string &user, const std::string &domain);
// "sip:user@domain", "<sip:user@domain;…>" or "user@domain" to the key of its address of record.
std::string aorOfUri(const std::string &uri);
// Random lower-case hexadecimal of that many bytes (tokens, nonces, tags).
std::string randomHex(int bytes);

} // namespace switchboard

// The in-process network of the cores of this process: a registrar, a presence server and a forking
// proxy. It routes messages and keeps no object of any core. Configured through Switchboard.
class SwitchboardNetwork final : public SipNetwork {
public:
    static const std::shared_ptr<SwitchboardNetwork> &instance();

    void attach(const std::string &endpointId, const std::weak_ptr<SipEndpoint> &endpoint) override;
    void detach(const std::string &endpointId) override;
    void send(const SipMessage &message) override;
    [[nodiscard]] int requestTimeoutMs() const override;
    [[nodiscard]] bool findMeeting(const std::string &uri, std::string &subject) const override;
    [[nodiscard]] SipMediaConditions mediaConditions(const std::string &localUri) const override;
    [[nodiscard]] std::string allocateMeeting(const std::string &factoryUri, const std::string &subject) override;

    // The configuration and state below is guarded by `mutex`.
    mutable std::mutex mutex;
    std::map<std::string, switchboard::Domain> domains; // by lower-case name
    std::map<std::string, std::string> proxyHosts;      // lower-case host -> domain
    std::map<std::string, std::vector<switchboard::Binding>> bindings;
    std::map<std::string, switchboard::Voicemail> voicemail;
    std::map<std::string, std::string> presence; // published documents
    std::set<std::string> busy;                  // addresses of record answering 486
    std::set<std::string> refusedGroupMembers;   // addresses of record no group may add
    // Chat messages kept for addresses of record without a device, delivered when one registers.
    std::map<std::string, std::vector<SipMessage>> storedMessages;
    // Address of record -> ms a call to it may ring.
    std::map<std::string, int> ringTimeouts;
    // Pairs of addresses of record whose ZRTP secrets no longer match.
    std::set<std::pair<std::string, std::string>> zrtpMismatches;
    // Address of record -> scripted media conditions of its calls.
    std::map<std::string, SipMediaConditions> mediaConditionsByAor;
    int timeoutMs = kDefaultTimeoutMs;
    // Meeting addresses of record -> subject.
    std::map<std::string, std::string> meetings;
    // Meeting addresses of record the conference servers handed out to schedulers -> subject; only the
    // scheduling core stores them.
    std::map<std::string, std::string> allocatedMeetings;

    static constexpr int kDefaultTimeoutMs = 5000;

    // The domain of that name, added when missing.
    switchboard::Domain &domain(const std::string &name);
    // Forgets configuration and state; under the lock.
    void clear();
    // Tells every device of the address its voicemail state.
    void notifyMessageWaiting(const std::string &aor);
    // Tells every attached core the security level reached with a device.
    void notifyDeviceSecurity(const std::string &deviceUri, int level);
    static constexpr const char *kDeviceSecurityEvent = "device-security";

private:
    friend class SwitchboardChatConferenceRouter;
    using Deliveries = std::vector<std::pair<std::string, SipMessage>>;

    switchboard::Domain *resolve(const std::string &host, std::string *name);
    void route(const SipMessage &message, Deliveries &out);
    void routeResponse(const SipMessage &response, Deliveries &out);
    void routeToAddressOfRecord(const SipMessage &request, Deliveries &out);
    void onRegister(const SipMessage &request, Deliveries &out);
    SipMessage authenticate(const SipMessage &request, const std::string &domainName, switchboard::Domain &domain);
    void onPublish(const SipMessage &request, const std::string &aor, Deliveries &out);
    void onPresenceSubscribe(const SipMessage &request, const std::string &aor, Deliveries &out);
    void notifyWatcher(switchboard::PresenceWatch &watch, bool terminated, Deliveries &out);
    void onCancel(const SipMessage &request, Deliveries &out);
    void onBranchResponse(const std::shared_ptr<switchboard::ProxyTransaction> &transaction, size_t index,
                          const SipMessage &response, Deliveries &out);
    void cancelPending(switchboard::ProxyTransaction &transaction, const std::string &reason, Deliveries &out);
    void forget(const std::shared_ptr<switchboard::ProxyTransaction> &transaction);
    // Call rules carried to the callee's device in headers: ring time-out, changed ZRTP secrets.
    void markCall(SipMessage &request, const std::string &aor) const;
    void reply(const SipMessage &request, int status, Deliveries &out, const std::string &toTag = {});
    void notifyMessageWaiting(const std::string &aor, const switchboard::Binding &binding, Deliveries &out);
    void deliver(Deliveries &deliveries);
    std::string nextBranch();

    std::map<std::string, std::weak_ptr<SipEndpoint>> m_endpoints;
    std::map<std::string, std::string> m_flows;                                       // device contact -> endpoint
    std::map<std::string, std::shared_ptr<switchboard::ProxyTransaction>> m_branches; // proxy branch
    std::map<std::string, std::shared_ptr<switchboard::ProxyTransaction>> m_upstream; // sender|branch
    std::vector<switchboard::PresenceWatch> m_watches;
    std::set<std::string> m_nonces;
    unsigned long m_counter = 0;
};

} // namespace vorlane
