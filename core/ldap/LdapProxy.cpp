/*
 * Stacks a sorting layer and a limiting layer on a private directory list. A row seen by QML
 * therefore passes through two index mappings before it names a row of the list, and every reload
 * of the list sorts the middle layer again.
 */
#include "core/ldap/LdapProxy.hpp"

#include "core/ldap/LdapCore.hpp"
#include "core/ldap/LdapList.hpp"

bool LdapProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    return itemLessThan(left, right, &LdapCore::getSipDomain);
}

LdapProxy::LdapProxy(QObject *parent)
    : LimitProxy(parent) {
    m_list = LdapList::create();
    auto *sorted = new SortFilterList(m_list.get(), Qt::AscendingOrder);
    // A reset of an empty list leaves the rows unsorted: they are sorted again after each reload.
    connect(m_list.get(), &QAbstractItemModel::modelReset, sorted, &QSortFilterProxyModel::invalidate);
    // The base sorted before this class's ordering existed.
    sorted->invalidate();
    setSortFilterList(sorted);
}

LdapProxy::~LdapProxy() {
    setSourceModel(nullptr);
}

void LdapProxy::removeAllEntries() {
    // The copy holds its own references, so removals cannot disturb the loop or free a core still
    // to be visited.
    const auto directories = m_list->getSharedList<LdapCore>();
    for (auto it = directories.rbegin(); it != directories.rend(); ++it)
        if (*it)
            (*it)->remove();
    m_list->resetData();
}

void LdapProxy::removeEntriesWithFilter() {
    auto *sorted = qobject_cast<SortFilterProxy *>(sourceModel());
    if (!sorted)
        return;
    // Gathered first and removed afterwards, because a removal shifts the rows still to be mapped.
    // With domains c, a, b in the list, shown row 0 is a, which is list row 1.
    QList<QSharedPointer<LdapCore>> shown;
    for (int row = rowCount() - 1; row >= 0; --row) {
        const QModelIndex listIndex = sorted->mapToSource(mapToSource(index(row, 0)));
        if (auto directory = m_list->getAt<LdapCore>(listIndex.row()))
            shown << directory;
    }
    for (const auto &directory : shown)
        m_list->remove(directory.get());
}

void LdapProxy::updateView() {
    emit m_list->lUpdate();
}
