#pragma once

#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class CallHistoryCore;
class CallHistoryList;

// The application-wide call history for one view: filtered by display name or remote address, newest
// first (the reverse of the list), limited, with the page's deletions.
class CallHistoryProxy : public LimitProxy {
    Q_OBJECT

public:
    // Entries in the list's order.
    class SortFilterList : public ItemSortFilterProxy<CallHistoryCore> {
    public:
        using ItemSortFilterProxy::ItemSortFilterProxy;

    protected:
        [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    };

    explicit CallHistoryProxy(QObject *parent = nullptr);
    ~CallHistoryProxy() override;

    Q_INVOKABLE void removeAllEntries();
    Q_INVOKABLE void removeEntriesWithFilter(const QString &filter);
    Q_INVOKABLE void reload();

    [[nodiscard]] QSharedPointer<CallHistoryList> getList() const { return m_list; }

signals:
    void listAboutToBeReset();
    // Relayed from the application object when the day changes.
    void currentDateChanged();

private:
    QSharedPointer<CallHistoryList> m_list;
};
