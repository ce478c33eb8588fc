#include "core/history/CallHistoryProxy.hpp"

#include <QCoreApplication>
#include <QMetaMethod>

#include "core/history/CallHistoryCore.hpp"
#include "core/history/CallHistoryList.hpp"

bool CallHistoryProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    return itemContainsFilterText(sourceRow, &CallHistoryCore::getDisplayName, &CallHistoryCore::getRemoteAddress);
}

CallHistoryProxy::CallHistoryProxy(QObject *parent)
    : LimitProxy(parent) {
    m_list = CallHistoryList::getApplicationList();
    if (!m_list) {
        CallHistoryList::setApplicationList(CallHistoryList::create());
        m_list = CallHistoryList::getApplicationList();
    }
    if (!m_list)
        return;
    connect(m_list.get(), &CallHistoryList::listAboutToBeReset, this, &CallHistoryProxy::listAboutToBeReset);
    auto *sorted = new SortFilterList(m_list.get(), Qt::DescendingOrder);
    // Owned by this proxy, not by the shared list.
    sorted->setParent(this);
    // The base sorted while this class was not built yet: sort again with its own order.
    sorted->invalidate();
    setSortFilterList(sorted);
    // The application object announces a new day; found by name, as this layer does not know it.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        const int dateChanged = app->metaObject()->indexOfSignal("currentDateChanged()");
        if (dateChanged >= 0)
            connect(app, app->metaObject()->method(dateChanged), this,
                    QMetaMethod::fromSignal(&CallHistoryProxy::currentDateChanged));
    }
    connect(this, &CallHistoryProxy::currentDateChanged, this, &CallHistoryProxy::reload);
}

CallHistoryProxy::~CallHistoryProxy() {
    QSortFilterProxyModel::setSourceModel(nullptr);
}

void CallHistoryProxy::removeAllEntries() {
    if (m_list)
        m_list->removeAllEntries();
}

void CallHistoryProxy::removeEntriesWithFilter(const QString &filter) {
    if (m_list)
        m_list->removeEntriesWithFilter(filter);
}

void CallHistoryProxy::reload() {
    if (m_list)
        emit m_list->lUpdate(true);
}
