/*
 * Passes source rows whose position is below a movable limit, so a view gets the head of the
 * nested list and grows on demand. The limit changes in setMaxDisplayItems, which displayMore, a
 * new initial size and insertions into the underlying list all go through. Text and type filters
 * are forwarded to the nested list, whose inserts and removals come back here as a new filtering
 * pass. The forwarded calls take effect once setSortFilterList has installed a list.
 */
#include "framework/list/LimitProxy.hpp"

#include <QPointer>

#include "framework/list/SortFilterProxy.hpp"

LimitProxy::LimitProxy(QObject *parent)
    : QSortFilterProxyModel(parent) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &LimitProxy::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &LimitProxy::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &LimitProxy::countChanged);
    // Chained to the count, so the three model signals above refresh haveMore as well.
    connect(this, &LimitProxy::countChanged, this, &LimitProxy::haveMoreChanged);
}

LimitProxy::~LimitProxy() = default;

bool LimitProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    // A limit of 5 keeps source rows 0 to 4, a limit of 0 keeps none, and a negative limit keeps
    // every row.
    return m_maxDisplayItems < 0 || sourceRow < m_maxDisplayItems;
}

void LimitProxy::invalidateFilter() {
    QSortFilterProxyModel::invalidateFilter();
}

int LimitProxy::sourceRows() const {
    return sourceModel() ? sourceModel()->rowCount() : 0;
}

SortFilterProxy *LimitProxy::getSortFilterList() const {
    return qobject_cast<SortFilterProxy *>(sourceModel());
}

void LimitProxy::displayMore() {
    // An unlimited list already shows every row: growing it must not turn it into a limited one.
    if (m_maxDisplayItems < 0)
        return;
    const int current = rowCount();
    const int sum = m_displayItemsStep + m_maxDisplayItems;
    const int total = sourceRows();
    // With a limit of 10 and a step of 5, 40 source rows give 15, while 12 source rows cut the sum
    // to 12.
    const int target = (sum < 0 || sum > total) ? total : sum;
    // Compared with the visible rows, not the limit: with 7 rows and a limit of 10 the target is
    // 7, and setting it would lower the limit although everything is already shown.
    if (target != current)
        setMaxDisplayItems(target);
}

QVariant LimitProxy::getAt(int atIndex) const {
    if (!sourceModel())
        return QVariant();
    return sourceModel()->data(mapToSource(index(atIndex, 0)), 0);
}

QVariantList LimitProxy::getAll() const {
    QVariantList items;
    if (!sourceModel())
        return items;
    for (int row = 0; row < getCount(); ++row) {
        const QModelIndex proxyIndex = index(row, 0);
        if (proxyIndex.isValid())
            items << sourceModel()->data(mapToSource(proxyIndex), 0);
    }
    return items;
}

int LimitProxy::getCount() const {
    return rowCount();
}

int LimitProxy::getFilterType() const {
    auto list = getSortFilterList();
    // Reads as 0 when the source is absent or not a SortFilterProxy; the setter then does nothing.
    return list ? list->getFilterType() : 0;
}

void LimitProxy::setFilterType(int filterType) {
    if (auto list = getSortFilterList())
        list->setFilterType(filterType);
}

QString LimitProxy::getFilterText() const {
    auto list = getSortFilterList();
    return list ? list->getFilterText() : QString();
}

void LimitProxy::setFilterText(const QString &filterText) {
    if (auto list = getSortFilterList())
        list->setFilterText(filterText);
}

void LimitProxy::setInitialDisplayItems(int initialItems) {
    if (initialItems == m_initialDisplayItems)
        return;
    m_initialDisplayItems = initialItems;
    // Raises the limit to the new initial size but does not lower it: 10 turns an unlimited list
    // (-1) into one of 10 rows, and leaves a limit of 20 alone.
    if (m_maxDisplayItems <= initialItems)
        setMaxDisplayItems(initialItems);
    emit initialDisplayItemsChanged();
}

void LimitProxy::setMaxDisplayItems(int maxItems) {
    if (maxItems == m_maxDisplayItems)
        return;
    const int total = sourceRows();
    // Taken before the limit changes, to compare visible rows rather than limits: with 12 rows,
    // going from 20 to 30 shows 12 both times and needs no new filtering.
    const int previouslyVisible = m_maxDisplayItems < 0 ? total : std::min(total, m_maxDisplayItems);
    m_maxDisplayItems = maxItems;
    // Keeps the initial size from exceeding the limit; removing the limit with -1 therefore also
    // sets a positive initial size to -1.
    if (m_initialDisplayItems > maxItems) {
        m_initialDisplayItems = maxItems;
        emit initialDisplayItemsChanged();
    }
    emit maxDisplayItemsChanged();
    if (sourceModel()) {
        const int nowVisible = maxItems < 0 ? total : std::min(total, maxItems);
        if (nowVisible != previouslyVisible)
            invalidateFilter();
    }
}

void LimitProxy::setDisplayItemsStep(int step) {
    // A step of zero or less is refused, as displayMore could not grow by it.
    if (step <= 0 || step == m_displayItemsStep)
        return;
    m_displayItemsStep = step;
    emit displayItemsStepChanged();
}

bool LimitProxy::getHaveMore() const {
    return sourceRows() > rowCount();
}

void LimitProxy::setSortFilterList(SortFilterProxy *list) {
    if (!list)
        return;
    // Made whole by now: its rows in its own order, which its base could not sort by while it was being made.
    list->invalidate();
    // The connection below lives as long as the underlying model and this proxy, so the nested
    // list may be gone when it fires; the guard then reads as null.
    QPointer<SortFilterProxy> guard(list);
    if (QAbstractItemModel *items = list->sourceModel()) {
        connect(items, &QAbstractItemModel::rowsInserted, this, [this, guard] {
            // Widens a full window by one for each insertion signal, however many rows it brings:
            // a limit of 5 becomes 6 once the nested list has 5 or more rows. Unlimited and zero
            // limits stay as they are.
            if (guard && m_maxDisplayItems > 0 && guard->rowCount() >= m_maxDisplayItems)
                setMaxDisplayItems(m_maxDisplayItems + 1);
        });
    }
    connect(list, &SortFilterProxy::filterTextChanged, this, &LimitProxy::filterTextChanged);
    connect(list, &SortFilterProxy::filterTypeChanged, this, &LimitProxy::filterTypeChanged);
    // The old list must be read before setSourceModel replaces it. The signals are already
    // connected, so a filter value that changes on the new list is announced from here too.
    if (auto previous = getSortFilterList()) {
        list->setFilterType(previous->getFilterType());
        list->setFilterText(previous->getFilterText());
    }
    QSortFilterProxyModel::setSourceModel(list);

    // Whether a row passes depends on its position, which the nested list's own insertions and
    // removals (a new filter, for one) shift: filter again after the base has mapped them. Rows
    // beyond the limit also change haveMore without changing the count.
    const auto refilter = [this] {
        if (m_maxDisplayItems >= 0)
            invalidateFilter();
        emit haveMoreChanged();
    };
    connect(list, &QAbstractItemModel::rowsInserted, this, refilter);
    connect(list, &QAbstractItemModel::rowsRemoved, this, refilter);
    // The base drops its row mapping on a reset and filters afresh, so only haveMore needs
    // announcing.
    connect(list, &QAbstractItemModel::modelReset, this, &LimitProxy::haveMoreChanged);
}
