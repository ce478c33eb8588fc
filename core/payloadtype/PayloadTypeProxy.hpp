#pragma once

#include <QSharedPointer>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class PayloadTypeCore;
class PayloadTypeList;

// The codecs of one family and one availability, for QML; `filterType` is one family flag or-ed with
// one availability flag. Each proxy has a list of its own and keeps the library's order.
class PayloadTypeProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(PayloadTypeProxy)

public:
    enum PayloadTypeProxyFiltering {
        All = 0,
        Audio = 2,
        Video = 4,
        Text = 8,
        Downloadable = 16,
        NotDownloadable = 32,
    };
    Q_ENUM(PayloadTypeProxyFiltering)

    class SortFilterList : public ItemSortFilterProxy<PayloadTypeCore> {
    public:
        using ItemSortFilterProxy::ItemSortFilterProxy;

    protected:
        [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    };

    explicit PayloadTypeProxy(QObject *parent = nullptr);
    ~PayloadTypeProxy() override;

    // Rebuilds this proxy's own list.
    Q_INVOKABLE void reload();

private:
    QSharedPointer<PayloadTypeList> m_list;
};
