/*
 * Puts a sorting proxy over a newly created zone list and finds the row that matches a given zone,
 * searching the list and then translating the row into the proxy's order.
 */
#include "core/timezone/TimeZoneProxy.hpp"

#include <QDateTime>

#include "core/timezone/TimeZoneList.hpp"
#include "core/timezone/TimeZoneModel.hpp"
#include "framework/time/WallClock.hpp"

TimeZoneProxy::TimeZoneProxy(QObject *parent)
    : LimitProxy(parent)
    , m_list(TimeZoneList::create()) {
    m_sortFilterList = new SortFilterList(m_list.get());
    setSortFilterList(m_sortFilterList);
}

TimeZoneProxy::~TimeZoneProxy() {
    // Members are destroyed before the base class, so the source is detached while m_list still
    // exists.
    setSourceModel(nullptr);
}

int TimeZoneProxy::getIndex(TimeZoneModel *model) const {
    const int count = m_list->rowCount();
    if (count == 0)
        return -1;
    const QTimeZone wanted = model ? model->getTimeZone() : QTimeZone::systemTimeZone();
    const auto zones = m_list->getSharedList<TimeZoneModel>();
    int row = -1;
    for (int i = 0; i < count && row < 0; ++i)
        if (zones[i] && zones[i]->getTimeZone() == wanted)
            row = i;
    // No identical zone: the first row with the same standard offset and territory wins. A zone of
    // no particular territory matches on the offset alone.
    if (row < 0) {
        const QDateTime now = WallClock::now();
        const int offset = wanted.standardTimeOffset(now);
        const bool anyTerritory = wanted.territory() == QLocale::AnyTerritory;
        for (int i = 0; i < count && row < 0; ++i) {
            const QTimeZone zone = zones[i] ? zones[i]->getTimeZone() : QTimeZone();
            if (zone.standardTimeOffset(now) == offset && (anyTerritory || zone.territory() == wanted.territory()))
                row = i;
        }
    }
    if (row < 0)
        row = 0;
    // The search used rows of m_list, while the caller needs the row after sorting and filtering.
    return m_sortFilterList->mapFromSource(m_list->index(row, 0)).row();
}
