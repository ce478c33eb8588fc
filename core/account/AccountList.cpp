/*
 * Mirrors the library core's accounts in a list used on the main thread. Core events and lUpdate
 * lead to reload(), which reads the core on the library thread, builds an AccountCore for each
 * account and hands the finished set to apply() on the main thread. A change of the default
 * account alone takes a shorter way and looks for a matching row by identity address. setSelf()
 * must come first, because it creates the link that reload() answers through. The application-wide
 * list is kept apart in a holder.
 */
#include "core/account/AccountList.hpp"

#include <QQmlEngine>

#include "core/account/AccountCore.hpp"
#include "core/account/AccountGui.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>

QSharedPointer<AccountList> AccountList::create() {
    return createLinked<AccountList>();
}

AccountList::AccountList()
    : ListProxy(nullptr) {
    checkMainThread(QStringLiteral("AccountList"));
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

AccountList::~AccountList() {
    checkMainThread(QStringLiteral("~AccountList"));
    m_modelConnection.reset();
}

void AccountList::setSelf(const QSharedPointer<AccountList> &me) {
    m_modelConnection = SafeConnection<AccountList, CoreModel>::create(me, CoreModel::getInstance());
    auto link = m_modelConnection;
    // The common entry for reloads: the handlers below emit lUpdate rather than call reload(), and
    // this one takes the work to the library thread.
    link->connectCoreSignal(&AccountList::lUpdate, [this, link](bool isInitialization) {
        link->runOnModelSide([this, isInitialization]() { reload(isInitialization); });
    });
    link->connectModelSignal(
        &CoreModel::defaultAccountChanged,
        [this, link](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Account> &account) {
            // The identity crosses threads as a string, so the rows can be searched on the main
            // thread without touching library objects there.
            QString key;
            const auto identity = account ? account->getParams()->getIdentityAddress() : nullptr;
            if (identity)
                key = Utils::fromCoreString(identity->asStringUriOnly());
            link->runOnCoreSide([this, key]() {
                QSharedPointer<AccountCore> found;
                // An empty key skips the search, so it cannot match a row whose own address is
                // empty. Without a match the default becomes null until a later change or reload
                // sets it.
                if (!key.isEmpty())
                    for (const auto &core : getSharedList<AccountCore>())
                        if (core && core->getIdentityAddress() == key) {
                            found = core;
                            break;
                        }
                setDefaultAccount(found);
            });
        });
    link->connectModelSignal(&CoreModel::accountRemoved,
                             [this](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Account> &) {
                                 emit lUpdate(false);
                             });
    link->connectModelSignal(&CoreModel::accountAdded,
                             [this](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Account> &) {
                                 emit lUpdate(true);
                             });
    link->connectModelSignal(&CoreModel::bearerAccountAdded, [this, link]() {
        // Dropped ahead of the reload so that apply() can raise it again and emit
        // initializedChanged; with the flag still true, setInitialized(true) would return
        // silently.
        link->runOnCoreSide([this]() { setInitialized(false); });
        emit lUpdate(true);
    });
    link->connectModelSignal(&CoreModel::globalStateChanged, [this](const std::shared_ptr<vorlane::Core> &,
                                                                    vorlane::GlobalState state, const std::string &) {
        // Other states are ignored. The false argument reloads the rows but leaves the initialized
        // flag as it is.
        if (state == vorlane::GlobalState::On)
            emit lUpdate(false);
    });
    // Asks for the first fill, so it has to follow the connection of lUpdate above.
    emit lUpdate(true);
}

void AccountList::reload(bool isInitialization) {
    checkLibraryThread(QStringLiteral("AccountList"));
    QList<QSharedPointer<AccountCore>> accounts;
    QSharedPointer<AccountCore> defaultAccount;
    auto coreModel = CoreModel::getInstance();
    // Without a library core both results stay empty, and apply() then clears the rows and the
    // default.
    if (auto core = coreModel ? coreModel->getCore() : nullptr) {
        const auto defaultLibraryAccount = core->getDefaultAccount();
        for (const auto &account : core->getAccountList()) {
            auto object = AccountCore::create(account);
            // The default is the very object that goes into the rows, so both refer to one
            // AccountCore and not to two copies of the same account.
            if (account == defaultLibraryAccount)
                defaultAccount = object;
            accounts << object;
            connect(object.get(), &AccountCore::unreadNotificationsChanged, this,
                    &AccountList::unreadNotificationsChanged);
            // A removed account's core can live on in a QML handle, so its unread changes are cut
            // off from the list here. The lambda holds a raw pointer because a shared one, stored
            // in the object's own connection, would keep the object alive.
            connect(object.get(), &AccountCore::removed, this, [this, raw = object.get()]() {
                disconnect(raw, &AccountCore::unreadNotificationsChanged, this,
                           &AccountList::unreadNotificationsChanged);
            });
        }
    }
    m_modelConnection->runOnCoreSide(
        [this, accounts, defaultAccount, isInitialization]() { apply(accounts, defaultAccount, isInitialization); });
    if (isInitialization)
        emit unreadNotificationsChanged();
}

void AccountList::apply(const QList<QSharedPointer<AccountCore>> &accounts,
                        const QSharedPointer<AccountCore> &defaultAccount, bool isInitialization) {
    checkMainThread(QStringLiteral("AccountList"));
    // Every reload brings new AccountCore objects, even for accounts that did not change, so
    // pointers kept from earlier rows no longer match.
    resetData<AccountCore>(accounts);
    const bool haveAccount = !accounts.isEmpty();
    // Signals only the step between none and some: going from two accounts to one is silent, going
    // from one to none is not.
    if (m_haveAccount != haveAccount) {
        m_haveAccount = haveAccount;
        emit haveAccountChanged();
    }
    // Follows the rows, so a handler of defaultAccountChanged finds the new default among them.
    setDefaultAccount(defaultAccount);
    if (isInitialization)
        setInitialized(true);
    // A presence the user chose survives the reload.
    for (const auto &account : accounts)
        if (account->getExplicitPresence() != VorlaneEnums::Presence::Undefined)
            emit account->lSetPresence(account->getExplicitPresence(), true, false);
}

namespace {

// A static inside a function is built on first use, so the holder is ready even when called during
// the start-up of other static objects.
ApplicationListHolder<AccountList> &accountListHolder() {
    static ApplicationListHolder<AccountList> holder;
    return holder;
}

} // namespace

void AccountList::setApplicationListHolder(Getter getter, Setter setter) {
    accountListHolder().install(std::move(getter), std::move(setter));
}

QSharedPointer<AccountList> AccountList::getApplicationList() {
    return accountListHolder().get();
}

void AccountList::setApplicationList(const QSharedPointer<AccountList> &list) {
    accountListHolder().set(list);
}

AccountGui *AccountList::getDefaultAccount() const {
    return m_defaultAccount ? new AccountGui(m_defaultAccount) : nullptr;
}

void AccountList::setDefaultAccount(const QSharedPointer<AccountCore> &account) {
    // Compares cores, not identities: after a reload the same library account has a new core and
    // counts as a change.
    if (m_defaultAccount == account)
        return;
    m_defaultAccount = account;
    emit defaultAccountChanged();
}

void AccountList::setInitialized(bool initialized) {
    // Repeated initial reloads stay silent unless the flag was lowered in between, as happens when
    // a bearer account is added.
    if (m_initialized == initialized)
        return;
    m_initialized = initialized;
    emit initializedChanged(initialized);
}

void AccountList::resetMissedCalls() {
    // The list keeps no count of its own; it only passes the request to each account through that
    // account's signal.
    for (const auto &account : getSharedList<AccountCore>())
        if (account)
            emit account->lResetMissedCalls();
}

void AccountList::resetUnreadMessages() {
    for (const auto &account : getSharedList<AccountCore>())
        if (account)
            emit account->lResetUnreadMessages();
}

QVariant AccountList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0)
        return QVariant();
    auto core = getAt<AccountCore>(index.row());
    // QML owns the returned handle, while the row keeps its own reference to the core.
    return core ? QVariant::fromValue(new AccountGui(core)) : QVariant();
}
