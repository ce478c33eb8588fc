/*
 * Presents a device list to one view, sorted so that the user's own device comes last. The proxy
 * owns the list, passes the call to it and relays its change signals to QML. `me` is read from the
 * list itself, so the sorting has no effect on it.
 */
#include "core/participant/ParticipantDeviceProxy.hpp"

#include <QDebug>

#include "core/call/CallGui.hpp"
#include "core/participant/ParticipantDeviceCore.hpp"
#include "core/participant/ParticipantDeviceGui.hpp"
#include "core/participant/ParticipantDeviceList.hpp"

bool ParticipantDeviceProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    const auto leftDevice = itemAt(left.row());
    const auto rightDevice = itemAt(right.row());
    const bool leftIsMe = leftDevice && leftDevice->getIsMe();
    const bool rightIsMe = rightDevice && rightDevice->getIsMe();
    // With rows own, A, B: comparing own to A gives false and A to own gives true, so the view
    // shows A, B, own. A null item counts as not own.
    if (leftIsMe != rightIsMe)
        return rightIsMe;
    return left.row() < right.row();
}

ParticipantDeviceProxy::ParticipantDeviceProxy(QObject *parent)
    : LimitProxy(parent)
    , m_list(ParticipantDeviceList::create()) {
    // After the row change has completed.
    connect(m_list.get(), &Proxy::countChanged, this, &ParticipantDeviceProxy::meChanged, Qt::QueuedConnection);
    connect(m_list.get(), &ParticipantDeviceList::currentCallChanged, this,
            &ParticipantDeviceProxy::currentCallChanged);
    setSortFilterList(new SortFilterList(m_list.get(), Qt::AscendingOrder));
}

ParticipantDeviceProxy::~ParticipantDeviceProxy() {
    // Members are destroyed before the base class, so the base lets go of its source while the
    // list still exists.
    setSourceModel(nullptr);
}

QString ParticipantDeviceProxy::logFormat() const {
    // The second argument puts a %1 back for the caller's text: the name "side" gives "side %1"
    // inside the base format.
    return LimitProxy::logFormat().arg(QStringLiteral("%1 %2").arg(m_qmlName, QStringLiteral("%1")));
}

CallGui *ParticipantDeviceProxy::getCurrentCall() const {
    return m_list->getCurrentCall();
}

void ParticipantDeviceProxy::setCurrentCall(CallGui *call) {
    qDebug().noquote() << logFormat().arg(QStringLiteral("Set current call")) << this << " => " << call;
    m_list->setCurrentCall(call);
}

ParticipantDeviceGui *ParticipantDeviceProxy::getMe() const {
    const auto me = m_list->getMe();
    return me ? new ParticipantDeviceGui(me) : nullptr;
}

void ParticipantDeviceProxy::setQmlName(const QString &name) {
    if (m_qmlName == name)
        return;
    m_qmlName = name;
    emit qmlNameChanged();
}
