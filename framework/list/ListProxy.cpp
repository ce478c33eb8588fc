/*
 * Holds shared pointers to objects and gives views the raw pointer under role 0. Search and
 * removal compare addresses, so a caller with only a raw pointer can reach the shared pointer that
 * holds it.
 */
#include "framework/list/ListProxy.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlEngine>

ListProxy::ListProxy(QObject *parent)
    : AbstractListProxy<QSharedPointer<QObject>>(parent) {}

ListProxy::~ListProxy() = default;

void ListProxy::adopt(ListProxy *list) {
    // Without this the QML engine could take ownership of a parentless list and collect it while
    // shared pointers still hold it.
    QQmlEngine::setObjectOwnership(list, QQmlEngine::CppOwnership);
    if (QCoreApplication *app = QCoreApplication::instance())
        list->moveToThread(app->thread());
}

QVariant ListProxy::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0)
        return QVariant();
    // The raw pointer does not keep the item alive; the list's shared pointer does.
    return QVariant::fromValue(m_list.at(index.row()).get());
}

void ListProxy::resetData() {
    clearData();
}

bool ListProxy::remove(QObject *itemToRemove) {
    if (!itemToRemove)
        return false;
    const char *className = itemToRemove->metaObject()->className();
    qInfo() << "Removing" << className << ":" << itemToRemove;
    int index = 0;
    // Stops at the first match, so a duplicate stays; an index equal to the size means nothing was
    // found.
    for (; index < m_list.size(); ++index) {
        if (m_list.at(index).get() == itemToRemove)
            break;
    }
    if (index < m_list.size() && AbstractListProxy<QSharedPointer<QObject>>::remove(index))
        return true;
    qWarning() << "Item not found. Unable to remove" << className << ":" << itemToRemove << ", Count=" << m_list.size()
               << ", index=" << index;
    return false;
}

bool ListProxy::remove(const QSharedPointer<QObject> &itemToRemove) {
    return remove(itemToRemove.get());
}

std::pair<QSharedPointer<QObject>, int> ListProxy::findItem(const QObject *object) const {
    for (int row = 0; row < m_list.size(); ++row) {
        if (m_list.at(row).get() == object)
            return {m_list.at(row), row};
    }
    return {QSharedPointer<QObject>(), -1};
}

void ListProxy::setUpdating(bool updating) {
    m_isUpdating = updating;
    emit isUpdatingChanged();
}
