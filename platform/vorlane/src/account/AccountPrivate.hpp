#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ListenerSet.hpp"
#include "vorlane/AccountListener.hpp"
#include "vorlane/AccountTypes.hpp"
#include "vorlane/Reason.hpp"

namespace vorlane {

class AccountEngine;
class AccountParams;
class AuthInfo;
class PresenceModel;

// State of one account, driven by its core's AccountEngine.
class AccountPrivate {
public:
    std::weak_ptr<AccountEngine> engine;
    std::shared_ptr<const AccountParams> params;
    ListenerSet<AccountListener> listeners;
    RegistrationState state = RegistrationState::None;
    Reason error = Reason::None;
    std::string instanceId; // "gr" parameter of the contact
    bool added = false;
    bool removed = false;
    int configIndex = -1; // "proxy_N" section the account was last saved to

    // The current registration transaction; a reply or time-out of an older one is dropped.
    std::uint64_t transaction = 0;
    std::string challengeRealm, challengeNonce, challengeOpaque, challengeAlgorithm;
    bool challengeQop = false;  // the challenge offers qop=auth
    unsigned challengeUses = 0; // answers sent with its nonce
    bool staleAnswered = false; // this registration answered a stale nonce once already
    int retryDelayMs = 0;       // the next retry's delay after a registrar failed; 0 once registered
    AuthMethod challengeMethod = AuthMethod::HttpDigest;
    std::string authorizationServer;
    std::string triedCredential;
    std::shared_ptr<AuthInfo> pendingAuth; // credentials asked of the application

    // The binding held on the network: the REGISTER dialog, the registrar and the contact.
    bool bound = false;
    std::string registerCallId, registerTag;
    unsigned registerCseq = 0;
    std::string boundTarget, boundIdentity, boundContact;
    std::vector<std::string> boundRoutes; // the outbound proxies the binding's REGISTER passed
    // The contact as the registrar last bound it, stored with the account. At a start, the stored one is stale: the
    // first registration removes it, for a registrar that does not match the installation's instance id and would
    // keep the killed start's binding beside the new one.
    std::string registeredContact, staleContact;

    // Checks of the binding between refreshes that did not reach this side, in a row.
    int unreachedAnswers = 0;

    int missedCalls = 0;
    std::shared_ptr<PresenceModel> presence;
};

} // namespace vorlane
