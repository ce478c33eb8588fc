/*
 * Turns a model's insert, remove and reset signals into countChanged, with a remove that refuses
 * and a clearData that does nothing until overridden.
 */
#include "framework/list/Proxy.hpp"

Proxy::Proxy(QObject *parent)
    : QAbstractListModel(parent) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &Proxy::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &Proxy::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &Proxy::countChanged);
}

int Proxy::getCount() const {
    return rowCount();
}

bool Proxy::remove(QObject *) {
    return false;
}

void Proxy::clearData() {}
