#pragma once

#include <list>
#include <memory>
#include <string>

namespace vorlane {

class PresenceModel;
class SipNetwork;
enum class SecurityLevel;

// Controls of the process-wide network that connects the cores of this process. For tests and
// tooling only: the application never calls it. Every change takes effect for the next request.
class Switchboard {
public:
    static Switchboard &instance();

    // The network every core uses unless it was created with another one (a test may wrap it).
    [[nodiscard]] std::shared_ptr<SipNetwork> network() const;

    // Forgets every domain, user, registration and setting.
    void reset();

    // Adds the domains of a network description, a JSON file:
    //   {"domains": [{"domain": "example.org", "realm": "example.org", "proxyHosts": ["sip.example.org"],
    //                 "chatConferenceFactory": "sip:conference-factory@example.org",
    //                 "audioVideoConferenceFactory": "sip:videoconference-factory@example.org",
    //                 "users": [{"user": "1001", "authUsername": "1001", "ha1": "<MD5 HA1>"}]}]}
    // ("realm", "proxyHosts", "chatConferenceFactory", "audioVideoConferenceFactory", "authUsername" optional). False
    // when the file cannot be read as one; the switchboard is then unchanged. The file named by the environment
    // variable below is loaded before the first core joins the switchboard.
    static constexpr const char *kDescriptionVariable = "VORLANE_SWITCHBOARD_FILE";
    bool loadDescription(const std::string &path);

    // A core whose configuration names no network ("network" of the "sip" section: "udp" or
    // "switchboard") speaks real SIP over UDP, unless this environment variable says "switchboard" or a
    // network description is loaded from the environment: then it joins this switchboard.
    static constexpr const char *kDefaultNetworkVariable = "VORLANE_DEFAULT_NETWORK";

    // A registrar domain; the realm defaults to the domain name.
    void addDomain(const std::string &domain, const std::string &realm = std::string());
    void removeDomain(const std::string &domain);
    // A user of a domain (added when missing); the digest user name defaults to the user.
    void addUser(const std::string &domain, const std::string &user, const std::string &password,
                 const std::string &authUsername = std::string());
    // A user known by the MD5 HA1 of "authUsername:realm:password" only.
    void addUserHa1(const std::string &domain, const std::string &user, const std::string &ha1Md5,
                    const std::string &authUsername = std::string());
    void removeUser(const std::string &domain, const std::string &user);
    // A host name that reaches the registrar of a domain (outbound proxy, SRV target).
    void addProxyHost(const std::string &host, const std::string &domain);
    // An unreachable domain, like one nobody serves, answers nothing: its requests time out.
    void setReachable(const std::string &domain, bool reachable);
    // The domain asks for a bearer token issued by that authorization server.
    void setBearerDomain(const std::string &domain, const std::string &authorizationServer);
    void addBearerToken(const std::string &domain, const std::string &user, const std::string &token);

    // Time, on the sending core's clock, after which an unanswered request fails.
    void setRequestTimeoutMs(int ms);
    [[nodiscard]] int getRequestTimeoutMs() const;

    // Calls to that user ("sip:user@domain") are refused with 486 Busy Here.
    void setBusy(const std::string &uri, bool busy);
    // The chat conference server refuses to add that user to a group: the adding room reports the refusal.
    void setGroupAdditionRefused(const std::string &uri, bool refused);
    [[nodiscard]] bool isGroupAdditionRefused(const std::string &uri) const;
    // Calls to that user ring at most that long, then fail as not answered; 0: no limit (the default).
    void setRingTimeoutMs(const std::string &uri, int ms);
    // ZRTP calls between these two users find their shared secrets changed.
    void setZrtpCacheMismatch(const std::string &uri, const std::string &otherUri, bool mismatch);

    // The calls of that user ("sip:user@domain") measure that quality (0..5) while their media run; a negative
    // value gives back the media's own (4.5).
    void setCallQuality(const std::string &uri, float quality);
    // Without statistics the reports of that user's calls still come about once a second, but the call holds no
    // statistics object for its streams (getStats gives null), as when the media engine has none yet.
    void setStatisticsAvailable(const std::string &uri, bool available);
    // The calls of that user send their media but receive none of their peers' (media one way only), until set
    // back.
    void setIncomingMediaLost(const std::string &uri, bool lost);

    // The device at that address ("sip:user@domain") reaches that security level with every core of the
    // switchboard: each core's contacts at the device's address keep it as one of their devices, at that level.
    void setDeviceSecurityLevel(const std::string &deviceUri, SecurityLevel level);

    // A chat conference factory ("sip:user@domain"): conference-server chat rooms are created there and
    // served at addresses of its domain.
    void addChatConferenceFactory(const std::string &uri);
    // An audio/video conference factory ("sip:user@domain", a user of the domain added when missing): a
    // conference server signed in there hosts the conferences of the accounts that name that factory, at
    // addresses of its own. True once the server is registered; reset() stops it.
    bool addAudioVideoConferenceFactory(const std::string &uri);

    // Voicemail state of a user ("sip:user@domain"), notified to its registered devices.
    void setMessageWaiting(const std::string &uri, bool waiting, unsigned nbNew, unsigned nbOld = 0);

    // A meeting at that address ("sip:user@domain"), known to every core's meeting lookup.
    void addMeeting(const std::string &uri, const std::string &subject);
    void removeMeeting(const std::string &uri);
    // Inspection.
    [[nodiscard]] bool isRegistered(const std::string &uri) const;
    [[nodiscard]] std::list<std::string> getRegisteredContacts(const std::string &uri) const;
    [[nodiscard]] std::shared_ptr<const PresenceModel> getPublishedPresence(const std::string &uri) const;

    // Account service.
    // The account service reached at `host` (host of "account_creator"/"url") creates accounts in `domain`.
    void addAccountService(const std::string &host, const std::string &domain);
    // Lets a request token be converted, as if the user had opened its validation page.
    void validateAccountCreationRequestToken(const std::string &requestToken);
    // Every request token becomes valid after that many refused conversions; 0 never.
    void setAccountCreationAutoValidation(int polls);
    void setSmsValidationEnabled(bool enabled);
    [[nodiscard]] std::string getLastAccountCreationRequestToken() const;
    [[nodiscard]] std::string getLastLinkingCode() const;
    // Requests of that type the account service has answered so far.
    [[nodiscard]] int getAccountServiceRequestCount(int type) const;

private:
    Switchboard() = default;
};

} // namespace vorlane
