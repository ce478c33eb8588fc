#pragma once

#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class CarddavCore;
class CarddavList;

// The address books for QML: its own CarddavList, sorted by display name (code order, so capitals first).
class CarddavProxy : public LimitProxy {
    Q_OBJECT

public:
    // Every book shown, ordered by display name.
    class SortFilterList : public ItemSortFilterProxy<CarddavCore> {
    public:
        using ItemSortFilterProxy::ItemSortFilterProxy;

    protected:
        [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit CarddavProxy(QObject *parent = nullptr);
    ~CarddavProxy() override;

    // Removes every address book from the core.
    Q_INVOKABLE void removeAllEntries();
    // Removes the address books of the rows shown.
    Q_INVOKABLE void removeEntriesWithFilter();
    // Reloads the books from the core.
    Q_INVOKABLE void updateView();

private:
    QSharedPointer<CarddavList> m_list;
};
