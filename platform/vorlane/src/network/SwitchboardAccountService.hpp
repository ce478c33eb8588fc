#pragma once

#include "network/AccountServiceNetwork.hpp"

namespace vorlane {

// The provider's account service as the switchboard answers it, for the hosts added to it.
class SwitchboardAccountService final : public AccountServiceNetwork {
public:
    void send(const AccountServiceRequest &request, std::function<void(const AccountServiceResponse &)> reply) override;
    // Forgets tokens, codes and hosts; under the switchboard's lock.
    static void resetState();
};

} // namespace vorlane
