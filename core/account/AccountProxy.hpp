#pragma once

#include <QSharedPointer>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class AccountCore;
class AccountGui;
class AccountList;
Q_MOC_INCLUDE("core/account/AccountGui.hpp")

// The application-wide accounts for QML: filtered by identity address, ordered by it (code order, so
// capitals first), with the list's default account, whether any account exists and whether the list
// has been loaded.
class AccountProxy : public LimitProxy {
    Q_OBJECT
    Q_PROPERTY(AccountGui *defaultAccount READ getDefaultAccount NOTIFY defaultAccountChanged)
    Q_PROPERTY(bool haveAccount READ getHaveAccount NOTIFY haveAccountChanged)
    Q_PROPERTY(bool isInitialized READ getIsInitialized NOTIFY initializedChanged)

public:
    class SortFilterList : public ItemSortFilterProxy<AccountCore> {
    public:
        using ItemSortFilterProxy::ItemSortFilterProxy;

    protected:
        [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit AccountProxy(QObject *parent = nullptr);
    ~AccountProxy() override;

    void setSourceModel(QAbstractItemModel *sourceModel) override;

    // A handle of the default account; its core is null when there is none.
    [[nodiscard]] AccountGui *getDefaultAccount();
    [[nodiscard]] bool getHaveAccount() const;
    [[nodiscard]] bool getIsInitialized() const { return m_initialized; }
    // The first account in the core's order, whatever the filter; null without accounts.
    Q_INVOKABLE AccountGui *firstAccount();
    void resetDefaultAccount();

signals:
    void defaultAccountChanged();
    void haveAccountChanged();
    void initializedChanged();

private:
    bool m_initialized = false;
    QSharedPointer<AccountList> m_list;
    QSharedPointer<AccountCore> m_defaultAccount;
};
