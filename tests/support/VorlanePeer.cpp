/*
 * Runs a core for a test on the caller's own thread: the constructor creates it, start() brings it
 * up, and the iterate calls drive it from then on. One event log listens to the core and to the
 * accounts passed to listen(), and the event methods read or empty that log. Settings and
 * databases live in one folder.
 */
#include "support/VorlanePeer.hpp"

#include "support/VorlaneEventLog.hpp"

#include <QElapsedTimer>
#include <QThread>

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

// An empty folder name gives a temporary folder that goes away with the peer. A given folder
// stays, so a later peer can start from the same settings.
VorlanePeer::VorlanePeer(const QString &folder, const vorlane::CoreEnvironment &environment)
    : m_log(std::make_shared<VorlaneEventLog>()) {
    if (folder.isEmpty()) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->path();
    } else {
        m_folder = folder;
    }
    m_core = vorlane::Factory::get()->createCore(configPath().toStdString(), "", nullptr, environment);
    // The databases stay in the peer's folder, apart from any other core of the process.
    if (m_core->getConfig()->getString("storage", "folder", "").empty())
        m_core->getConfig()->setString("storage", "folder", m_folder.toStdString());
    // Added before start(), so the log also gets the callbacks of the start.
    m_core->addListener(m_log);
}

VorlanePeer::~VorlanePeer() {
    // A core that is already off is not stopped a second time.
    if (m_core && m_core->getGlobalState() != vorlane::GlobalState::Off)
        m_core->stop();
}

QString VorlanePeer::configPath() const {
    return m_folder + QStringLiteral("/vorlanerc");
}

bool VorlanePeer::start() {
    m_core->start();
    return iterateUntil([this] { return m_core->getGlobalState() == vorlane::GlobalState::On; });
}

void VorlanePeer::iterate() {
    m_core->iterate();
}

// The condition is tested before the first iteration and after each one, so one that already holds
// returns true without iterating, and one met by the last iteration still counts after the time is
// up.
bool VorlanePeer::iterateUntil(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        m_core->iterate();
        // The short sleep keeps the wait from taking a whole processor.
        QThread::msleep(1);
    }
    return true;
}

// The listener and the password are in place before the account joins the core, so the first
// registration finds both. Without a password no credentials are stored. Null means the core
// refused the account; stored credentials then stay in the core.
std::shared_ptr<vorlane::Account> VorlanePeer::addAccount(const std::string &user, const std::string &domain,
                                                          const std::string &password, bool registerEnabled) {
    auto params = m_core->createAccountParams();
    params->setIdentityAddress(vorlane::Address::parse("sip:" + user + "@" + domain));
    params->setServerAddress(vorlane::Address::parse("sip:" + domain));
    params->enableRegister(registerEnabled);
    auto account = m_core->createAccount(params);
    listen(account);
    if (!password.empty())
        m_core->addAuthInfo(vorlane::Factory::get()->createAuthInfo(user, "", password, "", "", domain));
    if (m_core->addAccount(account) != 0)
        return nullptr;
    return account;
}

void VorlanePeer::listen(const std::shared_ptr<vorlane::Account> &account) {
    account->addListener(m_log);
}

QStringList VorlanePeer::events() const {
    return m_log->events;
}

QStringList VorlanePeer::takeEvents() {
    QStringList out;
    // The swap empties the log, so the next call returns only what came after this one.
    out.swap(m_log->events);
    return out;
}

void VorlanePeer::clearEvents() {
    m_log->events.clear();
}

// Covers the peer's whole life: clearEvents() and takeEvents() leave the flag as it is.
bool VorlanePeer::allInsideIterate() const {
    return !m_log->outsideIterate;
}

std::shared_ptr<vorlane::AuthInfo> VorlanePeer::lastAuthRequest() const {
    return m_log->lastAuthRequest;
}
