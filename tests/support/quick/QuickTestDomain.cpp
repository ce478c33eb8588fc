#include "QuickTestDomain.hpp"

#include <QTest>

#include "model/core/CoreModel.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

std::string QuickTestDomain::sipAddress(const QString &user) {
    return "sip:" + user.toStdString() + "@" + kName;
}

std::shared_ptr<vorlane::Account> QuickTestDomain::signInBob(std::shared_ptr<vorlane::Account> account, bool reuse) {
    if (!account) {
        LibraryThreadCalls::run([&account, reuse] {
            auto core = CoreModel::getInstance()->getCore();
            const auto bob = vorlane::Address::parse(sipAddress(QStringLiteral("bob")));
            if (reuse)
                for (const auto &existing : core->getAccountList())
                    if (existing->getParams()->getIdentityAddress()->weakEqual(bob)) {
                        account = existing;
                        break;
                    }
            if (!account) {
                auto params = core->createAccountParams();
                params->setIdentityAddress(bob);
                params->setServerAddress(vorlane::Address::parse(std::string("sip:") + kName));
                params->enableRegister(true);
                account = core->createAccount(params);
                core->addAuthInfo(vorlane::Factory::get()->createAuthInfo("bob", "", "secret", "", "", kName));
                core->addAccount(account);
            }
            core->setDefaultAccount(account);
        });
    }
    const bool registered = QTest::qWaitFor(
        [&account] {
            bool ok = false;
            LibraryThreadCalls::run([&] { ok = account && account->getState() == vorlane::RegistrationState::Ok; });
            return ok;
        },
        5000);
    return registered ? account : nullptr;
}
