/*
 * Filters one message's receipts down to a single state. Records set here go into an own
 * ImdnStatusList, pass through an inner SortFilterProxy and are tested in filterAcceptsRow.
 * Changing the filter tests them again without touching the list.
 */
#include "core/chat/ImdnStatusProxy.hpp"

#include "core/chat/ImdnStatusList.hpp"
#include "framework/list/SortFilterProxy.hpp"

ImdnStatusProxy::ImdnStatusProxy(QObject *parent)
    : LimitProxy(parent) {
    m_list = ImdnStatusList::create();
    auto *all = new SortFilterProxy(m_list.get());
    all->setParent(this);
    setSortFilterList(all);
    // The list replaces its rows in one reset, so the reset serves as the property's change
    // signal.
    connect(m_list.get(), &ImdnStatusList::modelReset, this, &ImdnStatusProxy::imdnStatusListChanged);
    connect(this, &ImdnStatusProxy::filterChanged, this, [this] { invalidate(); });
}

ImdnStatusProxy::~ImdnStatusProxy() {
    // Detaches the source while m_list is still held, before the members are destroyed.
    QSortFilterProxyModel::setSourceModel(nullptr);
}

QList<ImdnStatus> ImdnStatusProxy::getImdnStatusList() const {
    return m_list->getImdnStatusList();
}

void ImdnStatusProxy::setImdnStatusList(const QList<ImdnStatus> &list) {
    m_list->setImdnStatusList(list);
}

void ImdnStatusProxy::setFilter(VorlaneEnums::ChatMessageState filter) {
    if (m_filter == filter)
        return;
    m_filter = filter;
    emit filterChanged();
}

bool ImdnStatusProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return false;
    // A value that holds no receipt converts to a default one, which counts as idle.
    const auto record = source->data(source->index(sourceRow, 0, sourceParent), 0).value<ImdnStatus>();
    return record.m_state == m_filter;
}
