/*
 * Holds a list of values in memory and presents it as a flat item model. Each change to m_list is
 * made between the matching begin and end calls of the model, which is how attached views and
 * proxies keep their rows in step; a subclass that changes m_list directly has to do the same.
 * Reads outside the list give a default value instead of failing.
 */
#pragma once

#include <QList>
#include <QVariant>

#include "framework/list/Proxy.hpp"

// A list of items of type T with one role, 0, named "$modelData".
template <class T> class AbstractListProxy : public Proxy {
public:
    explicit AbstractListProxy(QObject *parent = nullptr)
        : Proxy(parent) {}
    // The derived part is gone by now, so this runs the clearData() of this class, never an
    // override.
    ~AbstractListProxy() override { clearData(); }

    // A flat list: items have no children.
    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_list.size());
    }

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override { return {{0, "$modelData"}}; }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override {
        if (!isValidRow(index) || role != 0)
            return QVariant();
        return QVariant::fromValue(m_list.at(index.row()));
    }

    // The item at `index`, or a default item outside the list.
    [[nodiscard]] virtual T getAt(int index) const {
        if (index < 0 || index >= m_list.size())
            return T();
        return m_list.at(index);
    }

    virtual void add(const QList<T> &items) {
        if (items.isEmpty())
            return;
        const int first = rowCount();
        // The range is inclusive and taken before the append: two items added to three become rows
        // 3 to 4.
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(items.size()) - 1);
        m_list << items;
        endInsertRows();
    }

    virtual void add(const T &item) {
        const int row = rowCount();
        beginInsertRows(QModelIndex(), row, row);
        m_list << item;
        endInsertRows();
    }

    virtual void prepend(const QList<T> &items) {
        if (items.isEmpty())
            return;
        beginInsertRows(QModelIndex(), 0, static_cast<int>(items.size()) - 1);
        m_list = items + m_list;
        endInsertRows();
    }

    virtual void prepend(const T &item) {
        beginInsertRows(QModelIndex(), 0, 0);
        m_list.prepend(item);
        endInsertRows();
    }

    // Declaring remove() here hides the overloads of the base class, so the using declaration
    // brings them back.
    virtual bool remove(int index) { return removeRows(index, 1); }
    using Proxy::remove;

    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override {
        // Last row to go: row 2 with count 3 gives 4, which needs at least five rows.
        const int limit = row + count - 1;
        if (row < 0 || count < 0 || limit >= rowCount())
            return false;
        // An empty range would give beginRemoveRows() a last row before the first, so it ends here
        // as a success.
        if (count == 0)
            return true;
        beginRemoveRows(parent, row, limit);
        m_list.remove(row, count);
        endRemoveRows();
        return true;
    }

    virtual void resetData(const QList<T> &items) {
        beginResetModel();
        m_list = items;
        endResetModel();
    }

    void clearData() override {
        beginResetModel();
        m_list.clear();
        endResetModel();
    }

protected:
    [[nodiscard]] bool isValidRow(const QModelIndex &index) const {
        return index.isValid() && index.row() >= 0 && index.column() >= 0 && index.row() < m_list.size() &&
               !index.parent().isValid();
    }

    QList<T> m_list;
};
