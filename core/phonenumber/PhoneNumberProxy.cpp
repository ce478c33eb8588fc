#include "core/phonenumber/PhoneNumberProxy.hpp"

#include <QRegularExpression>

#include "core/phonenumber/PhoneNumber.hpp"
#include "core/phonenumber/PhoneNumberList.hpp"

PhoneNumberProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list, order) {}

bool PhoneNumberProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    if (m_filterText.isEmpty() || m_filterText == QStringLiteral("*"))
        return true;
    auto *list = qobject_cast<PhoneNumberList *>(sourceModel());
    auto number = list ? list->getAt<PhoneNumber>(sourceRow) : nullptr;
    if (!number)
        return false;
    const QRegularExpression search(QRegularExpression::escape(m_filterText),
                                    QRegularExpression::CaseInsensitiveOption |
                                        QRegularExpression::UseUnicodePropertiesOption);
    return search.match(number->getCountry()).hasMatch() || search.match(number->getCountryCallingCode()).hasMatch();
}

bool PhoneNumberProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto *list = qobject_cast<PhoneNumberList *>(sourceModel());
    auto leftNumber = list ? list->getAt<PhoneNumber>(left.row()) : nullptr;
    auto rightNumber = list ? list->getAt<PhoneNumber>(right.row()) : nullptr;
    if (!leftNumber || !rightNumber)
        return false;
    return leftNumber->getCountry() < rightNumber->getCountry();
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
    setSourceModel(nullptr);
}

int PhoneNumberProxy::findIndexByCountryCallingCode(const QString &countryCallingCode) {
    auto *sorted = qobject_cast<SortFilterProxy *>(sourceModel());
    auto *list = sorted ? qobject_cast<PhoneNumberList *>(sorted->sourceModel()) : nullptr;
    if (!list || countryCallingCode.isEmpty())
        return -1;
    const auto numbers = list->getSharedList<PhoneNumber>();
    for (int row = 0; row < numbers.size(); ++row)
        if (numbers.at(row) && numbers.at(row)->getCountryCallingCode() == countryCallingCode)
            return sorted->mapFromSource(list->index(row, 0)).row();
    return -1;
}
