/*
 * Drives account tests from two ends: the application's library core, and a separate peer core
 * registered on the same in-process switchboard. Work on the application's core is passed as
 * lambdas to LibraryThreadCalls, while the peer and further device cores are called directly from
 * the calling thread. What the application shows is read back through App and its account list,
 * which lags behind the core, so a test calls settle() between changing accounts and reading the
 * list. Users, account service and message waiting live in the shared Switchboard instance, where
 * the users must exist before a core registers as them.
 */
#include "support/quick/AccountsTestPeer.hpp"

#include <algorithm>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include "app/App.hpp"
#include "app/event/EventCountNotifier.hpp"
#include "core/account/AccountCore.hpp"
#include "core/account/AccountGui.hpp"
#include "core/account/AccountList.hpp"
#include "core/setting/SettingsCore.hpp"
#include "framework/file/Paths.hpp"
#include "model/account/AccountManager.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/LibraryThreadCalls.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Switchboard.hpp>

namespace {
constexpr const char *kDomain = "accounts.test";
constexpr const char *kPassword = "secret";

std::string uriOf(const QString &user) {
    return "sip:" + user.toStdString() + "@" + kDomain;
}

std::shared_ptr<vorlane::Account> findAccount(const std::shared_ptr<vorlane::Core> &core, const QString &user) {
    return LibraryThreadCalls::findAccount(core, uriOf(user));
}
} // namespace

// One static instance serves every engine that asks. CppOwnership keeps an engine from deleting it
// on teardown, which would leave the static pointer dangling for the next engine.
AccountsTestPeer *AccountsTestPeer::create(QQmlEngine *, QJSEngine *) {
    static AccountsTestPeer *instance = new AccountsTestPeer();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

// The users are put on the switchboard before the peer adds its account, since that registration
// needs a user with a matching password.
AccountsTestPeer::AccountsTestPeer() {
    auto &board = vorlane::Switchboard::instance();
    for (const char *user : {"anna", "bert", "cleo", "peer"})
        board.addUser(kDomain, user, kPassword);
    m_peer = std::make_unique<VorlanePeer>();
    m_peer->start();
    m_iterator = std::make_unique<PeerIterator>(m_peer->core());
    m_peer->addAccount("peer", kDomain, kPassword);
    // Passing this as context runs the slot in this object's thread and drops the connection with
    // the object. Without an application object there is nothing to watch, and the flag stays
    // false.
    if (App *app = App::getInstance())
        connect(app, &App::coreStartedChanged, this, [this](bool started) {
            // Only the stop is sampled. The later start signal must not overwrite the result,
            // because the list may be filled again by then.
            if (!started)
                m_listEmptiedOnStop = identities().isEmpty();
        });
}

// The window is created without a parent, so nothing else deletes it; the pointer is null if no
// test asked for that window.
AccountsTestPeer::~AccountsTestPeer() {
    delete m_otherWindow;
}

namespace {
// Null when there is no application object or when its accounts object is not an AccountList;
// callers check for it and return an empty result.
AccountList *applicationList() {
    App *app = App::getInstance();
    return app ? qobject_cast<AccountList *>(app->getAccounts()) : nullptr;
}
} // namespace

// Reads the shared cores straight from the list, so no AccountGui objects are involved, unlike
// accounts() and accountAt(), which go through the model's data().
QStringList AccountsTestPeer::identities() const {
    QStringList out;
    if (AccountList *list = applicationList())
        for (const auto &core : list->getSharedList<AccountCore>())
            out << core->getIdentityAddress();
    return out;
}

QVariantList AccountsTestPeer::accounts() const {
    QVariantList out;
    if (AccountList *list = applicationList())
        for (int row = 0; row < list->rowCount(); ++row)
            out << list->data(list->index(row), 0);
    return out;
}

// A variant that does not hold an AccountGui pointer converts to null, so callers can get null
// even with a list present.
AccountGui *AccountsTestPeer::accountAt(int row) const {
    AccountList *list = applicationList();
    return list ? list->data(list->index(row), 0).value<AccountGui *>() : nullptr;
}

QString AccountsTestPeer::currentIdentity() const {
    App *app = App::getInstance();
    auto *gui = app ? qobject_cast<AccountGui *>(app->getCurrentAccount()) : nullptr;
    const QString identity = gui && gui->getCore() ? gui->getCore()->getIdentityAddress() : QString();
    // The wrapper is released here, so the identity has to be copied out first. If the cast gave
    // null, the delete does nothing.
    delete gui;
    return identity;
}

// The user name is captured by value because the lambda is run for another thread. The account
// logs in with the shared password, so registration can succeed for users the switchboard knows
// with it, such as "anna".
void AccountsTestPeer::addAccount(const QString &user) {
    LibraryThreadCalls::withCore([user](const std::shared_ptr<vorlane::Core> &core) {
        auto params = core->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse(uriOf(user)));
        params->setServerAddress(vorlane::Address::parse(std::string("sip:") + kDomain));
        params->enableRegister(true);
        params->enablePublish(true);
        // Credentials go in before the account, so they are at hand when adding the account starts
        // a registration that the server challenges.
        core->addAuthInfo(vorlane::Factory::get()->createAuthInfo(user.toStdString(), "", kPassword, "", "", kDomain));
        core->addAccount(core->createAccount(params));
    });
}

void AccountsTestPeer::removeAccount(const QString &user) {
    LibraryThreadCalls::withCore([user](const std::shared_ptr<vorlane::Core> &core) {
        if (auto account = findAccount(core, user))
            core->removeAccount(account);
    });
}

void AccountsTestPeer::setDefaultAccount(const QString &user) {
    LibraryThreadCalls::withCore([user](const std::shared_ptr<vorlane::Core> &core) {
        if (auto account = findAccount(core, user))
            core->setDefaultAccount(account);
    });
}

// Returns false if the round trips have not finished within 15 seconds. The flag is shared with
// the queued lambdas, so one that arrives after a timeout still writes to live memory.
bool AccountsTestPeer::settle() {
    // An account added on the library thread is handed to the UI thread, which asks the library thread for the
    // list, which hands it back: two round trips behind what is already queued.
    auto done = std::make_shared<bool>(false);
    // Queues a step on the model's thread which in turn queues "then" on the application object's
    // thread. Both hops are queued, not direct, so each runs behind the events already posted to
    // that thread.
    const auto roundTrip = [](const std::function<void()> &then) {
        QMetaObject::invokeMethod(
            CoreModel::getInstance().get(), [then] { QMetaObject::invokeMethod(qApp, then, Qt::QueuedConnection); },
            Qt::QueuedConnection);
    };
    // The second trip starts only when the first has come back to the UI thread, so it also lands
    // behind the list request posted there in the meantime.
    roundTrip([done, roundTrip] { roundTrip([done] { *done = true; }); });
    return TestWait::until([done] { return *done; }, 15000);
}

void AccountsTestPeer::removeAllAccounts() {
    LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) {
        for (const auto &account : core->getAccountList())
            core->removeAccount(account);
    });
}

// The flag is cleared before the request, otherwise a result from an earlier restart could be read
// as this one's. The method only requests the restart; the slot connected in the constructor
// records the outcome when the core stops.
void AccountsTestPeer::restartCore() {
    m_listEmptiedOnStop = false;
    if (auto model = CoreModel::getInstance())
        QMetaObject::invokeMethod(model.get(), [] { emit CoreModel::getInstance()->requestRestart(); });
}

// Reads the file on disk at each call, so values the core has not yet written out do not appear. A
// file that cannot be opened gives the same empty string as an empty one.
QString AccountsTestPeer::configText() const {
    QFile file(Paths::getConfigFilePath(QString(), false));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The count is captured by reference and read straight after, which relies on withCore returning
// only once the lambda has run. The starting -1 keeps "never ran" apart from a real count of 0.
int AccountsTestPeer::unreadOnCore() const {
    int count = -1;
    LibraryThreadCalls::withCore([&count](const std::shared_ptr<vorlane::Core> &core) {
        count = core->getUnreadChatMessageCountFromActiveLocals();
    });
    return count;
}

int AccountsTestPeer::callsOnPeer() const {
    return m_peer->core()->getCallsNb();
}

int AccountsTestPeer::callsOnCore() const {
    int count = -1;
    LibraryThreadCalls::withCore([&count](const std::shared_ptr<vorlane::Core> &core) { count = core->getCallsNb(); });
    return count;
}

// Creates a chat room with the user as its sole invited participant and sends one message through
// it. If the core returns no room, nothing is sent and the caller is not told.
void AccountsTestPeer::peerSends(const QString &user, const QString &text) {
    const auto &core = m_peer->core();
    auto params = core->createConferenceParams(nullptr);
    params->enableChat(true);
    auto room = core->createChatRoom(params, {vorlane::Address::parse(uriOf(user))});
    if (room)
        room->createMessageFromUtf8(text.toStdString())->send();
}

// Holds a reference to the latest outgoing call only. An earlier call is not ended by this
// assignment; peerHangsUp() ends them all through the core.
void AccountsTestPeer::peerCalls(const QString &user) {
    m_call = m_peer->core()->inviteAddressWithParams(vorlane::Address::parse(uriOf(user)), nullptr);
}

void AccountsTestPeer::peerHangsUp() {
    // Its own call, and any call it received.
    m_call.reset();
    m_peer->core()->terminateAllCalls();
}

// -1 stands for no application or no notifier, so 0 remains a genuine empty badge.
int AccountsTestPeer::badgeCount() const {
    App *app = App::getInstance();
    return app && app->getEventCountNotifier() ? app->getEventCountNotifier()->getNotifiedCount() : -1;
}

void AccountsTestPeer::markAllAsRead() {
    if (App *app = App::getInstance())
        app->markAllAsRead();
}

void AccountsTestPeer::setLastActiveTab(int index) {
    if (App *app = App::getInstance(); app && app->getSettings())
        app->getSettings()->setLastActiveTabIndex(index);
}

void AccountsTestPeer::clickMainWindow() {
    App *app = App::getInstance();
    // Clicks two pixels in from the bottom right corner: in an 800 by 600 window that is (798,
    // 598).
    if (QQuickWindow *window = app ? app->getMainWindow() : nullptr)
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() - 2, window->height() - 2));
}

void AccountsTestPeer::activateMainWindow() {
    App *app = App::getInstance();
    if (QQuickWindow *window = app ? app->getMainWindow() : nullptr) {
        window->show();
        window->requestActivate();
    }
}

// Takes activation away from the application with a plain window that is not one of its own. The
// window is created once and reused. Activation is a request to the window system, so tests should
// wait for mainWindowActive() to change instead of reading it at once.
void AccountsTestPeer::activateOtherWindow() {
    if (!m_otherWindow) {
        m_otherWindow = new QWindow();
        m_otherWindow->resize(40, 40);
    }
    m_otherWindow->show();
    m_otherWindow->requestActivate();
}

void AccountsTestPeer::clickOtherWindow() {
    activateOtherWindow();
    QTest::mouseClick(m_otherWindow, Qt::LeftButton, {}, QPoint(2, 2));
}

void AccountsTestPeer::activateCallsWindow() {
    App *app = App::getInstance();
    if (QQuickWindow *window = app ? app->getOrCreateCallsWindow(QVariant()) : nullptr) {
        window->show();
        window->requestActivate();
    }
}

bool AccountsTestPeer::mainWindowActive() const {
    App *app = App::getInstance();
    return app && app->getMainWindow() && app->getMainWindow()->isActive();
}

bool AccountsTestPeer::applicationWindowInUse() const {
    const App *app = App::getInstance();
    return app && app->applicationWindowInUse();
}

// Calls the handler on the account's core object directly, with a null library account and the
// message "shown". The library's own account keeps its state. The integer is cast unchecked, so it
// must be a valid RegistrationState value.
void AccountsTestPeer::showRegistrationState(AccountGui *account, int state) {
    if (account && account->getCore())
        account->getCore()->onRegistrationStateChanged(nullptr, vorlane::RegistrationState(state), "shown");
}

// Registers the service host before the core's configuration points at it, so the first request
// finds an answer. The URL handler takes over https pages for the whole process, not just for this
// object.
void AccountsTestPeer::serveAccounts() {
    static constexpr const char *host = "subscribe.accounts.test";
    vorlane::Switchboard::instance().addAccountService(host, kDomain);
    // The slot is looked up by this string at run time, so renaming countOpenedPage without
    // changing it here would still compile but stop the counting.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "countOpenedPage");
    LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) {
        core->getConfig()->setString("account_creator", "url", std::string("https://") + host + "/api/");
    });
}

void AccountsTestPeer::countOpenedPage(const QUrl &) {
    ++m_openedPages;
}

int AccountsTestPeer::accountServiceRequests(int type) const {
    return vorlane::Switchboard::instance().getAccountServiceRequestCount(type);
}

void AccountsTestPeer::setSmsValidationEnabled(bool enabled) {
    vorlane::Switchboard::instance().setSmsValidationEnabled(enabled);
}

QString AccountsTestPeer::lastLinkingCode() const {
    return QString::fromStdString(vorlane::Switchboard::instance().getLastLinkingCode());
}

// The user agent is set before the account is added, so that the registration already carries it.
// It applies to the whole peer core, including its original "peer" account.
void AccountsTestPeer::peerRegistersAs(const QString &user) {
    m_peer->core()->setUserAgent("Peer", "1.0");
    m_peer->addAccount(user.toStdString(), kDomain, kPassword);
}

void AccountsTestPeer::peerUnregisters(const QString &user) {
    const auto &core = m_peer->core();
    if (auto account = findAccount(core, user))
        core->removeAccount(account);
}

int AccountsTestPeer::registeredDevices(const QString &user) const {
    return int(vorlane::Switchboard::instance().getRegisteredContacts(uriOf(user)).size());
}

// Negative counts become 0 before the conversion; otherwise -1 would turn into 4294967295 as a
// 32-bit unsigned value.
void AccountsTestPeer::setMessageWaiting(const QString &user, bool waiting, int count) {
    vorlane::Switchboard::instance().setMessageWaiting(uriOf(user), waiting, unsigned(std::max(count, 0)));
}

void AccountsTestPeer::deviceRegistersAs(const QString &user, const QString &userAgent) {
    auto device = std::make_unique<VorlanePeer>();
    device->start();
    const QStringList parts = userAgent.split(QLatin1Char('/'));
    // "Desk/2.0" gives the name "Desk" and version "2.0". value() returns an empty string for a
    // missing part, so "Desk" alone has an empty version, and anything after a second slash is
    // ignored.
    device->core()->setUserAgent(parts.value(0).toStdString(), parts.value(1).toStdString());
    device->addAccount(user.toStdString(), kDomain, kPassword);
    auto iterator = std::make_unique<PeerIterator>(device->core());
    // The iterator is second in the pair because members are destroyed in reverse order: it goes
    // before the device whose core it was given.
    m_devices.emplace_back(std::move(device), std::move(iterator));
}

void AccountsTestPeer::devicesLeave() {
    // Each device's unregistration is answered before its core stops: a core that stops with one under way waits
    // two seconds for it. The registrar drops the binding before it answers; a device the account service deleted
    // has none left.
    for (auto &[device, iterator] : m_devices)
        for (const auto &account : device->core()->getAccountList()) {
            device->core()->removeAccount(account);
            device->iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Cleared; });
        }
    m_devices.clear();
}

// Saves a 16 by 16 single-colour image, with the format chosen from the ".png" suffix. Reusing a
// name overwrites the earlier picture, and a failed save returns an empty URL.
QUrl AccountsTestPeer::writePicture(const QString &name) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(0x6c, 0x3b, 0x8e));
    const QString path = m_pictures.filePath(name + QStringLiteral(".png"));
    return image.save(path) ? QUrl::fromLocalFile(path) : QUrl();
}

QString AccountsTestPeer::avatarPath(const QString &pictureUri) const {
    return QDir(Paths::getAvatarsDirPath()).filePath(QUrl(pictureUri).fileName());
}

bool AccountsTestPeer::hasAuthInfo(const QString &user) const {
    bool found = false;
    LibraryThreadCalls::withCore([&found, user](const std::shared_ptr<vorlane::Core> &core) {
        // A match is kept once found, whatever entries follow. Only the user name is compared, so
        // credentials for the same name in another domain count too.
        for (const auto &info : core->getAuthInfoList())
            found = found || info->getUsername() == user.toStdString();
    });
    return found;
}

void AccountsTestPeer::setAccountCreationAutoValidation(int polls) {
    vorlane::Switchboard::instance().setAccountCreationAutoValidation(polls);
}

// The domain comes from AccountManager, not from kDomain, so methods taking a bare user name do
// not build this address. Pass the returned identity to removeIdentity() instead.
QString AccountsTestPeer::addServiceUser(const QString &user) {
    const QString domain = AccountManager::getServiceDomain();
    vorlane::Switchboard::instance().addUser(domain.toStdString(), user.toStdString(), kPassword);
    return QStringLiteral("sip:%1@%2").arg(user, domain);
}

void AccountsTestPeer::removeIdentity(const QString &identity) {
    LibraryThreadCalls::withCore([identity](const std::shared_ptr<vorlane::Core> &core) {
        // The comparison is on the full URI text, so the identity must be written exactly as the
        // library prints it, scheme included. No match leaves the accounts as they are.
        for (const auto &account : core->getAccountList())
            if (account->getParams()->getIdentityAddress()->asStringUriOnly() == identity.toStdString())
                core->removeAccount(account);
    });
}
