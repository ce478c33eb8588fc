#pragma once

#include <QSharedPointer>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class AccountDeviceCore;
class AccountDeviceGui;
class AccountDeviceList;
class AccountGui;
Q_MOC_INCLUDE("core/account/AccountDeviceGui.hpp")
Q_MOC_INCLUDE("core/account/AccountGui.hpp")

// The devices of one account for QML, the one the service reported last first. Each proxy has a list
// of its own.
class AccountDeviceProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccountDeviceProxy)
    Q_PROPERTY(AccountGui *account READ getAccount WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(QString qmlName READ getQmlName WRITE setQmlName NOTIFY qmlNameChanged)

public:
    // Every device, in the list's order.
    using SortFilterList = ItemSortFilterProxy<AccountDeviceCore>;

    explicit AccountDeviceProxy(QObject *parent = nullptr);
    ~AccountDeviceProxy() override;

    [[nodiscard]] QString logFormat() const override;

    // A new handle of the listed account; null without account.
    [[nodiscard]] AccountGui *getAccount() const;
    void setAccount(AccountGui *account);
    [[nodiscard]] QString getQmlName() const { return m_qmlName; }
    void setQmlName(const QString &name);

    Q_INVOKABLE void deleteDevice(AccountDeviceGui *device);

signals:
    void qmlNameChanged();
    void lUpdate();
    void accountChanged();
    void devicesSet();
    void requestError(const QString &message);

private:
    QString m_qmlName;
    QSharedPointer<AccountDeviceList> m_list;
};
