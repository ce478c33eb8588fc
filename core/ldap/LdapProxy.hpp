#pragma once

#include <QSharedPointer>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class LdapCore;
class LdapList;

// The LDAP directories for QML: its own LdapList, ordered by SIP domain (code order, so capitals first).
class LdapProxy : public LimitProxy {
    Q_OBJECT

public:
    // Every directory shown, ordered by SIP domain.
    class SortFilterList : public ItemSortFilterProxy<LdapCore> {
    public:
        using ItemSortFilterProxy::ItemSortFilterProxy;

    protected:
        [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit LdapProxy(QObject *parent = nullptr);
    ~LdapProxy() override;

    // Takes every directory of the list out of the library core and empties the list.
    Q_INVOKABLE void removeAllEntries();
    // Drops the rows shown from the list; the directories stay in the library core.
    Q_INVOKABLE void removeEntriesWithFilter();
    // Reloads the directories from the library core.
    Q_INVOKABLE void updateView();

private:
    QSharedPointer<LdapList> m_list;
};
