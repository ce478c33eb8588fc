#pragma once

#include <QSharedPointer>
#include <functional>

#include "framework/list/ListProxy.hpp"
#include "framework/list/SortFilterProxy.hpp"

// A filtering and ordering proxy over a ListProxy of Item objects, deciding from the items. It keeps every
// row in the list's order until a subclass overrides filterAcceptsRow or lessThan with the helpers below.
template <class Item> class ItemSortFilterProxy : public SortFilterProxy {
public:
    using SortFilterProxy::SortFilterProxy;

protected:
    [[nodiscard]] bool filterAcceptsRow(int, const QModelIndex &) const override { return true; }
    [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override {
        return left.row() < right.row();
    }

    // The item of a row of the list; null outside it, for an item of another class or without a list.
    [[nodiscard]] QSharedPointer<Item> itemAt(int sourceRow) const {
        auto *list = qobject_cast<ListProxy *>(sourceModel());
        return list ? list->template getAt<Item>(sourceRow) : nullptr;
    }

    // Every row passes without filter text; otherwise a row passes when one of the texts its item gives
    // through `getters` contains the filter text.
    template <class... Getters> [[nodiscard]] bool itemContainsFilterText(int sourceRow, Getters... getters) const {
        if (!hasFilterText())
            return true;
        const auto item = itemAt(sourceRow);
        return item && (matchesFilterText(std::invoke(getters, *item)) || ...);
    }

    // Orders two rows by what `getter` gives of their items; a row without item is never the lesser.
    template <class Getter>
    [[nodiscard]] bool itemLessThan(const QModelIndex &left, const QModelIndex &right, Getter getter) const {
        const auto leftItem = itemAt(left.row());
        const auto rightItem = itemAt(right.row());
        return leftItem && rightItem && std::invoke(getter, *leftItem) < std::invoke(getter, *rightItem);
    }
};
