#pragma once

#include <QSharedPointer>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"
#include "framework/thread/SafeConnection.hpp"

class AccountCore;
class AccountDeviceCore;
class AccountDeviceGui;
class AccountManagerServicesModel;
class AccountModel;
class CoreModel;
namespace vorlane {
class Address;
} // namespace vorlane

// The devices registered with one account on the provider's account service, in the service's order.
// Fetched again whenever the account changes or a device was deleted.
class AccountDeviceList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccountDeviceList)

public:
    [[nodiscard]] static QSharedPointer<AccountDeviceList> create();
    AccountDeviceList();
    ~AccountDeviceList() override;
    void setSelf(const QSharedPointer<AccountDeviceList> &me);

    [[nodiscard]] const QSharedPointer<AccountCore> &getAccount() const { return m_account; }
    void setAccount(const QSharedPointer<AccountCore> &account);
    void refreshDevices();
    void setDevices(const QList<QSharedPointer<AccountDeviceCore>> &devices);
    void deleteDevice(AccountDeviceGui *device);
    [[nodiscard]] bool isReady() const { return m_ready; }

    // Role 0 gives a new AccountDeviceGui of the row's device.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void componentReady();
    void devicesSet();
    void requestError(const QString &errorMessage);

private:
    void onServicesModelMade(const std::shared_ptr<AccountManagerServicesModel> &model);
    void requestDevices();
    void deleteOnModelSide(const QSharedPointer<AccountDeviceCore> &device);
    // Library thread: the identity of the library account that the model wraps.
    [[nodiscard]] static std::shared_ptr<const vorlane::Address>
    identityAddress(const std::shared_ptr<AccountModel> &model);

    QSharedPointer<AccountCore> m_account;
    std::shared_ptr<AccountManagerServicesModel> m_servicesModel;
    QSharedPointer<SafeConnection<AccountDeviceList, AccountManagerServicesModel>> m_servicesConnection;
    QSharedPointer<SafeConnection<AccountDeviceList, CoreModel>> m_coreConnection;
    QWeakPointer<AccountDeviceList> m_me;
    bool m_ready = false;
};
