#pragma once

#include <functional>
#include <memory>
#include <string>

#include "vorlane/AccountTypes.hpp"

namespace vorlane {

class PresenceModel;
class Address;
struct CallSession;

// A REGISTER as the account side sends it. Credentials are empty on the first attempt and filled
// after a challenge; a password never travels, only its HA1 or a bearer token.
struct RegisterRequest {
    const void *owner = nullptr; // the sending core, for withdrawal
    std::string user, domain;    // identity
    std::string target;          // host the request is sent to
    std::string contact;         // the binding to add
    int expires = 3600;
    std::string authUsername, ha1, algorithm, bearerToken;
    std::string userAgent; // listed by the account service's device list
};

struct RegisterResponse {
    int status = 0; // 200, 401, 403, 404 …
    std::string phrase;
    std::string realm;
    AuthMethod method = AuthMethod::HttpDigest;
    std::string authorizationServer;
};

// Server-initiated notifications for one registered binding.
struct BindingSink {
    std::function<void(bool waiting, unsigned nbNew, unsigned nbOld)> messageWaiting;
    // An INVITE for the bound address: the caller's session and address.
    std::function<void(const std::shared_ptr<CallSession> &, const std::shared_ptr<const Address> &)> incomingCall;
};

// The network seen by the engine. The in-process switchboard implements it; a real SIP transport
// could take its place. Replies may arrive on any thread, or never when nobody answers.
class SipNetwork {
public:
    virtual ~SipNetwork() = default;

    static SipNetwork &get();

    virtual void sendRegister(const RegisterRequest &request, std::function<void(const RegisterResponse &)> reply,
                              BindingSink sink) = 0;
    virtual void sendUnregister(const std::string &user, const std::string &domain, const std::string &contact) = 0;
    // Drops every binding of that owner at once, without any answer.
    virtual void withdraw(const void *owner) = 0;
    virtual void publish(const std::string &user, const std::string &domain,
                         const std::shared_ptr<const PresenceModel> &model) = 0;
    // Offers a call to every device bound to "user@domain"; the number of devices reached.
    virtual int sendInvite(const std::string &user, const std::string &domain,
                           const std::shared_ptr<CallSession> &session, const std::shared_ptr<const Address> &from) = 0;
    // How long an unanswered request waits before it fails.
    [[nodiscard]] virtual int requestTimeoutMs() const = 0;
};

} // namespace vorlane
