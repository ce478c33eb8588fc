/*
 * Puts two models on top of the shared meeting list: an inner one that filters and sorts, and the
 * proxy itself, which limits how many rows are shown. A meeting therefore has a row number in each
 * of the three, and loadUntil() translates from the list outwards. The constructor takes the
 * application's list or creates it, then forwards the list's signals, most of them queued.
 */
#include "core/conference/ConferenceInfoProxy.hpp"

#include <QMetaMethod>

#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "core/conference/ConferenceInfoList.hpp"
#include "core/setting/SettingsCore.hpp"
#include "framework/time/WallClock.hpp"
#include "framework/utils/Utils.hpp"

bool ConferenceInfoProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    const auto item = itemAt(sourceRow);
    if (!item) {
        const auto *list = qobject_cast<ConferenceInfoList *>(sourceModel());
        // The placeholder shows only when no meeting starts today and no text is searched for.
        return list && !list->getHaveCurrentDate() && m_filterText.isEmpty();
    }
    // A meeting without duration is hidden whatever the settings, text and filter type say.
    if (item->getDuration() == 0)
        return false;
    const auto nowUtc = WallClock::nowUtc();
    const auto settings = SettingsCore::getInstance();
    // Without a settings object, past meetings are hidden, as they are when the setting is off.
    if (!(settings && settings->getShowPastMeetings()) && Utils::daysOffset(nowUtc, item->getDateTimeUtc()) < 0)
        return false;
    if (!matchesText(*item))
        return false;
    switch (m_filterType) {
    case -1:
    case ConferenceInfoFiltering::None:
        return true;
    case ConferenceInfoFiltering::Future:
        // Judged by the end, so a running meeting stays: at 10:30 one from 10:00 to 11:00 passes
        // and one that ended at 10:15 does not.
        return item->getEndDateTimeUtc() >= nowUtc;
    default:
        return false;
    }
}

bool ConferenceInfoProxy::SortFilterList::matchesText(const ConferenceInfoCore &item) const {
    // Without a search text this returns before the participant list is fetched.
    if (!hasFilterText() || matchesFilterText(item.getSubject()))
        return true;
    // The participant maps carry addresses only.
    const auto participants = item.getParticipants();
    return std::any_of(participants.cbegin(), participants.cend(), [this](const QVariant &participant) {
        return matchesFilterText(participant.toMap().value(QStringLiteral("address")).toString());
    });
}

bool ConferenceInfoProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    const auto leftItem = itemAt(left.row());
    const auto rightItem = itemAt(right.row());
    if (leftItem && rightItem)
        return leftItem->getDateTimeUtc() < rightItem->getDateTimeUtc();
    // With today at 14 May, a meeting dated 13 May sorts before the placeholder and one dated 15
    // May after it. For one dated 14 May neither side is less, which keeps the order consistent.
    const QDate today = WallClock::today();
    if (leftItem)
        return leftItem->getDateTimeUtc().date() < today;
    if (rightItem)
        return today < rightItem->getDateTimeUtc().date();
    return false;
}

ConferenceInfoProxy::ConferenceInfoProxy(QObject *parent)
    : LimitProxy(parent) {
    m_list = ConferenceInfoList::getApplicationList();
    if (!m_list) {
        ConferenceInfoList::setApplicationList(ConferenceInfoList::create());
        // Read back from the holder, which has the last word on the list in use. If it gives none,
        // the proxy stays without a source and its getters answer false or null.
        m_list = ConferenceInfoList::getApplicationList();
    }
    if (!m_list)
        return;
    auto *sorted = new SortFilterList(m_list.get(), Qt::AscendingOrder);
    // Owned by this proxy, not by the shared list.
    sorted->setParent(this);
    // The base sorted while this class was not built yet: sort again with its own order.
    sorted->invalidate();
    setSortFilterList(sorted);
    auto *list = m_list.get();
    // Queued because the list emits this inside its model reset; the handler must wait until the
    // reset has ended.
    connect(
        list, &ConferenceInfoList::haveCurrentDateChanged, this,
        [this] {
            invalidate();
            // The cast picks the overload for cores, as a bare nullptr would be ambiguous. Null
            // stands for today.
            loadUntil(static_cast<ConferenceInfoCore *>(nullptr));
            emit haveCurrentDateChanged();
        },
        Qt::QueuedConnection);
    connect(
        list, &QAbstractItemModel::rowsRemoved, this, [this] { invalidate(); }, Qt::QueuedConnection);
    connect(
        list, &ConferenceInfoList::confInfoInserted, this,
        [this](const QSharedPointer<ConferenceInfoCore> &item) {
            invalidate();
            // The handle is made only when somebody is connected to receive it.
            if (isSignalConnected(QMetaMethod::fromSignal(&ConferenceInfoProxy::conferenceInfoCreated)))
                emit conferenceInfoCreated(new ConferenceInfoGui(item));
        },
        Qt::QueuedConnection);
    connect(
        list, &ConferenceInfoList::confInfoUpdated, this,
        [this](const QSharedPointer<ConferenceInfoCore> &item) {
            if (isSignalConnected(QMetaMethod::fromSignal(&ConferenceInfoProxy::conferenceInfoUpdated)))
                emit conferenceInfoUpdated(new ConferenceInfoGui(item));
        },
        Qt::QueuedConnection);
    connect(list, &ConferenceInfoList::accountConnectedChanged, this, &ConferenceInfoProxy::accountConnectedChanged);
}

ConferenceInfoProxy::~ConferenceInfoProxy() {
    // Detaches the source while the inner model and the list still exist, since m_list is released
    // after this body.
    QSortFilterProxyModel::setSourceModel(nullptr);
}

bool ConferenceInfoProxy::getHaveCurrentDate() const {
    return m_list && m_list->getHaveCurrentDate();
}

bool ConferenceInfoProxy::getAccountConnected() const {
    return m_list && m_list->getAccountConnected();
}

void ConferenceInfoProxy::clear() {
    // The list is shared, so other proxies on it lose their rows too.
    if (m_list)
        m_list->resetData();
}

void ConferenceInfoProxy::invalidate() {
    // Works on the inner model, where the filter and order live. SortFilterList has no Q_OBJECT,
    // so qobject_cast cannot be used for it.
    if (auto *sorted = dynamic_cast<SortFilterList *>(sourceModel()))
        sorted->invalidate();
}

ConferenceInfoGui *ConferenceInfoProxy::getCurrentDateConfInfo(bool enableCancelledConference) {
    const auto item = m_list ? m_list->getCurrentDateConfInfo(enableCancelledConference) : nullptr;
    return item ? new ConferenceInfoGui(item) : nullptr;
}

int ConferenceInfoProxy::loadUntil(ConferenceInfoGui *confInfo) {
    return loadUntil(confInfo ? confInfo->getCore() : nullptr);
}

int ConferenceInfoProxy::loadUntil(ConferenceInfoCore *item) {
    auto *sorted = qobject_cast<SortFilterProxy *>(sourceModel());
    auto *list = sorted ? qobject_cast<ConferenceInfoList *>(sorted->sourceModel()) : nullptr;
    if (!list)
        return -1;
    int listRow = item ? list->findItem(item).second : list->getCurrentDateIndex();
    // A reload makes new records: a meeting kept from before it is found by its address.
    if (listRow < 0 && item && !item->getUri().isEmpty()) {
        for (int row = 0; row < list->rowCount() && listRow < 0; ++row)
            if (const auto core = list->getAt<ConferenceInfoCore>(row); core && core->getUri() == item->getUri())
                listRow = row;
    }
    if (listRow < 0)
        return -1;
    const int innerRow = sorted->mapFromSource(list->index(listRow, 0)).row();
    // A meeting that the filter hides has no inner row, and the limit is left alone.
    if (innerRow < 0)
        return -1;
    // With a limit of 20 and a step of 10, inner row 19 is already shown, while row 20 raises the
    // limit to 30.
    if (getMaxDisplayItems() < 0 || innerRow >= getMaxDisplayItems())
        setMaxDisplayItems(innerRow + getDisplayItemsStep());
    // Mapped after the limit has grown, as a row beyond the limit has no place in this proxy.
    return mapFromSource(sorted->index(innerRow, 0)).row();
}
