/*
 * Keeps the device rows of the conference behind one call in step with the library. The call leads
 * to its CallCore, whose conferenceChanged signal leads to setConferenceCore, which clears the
 * rows and asks for new ones. Device objects are built on the library thread and handed to the UI
 * thread, where the rows change; single joins and leaves take the same two hops. setSelf has to
 * run before a conference is set, since the requests go through the link it creates.
 */
#include "core/participant/ParticipantDeviceList.hpp"

#include <QDebug>

#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/conference/ConferenceCore.hpp"
#include "core/participant/ParticipantDeviceCore.hpp"
#include "core/participant/ParticipantDeviceGui.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/conference/ConferenceModel.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ParticipantDevice.hpp>

QSharedPointer<ParticipantDeviceList> ParticipantDeviceList::create() {
    return createLinked<ParticipantDeviceList>();
}

ParticipantDeviceList::ParticipantDeviceList()
    : ListProxy(nullptr) {}

ParticipantDeviceList::~ParticipantDeviceList() = default;

void ParticipantDeviceList::setSelf(const QSharedPointer<ParticipantDeviceList> &me) {
    // On a repeated call the old link is torn down before its replacement is made.
    if (m_modelConnection)
        m_modelConnection->tearDown();
    m_modelConnection = SafeConnection<ParticipantDeviceList, CoreModel>::create(me, CoreModel::getInstance());
    if (m_conference && m_conference->getModel())
        requestDevices(m_conference->getModel());
}

void ParticipantDeviceList::setCurrentCall(CallGui *call) {
    if (m_currentCall == call)
        return;
    // Both are tested because the handle can be deleted on its own: its QPointer then reads null
    // while the core is still followed.
    if (m_currentCall || m_currentCallCore) {
        CallCore *newCore = call ? call->getCore() : nullptr;
        // A new handle on the core already followed changes only the handle: the conference
        // connections and the rows stay, with no new request to the library.
        if (newCore && newCore == m_currentCallCore) {
            m_currentCall = call;
            qDebug().noquote() << logFormat().arg(QStringLiteral("Same call core"));
            emit currentCallChanged();
            return;
        }
        // The slot is a lambda and can't be named, so the null slot drops whatever this list has
        // connected to that signal. Without this, the former call could still switch the
        // conference.
        if (m_currentCallCore)
            disconnect(m_currentCallCore, &CallCore::conferenceChanged, this, nullptr);
    }
    m_currentCall = call;
    m_currentCallCore = call ? call->getCore() : nullptr;
    if (m_currentCallCore)
        followConference(m_currentCallCore);
    // Emitted last: for a given call, listeners find its conference already set, though the rows
    // may still be on their way.
    emit currentCallChanged();
}

void ParticipantDeviceList::followConference(CallCore *callCore) {
    // The lambda holds the core weakly, so the connection does not keep the call alive.
    connect(callCore, &CallCore::conferenceChanged, this, [this, core = QPointer<CallCore>(callCore)] {
        if (!core) {
            qCritical().noquote() << logFormat().arg(QStringLiteral("Call core is null inside its own connect !"));
            return;
        }
        const auto conference = core->getConferenceCore();
        qDebug().noquote() << logFormat().arg(QStringLiteral("Set conference")) << this << " => " << conference.get();
        setConferenceCore(conference);
    });
    // The signal reports later changes only, so the conference the call already has is taken here.
    const auto conference = callCore->getConferenceCore();
    qDebug().noquote() << logFormat().arg(QStringLiteral("Set conference")) << this << " => " << conference.get();
    setConferenceCore(conference);
}

void ParticipantDeviceList::setConferenceCore(const QSharedPointer<ConferenceCore> &conference) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // The same conference again keeps rows and connections; two calls sharing one conference cause
    // no rebuild.
    if (m_conference == conference)
        return;
    // Dropped by stored handle, which also covers the state lambda and leaves other connections to
    // the conference alone.
    for (const auto &connection : std::as_const(m_conferenceConnections))
        disconnect(connection);
    m_conferenceConnections.clear();
    m_conference = conference;
    qDebug().noquote() << logFormat().arg(QStringLiteral("Set Conference %1").arg(quintptr(conference.get())));
    // The former conference's rows go at once; the new ones come only after the trip through the
    // library thread.
    resetData();
    if (!conference)
        return;
    const auto model = conference->getModel();
    qDebug().noquote() << "[ParticipantDeviceList] : request devices";
    if (model)
        requestDevices(model);
    m_conferenceConnections << connect(conference.get(), &ConferenceCore::participantDeviceAdded, this,
                                       &ParticipantDeviceList::onDeviceAdded);
    m_conferenceConnections << connect(conference.get(), &ConferenceCore::participantDeviceRemoved, this,
                                       &ParticipantDeviceList::onDeviceRemoved);
    // Emitted on the library thread: received here on the list's own.
    m_conferenceConnections << connect(conference.get(), &ConferenceCore::conferenceStateChanged, this,
                                       [this](vorlane::ConferenceState state) {
                                           qDebug().noquote() << "[ParticipantDeviceList] new state =" << int(state);
                                           // Only the Created state asks for the devices again;
                                           // joins and leaves in other states come through the two
                                           // signals above.
                                           if (state != vorlane::ConferenceState::Created)
                                               return;
                                           qDebug().noquote() << "[ParticipantDeviceList] : build devices";
                                           if (const auto model = m_conference ? m_conference->getModel() : nullptr)
                                               requestDevices(model);
                                       });
}

void ParticipantDeviceList::requestDevices(const std::shared_ptr<ConferenceModel> &conferenceModel) {
    // The local copy, captured by the lambdas, keeps the link object alive through both hops even
    // if setSelf replaces the member meanwhile.
    auto link = m_modelConnection;
    link->runOnModelSide([this, link, conferenceModel] {
        qDebug().noquote() << "[ParticipantDeviceList] : build devices";
        const auto devices = buildDevices(conferenceModel);
        // The finished list is captured by value: the library side builds it, and only the UI side
        // touches the rows.
        link->runOnCoreSide([this, devices] {
            qDebug().noquote() << "[ParticipantDeviceList] : set devices";
            setDevices(devices);
        });
    });
}

QList<QSharedPointer<ParticipantDeviceCore>>
ParticipantDeviceList::buildDevices(const std::shared_ptr<ConferenceModel> &conferenceModel) const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    QList<QSharedPointer<ParticipantDeviceCore>> devices;
    // A null model or library conference gives an empty list, which setDevices then shows as no
    // rows.
    const auto conference = conferenceModel ? conferenceModel->getLibraryObject() : nullptr;
    if (!conference)
        return devices;
    for (const auto &device : conference->getParticipantDeviceList())
        devices << ParticipantDeviceCore::create(device);
    return devices;
}

void ParticipantDeviceList::setDevices(const QList<QSharedPointer<ParticipantDeviceCore>> &devices) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    resetData<ParticipantDeviceCore>(devices);
    qDebug().noquote() << logFormat().arg(QStringLiteral("Add %1 devices").arg(devices.size()));
}

void ParticipantDeviceList::onDeviceAdded(const std::shared_ptr<vorlane::ParticipantDevice> &device) {
    auto link = m_modelConnection;
    // The object is created on the library thread, then appended on the UI thread, where the
    // duplicate check sees the current rows.
    link->runOnModelSide([this, link, device] {
        auto core = ParticipantDeviceCore::create(device);
        link->runOnCoreSide([this, core] { appendDevice(core); });
    });
}

void ParticipantDeviceList::appendDevice(const QSharedPointer<ParticipantDeviceCore> &device) {
    qDebug().noquote() << "[ParticipantDeviceList] : add a device";
    // A join reported after a build that already holds the device: one row per device.
    if (findDeviceByUniqueAddress(device->getUniqueAddress())) {
        qDebug().noquote() << logFormat().arg(QStringLiteral("Device already listed:")) << device->getUniqueAddress();
        return;
    }
    add(device);
}

void ParticipantDeviceList::onDeviceRemoved(const std::shared_ptr<const vorlane::ParticipantDevice> &device) {
    const auto address = device ? device->getAddress() : nullptr;
    // Must be the full address text, as getUniqueAddress returns it, for the lookup to match. A
    // null device or address gives an empty key.
    const QString unique = address ? Utils::fromCoreString(address->asString()) : QString();
    // Looked up behind the additions still on their way through the library thread: a device that comes and goes
    // at once (an invitee's called device when it answers) goes too.
    auto link = m_modelConnection;
    // The library step does no work but hold the place in the queue. For a device added and
    // removed at once the order is create, this step, append, lookup, so the lookup finds the row.
    link->runOnModelSide([this, link, unique] {
        link->runOnCoreSide([this, unique] {
            const auto core = findDeviceByUniqueAddress(unique);
            qDebug().noquote() << "[ParticipantDeviceList] : remove a device" << core.get();
            // A failed lookup stops before the removal call; either way a miss is only logged and
            // the rows stay as they are.
            if (!core || !ListProxy::remove(core.objectCast<QObject>()))
                qWarning().noquote() << logFormat().arg(QStringLiteral("Unable to remove")) << core.get()
                                     << "as it is not part of the list";
        });
    });
}

QSharedPointer<ParticipantDeviceCore> ParticipantDeviceList::getMe() const {
    return getAt<ParticipantDeviceCore>(0);
}

QSharedPointer<ParticipantDeviceCore> ParticipantDeviceList::findDeviceByUniqueAddress(const QString &address) const {
    qDebug().noquote() << "address to find" << address;
    // Linear search for an exact match; the first hit wins, and entries of another type are
    // skipped.
    for (const auto &item : m_list) {
        const auto device = item.objectCast<ParticipantDeviceCore>();
        if (!device)
            continue;
        qDebug().noquote() << "address" << device->getUniqueAddress();
        if (device->getUniqueAddress() == address)
            return device;
    }
    return nullptr;
}

QVariant ParticipantDeviceList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0)
        return QVariant();
    // Each read allocates a handle, whose constructor gives it to the JavaScript engine to free.
    return QVariant::fromValue(new ParticipantDeviceGui(m_list.at(index.row()).objectCast<ParticipantDeviceCore>()));
}
