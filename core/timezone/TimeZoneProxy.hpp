#pragma once

#include <QSharedPointer>

#include "framework/list/LimitProxy.hpp"
#include "framework/list/SortFilterProxy.hpp"

class TimeZoneList;
class TimeZoneModel;

// The time zones of a combo box, in the list's order; each proxy builds a list of its own.
class TimeZoneProxy : public LimitProxy {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(TimeZoneProxy)
    Q_PROPERTY(int defaultIndex READ getDefaultIndex CONSTANT)
public:
    class SortFilterList : public SortFilterProxy {
    public:
        using SortFilterProxy::SortFilterProxy;
    };

    explicit TimeZoneProxy(QObject *parent = nullptr);
    ~TimeZoneProxy() override;

    // The row of the model's zone (the system's without model), else of a zone of the same territory and
    // standard offset, else 0; -1 while the list is still empty.
    Q_INVOKABLE [[nodiscard]] int getIndex(TimeZoneModel *model = nullptr) const;
    [[nodiscard]] int getDefaultIndex() const { return getIndex(); }

private:
    QSharedPointer<TimeZoneList> m_list;
    SortFilterList *m_sortFilterList = nullptr;
};
