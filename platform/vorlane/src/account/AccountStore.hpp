#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vorlane {

class Account;
class AccountParams;
class AuthInfo;
class Config;
class CredentialStore;

// The accounts and credentials in the configuration file: "proxy_N" with its "nat_policy_N", and
// "auth_info_N" holding HA1s, never passwords in clear. HTTP credentials (a realm and no SIP domain) also keep
// their password, which Basic authentication needs, sealed with the user's data protection. Every save rewrites the
// indices contiguously, so that "proxy_N" is the account's position in the list.
class AccountStore {
public:
    struct StoredAccount {
        std::shared_ptr<AccountParams> params;
        int index = -1;
        int missedCalls = 0;
        std::string registeredContact;
    };

    // The data folder locates the data protection key (the configuration's folder when empty).
    explicit AccountStore(std::shared_ptr<Config> config, std::string dataFolder = std::string());

    [[nodiscard]] std::vector<StoredAccount> loadAccounts() const;
    [[nodiscard]] int loadDefaultIndex() const;
    [[nodiscard]] std::vector<std::shared_ptr<AuthInfo>> loadCredentials() const;
    // Parameters of a new account: the "proxy_default_values" template and its NAT policy.
    [[nodiscard]] std::shared_ptr<AccountParams> defaults() const;
    // Writes the accounts (and the keys the application added to their sections) and the credentials.
    void save(const std::vector<std::shared_ptr<Account>> &accounts, const Account *defaultAccount,
              const CredentialStore &credentials) const;

private:
    // One account's own keys into its section `sec`, and its NAT policy into the section of `index`.
    void saveAccount(const Account &account, const std::string &sec, int index) const;
    // The persistent credentials, their secrets protected.
    void saveCredentials(const CredentialStore &credentials) const;

    std::shared_ptr<Config> m_config;
    std::string m_dataFolder;
};

} // namespace vorlane
