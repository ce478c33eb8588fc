/*
 * Turns a set of provisioned values into a registered account of the core, and takes it out again.
 * install prepares the address, parameters and credentials, then updates the first account with a
 * matching identity or adds a new one. Both paths end in making that account the default and
 * refreshing its registration.
 */
#include "service/ProvisionedSipLine.hpp"

#include <QString>

#include "framework/thread/Thread.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

bool ProvisionedSipLine::install(const std::shared_ptr<vorlane::Core> &core, const Values &values) {
    checkLibraryThread(QStringLiteral("[ProvisionedSipLine]: install"));
    const auto factory = vorlane::Factory::get();
    // Credentials stay in memory: the core writes none into its configuration file.
    core->getConfig()->setInt("sip", "store_auth_info", 0);
    const std::shared_ptr<vorlane::Address> identity = factory->createAddress(values.identity);
    if (!identity)
        return false;
    identity->setDisplayName(values.displayName);

    const std::string server = "sip:" + values.proxyHost + ";transport=tls";
    auto params = core->createAccountParams();
    params->setIdentityAddress(identity);
    params->setServerAddress(factory->createAddress(server));
    params->setRoutesAddresses({factory->createAddress(server + ";lr")});
    params->enableRegister(true);
    params->setExpires(3600);
    params->setPushNotificationAllowed(false);

    // HA1 is already a digest over user name, realm and password, so the realm given here has to
    // be the one it was computed with.
    const auto credentials = factory->createAuthInfo(values.username, std::string(), std::string(), values.ha1,
                                                     values.realm, values.domain, "MD5");
    std::shared_ptr<vorlane::Account> account;
    for (const auto &candidate : core->getAccountList()) {
        if (candidate->getParams()->getIdentityAddress()->weakEqual(identity)) {
            account = candidate;
            break;
        }
    }
    if (account) {
        // The old credentials go out first so that a changed HA1 does not remain beside the new
        // one.
        if (const auto previous = account->findAuthInfo())
            core->removeAuthInfo(previous);
        core->addAuthInfo(credentials);
        account->setParams(params);
    } else {
        account = core->createAccount(params);
        // Added before the account, so the credentials are in the core when the account arrives.
        core->addAuthInfo(credentials);
        core->addAccount(account);
    }
    core->setDefaultAccount(account);
    account->refreshRegister();
    return true;
}

void ProvisionedSipLine::remove(const std::shared_ptr<vorlane::Core> &core, const std::string &identity) {
    checkLibraryThread(QStringLiteral("[ProvisionedSipLine]: remove"));
    for (const auto &account : core->getAccountList()) {
        // Compares exact text, unlike the weakEqual match in install, so `identity` must be
        // written as asStringUriOnly writes it.
        if (account->getParams()->getIdentityAddress()->asStringUriOnly() != identity)
            continue;
        // The account leads to its credentials, so they are looked up before it is removed.
        if (const auto credentials = account->findAuthInfo())
            core->removeAuthInfo(credentials);
        core->removeAccount(account);
    }
}
