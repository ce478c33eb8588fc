/*
 * Prepares the application's core for a SIP server on the loopback interface and signs alice in
 * there. useRealNetwork has to run before the core starts, as it only writes the configuration;
 * registerAlice needs the running core and does its work on the library thread.
 */
#include "RealSipAccount.hpp"

#include <QDir>
#include <QFile>

#include "Scenarios.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

bool RealSipAccount::useRealNetwork() {
    const QString config = qEnvironmentVariable("TOLVAR_DATA_DIR") + QStringLiteral("/config");
    QFile rc(config + QStringLiteral("/vorlanerc"));
    // Opening with WriteOnly empties an existing file, so earlier settings in it are lost. mkpath
    // also succeeds when the directory is already there.
    return QDir().mkpath(config) && rc.open(QIODevice::WriteOnly) &&
           rc.write("[sip]\nnetwork=udp\nbind_address=127.0.0.1\n") >= 0;
}

bool RealSipAccount::registerAlice(const QString &serverUri, int timeoutMs) {
    std::shared_ptr<vorlane::Account> account;
    const std::string server = serverUri.toStdString();
    Scenarios::runOnLibraryThread([&] {
        auto core = CoreModel::getInstance()->getCore();
        auto params = core->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse(std::string("sip:alice@") + Scenarios::kDomain));
        params->setServerAddress(vorlane::Address::parse(server));
        params->enableRegister(true);
        // The credentials are added before the account, so that they are at hand when the server
        // asks for them.
        core->addAuthInfo(vorlane::Factory::get()->createAuthInfo("alice", "", "secret", "", "", Scenarios::kDomain));
        account = core->createAccount(params);
        // A refused account is reset to null, which makes the function return false below without
        // waiting.
        if (core->addAccount(account) != 0)
            account.reset();
        else
            core->setDefaultAccount(account);
    });
    return account &&
           TestWait::until(
               [&] {
                   bool ok = false;
                   // The waiting stays on the calling thread; each check hops to the library
                   // thread just to read the state.
                   Scenarios::runOnLibraryThread([&] { ok = account->getState() == vorlane::RegistrationState::Ok; });
                   return ok;
               },
               timeoutMs);
}
