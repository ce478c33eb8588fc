#pragma once

#include <ctime>
#include <functional>
#include <list>
#include <string>
#include <utility>

namespace vorlane {

// One call of the provider's account service as the client sends it.
struct AccountServiceRequest {
    int type = 0;            // AccountManagerServicesRequest::Type
    std::string serviceHost; // host of "account_creator"/"url"
    std::string requestToken, token, username, password, algorithm;
    std::string account; // "sip:user@domain" for the linking and device requests
    std::string phone, email, code, device;
};

struct AccountServiceDevice {
    std::string name, userAgent;
    time_t lastUpdate = 0;
};

struct AccountServiceResponse {
    int status = 200;
    std::string data;    // success text
    std::string message; // error text
    std::list<std::pair<std::string, std::string>> parameterErrors;
    std::list<AccountServiceDevice> devices;
    [[nodiscard]] bool ok() const { return status >= 200 && status < 300; }
};

// The account service seen by the client. The in-process switchboard implements it; an HTTPS
// client could take its place. The reply may come on any thread.
class AccountServiceNetwork {
public:
    virtual ~AccountServiceNetwork() = default;
    static AccountServiceNetwork &get();
    virtual void send(const AccountServiceRequest &request,
                      std::function<void(const AccountServiceResponse &)> reply) = 0;
};

} // namespace vorlane
