/*
 * Keeps the participants of one call's conference as rows and carries changes to the library. Rows
 * and bookkeeping live on the UI thread, library objects on the library thread, and
 * m_modelConnection moves work between them. A call supplies the conference, whose signals raise
 * lUpdateParticipants; that starts a request on the library side, and the result replaces all rows
 * back on the UI side. An invitation adds a placeholder row at once and is tracked apart from the
 * rows, so that a rebuild does not end it.
 */
#include "core/participant/ParticipantList.hpp"

#include <QDebug>
#include <QThread>

#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/conference/ConferenceCore.hpp"
#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantGui.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/conference/ConferenceModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Participant.hpp>

QSharedPointer<ParticipantList> ParticipantList::create() {
    return createLinked<ParticipantList>();
}

ParticipantList::ParticipantList()
    : ListProxy(nullptr) {}

ParticipantList::~ParticipantList() = default;

// Needs the list's own shared pointer, so it cannot be part of the constructor. A second call
// tears the earlier link down first; otherwise each request would be served once per link.
void ParticipantList::setSelf(const QSharedPointer<ParticipantList> &me) {
    if (m_modelConnection)
        m_modelConnection->tearDown();
    m_modelConnection = SafeConnection<ParticipantList, CoreModel>::create(me, CoreModel::getInstance());
    m_modelConnection->connectCoreSignal(&ParticipantList::lUpdateParticipants, [this] { requestParticipants(); });
    m_modelConnection->connectCoreSignal(
        &ParticipantList::lSetParticipantAdminStatus,
        [this](ParticipantCore *participant, bool status) { setAdminStatus(participant, status); });
    emit lUpdateParticipants();
}

CallGui *ParticipantList::getCurrentCall() const {
    return m_currentCall;
}

void ParticipantList::setCurrentCall(CallGui *call) {
    if (m_currentCall == call)
        return;
    // The null slot drops whatever this list connected to that signal of the former call, so its
    // later conference changes no longer replace the rows. As a QPointer, m_currentCallCore is
    // already null when that core has been destroyed.
    if (m_currentCallCore)
        disconnect(m_currentCallCore, &CallCore::conferenceChanged, this, nullptr);
    m_currentCall = call;
    m_currentCallCore = call ? call->getCore() : nullptr;
    if (m_currentCallCore)
        followConference(m_currentCallCore);
    emit currentCallChanged();
}

void ParticipantList::followConference(CallCore *callCore) {
    const auto follow = [this](CallCore *core) {
        const auto conference = core->getConferenceCore();
        qDebug().noquote() << logFormat().arg(QStringLiteral("Set conference")) << this << " => " << conference.get();
        setConferenceCore(conference);
    };
    connect(callCore, &CallCore::conferenceChanged, this, [follow, core = QPointer<CallCore>(callCore)] {
        if (core)
            follow(core);
    });
    // The connection above serves later changes only, so the conference the call already has is
    // taken here.
    follow(callCore);
}

void ParticipantList::setConferenceCore(const QSharedPointer<ConferenceCore> &conference) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    for (const auto &connection : std::as_const(m_conferenceConnections))
        disconnect(connection);
    m_conferenceConnections.clear();
    m_conference = conference;
    qDebug().noquote() << "[ParticipantList] : set Conference" << conference.get();
    // Also forgets the running invitations: a timeout from the former conference then finds no
    // entry in onInvitationTimeout and cannot withdraw an address from the new one.
    resetData();
    if (!conference)
        return;
    // Signal to signal: each of the three raises lUpdateParticipants, which setSelf has tied to
    // requestParticipants.
    for (const auto signal : {&ConferenceCore::participantAdminStatusChanged, &ConferenceCore::participantAdded,
                              &ConferenceCore::participantRemoved})
        m_conferenceConnections << connect(conference.get(), signal, this, &ParticipantList::lUpdateParticipants);
    emit lUpdateParticipants();
}

void ParticipantList::requestParticipants() {
    const auto model = m_conference ? m_conference->getModel() : nullptr;
    if (!model)
        return;
    auto link = m_modelConnection;
    link->runOnModelSide([this, link, model] {
        const auto participants = buildParticipants(model);
        link->runOnCoreSide([this, model, participants] {
            checkMainThread(nameOfClass());
            // A rebuild of a conference the list no longer follows.
            if (!m_conference || m_conference->getModel() != model)
                return;
            setParticipants(participants);
        });
    });
}

QList<QSharedPointer<ParticipantCore>>
ParticipantList::buildParticipants(const std::shared_ptr<ConferenceModel> &conferenceModel) const {
    checkLibraryThread(nameOfClass());
    QList<QSharedPointer<ParticipantCore>> participants;
    const auto conference = conferenceModel ? conferenceModel->getLibraryObject() : nullptr;
    if (!conference)
        return participants;
    for (const auto &participant : conference->getParticipantList())
        participants << ParticipantCore::create(participant);
    if (const auto me = conference->getMe())
        participants << ParticipantCore::create(me);
    return participants;
}

void ParticipantList::setParticipants(const QList<QSharedPointer<ParticipantCore>> &participants) {
    // The new rows replace the placeholders, but m_invitations keeps its entries. After a rebuild
    // an invitee thus has no placeholder row any more, yet its timeout is still acted upon.
    m_placeholders.clear();
    ListProxy::resetData<ParticipantCore>(participants);
}

void ParticipantList::resetData() {
    m_placeholders.clear();
    m_invitations.clear();
    ListProxy::resetData();
}

// Copies the rows' addresses on the calling thread and interprets them on the library thread. The
// result starts as Invalid, becomes New once the wanted text proves to be an address, and Listed
// at the first weakly equal row. With two rows and the second one wanted, the loop passes the
// first, stops at the second and gives Listed.
ParticipantList::Presence ParticipantList::presenceOf(const QString &address) const {
    const auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return Presence::Invalid;
    QStringList listed;
    for (const auto &participant : getSharedList<ParticipantCore>())
        if (participant)
            listed << participant->getSipAddress();
    Presence presence = Presence::Invalid;
    // Capturing locals by reference works because the caller waits until the check ends. On the
    // library thread itself it runs directly, since a blocking queued call to one's own thread
    // would never return.
    const auto check = [&presence, &address, &listed] {
        const auto wanted = ToolModel::interpretUrl(address);
        if (!wanted)
            return;
        presence = Presence::New;
        for (const auto &text : std::as_const(listed)) {
            // A row whose address cannot be interpreted matches nothing.
            const auto other = ToolModel::interpretUrl(text);
            if (other && wanted->weakEqual(other)) {
                presence = Presence::Listed;
                return;
            }
        }
    };
    // The library thread never waits on this one, so blocking here cannot lock the two.
    if (QThread::currentThread() == coreModel->thread())
        check();
    else
        QMetaObject::invokeMethod(coreModel.get(), check, Qt::BlockingQueuedConnection);
    return presence;
}

bool ParticipantList::contains(const QString &address) const {
    return presenceOf(address) == Presence::Listed;
}

void ParticipantList::addAddress(const QString &address) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    switch (presenceOf(address)) {
    case Presence::Invalid:
        qWarning().noquote() << logFormat().arg(QStringLiteral("Cannot invite `%1`: not an address").arg(address));
        return;
    case Presence::Listed:
        qDebug().noquote() << logFormat().arg(QStringLiteral("Already listed: %1").arg(address));
        return;
    case Presence::New:
        break;
    }
    auto placeholder = ParticipantCore::create(nullptr);
    connect(placeholder.get(), &ParticipantCore::invitationTimeout, this, &ParticipantList::onInvitationTimeout);
    placeholder->setSipAddress(address);
    m_placeholders.insert(placeholder.get());
    add(placeholder);
    // The action runs on the library thread. True says only that it was handed over, not that the
    // invitee was asked: the loop below leaves the action without inviting when a call to the same
    // address exists.
    const bool requested = withConferenceAddress(address, [address](ConferenceModel &model, const auto &wanted) {
        const auto core = CoreModel::getInstance()->getCore();
        for (const auto &call : core ? core->getCalls() : std::list<std::shared_ptr<vorlane::Call>>())
            if (call && call->getRemoteAddress() && call->getRemoteAddress()->weakEqual(wanted)) {
                qInfo().noquote() << "[ParticipantList] A call to" << address << "runs: no invitation";
                return;
            }
        model.addParticipant(wanted);
    });
    if (!requested)
        return;
    // The shared pointer keeps the placeholder alive after a rebuild has dropped its row, so its
    // timeout can still reach this list.
    m_invitations.insert(placeholder.get(), placeholder);
    emit placeholder->lStartInvitation(m_invitationTimeout);
    emit countChanged();
}

void ParticipantList::remove(ParticipantCore *participant) {
    if (!participant)
        return;
    const QString address = participant->getSipAddress();
    // Rows are matched by exact address text, not by pointer, so an object obtained before a
    // rebuild still finds its row.
    for (const auto &item : std::as_const(m_list)) {
        const auto row = item.objectCast<ParticipantCore>();
        if (!row || row->getSipAddress() != address)
            continue;
        if (m_placeholders.contains(row.get())) {
            withdraw(item);
            // Leaves the loop at once because withdraw has changed the list it runs over.
            return;
        }
        withConferenceAddress(address,
                              [](ConferenceModel &model, const auto &wanted) { model.removeParticipant(wanted); });
        return;
    }
}

void ParticipantList::onInvitationTimeout(ParticipantCore *placeholder) {
    // Taking the entry out ends an invitation only once. No entry means it was already withdrawn
    // or was forgotten with its conference. Past the check, the shared pointer keeps the raw
    // placeholder valid.
    const auto invitation = m_invitations.take(placeholder);
    if (!invitation)
        return;
    qInfo().noquote() << logFormat().arg(QStringLiteral("No answer from %1").arg(placeholder->getSipAddress()));
    withdraw(invitation);
}

void ParticipantList::withdraw(const QSharedPointer<QObject> &placeholder) {
    const auto participant = placeholder.objectCast<ParticipantCore>();
    const QString address = participant ? participant->getSipAddress() : QString();
    m_invitations.remove(placeholder.get());
    // Still listed when no rebuild came since the invitation; otherwise the conference lists the invitee.
    if (m_placeholders.remove(placeholder.get()))
        ListProxy::remove(placeholder);
    withConferenceAddress(address,
                          [](ConferenceModel &model, const auto &wanted) { model.withdrawInvitation(wanted); });
}

bool ParticipantList::withConferenceAddress(const QString &address, const AddressAction &action) {
    const auto model = m_conference ? m_conference->getModel() : nullptr;
    if (!model)
        return false;
    // Model, address and action are captured by value because they may run after the caller has
    // returned; an action must not hold references to the caller's locals.
    m_modelConnection->runOnModelSide([model, address, action] {
        if (const auto wanted = ToolModel::interpretUrl(address))
            action(*model, wanted);
    });
    return true;
}

void ParticipantList::setAdminStatus(ParticipantCore *participant, bool status) {
    const auto model = m_conference ? m_conference->getModel() : nullptr;
    if (!participant || !model)
        return;
    // Only the address text crosses to the library thread, not the row object, which a rebuild may
    // replace meanwhile.
    const QString address = participant->getSipAddress();
    m_modelConnection->runOnModelSide([model, address, status] {
        const auto conference = model->getLibraryObject();
        if (!conference)
            return;
        for (const auto &candidate : conference->getParticipantList()) {
            const auto own = candidate ? candidate->getAddress() : nullptr;
            // Compares the exact URI text, unlike the weak comparison in presenceOf, so the row's
            // address must have the form asStringUriOnly gives.
            if (own && Utils::fromCoreString(own->asStringUriOnly()) == address) {
                model->setParticipantAdminStatus(candidate, status);
                return;
            }
        }
    });
}

QVariant ParticipantList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0)
        return QVariant();
    return QVariant::fromValue(new ParticipantGui(m_list.at(index.row()).objectCast<ParticipantCore>()));
}
