/*
 * Shows the address books to QML through two layers, a sorting proxy over the list and this proxy
 * on top. Bulk removal both asks the cores to remove their books and takes the rows out locally,
 * while updateView() reloads them from the library.
 */
#include "core/carddav/CarddavProxy.hpp"

#include "core/carddav/CarddavCore.hpp"
#include "core/carddav/CarddavList.hpp"

bool CarddavProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    return itemLessThan(left, right, &CarddavCore::getDisplayName);
}

CarddavProxy::CarddavProxy(QObject *parent)
    : LimitProxy(parent) {
    m_list = CarddavList::create();
    auto *sorted = new SortFilterList(m_list.get(), Qt::AscendingOrder);
    // A reset of an empty list leaves the rows unsorted: they are sorted again after each reload.
    connect(m_list.get(), &QAbstractItemModel::modelReset, sorted, &QSortFilterProxyModel::invalidate);
    setSortFilterList(sorted);
}

CarddavProxy::~CarddavProxy() {
    setSourceModel(nullptr);
}

void CarddavProxy::removeAllEntries() {
    const auto books = m_list->getSharedList<CarddavCore>();
    for (auto it = books.rbegin(); it != books.rend(); ++it)
        if (*it)
            (*it)->remove();
    m_list->resetData();
}

void CarddavProxy::removeEntriesWithFilter() {
    auto *sorted = qobject_cast<SortFilterProxy *>(sourceModel());
    if (!sorted)
        return;
    // Collected before anything is removed, because removal shifts rows: after taking out row 0 of
    // three, the old row 1 would become row 0 and be skipped.
    QList<QSharedPointer<CarddavCore>> shown;
    for (int row = 0; row < rowCount(); ++row) {
        // Two steps down: from this proxy's row to the sorter's, then to the list's.
        const QModelIndex listIndex = sorted->mapToSource(mapToSource(index(row, 0)));
        if (auto book = m_list->getAt<CarddavCore>(listIndex.row()))
            shown << book;
    }
    for (const auto &book : shown) {
        m_list->remove(book.get());
        book->remove();
    }
}

void CarddavProxy::updateView() {
    emit m_list->lUpdate();
}
