/*
 * Sorts and filters the dial plans for the picker and translates a calling code into a row. The
 * models are stacked: this proxy over the sort filter, and that over the list.
 */
#include "core/phonenumber/PhoneNumberProxy.hpp"

#include "core/phonenumber/PhoneNumber.hpp"
#include "core/phonenumber/PhoneNumberList.hpp"

bool PhoneNumberProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    return itemContainsFilterText(sourceRow, &PhoneNumber::getCountry, &PhoneNumber::getCountryCallingCode);
}

bool PhoneNumberProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    return itemLessThan(left, right, &PhoneNumber::getCountry);
}

PhoneNumberProxy::PhoneNumberProxy(QObject *parent)
    : LimitProxy(parent)
    , m_list(PhoneNumberList::create()) {
    auto *sorted = new SortFilterList(m_list.get(), Qt::AscendingOrder);
    // The base sorted before this class's order existed.
    sorted->invalidate();
    setSortFilterList(sorted);
}

PhoneNumberProxy::~PhoneNumberProxy() {
    // Detached before m_list is released, as the sort filter reads from that list.
    setSourceModel(nullptr);
}

int PhoneNumberProxy::findIndexByCountryCallingCode(const QString &countryCallingCode) {
    // Each cast gives null for a source of another kind, and the search then answers -1.
    auto *sorted = qobject_cast<SortFilterProxy *>(sourceModel());
    auto *list = sorted ? qobject_cast<PhoneNumberList *>(sorted->sourceModel()) : nullptr;
    if (!list || countryCallingCode.isEmpty())
        return -1;
    // The search runs in the library's order and stops at the first match: if source rows 5 and 9
    // both have code 1, row 5 is mapped to its sorted place. A match hidden by the filter maps to
    // an invalid index, whose row is -1.
    const auto numbers = list->getSharedList<PhoneNumber>();
    for (int row = 0; row < numbers.size(); ++row)
        if (numbers.at(row) && numbers.at(row)->getCountryCallingCode() == countryCallingCode)
            return sorted->mapFromSource(list->index(row, 0)).row();
    return -1;
}
