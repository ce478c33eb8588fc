/*
 * Gives QML a sorted view of a device list that belongs to this proxy alone. Commands go straight
 * to the list, and its devicesSet and requestError come back as signals of the proxy. That
 * forwarding is wired in the sourceModelChanged handler, which is therefore connected before the
 * sorted list is set.
 */
#include "core/account/AccountDeviceProxy.hpp"

#include "core/account/AccountCore.hpp"
#include "core/account/AccountDeviceGui.hpp"
#include "core/account/AccountDeviceList.hpp"
#include "core/account/AccountGui.hpp"

AccountDeviceProxy::AccountDeviceProxy(QObject *parent)
    : LimitProxy(parent)
    , m_list(AccountDeviceList::create()) {
    connect(this, &QAbstractProxyModel::sourceModelChanged, this, [this]() {
        // The direct source is the sort filter and the device list lies behind it. A null source,
        // as the destructor sets, ends at the check below.
        auto *sorted = qobject_cast<SortFilterProxy *>(sourceModel());
        auto *list = sorted ? qobject_cast<AccountDeviceList *>(sorted->sourceModel()) : nullptr;
        if (!list)
            return;
        connect(list, &AccountDeviceList::devicesSet, this, &AccountDeviceProxy::devicesSet);
        connect(list, &AccountDeviceList::requestError, this, &AccountDeviceProxy::requestError);
    });
    // Nothing else asks for it: a view may emit it to fetch the devices again.
    connect(this, &AccountDeviceProxy::lUpdate, m_list.get(), &AccountDeviceList::refreshDevices);
    auto *sorted = new SortFilterList(m_list.get(), Qt::DescendingOrder);
    // The base sorted before this class's order existed.
    sorted->invalidate();
    setSortFilterList(sorted);
}

AccountDeviceProxy::~AccountDeviceProxy() {
    // Detaches the source while m_list still exists, since members are destroyed only after this
    // body.
    setSourceModel(nullptr);
}

QString AccountDeviceProxy::logFormat() const {
    // Filled in two steps so that one placeholder survives for the message: "[%1]: %2" becomes
    // "[AccountDeviceProxy]: %1 %2" when nameOfClass() gives that name, and with the QML name
    // "devices" it ends as "[AccountDeviceProxy]: devices %1".
    return QStringLiteral("[%1]: %2").arg(nameOfClass(), QStringLiteral("%1 %2")).arg(m_qmlName, QStringLiteral("%1"));
}

AccountGui *AccountDeviceProxy::getAccount() const {
    const auto &account = m_list->getAccount();
    return account ? new AccountGui(account) : nullptr;
}

void AccountDeviceProxy::setAccount(AccountGui *account) {
    // Must be a copy: getAccount() returns a reference to the member that setAccount() changes,
    // and a reference would equal the new value in the comparison below.
    const auto before = m_list->getAccount();
    m_list->setAccount(account ? account->getSharedCore() : nullptr);
    if (before != m_list->getAccount())
        emit accountChanged();
}

void AccountDeviceProxy::setQmlName(const QString &name) {
    if (m_qmlName == name)
        return;
    m_qmlName = name;
    emit qmlNameChanged();
}

void AccountDeviceProxy::deleteDevice(AccountDeviceGui *device) {
    m_list->deleteDevice(device);
}
