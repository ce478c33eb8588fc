/*
 * Manages the accounts of a core: it loads and saves them with their credentials, starts and ends
 * their registrations, and finds the account that a call or a typed address belongs to. Changes
 * take effect in the lists and the store at once, while listeners hear of them through events
 * posted to the core. Those events hold the engine weakly and check the account again where its
 * state may have changed in between. load() fills the list, onStart() installs the network
 * handlers, onCoreOn() begins registering, and onStop() releases the bindings.
 */
#include "account/AccountEngine.hpp"

#include "account/AccountPrivate.hpp"
#include "call/CallEngine.hpp"
#include "core/ConfigSections.hpp"
#include "core/CorePrivate.hpp"
#include "core/Text.hpp"
#include "network/SipAgent.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/AuthInfo.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/PresenceModel.hpp"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace vorlane {

// The store receives the configuration here, so core.config must be set before the engine is
// built.
AccountEngine::AccountEngine(CorePrivate &core)
    : m_core(core)
    , m_store(core.config, core.storageFolder())
    , m_presence(std::make_shared<PresenceModel>()) {}

AccountEngine::~AccountEngine() = default;

std::shared_ptr<Core> AccountEngine::core() const {
    return m_core.core();
}

// Registration after addAccount and publishing of presence both depend on this.
bool AccountEngine::running() const {
    return !m_stopped && m_core.globalState != GlobalState::Off;
}

// ---- storage ----

void AccountEngine::load() {
    // Uses shared_from_this, so the engine must already be owned by a shared_ptr; this could not
    // run in the constructor.
    m_accounts.clear();
    for (const auto &stored : m_store.loadAccounts()) {
        auto account = std::make_shared<Account>(shared_from_this(), stored.params);
        account->d->added = true;
        account->d->configIndex = stored.index;
        account->d->missedCalls = stored.missedCalls;
        account->d->registeredContact = stored.registeredContact;
        // At load both fields start from the contact saved by the previous run.
        account->d->staleContact = stored.registeredContact;
        m_accounts.push_back(account);
    }
    const int defaultIndex = m_store.loadDefaultIndex();
    // Stays empty when no account carries the stored index.
    m_defaultAccount.reset();
    for (const auto &account : m_accounts)
        if (account->d->configIndex == defaultIndex)
            m_defaultAccount = account;
    m_credentials.load(m_store.loadCredentials());
    // Indices are rewritten contiguously so the application's "proxy_N" matches the list position.
    save();
}

// The first account whose identity matches gets the call, and the new count is saved at once. A
// call that matches no account is not counted.
void AccountEngine::countMissedCall(const std::shared_ptr<const Address> &identity) {
    for (const auto &account : m_accounts) {
        const auto own = account->d->params->getIdentityAddress();
        if (identity && own && own->weakEqual(identity)) {
            ++account->d->missedCalls;
            save();
            return;
        }
    }
}

void AccountEngine::save() {
    m_store.save(m_accounts, m_defaultAccount.get(), m_credentials);
}

// ---- lifecycle ----

void AccountEngine::onStart() {
    m_stopped = false;
    m_unregistering = 0;
    // The handlers capture the engine weakly, so the SIP agent does not keep it alive and a late
    // message finds nothing to call.
    m_core.sipAgent()->setRequestHandler("NOTIFY", [weak = weak_from_this()](const SipMessage &request) {
        if (auto self = weak.lock())
            self->onNotify(request);
    });
    m_core.sipAgent()->setRequestHandler("OPTIONS", [weak = weak_from_this()](const SipMessage &request) {
        auto self = weak.lock();
        if (!self)
            return;
        // An OPTIONS request whose call id is listed in m_probes marks that probe as arrived. It
        // is answered like any other.
        if (const auto probe = self->m_probes.find(request.callId); probe != self->m_probes.end())
            probe->second = true;
        self->m_core.sipAgent()->answerOptions(request);
    });
    // A closed connection to a registrar loses its bindings there: the accounts of that domain register again.
    m_core.sipAgent()->setConnectionLostHandler([weak = weak_from_this()](const std::string &domain) {
        auto self = weak.lock();
        if (!self || self->m_stopped)
            return;
        for (const auto &account : self->m_accounts) {
            // Only accounts in state Ok are restarted, which leaves alone those that are still
            // registering or have failed. The identity's domain is lowered, so the reported domain
            // has to be lower-case already.
            const auto identity = account->d->params->getIdentityAddress();
            if (account->d->added && account->d->params->registerEnabled() &&
                account->d->state == RegistrationState::Ok && identity && lower(identity->getDomain()) == domain)
                self->startRegistration(account, true);
        }
    });
    // The user hears that nothing can reach this device; once it listens again, the accounts register at once.
    m_core.sipAgent()->setListeningHandler([weak = weak_from_this()](bool listening, const std::string &detail) {
        auto self = weak.lock();
        if (!self || self->m_stopped)
            return;
        auto core = self->m_core.core();
        self->m_core.listeners.notify([&](CoreListener &l) { l.onNetworkListeningChanged(core, listening, detail); });
        if (!listening)
            return;
        // Unlike after a lost connection, the current state does not matter here: enabled accounts
        // all start again.
        for (const auto &account : self->m_accounts)
            if (account->d->added && account->d->params->registerEnabled())
                self->startRegistration(account, true);
    });
}

// Takes only accounts that have not started yet, so one already in progress is not started twice.
void AccountEngine::onCoreOn() {
    for (const auto &account : m_accounts)
        if (account->d->state == RegistrationState::None && account->d->params->registerEnabled())
            startRegistration(account);
}

void AccountEngine::onStop() {
    for (const auto &account : m_accounts) {
        // The binding is released before the flags are cleared, since bound decides whether there
        // is anything to release.
        if (account->d->bound && account->d->params->registerEnabled())
            unbind(*account);
        ++account->d->transaction;
        account->d->bound = false;
        account->d->pendingAuth.reset();
    }
    save();
    // Set last, after unbinding and saving; from here on running() is false and addAccount refuses
    // new accounts.
    m_stopped = true;
}

// ---- accounts ----

std::shared_ptr<AccountParams> AccountEngine::createAccountParams() const {
    return m_store.defaults();
}

// The account is only built here; it is neither listed nor saved until addAccount.
std::shared_ptr<Account> AccountEngine::createAccount(const std::shared_ptr<AccountParams> &params) {
    return std::make_shared<Account>(shared_from_this(), params ? params : std::make_shared<AccountParams>());
}

int AccountEngine::indexOf(const Account *account) const {
    for (size_t i = 0; i < m_accounts.size(); ++i)
        if (m_accounts[i].get() == account)
            return static_cast<int>(i);
    return -1;
}

std::list<std::shared_ptr<Account>> AccountEngine::getAccountList() const {
    return {m_accounts.begin(), m_accounts.end()};
}

// Refuses with -1 a null account, one made by another engine, one without an identity, one already
// listed, and any account after onStop.
int AccountEngine::addAccount(const std::shared_ptr<Account> &account) {
    if (!account || m_stopped || account->d->engine.lock().get() != this || !account->d->params ||
        !account->d->params->getIdentityAddress() || indexOf(account.get()) >= 0)
        return -1;
    auto &d = *account->d;
    d.added = true;
    d.removed = false;
    // No stored position yet; save() below runs with the account already in the list.
    d.configIndex = -1;
    d.state = RegistrationState::None;
    d.error = Reason::None;
    m_accounts.push_back(account);
    // The first account becomes the default when none is set, so the application need not choose
    // one.
    const bool becomesDefault = !m_defaultAccount;
    if (becomesDefault)
        m_defaultAccount = account;
    save();
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    m_core.post([weak, account, becomesDefault] {
        auto self = weak.lock();
        // The account may have been removed before this event runs, in which case neither the
        // notice nor the registration is wanted.
        if (!self || !account->d->added)
            return;
        auto core = self->core();
        self->m_core.listeners.notify([&](CoreListener &l) { l.onAccountAdded(core, account); });
        if (becomesDefault)
            self->m_core.listeners.notify([&](CoreListener &l) { l.onDefaultAccountChanged(core, account); });
        // Comes after the notices, so listeners know the account before its registration begins.
        if (self->running() && account->d->params->registerEnabled())
            self->startRegistration(account);
    });
    return 0;
}

void AccountEngine::removeAccount(const std::shared_ptr<Account> &account, bool withData) {
    if (!account || indexOf(account.get()) < 0)
        return;
    auto &d = *account->d;
    std::erase(m_accounts, account);
    const bool wasDefault = m_defaultAccount == account;
    if (wasDefault)
        m_defaultAccount.reset();
    unbind(*account);
    // Raised together with clearing pendingAuth, here as in onStop, setParams and
    // abortAuthentication, wherever a registration attempt is called off.
    ++d.transaction;
    d.pendingAuth.reset();
    d.added = false;
    d.removed = true;
    d.configIndex = -1;
    // Remembered now because the event runs later; an account that never left None gets no Cleared
    // notice.
    const bool registered = d.state != RegistrationState::None;
    if (withData) {
        // Repeats because several credentials may match the account; each pass erases the one
        // found, until none is left.
        while (auto info = findAuthInfo(*account))
            m_credentials.erase(info);
    }
    save();
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    // The event owns the account, which keeps it alive for the listeners after it has left the
    // list. They hear first that it is unregistered, then that the default is gone, then that it
    // is removed.
    m_core.post([weak, account, wasDefault, registered] {
        auto self = weak.lock();
        if (!self)
            return;
        auto core = self->core();
        if (registered)
            self->setState(account, RegistrationState::Cleared, Reason::None, "Unregistration done");
        if (wasDefault)
            self->m_core.listeners.notify([&](CoreListener &l) { l.onDefaultAccountChanged(core, nullptr); });
        self->m_core.listeners.notify([&](CoreListener &l) { l.onAccountRemoved(core, account); });
    });
}

// Two passes over all accounts: the exact contact URI wins, since its "gr" parameter singles out
// one account even if another has the same identity. Only then does the called identity decide.
// Listed accounts must have an identity, because both passes dereference it.
std::shared_ptr<Account> AccountEngine::accountCalled(const std::string &requestUri, const std::string &to) const {
    for (const auto &account : m_accounts)
        if (account->getContactAddress()->asStringUriOnly() == requestUri)
            return account;
    const auto called = Address::parse(to);
    for (const auto &account : m_accounts)
        if (called && account->d->params->getIdentityAddress()->weakEqual(called))
            return account;
    return nullptr;
}

void AccountEngine::setDefaultAccount(const std::shared_ptr<Account> &account) {
    // Null clears the default. Setting the same account again, or one that is not listed, changes
    // nothing and sends no notice.
    if (account == m_defaultAccount || (account && indexOf(account.get()) < 0))
        return;
    m_defaultAccount = account;
    save();
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    m_core.post([weak, account] {
        if (auto self = weak.lock()) {
            auto core = self->core();
            self->m_core.listeners.notify([&](CoreListener &l) { l.onDefaultAccountChanged(core, account); });
        }
    });
}

// Stores a clone and then acts on the difference. Enabled to disabled unbinds; disabled to enabled
// registers; staying enabled registers again only when registrationDiffers says so. In the
// remaining cases the new parameters are just saved.
int AccountEngine::setParams(Account &account, const std::shared_ptr<const AccountParams> &params) {
    if (!params || !params->getIdentityAddress())
        return -1;
    auto &d = *account.d;
    // Keeps the old parameters alive after the replacement, for the comparisons below.
    const auto previous = d.params;
    d.params = params->clone();
    // An account not yet added only takes the values; addAccount saves and registers it later.
    if (!d.added)
        return 0;
    save();
    const bool wasEnabled = previous->registerEnabled();
    const bool enabled = d.params->registerEnabled();
    auto shared = account.shared_from_this();
    if (wasEnabled && !enabled) {
        unbind(account);
        ++d.transaction;
        d.pendingAuth.reset();
        if (d.state != RegistrationState::None && d.state != RegistrationState::Cleared) {
            std::weak_ptr<AccountEngine> weak = weak_from_this();
            m_core.post([weak, shared] {
                auto self = weak.lock();
                // Registration may have been enabled again before this event runs, and reporting
                // Cleared would then be wrong.
                if (self && shared->d->added && !shared->d->params->registerEnabled())
                    self->setState(shared, RegistrationState::Cleared, Reason::None, "Unregistration done");
            });
        }
    } else if (enabled && (!wasEnabled || d.params->registrationDiffers(*previous))) {
        // With a new identity the old one would stay registered at its registrar, so it is unbound
        // first.
        if (!d.params->getIdentityAddress()->weakEqual(previous->getIdentityAddress()))
            unbind(account);
        scheduleRegistration(shared);
    }
    return 0;
}

// Accounts that are not added or have registration disabled are ignored, so refreshRegisters can
// call it for the whole list.
void AccountEngine::refreshRegister(Account &account) {
    if (account.d->added && account.d->params->registerEnabled())
        scheduleRegistration(account.shared_from_this(), true);
}

void AccountEngine::refreshRegisters() {
    for (const auto &account : m_accounts)
        refreshRegister(*account);
}

// ---- credentials ----

void AccountEngine::addAuthInfo(const std::shared_ptr<AuthInfo> &info) {
    if (!info)
        return;
    // The setting, true when absent from the configuration, is passed along with the credentials.
    m_credentials.add(info, m_core.config->getBool(section::kSip, "store_auth_info", true));
    save();
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    for (const auto &account : m_accounts) {
        // Only accounts waiting for credentials try again; the others keep their registration as
        // it is.
        if (!account->d->pendingAuth)
            continue;
        m_core.post([weak, account] {
            if (auto self = weak.lock())
                self->retryWithCredentials(account);
        });
    }
}

void AccountEngine::removeAuthInfo(const std::shared_ptr<const AuthInfo> &info) {
    if (!info)
        return;
    // Existing registrations are left alone; only the stored credentials change.
    m_credentials.remove(info);
    save();
}

void AccountEngine::clearAuthInfos() {
    m_credentials.clear();
    save();
}

std::list<std::shared_ptr<CallLog>> AccountEngine::callLogs(const Account &account) const {
    // Oldest first: the application shows them reversed.
    auto logs = m_core.callEngine()->logsOf(account.d->params->getIdentityAddress());
    logs.reverse();
    return logs;
}

void AccountEngine::clearCallLogs(const Account &account) {
    m_core.callEngine()->removeLogsOf(account.d->params->getIdentityAddress());
}

std::shared_ptr<AuthInfo> AccountEngine::findAuthInfo(const Account &account) const {
    // Looks up by realm, user name and domain, taken from the account's own parameters.
    const auto identity = account.d->params ? account.d->params->getIdentityAddress() : nullptr;
    if (!identity)
        return nullptr;
    return findAuthInfo(account.d->params->getRealm(), identity->getUsername(), identity->getDomain());
}

void AccountEngine::abortAuthentication(const std::shared_ptr<const AuthInfo> &info) {
    if (!info)
        return;
    std::weak_ptr<AccountEngine> weak = weak_from_this();
    for (const auto &account : m_accounts) {
        // A reference to the account's field, so it turns null at the reset below and must not be
        // used after it.
        const auto &pending = account->d->pendingAuth;
        // Matches the same object, or a copy with the same user name and domain; the domain is
        // compared without regard to case.
        if (!pending || (pending != info && (pending->getUsername() != info->getUsername() ||
                                             lower(pending->getDomain()) != lower(info->getDomain()))))
            continue;
        account->d->pendingAuth.reset();
        ++account->d->transaction;
        m_core.post([weak, account] {
            if (auto self = weak.lock(); self && account->d->added)
                self->setState(account, RegistrationState::Failed, Reason::Unauthorized, "Authentication aborted");
        });
    }
}

// ---- addresses and presence ----

std::shared_ptr<Address> AccountEngine::interpretUrl(const std::string &input, bool applyPrefix) const {
    const QString text = QString::fromStdString(input).trimmed();
    if (text.isEmpty())
        return nullptr;
    // Digits with common separators and an optional leading '+', such as "+33 1 (23) 45-67".
    static const QRegularExpression phone(QStringLiteral("^\\+?[0-9][0-9 ()./-]*$"));
    static const QRegularExpression userName(QStringLiteral("^[A-Za-z0-9_.!~*'()&=+$,%-]+$"));
    // "sip:echo": a scheme before a single name that is no host (no dot, no port, no IP) names a user of the
    // default account's domain, as the bare name does.
    static const QRegularExpression hostless(QStringLiteral("^(sips?):([A-Za-z0-9_!~*'()&=+$,%-]+)(;[^@]*)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (const auto match = hostless.match(text);
        match.hasMatch() && m_defaultAccount &&
        match.captured(2).compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
        const std::string domain = m_defaultAccount->d->params->getIdentityAddress()->getDomain();
        return Address::parse(
            QStringLiteral("%1:%2@%3%4")
                .arg(match.captured(1).toLower(), match.captured(2), QString::fromStdString(domain), match.captured(3))
                .toStdString());
    }
    if (text.contains(u'@') || text.contains(u'<') || text.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive))
        return Address::parse(text.toStdString());
    if (!m_defaultAccount)
        return nullptr;
    const auto &params = *m_defaultAccount->d->params;
    const std::string domain = params.getIdentityAddress()->getDomain();
    std::string user;
    // Tested before the user name pattern, which plain digits would match as well.
    if (phone.match(text).hasMatch()) {
        QString digits = text;
        digits.remove(QRegularExpression(QStringLiteral("[ ()./-]")));
        // With prefix "33", "01 23 45" is stripped to "012345", loses one leading zero and becomes
        // "+3312345". A number that already starts with '+' is left as it is.
        if (applyPrefix && !digits.startsWith(u'+') && !params.getInternationalPrefix().empty()) {
            if (digits.startsWith(u'0'))
                digits.remove(0, 1);
            digits.prepend(QString::fromStdString("+" + params.getInternationalPrefix()));
        }
        user = digits.toStdString();
    } else if (userName.match(text).hasMatch()) {
        user = text.toStdString();
    } else {
        // Text such as "john doe" is neither a number nor a valid user name, because of the space.
        return nullptr;
    }
    auto address = std::make_shared<Address>();
    address->setUsername(user);
    address->setDomain(domain);
    return address;
}

// Not null: the constructor creates a model and setPresenceModel ignores null.
std::shared_ptr<PresenceModel> AccountEngine::getPresenceModel() const {
    return m_presence;
}

void AccountEngine::setPresenceModel(Account &account, const std::shared_ptr<PresenceModel> &model) {
    if (!model)
        return;
    account.d->presence = model;
    // The engine's own model follows the account set last, even if that account does not publish.
    m_presence = model;
    const auto &params = *account.d->params;
    // Otherwise the model is only stored, without being published from here.
    if (account.d->added && running() && params.publishEnabled())
        publish(account);
}

} // namespace vorlane
