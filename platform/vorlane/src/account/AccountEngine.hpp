#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "account/AccountStore.hpp"
#include "account/CredentialStore.hpp"
#include "vorlane/AccountTypes.hpp"
#include "vorlane/Reason.hpp"

namespace vorlane {

class Account;
class AccountParams;
class Address;
class AuthInfo;
class CallLog;
class Core;
class CorePrivate;
class PresenceModel;
struct SipMessage;

// The accounts, credentials and registrations of one core.
class AccountEngine : public std::enable_shared_from_this<AccountEngine> {
public:
    explicit AccountEngine(CorePrivate &core);
    ~AccountEngine();
    AccountEngine(const AccountEngine &) = delete;
    AccountEngine &operator=(const AccountEngine &) = delete;

    // Reads the stored accounts and credentials; once, before anything can change them (and again
    // after a provisioning replaced them).
    void load();
    // Lifecycle hooks of the core.
    void onStart();
    void onCoreOn();
    // Unregisters the bound accounts; `unregistering()` counts the answers still awaited.
    void onStop();
    [[nodiscard]] int unregistering() const { return m_unregistering; }

    std::shared_ptr<AccountParams> createAccountParams() const;
    std::shared_ptr<Account> createAccount(const std::shared_ptr<AccountParams> &params);
    int addAccount(const std::shared_ptr<Account> &account);
    void removeAccount(const std::shared_ptr<Account> &account, bool withData);
    [[nodiscard]] std::list<std::shared_ptr<Account>> getAccountList() const;
    [[nodiscard]] std::shared_ptr<Account> getDefaultAccount() const { return m_defaultAccount; }
    void setDefaultAccount(const std::shared_ptr<Account> &account);
    [[nodiscard]] int indexOf(const Account *account) const;
    [[nodiscard]] CorePrivate &corePrivate() const { return m_core; }
    // The account a request was sent to: by its device contact, else by its identity.
    [[nodiscard]] std::shared_ptr<Account> accountCalled(const std::string &requestUri, const std::string &to) const;
    // A call to that identity was missed: its account counts it.
    void countMissedCall(const std::shared_ptr<const Address> &identity);

    void addAuthInfo(const std::shared_ptr<AuthInfo> &info);
    void removeAuthInfo(const std::shared_ptr<const AuthInfo> &info);
    [[nodiscard]] std::list<std::shared_ptr<AuthInfo>> getAuthInfoList() const { return m_credentials.list(); }
    [[nodiscard]] std::shared_ptr<AuthInfo> findAuthInfo(const std::string &realm, const std::string &username,
                                                         const std::string &domain) const {
        return m_credentials.find(realm, username, domain);
    }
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
    [[nodiscard]] std::list<std::shared_ptr<CallLog>> callLogs(const Account &account) const;
    void clearCallLogs(const Account &account);
    [[nodiscard]] std::shared_ptr<Core> core() const;

    // Answers a 401 or 407 to a request other than REGISTER with the stored credentials of its From user:
    // the header set on `request`, false when none are stored for that realm.
    bool answerChallenge(SipMessage &request, const SipMessage &challenge) const;

private:
    // The registration client (AccountRegistration.cpp).
    // Takes the strongest digest challenge of a 401 that the stored credentials answer as the account's; false, with
    // the account failed and the reason said, when they answer none of those offered.
    bool chooseChallenge(const std::shared_ptr<Account> &account, const SipMessage &response);
    // A refresh of a registered account reports Refreshing instead of Progress.
    void scheduleRegistration(const std::shared_ptr<Account> &account, bool refresh = false);
    void startRegistration(const std::shared_ptr<Account> &account, bool refresh = false);
    void sendRegister(const std::shared_ptr<Account> &account, const std::shared_ptr<AuthInfo> &credentials);
    void onResponse(const std::shared_ptr<Account> &account, std::uint64_t transaction, const SipMessage &response);
    void onTimeout(const std::shared_ptr<Account> &account, std::uint64_t transaction);
    void scheduleRefresh(const std::shared_ptr<Account> &account, int expires);
    // Between refreshes, an OPTIONS to the account's own address through the registrar tells whether the binding
    // still stands (a registrar that restarted lost it): one that does not reach this side registers again.
    void scheduleProbe(const std::shared_ptr<Account> &account);
    void probe(const std::shared_ptr<Account> &account);
    // A registrar that did not answer, or failed for a while, is asked again with a growing delay.
    void scheduleRetry(const std::shared_ptr<Account> &account);
    void onNotify(const SipMessage &request);
    void retryWithCredentials(const std::shared_ptr<Account> &account);
    void unbind(Account &account);
    void publish(Account &account);
    void setState(const std::shared_ptr<Account> &account, RegistrationState state, Reason reason,
                  const std::string &message);
    [[nodiscard]] std::shared_ptr<AuthInfo> credentialsFor(const Account &account) const;
    [[nodiscard]] bool running() const;
    void save();

    CorePrivate &m_core;
    AccountStore m_store;
    CredentialStore m_credentials;
    std::vector<std::shared_ptr<Account>> m_accounts;
    std::shared_ptr<Account> m_defaultAccount;
    std::shared_ptr<PresenceModel> m_presence;
    std::map<std::string, bool> m_probes; // Call-ID of a probe in flight -> whether it reached this side
    bool m_stopped = false;
    int m_unregistering = 0;
};

} // namespace vorlane
