/*
 * Presents the application's account list to QML in filtered and sorted form and keeps the default
 * account's core at hand. The constructor takes the shared list, creating and registering it when
 * there is none, and passes it to setSourceModel, which subscribes to the list's signals and puts
 * a new SortFilterList on top. Changes in the list clear the kept default account through
 * resetDefaultAccount, and the next getDefaultAccount fetches it again.
 */
#include "core/account/AccountProxy.hpp"

#include <QDebug>

#include "core/account/AccountCore.hpp"
#include "core/account/AccountGui.hpp"
#include "core/account/AccountList.hpp"

bool AccountProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    return itemContainsFilterText(sourceRow, &AccountCore::getIdentityAddress);
}

bool AccountProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    return itemLessThan(left, right, &AccountCore::getIdentityAddress);
}

AccountProxy::AccountProxy(QObject *parent)
    : LimitProxy(parent) {
    m_list = AccountList::getApplicationList();
    // The list is read back after being registered, so m_list is the instance others get from
    // getApplicationList too.
    if (!m_list) {
        AccountList::setApplicationList(AccountList::create());
        m_list = AccountList::getApplicationList();
    }
    setSourceModel(m_list.get());
    // Connected after setSourceModel, so the loaded flag taken over in there reaches neither slot;
    // no default account is kept yet at that point.
    connect(this, &AccountProxy::initializedChanged, this, &AccountProxy::resetDefaultAccount);
    connect(this, &AccountProxy::initializedChanged, this, &AccountProxy::haveAccountChanged);
}

AccountProxy::~AccountProxy() {
    // Detaches the model while m_list still holds it: members are destroyed only after this body.
    setSourceModel(nullptr);
}

void AccountProxy::setSourceModel(QAbstractItemModel *model) {
    if (auto *list = qobject_cast<AccountList *>(model)) {
        connect(list, &AccountList::initializedChanged, this, [this](bool init) {
            qDebug() << "AccountProxy initialized";
            if (m_initialized == init)
                return;
            m_initialized = init;
            emit initializedChanged();
        });
        connect(list, &AccountList::countChanged, this, &AccountProxy::resetDefaultAccount, Qt::QueuedConnection);
        connect(list, &AccountList::defaultAccountChanged, this, &AccountProxy::resetDefaultAccount,
                Qt::QueuedConnection);
        connect(list, &AccountList::haveAccountChanged, this, &AccountProxy::haveAccountChanged, Qt::QueuedConnection);
    }
    if (!model) {
        LimitProxy::setSourceModel(nullptr);
        return;
    }
    auto *sorted = new SortFilterList(model, Qt::AscendingOrder);
    // Owned by this proxy, not by the shared list.
    sorted->setParent(this);
    // The base sorted while this class was not built yet: sort again with its own order.
    sorted->invalidate();
    connect(model, &QAbstractItemModel::modelReset, sorted, &QSortFilterProxyModel::invalidate);
    setSortFilterList(sorted);
    if (auto *list = qobject_cast<AccountList *>(model)) {
        // A list loaded earlier may have signalled already, so its present flag is taken over
        // here.
        const bool init = list->getInitialized();
        if (m_initialized != init) {
            m_initialized = init;
            emit initializedChanged();
        }
    }
}

AccountGui *AccountProxy::getDefaultAccount() {
    // A null core is not remembered as an answer: the list is asked again on the next read.
    if (!m_defaultAccount && m_list)
        m_defaultAccount = m_list->getDefaultAccountCore();
    return new AccountGui(m_defaultAccount);
}

bool AccountProxy::getHaveAccount() const {
    return m_list ? m_list->getHaveAccount() : false;
}

AccountGui *AccountProxy::firstAccount() {
    if (!m_list || m_list->rowCount() == 0)
        return nullptr;
    auto account = m_list->getAt<AccountCore>(0);
    return account ? new AccountGui(account) : nullptr;
}

void AccountProxy::resetDefaultAccount() {
    m_defaultAccount.reset();
    emit defaultAccountChanged();
}
