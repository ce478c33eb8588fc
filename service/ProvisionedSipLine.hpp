#pragma once

#include <memory>
#include <string>

namespace vorlane {
class Core;
} // namespace vorlane

// The signed-in user's SIP line in the VoIP core: one account through the maker's proxy over TLS with
// HA1 credentials. Library thread only.
class ProvisionedSipLine {
public:
    struct Values {
        std::string identity;
        std::string username;
        std::string domain;
        std::string realm;
        std::string ha1;
        std::string displayName;
        std::string proxyHost;
    };

    // Installs or updates the account of that identity, makes it the default one and registers it.
    // False when the identity is not a SIP address; the core is then untouched.
    static bool install(const std::shared_ptr<vorlane::Core> &core, const Values &values);
    // Removes every account whose bare identity is `identity`, with its credentials.
    static void remove(const std::shared_ptr<vorlane::Core> &core, const std::string &identity);
};
