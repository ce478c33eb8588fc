#pragma once

#include <QObject>
#include <QSharedPointer>
#include <utility>

#include "framework/base/SharedDeletion.hpp"
#include "framework/list/AbstractListProxy.hpp"

// Base of every list of UI-thread objects (an XList); role 0 gives the item's object.
class ListProxy : public AbstractListProxy<QSharedPointer<QObject>> {
    Q_OBJECT
public:
    explicit ListProxy(QObject *parent = nullptr);
    ~ListProxy() override;

    // A new list of the program's own (QML never deletes it) on the application's thread, in a shared pointer
    // that deletes it later on that thread.
    template <class T> [[nodiscard]] static QSharedPointer<T> createShared() {
        QSharedPointer<T> list(new T(), &deleteSharedLater);
        adopt(list.get());
        return list;
    }
    // createShared, then the list's setSelf with its own pointer, which links it to the library thread.
    template <class T> [[nodiscard]] static QSharedPointer<T> createLinked() {
        auto list = createShared<T>();
        list->setSelf(list);
        return list;
    }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    using AbstractListProxy<QSharedPointer<QObject>>::add;
    using AbstractListProxy<QSharedPointer<QObject>>::getAt;
    using AbstractListProxy<QSharedPointer<QObject>>::resetData;

    // Empties the list inside one model reset.
    virtual void resetData();
    bool remove(QObject *itemToRemove) override;
    virtual bool remove(const QSharedPointer<QObject> &itemToRemove);
    using AbstractListProxy<QSharedPointer<QObject>>::remove;

    // The first item holding `object` and its row; a null item and -1 when there is none.
    [[nodiscard]] std::pair<QSharedPointer<QObject>, int> findItem(const QObject *object) const;

    [[nodiscard]] bool isUpdating() const { return m_isUpdating; }
    // Set while an asynchronous refresh runs; emits isUpdatingChanged on every change.
    void setUpdating(bool updating);

    // Appends typed items in one insertion, then announces a data change from the former last row.
    template <class T> void add(const QList<QSharedPointer<T>> &items) {
        if (items.isEmpty())
            return;
        const int count = rowCount();
        beginInsertRows(QModelIndex(), count, count + static_cast<int>(items.size()) - 1);
        for (const auto &item : items)
            m_list << item.template objectCast<QObject>();
        endInsertRows();
        emit dataChanged(index(count > 0 ? count - 1 : 0), index(rowCount() - 1));
    }
    template <class T> void add(const QSharedPointer<T> &item) { add(QList<QSharedPointer<T>>{item}); }

    template <class T> void resetData(const QList<QSharedPointer<T>> &items) {
        beginResetModel();
        m_list.clear();
        for (const auto &item : items)
            m_list << item.template objectCast<QObject>();
        endResetModel();
    }

    // The object of a row as T: null outside the list or for an item of another class.
    template <class T> [[nodiscard]] QSharedPointer<T> getAt(int index) const {
        return getAt(index).template objectCast<T>();
    }

    // Whether the list holds exactly these objects, in this order.
    template <class T> [[nodiscard]] bool holdsExactly(const QList<QSharedPointer<T>> &items) const {
        if (items.size() != m_list.size())
            return false;
        for (qsizetype row = 0; row < items.size(); ++row)
            if (items.at(row).get() != m_list.at(row).get())
                return false;
        return true;
    }

    // Every item as T, in order; an item of another class gives a null entry.
    template <class T> [[nodiscard]] QList<QSharedPointer<T>> getSharedList() const {
        QList<QSharedPointer<T>> result;
        result.reserve(m_list.size());
        for (const auto &item : m_list)
            result << item.template objectCast<T>();
        return result;
    }

signals:
    void isUpdatingChanged();

private:
    static void adopt(ListProxy *list);

    bool m_isUpdating = false;
};
