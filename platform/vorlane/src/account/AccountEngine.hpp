#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/ListenerSet.hpp"
#include "vorlane/AccountTypes.hpp"
#include "vorlane/Reason.hpp"

namespace vorlane {

class Account;
class AccountParams;
class Address;
class AuthInfo;
class Core;
class CoreListener;
class PresenceModel;
struct RegisterResponse;

// The accounts, credentials and registrations of one core.
class AccountEngine : public std::enable_shared_from_this<AccountEngine> {
public:
    AccountEngine(Core &core, ListenerSet<CoreListener> &coreListeners);
    ~AccountEngine();
    AccountEngine(const AccountEngine &) = delete;
    AccountEngine &operator=(const AccountEngine &) = delete;

    // Reads the stored accounts and credentials; once, before anything can change them.
    void load();
    // Lifecycle hooks of the core.
    void onStart();
    void onCoreOn();
    void onStop();

    std::shared_ptr<AccountParams> createAccountParams() const;
    std::shared_ptr<Account> createAccount(const std::shared_ptr<AccountParams> &params);
    int addAccount(const std::shared_ptr<Account> &account);
    void removeAccount(const std::shared_ptr<Account> &account, bool withData);
    [[nodiscard]] std::list<std::shared_ptr<Account>> getAccountList() const;
    [[nodiscard]] std::shared_ptr<Account> getDefaultAccount() const { return m_defaultAccount; }
    void setDefaultAccount(const std::shared_ptr<Account> &account);
    [[nodiscard]] int indexOf(const Account *account) const;

    void addAuthInfo(const std::shared_ptr<AuthInfo> &info);
    void removeAuthInfo(const std::shared_ptr<const AuthInfo> &info);
    [[nodiscard]] std::list<std::shared_ptr<AuthInfo>> getAuthInfoList() const;
    [[nodiscard]] std::shared_ptr<AuthInfo> findAuthInfo(const std::string &realm, const std::string &username,
                                                         const std::string &domain) const;
    void clearAuthInfos();
    void abortAuthentication(const std::shared_ptr<const AuthInfo> &info);
    void refreshRegisters();

    [[nodiscard]] std::shared_ptr<Address> interpretUrl(const std::string &text, bool applyPrefix) const;
    [[nodiscard]] std::shared_ptr<PresenceModel> getPresenceModel() const;

    // Operations of Account.
    int setParams(Account &account, const std::shared_ptr<const AccountParams> &params);
    void refreshRegister(Account &account);
    [[nodiscard]] std::shared_ptr<AuthInfo> findAuthInfo(const Account &account) const;
    void setPresenceModel(Account &account, const std::shared_ptr<PresenceModel> &model);
    [[nodiscard]] std::shared_ptr<Core> core() const;

private:
    void scheduleRegistration(const std::shared_ptr<Account> &account);
    void startRegistration(const std::shared_ptr<Account> &account);
    void sendRegister(const std::shared_ptr<Account> &account, const std::shared_ptr<AuthInfo> &credentials);
    void onResponse(const std::shared_ptr<Account> &account, std::uint64_t transaction,
                    const RegisterResponse &response);
    void onTimeout(const std::shared_ptr<Account> &account, std::uint64_t transaction);
    void onMessageWaiting(const std::shared_ptr<Account> &account, bool waiting, unsigned nbNew, unsigned nbOld);
    void retryWithCredentials(const std::shared_ptr<Account> &account);
    void unbind(Account &account);
    void setState(const std::shared_ptr<Account> &account, RegistrationState state, Reason reason,
                  const std::string &message);
    [[nodiscard]] std::shared_ptr<AuthInfo> credentialsFor(const Account &account) const;
    [[nodiscard]] bool running() const;
    void save();

    Core &m_core;
    ListenerSet<CoreListener> &m_coreListeners;
    std::vector<std::shared_ptr<Account>> m_accounts;
    std::shared_ptr<Account> m_defaultAccount;
    struct StoredAuth {
        std::shared_ptr<AuthInfo> info;
        bool persistent = true;
    };
    std::vector<StoredAuth> m_authInfos;
    std::shared_ptr<PresenceModel> m_presence;
    bool m_stopped = false;
};

} // namespace vorlane
