/*
 * Receives the outcome of account service requests. The bodies are empty, so a subclass overrides
 * only what it needs, and the request comes as the first argument, which lets one listener serve
 * several requests and tell them apart by type.
 */
#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/Listener.hpp"

namespace vorlane {

class AccountDevice;
class AccountManagerServicesRequest;
class Dictionary;

// Outcome of one account-service request, delivered from inside Core::iterate().
class AccountManagerServicesRequestListener : public Listener {
public:
    virtual void onRequestSuccessful(const std::shared_ptr<const AccountManagerServicesRequest> &,
                                     const std::string &) {}
    virtual void onRequestError(const std::shared_ptr<const AccountManagerServicesRequest> &, int, const std::string &,
                                const std::shared_ptr<const Dictionary> &) {}
    virtual void onDevicesListFetched(const std::shared_ptr<const AccountManagerServicesRequest> &,
                                      const std::list<std::shared_ptr<AccountDevice>> &) {}
};

} // namespace vorlane
