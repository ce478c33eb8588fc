/*
 * Shows the rows of a RecordingList to QML: they pass through SortFilterList to the limiting base,
 * while requests go back the other way, reload() as a signal of the list and removeAll() straight
 * to its recordings.
 */
#include "core/recording/RecordingProxy.hpp"

#include "core/recording/RecordingCore.hpp"
#include "core/recording/RecordingList.hpp"

bool RecordingProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    return itemContainsFilterText(sourceRow, &RecordingCore::getDisplayName, &RecordingCore::getFileName);
}

bool RecordingProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    const auto leftItem = itemAt(left.row());
    const auto rightItem = itemAt(right.row());
    if (!leftItem || !rightItem)
        return false;
    const QDateTime leftDate = leftItem->getDateTime();
    const QDateTime rightDate = rightItem->getDateTime();
    if (leftDate != rightDate)
        return leftDate < rightDate;
    // Recordings of the same date still get a fixed order. The descending sort turns this around
    // too: of two with equal dates, b.wav comes before a.wav.
    return leftItem->getFileName() < rightItem->getFileName();
}

RecordingProxy::RecordingProxy(QObject *parent)
    : LimitProxy(parent)
    , m_list(RecordingList::create()) {
    connect(m_list.get(), &RecordingList::listAboutToBeReset, this, &RecordingProxy::listAboutToBeReset);
    connect(m_list.get(), &RecordingList::loadingChanged, this, [this](bool loading) {
        if (loading == m_loading)
            return;
        m_loading = loading;
        emit loadingChanged();
    });
    setSortFilterList(new SortFilterList(m_list.get(), Qt::DescendingOrder));
}

RecordingProxy::~RecordingProxy() {
    // Members are destroyed before the base class, so the source is detached while m_list still
    // holds the list.
    setSourceModel(nullptr);
}

void RecordingProxy::reload() {
    emit m_list->lUpdate();
}

void RecordingProxy::removeAll() {
    for (const auto &recording : m_list->getSharedList<RecordingCore>())
        if (recording)
            recording->removeFile();
}
