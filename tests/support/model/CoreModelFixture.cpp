#include "support/model/CoreModelFixture.hpp"

#include <QTest>
#include <QThread>

#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

CoreModelFixture::CoreModelFixture() {
    // Inside a running application (the visual check) its own model, on the application's model thread, is used
    // as it runs: starting it again from here would make a second core beside the one the application iterates.
    m_model = CoreModel::getInstance();
    // A model left by an earlier fixture of this test lives on this thread and is started again.
    m_ownsModel = !m_model || m_model->thread() == QThread::currentThread();
    if (m_ownsModel) {
        m_model = CoreModel::create(QString(), QThread::currentThread());
        m_model->start();
    }
    // A loaded machine may take its time (a core started beside a running application took over 5 s once).
    m_ready = TestWait::until([this] { return core() && core()->getGlobalState() == vorlane::GlobalState::On; }, 30000);
    m_settings = SettingsModel::create();
}

CoreModelFixture::~CoreModelFixture() {
    if (auto c = core(); m_ownsModel && c && c->getGlobalState() != vorlane::GlobalState::Off)
        c->stop();
}

std::shared_ptr<vorlane::Core> CoreModelFixture::core() const {
    return m_model ? m_model->getCore() : nullptr;
}

std::shared_ptr<vorlane::Account> CoreModelFixture::addAccount(const std::string &user, const std::string &domain,
                                                               const std::string &password, bool registerEnabled,
                                                               bool publish, const std::string &displayName) {
    auto c = core();
    auto params = c->createAccountParams();
    auto identity = vorlane::Address::parse("sip:" + user + "@" + domain);
    identity->setDisplayName(displayName);
    params->setIdentityAddress(identity);
    params->setServerAddress(vorlane::Address::parse("sip:" + domain));
    params->enableRegister(registerEnabled);
    params->enablePublish(publish);
    auto account = c->createAccount(params);
    if (!password.empty())
        c->addAuthInfo(vorlane::Factory::get()->createAuthInfo(user, "", password, "", "", domain));
    if (c->addAccount(account) != 0)
        return nullptr;
    return account;
}

void CoreModelFixture::clearAccounts() {
    auto c = core();
    const auto accounts = c->getAccountList();
    qsizetype removed = 0;
    const QMetaObject::Connection counting =
        QObject::connect(m_model.get(), &CoreModel::accountRemoved, [&removed] { ++removed; });
    for (const auto &account : accounts)
        c->removeAccount(account);
    c->clearAllAuthInfo();
    // Later iterations of the core tell each removal: all of them are told before the next test starts.
    (void)TestWait::until([&removed, &accounts] { return removed >= qsizetype(accounts.size()); }, 5000);
    QObject::disconnect(counting);
}

PeerIterator::PeerIterator(std::shared_ptr<vorlane::Core> core)
    : m_core(std::move(core)) {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { m_core->iterate(); });
    m_timer.start();
}
