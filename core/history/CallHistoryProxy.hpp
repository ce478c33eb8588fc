#pragma once

#include <QRegularExpression>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/LimitProxy.hpp"
#include "framework/list/SortFilterProxy.hpp"

class CallHistoryList;

// The application-wide call history for one view: filtered by display name or remote address, newest
// first (the reverse of the list), limited, with the page's deletions.
class CallHistoryProxy : public LimitProxy {
    Q_OBJECT

public:
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);

    protected:
        [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

    private:
        // The filter compiled once per text.
        mutable QString m_compiledText;
        mutable QRegularExpression m_search;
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
