#pragma once

#include "vorlane/AccountEnums.hpp"

#include <memory>
#include <string>

namespace vorlane {

class AccountManagerServicesRequestListener;
class AccountManagerServicesRequestPrivate;
class Core;

// One request to the provider's account service. Nothing is sent before submit(); the outcome
// reaches the listeners later, exactly once per submission.
class AccountManagerServicesRequest : public std::enable_shared_from_this<AccountManagerServicesRequest> {
public:
    using Type = AccountManagerServicesRequestType;

    explicit AccountManagerServicesRequest(std::unique_ptr<AccountManagerServicesRequestPrivate> d);
    ~AccountManagerServicesRequest();
    AccountManagerServicesRequest(const AccountManagerServicesRequest &) = delete;
    AccountManagerServicesRequest &operator=(const AccountManagerServicesRequest &) = delete;

    void submit();
    [[nodiscard]] Type getType() const;

    void addListener(const std::shared_ptr<AccountManagerServicesRequestListener> &listener);
    void removeListener(const std::shared_ptr<AccountManagerServicesRequestListener> &listener);

private:
    std::unique_ptr<AccountManagerServicesRequestPrivate> d;
};

} // namespace vorlane
