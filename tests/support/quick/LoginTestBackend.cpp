/*
 * Sets up sign-in situations for QML tests, working on both sides: users go into the in-process
 * switchboard, which acts as registrar, and accounts go into the application's core through
 * LibraryThreadCalls. It can also swap the application's main window, tell whether an object still
 * exists and collect log text. These helpers keep state in the one shared instance, so a test
 * should undo what it began.
 */
#include "support/quick/LoginTestBackend.hpp"

#include <QQmlEngine>
#include <QQuickWindow>

#include "app/App.hpp"
#include "model/account/AccountManager.hpp"
#include "support/LogCapture.hpp"
#include "support/model/LibraryThreadCalls.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {
constexpr const char *kDomain = "login.test";

std::string uriOf(const QString &user) {
    return "sip:" + user.toStdString() + "@" + kDomain;
}

std::shared_ptr<vorlane::Account> findAccount(const std::shared_ptr<vorlane::Core> &core, const QString &user) {
    return LibraryThreadCalls::findAccount(core, uriOf(user));
}
} // namespace

LoginTestBackend *LoginTestBackend::create(QQmlEngine *, QJSEngine *) {
    static LoginTestBackend *instance = new LoginTestBackend();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

LoginTestBackend::LoginTestBackend() = default;

LoginTestBackend::~LoginTestBackend() = default;

QString LoginTestBackend::addServiceUser(const QString &user, const QString &password) {
    const QString domain = AccountManager::getServiceDomain();
    vorlane::Switchboard::instance().addUser(domain.toStdString(), user.toStdString(), password.toStdString());
    return QStringLiteral("sip:%1@%2").arg(user, domain);
}

void LoginTestBackend::addAccountWithoutPassword(const QString &user, const QString &password) {
    // The registrar learns the user before the core gets the account, since the account may try to
    // register as soon as it is added.
    vorlane::Switchboard::instance().addUser(kDomain, user.toStdString(), password.toStdString());
    LibraryThreadCalls::withCore([user](const std::shared_ptr<vorlane::Core> &core) {
        auto params = core->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse(uriOf(user)));
        params->setServerAddress(vorlane::Address::parse(std::string("sip:") + kDomain));
        params->enableRegister(true);
        // No auth info is added along with the account; that is what makes the application ask for
        // the password.
        core->addAccount(core->createAccount(params));
    });
}

void LoginTestBackend::removeAccount(const QString &user) {
    LibraryThreadCalls::withCore([user](const std::shared_ptr<vorlane::Core> &core) {
        if (auto account = findAccount(core, user))
            core->removeAccount(account);
        // Credentials entered during the test would outlive the account, and a later account of
        // the same user could then register without asking.
        if (auto info = core->findAuthInfo("", user.toStdString(), kDomain))
            core->removeAuthInfo(info);
    });
    vorlane::Switchboard::instance().removeUser(kDomain, user.toStdString());
}

int LoginTestBackend::registrationState(const QString &user) const {
    // Stays -1 when the account is not found.
    int state = -1;
    LibraryThreadCalls::withCore([&state, user](const std::shared_ptr<vorlane::Core> &core) {
        if (auto account = findAccount(core, user))
            state = static_cast<int>(account->getState());
    });
    return state;
}

void LoginTestBackend::useAsMainWindow(QQuickWindow *window) {
    App *app = App::getInstance();
    if (!app || !window)
        return;
    // Remembers just the first window replaced: going from A to B and then to C still restores A.
    if (!m_mainWindow)
        m_mainWindow = app->getMainWindow();
    app->setMainWindow(window);
}

void LoginTestBackend::restoreMainWindow() {
    if (App *app = App::getInstance(); app && m_mainWindow)
        app->setMainWindow(m_mainWindow);
    // Cleared so that the next useAsMainWindow remembers the window of that time.
    m_mainWindow.clear();
}

void LoginTestBackend::watch(QObject *object) {
    // Does not keep the object alive; the pointer turns null when the object is deleted, which
    // watchedAlive reports.
    m_watched = object;
}

void LoginTestBackend::startLogCapture() {
    // Ends a running capture before the new one is built; assignment alone would have both exist
    // for a moment.
    m_capture.reset();
    m_capture = std::make_unique<LogCapture>();
}

QString LoginTestBackend::stopLogCapture() {
    // The text has to be read before the capture is destroyed; without a capture it is empty.
    const QString text = m_capture ? m_capture->all() : QString();
    m_capture.reset();
    return text;
}
