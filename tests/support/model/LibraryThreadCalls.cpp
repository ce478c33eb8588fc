/*
 * Runs functions on the thread of the core model and blocks the caller until they have returned,
 * so lambdas may capture the caller's locals by reference.
 */
#include "LibraryThreadCalls.hpp"

#include "model/core/CoreModel.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>

void LibraryThreadCalls::run(const std::function<void()> &function) {
    auto model = CoreModel::getInstance();
    if (!model)
        return;
    // A blocking queued call deadlocks when made from the model's own thread, so callers have to
    // be on another one.
    QMetaObject::invokeMethod(model.get(), function, Qt::BlockingQueuedConnection);
}

void LibraryThreadCalls::withCore(const std::function<void(const std::shared_ptr<vorlane::Core> &)> &function) {
    run([&function] {
        if (auto core = CoreModel::getInstance()->getCore())
            function(core);
    });
}

std::shared_ptr<vorlane::Account> LibraryThreadCalls::findAccount(const std::shared_ptr<vorlane::Core> &core,
                                                                  const std::string &uri) {
    for (const auto &account : core->getAccountList())
        if (account->getParams()->getIdentityAddress()->asStringUriOnly() == uri)
            return account;
    return nullptr;
}

bool LibraryThreadCalls::trustCertificateAuthority(const std::string &caFile) {
    bool trusted = false;
    withCore([&trusted, &caFile](const std::shared_ptr<vorlane::Core> &core) {
        core->setRootCa(caFile);
        // Stays false when withCore finds no core and skips the function.
        trusted = true;
    });
    return trusted;
}
