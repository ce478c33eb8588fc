/*
 * Presents a ParticipantList to the view in sorted order and passes the view's commands on to it.
 * Rows run from the list through SortFilterList, which orders them, to this proxy as the outer
 * layer. The current call is stored in the list alone; its change signal comes back through this
 * proxy, which then also announces a changed count.
 */
#include "core/participant/ParticipantProxy.hpp"

#include <QDebug>

#include "core/call/CallGui.hpp"
#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantList.hpp"

bool ParticipantProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    return m_showMe || itemAt(sourceRow);
}

// Tries the keys in turn: this user, missing creation time, later time, later row. With rows
// created at 10:00 and 10:05 and a placeholder without a time, the order is placeholder, 10:05,
// 10:00, then this user even if created last. The row number settles ties, so no two different
// rows compare equal.
bool ParticipantProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    const auto leftParticipant = itemAt(left.row());
    const auto rightParticipant = itemAt(right.row());
    const bool leftIsMe = leftParticipant && leftParticipant->getIsMe();
    const bool rightIsMe = rightParticipant && rightParticipant->getIsMe();
    if (leftIsMe != rightIsMe)
        return rightIsMe;
    const QDateTime leftTime = leftParticipant ? leftParticipant->getCreationTime() : QDateTime();
    const QDateTime rightTime = rightParticipant ? rightParticipant->getCreationTime() : QDateTime();
    if (leftTime.isValid() != rightTime.isValid())
        return !leftTime.isValid();
    if (leftTime != rightTime)
        return leftTime > rightTime;
    return left.row() > right.row();
}

ParticipantProxy::ParticipantProxy(QObject *parent)
    : LimitProxy(parent)
    , m_list(ParticipantList::create()) {
    connect(this, &ParticipantProxy::chatRoomModelChanged, this, &LimitProxy::countChanged);
    connect(this, &ParticipantProxy::currentCallChanged, this, &LimitProxy::countChanged);
    connect(m_list.get(), &ParticipantList::currentCallChanged, this, &ParticipantProxy::currentCallChanged);
    setSortFilterList(new SortFilterList(m_list.get(), Qt::AscendingOrder));
}

ParticipantProxy::~ParticipantProxy() {
    // Lets go of the source while m_list is still alive; members are destroyed only after this
    // body.
    setSourceModel(nullptr);
}

ParticipantProxy::SortFilterList *ParticipantProxy::sortFilterList() const {
    return dynamic_cast<SortFilterList *>(sourceModel());
}

CallGui *ParticipantProxy::getCurrentCall() const {
    return m_list->getCurrentCall();
}

void ParticipantProxy::setCurrentCall(CallGui *call) {
    qDebug().noquote() << "[ParticipantProxy] set current call " << this << " => " << call;
    m_list->setCurrentCall(call);
}

bool ParticipantProxy::getShowMe() const {
    const auto *list = sortFilterList();
    return list && list->getShowMe();
}

void ParticipantProxy::setShowMe(bool showMe) {
    auto *list = sortFilterList();
    if (!list || list->getShowMe() == showMe)
        return;
    list->setShowMe(showMe);
    emit showMeChanged();
    invalidate();
}

void ParticipantProxy::addAddress(const QString &address) {
    m_list->addAddress(address);
}

void ParticipantProxy::addAddresses(const QStringList &addresses) {
    // Each address is checked against rows that already include the placeholders of those before
    // it, so a duplicate in the input is not invited twice.
    for (const auto &address : addresses)
        m_list->addAddress(address);
}

void ParticipantProxy::removeParticipant(ParticipantCore *participant) {
    if (participant)
        m_list->remove(participant);
}

void ParticipantProxy::setParticipantAdminStatus(ParticipantCore *participant, bool status) {
    emit m_list->lSetParticipantAdminStatus(participant, status);
}
