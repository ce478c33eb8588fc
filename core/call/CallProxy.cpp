/*
 * Filters and sorts the rows of a CallList by remote address and passes the list's call state on
 * to a view. setSourceModel unlinks the old list, links the new one and drops the cached handle of
 * the current call; getCurrentCall fetches a handle on the next read and keeps it until the list
 * announces another call. While the source is not a CallList, the flags read false, the current
 * call is null and no row is accepted.
 */
#include "core/call/CallProxy.hpp"

#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/call/CallList.hpp"

CallProxy::CallProxy(QObject *parent)
    : ItemSortFilterProxy(parent) {
    // These are the proxy's own row signals, so the count follows the filtered rows and not those
    // of the list.
    connect(this, &QAbstractItemModel::rowsInserted, this, &SortFilterProxy::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SortFilterProxy::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &SortFilterProxy::countChanged);
}

CallProxy::~CallProxy() {
    // Unlinks the list and releases the cached handle while the members of this class still exist.
    setSourceModel(nullptr);
}

CallList *CallProxy::callList() const {
    return qobject_cast<CallList *>(sourceModel());
}

void CallProxy::setSourceModel(QAbstractItemModel *model) {
    // Has to precede the base call at the end, after which callList() would already return the new
    // source.
    if (CallList *old = callList()) {
        disconnect(old, &CallList::currentCallChanged, this, nullptr);
        disconnect(old, &CallList::haveCallChanged, this, nullptr);
        disconnect(old, &CallList::haveNonAdminMeetingChanged, this, nullptr);
        disconnect(this, &CallProxy::lMergeAll, old, nullptr);
    }
    if (auto *list = qobject_cast<CallList *>(model)) {
        // Queued, so the old handle is dropped from the event loop and not in the middle of the
        // code that changed the call.
        connect(
            list, &CallList::currentCallChanged, this,
            [this]() {
                forgetCurrentCall();
                emit currentCallChanged();
            },
            Qt::QueuedConnection);
        connect(list, &CallList::haveCallChanged, this, &CallProxy::haveCallChanged, Qt::QueuedConnection);
        connect(list, &CallList::haveNonAdminMeetingChanged, this, &CallProxy::haveNonAdminMeetingChanged,
                Qt::QueuedConnection);
        connect(this, &CallProxy::lMergeAll, list, &CallList::lMergeAll);
    }
    forgetCurrentCall();
    SortFilterProxy::setSourceModel(model);
}

void CallProxy::forgetCurrentCall() {
    // QML may still hold the old handle until its bindings read the new one.
    if (m_currentCall)
        m_currentCall->deleteLater();
    // Until the deferred deletion runs, the QPointer would still return the old handle; clearing
    // it makes the next read fetch a new one.
    m_currentCall = nullptr;
}

CallGui *CallProxy::getCurrentCall() {
    if (m_currentCall)
        return m_currentCall;
    CallList *list = callList();
    if (!list)
        return nullptr;
    m_currentCall = list->getCurrentCall();
    // Kept by the proxy, so that the garbage collector leaves it alone.
    if (m_currentCall)
        m_currentCall->setParent(this);
    return m_currentCall;
}

void CallProxy::setCurrentCall(CallGui *call) {
    if (CallList *list = callList())
        list->setCurrentCall(call);
}

bool CallProxy::getHaveCall() const {
    CallList *list = callList();
    return list && list->getHaveCall();
}

bool CallProxy::getHaveNonAdminMeeting() const {
    CallList *list = callList();
    return list && list->getHaveNonAdminMeeting();
}

void CallProxy::setShowCurrentCall(bool show) {
    if (m_showCurrentCall == show)
        return;
    m_showCurrentCall = show;
    emit showCurrentCallChanged();
}

bool CallProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    CallList *list = callList();
    auto call = list ? list->getAt<CallCore>(sourceRow) : nullptr;
    if (!call)
        return false;
    // With rows A and B and A current, hiding the current call leaves only B.
    if (!m_showCurrentCall && call == list->getCurrentCallCore())
        return false;
    return !hasFilterText() || matchesFilterText(call->getRemoteAddress());
}

bool CallProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    return itemLessThan(left, right, &CallCore::getRemoteAddress);
}
