#pragma once

#include <QSharedPointer>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class RecordingCore;
class RecordingList;

// The recordings for QML, newest first, filtered by display or file name; each proxy has a list of its own.
class RecordingProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(RecordingProxy)
    Q_PROPERTY(bool loading READ getLoading NOTIFY loadingChanged)

public:
    class SortFilterList : public ItemSortFilterProxy<RecordingCore> {
    public:
        using ItemSortFilterProxy::ItemSortFilterProxy;

    protected:
        [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        // By date, then by file name.
        [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit RecordingProxy(QObject *parent = nullptr);
    ~RecordingProxy() override;

    // True from each scan request until the scan is applied.
    [[nodiscard]] bool getLoading() const { return m_loading; }

    // Scans the folder again.
    Q_INVOKABLE void reload();
    // Deletes every recording of the list, whatever the filter and limits show.
    Q_INVOKABLE void removeAll();

signals:
    void listAboutToBeReset();
    void loadingChanged();

private:
    bool m_loading = true;
    QSharedPointer<RecordingList> m_list;
};
