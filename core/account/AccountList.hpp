#pragma once

#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ApplicationListHolder.hpp"
#include "framework/list/ListProxy.hpp"
#include "framework/thread/SafeConnection.hpp"

class AccountCore;
class AccountGui;
Q_MOC_INCLUDE("core/account/AccountGui.hpp")
class CoreModel;

// The SIP accounts of the library core in its order, one AccountCore per row. Reloads itself when the
// core adds or removes an account, starts, or receives sign-in credentials; tracks the default account
// and relays the accounts' unread counts.
class AccountList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccountList)
    Q_PROPERTY(AccountGui *defaultAccount READ getDefaultAccount NOTIFY defaultAccountChanged)

public:
    [[nodiscard]] static QSharedPointer<AccountList> create();
    AccountList();
    ~AccountList() override;
    void setSelf(const QSharedPointer<AccountList> &me);

    // A new handle of the default account on every read; null when there is none.
    [[nodiscard]] AccountGui *getDefaultAccount() const;
    [[nodiscard]] QSharedPointer<AccountCore> getDefaultAccountCore() const { return m_defaultAccount; }
    void setDefaultAccount(const QSharedPointer<AccountCore> &account);
    [[nodiscard]] bool getHaveAccount() const { return m_haveAccount; }
    [[nodiscard]] bool getInitialized() const { return m_initialized; }
    void setInitialized(bool initialized);

    // The application-wide list. The application installs its own holder; without one a process-wide
    // reference stands in.
    using Getter = ApplicationListHolder<AccountList>::Getter;
    using Setter = ApplicationListHolder<AccountList>::Setter;
    static void setApplicationListHolder(Getter getter, Setter setter);
    [[nodiscard]] static QSharedPointer<AccountList> getApplicationList();
    static void setApplicationList(const QSharedPointer<AccountList> &list);

    void resetMissedCalls();
    void resetUnreadMessages();

    // Role 0 gives a new AccountGui of the row's account.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void lUpdate(bool isInitialization = false);
    void haveAccountChanged();
    void defaultAccountChanged();
    void initializedChanged(bool init);
    void unreadNotificationsChanged();

private:
    void reload(bool isInitialization);
    void apply(const QList<QSharedPointer<AccountCore>> &accounts, const QSharedPointer<AccountCore> &defaultAccount,
               bool isInitialization);

    bool m_haveAccount = false;
    bool m_initialized = false;
    QSharedPointer<AccountCore> m_defaultAccount;
    QSharedPointer<SafeConnection<AccountList, CoreModel>> m_modelConnection;
};
