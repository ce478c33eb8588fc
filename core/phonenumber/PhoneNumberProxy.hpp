#pragma once

#include <QSharedPointer>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class PhoneNumber;
class PhoneNumberList;

// The country prefix picker: numbering plans filtered by country name or calling code, ordered by country.
class PhoneNumberProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(PhoneNumberProxy)

public:
    class SortFilterList : public ItemSortFilterProxy<PhoneNumber> {
    public:
        using ItemSortFilterProxy::ItemSortFilterProxy;

    protected:
        [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit PhoneNumberProxy(QObject *parent = nullptr);
    ~PhoneNumberProxy() override;

    // The row of the first plan, in the library's order, with exactly that calling code; -1 when none is shown.
    Q_INVOKABLE int findIndexByCountryCallingCode(const QString &countryCallingCode);

private:
    QSharedPointer<PhoneNumberList> m_list;
};
