/*
 * Keeps the rows of calls on the main thread while the library's own calls are read on the library
 * thread, crossing between the two through m_modelConnection. setSelf wires both directions and
 * requests the first fill: refill builds the CallCore objects on the library side and apply
 * installs them on the main side. After that callCreated adds single rows, and the stateChanged
 * signal of each followed CallCore moves the current call or drops a released row. The ringing
 * call is worked out again after these changes, and the setters signal only when a value differs.
 */
#include "core/call/CallList.hpp"

#include <QDebug>
#include <QQmlEngine>

#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/conference/ConferenceCore.hpp"
#include "core/participant/ParticipantCore.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Participant.hpp>

namespace {

// The call's conference when the local user takes part in it without administering it.
bool isNonAdminMeeting(const std::shared_ptr<vorlane::Call> &call) {
    // A call outside a conference leaves `me` null and counts as false.
    const auto conference = call->getConference();
    const auto me = conference ? conference->getMe() : nullptr;
    return me && !me->isAdmin();
}

} // namespace

QSharedPointer<CallList> CallList::create() {
    return createLinked<CallList>();
}

CallList::CallList()
    : ListProxy(nullptr) {
    checkMainThread(QStringLiteral("CallList"));
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

CallList::~CallList() {
    checkMainThread(QStringLiteral("~CallList"));
    m_currentCall.reset();
    m_ringingCall.reset();
    m_modelConnection.reset();
}

void CallList::setSelf(const QSharedPointer<CallList> &me) {
    // The connection takes a shared pointer to the list, which the constructor cannot have yet, so
    // the links are made here.
    m_modelConnection = SafeConnection<CallList, CoreModel>::create(me, CoreModel::getInstance());
    auto link = m_modelConnection;
    link->connectCoreSignal(&CallList::lUpdate, [this, link]() { link->runOnModelSide([this]() { refill(); }); });
    link->connectCoreSignal(&CallList::lMergeAll, [this, link]() { link->runOnModelSide([this]() { mergeAll(); }); });
    // Removing a row leaves m_haveCall as it is: outside a refill, this signal is what turns it
    // false.
    link->connectModelSignal(&CoreModel::lastCallEnded, [this, link]() {
        link->runOnCoreSide([this]() {
            setHaveCall(false);
            setHaveNonAdminMeeting(false);
            setCurrentCallCore(nullptr);
        });
    });
    link->connectModelSignal(&CoreModel::callCreated, [this, link](const std::shared_ptr<vorlane::Call> &call) {
        // The CallCore is made on the library side, where the signal arrives; only the finished
        // object crosses over to become a row.
        auto callCore = createCallCore(call);
        link->runOnCoreSide([this, callCore]() { addCall(callCore); });
    });
    // Comes after the links, because the first fill is itself requested through the lUpdate signal
    // connected above.
    emit lUpdate();
}

QSharedPointer<CallCore> CallList::createCallCore(const std::shared_ptr<vorlane::Call> &call) {
    auto callCore = CallCore::create(call);
    // With the default connection type, a state change emitted on another thread is queued to the
    // thread the list lives on.
    connect(callCore.get(), &CallCore::stateChanged, this, &CallList::onCallStateChanged);
    return callCore;
}

void CallList::refill() {
    checkLibraryThread(QStringLiteral("CallList"));
    QList<QSharedPointer<CallCore>> calls;
    QSharedPointer<CallCore> current;
    bool nonAdminMeeting = false;
    auto coreModel = CoreModel::getInstance();
    // Without a core the collected list stays empty, and posting it below clears the rows instead
    // of leaving old ones.
    if (auto core = coreModel ? coreModel->getCore() : nullptr) {
        const auto libraryCurrent = core->getCurrentCall();
        for (const auto &call : core->getCalls()) {
            auto callCore = createCallCore(call);
            // Remembers the very object that goes into the list, since the current call is later
            // compared with rows by pointer.
            if (call == libraryCurrent)
                current = callCore;
            nonAdminMeeting = nonAdminMeeting || isNonAdminMeeting(call);
            calls << callCore;
        }
    }
    m_modelConnection->runOnCoreSide(
        [this, calls, current, nonAdminMeeting]() { apply(calls, current, nonAdminMeeting); });
}

void CallList::apply(const QList<QSharedPointer<CallCore>> &calls, const QSharedPointer<CallCore> &currentCall,
                     bool haveNonAdminMeeting) {
    checkMainThread(QStringLiteral("CallList"));
    // Rows go in first: updateRingingCall searches them, and listeners to the signals that follow
    // find the new list in place.
    resetData<CallCore>(calls);
    setHaveCall(!calls.isEmpty());
    setHaveNonAdminMeeting(haveNonAdminMeeting);
    setCurrentCallCore(currentCall);
    updateRingingCall();
}

void CallList::addCall(const QSharedPointer<CallCore> &call) {
    // Tested before the row is added, so only a call that arrives in an empty list becomes current
    // here. A second one has to reach a state such as StreamsRunning first.
    if (rowCount() == 0)
        setCurrentCallCore(call);
    updateHaveNonAdminMeeting();
    add(call);
    setHaveCall(true);
    updateRingingCall();
}

// Runs on the library side. The first conference the local user administers is reused, otherwise a
// new one is created. With call A in no conference, B in one the user administers and C in one
// they do not, B's conference is the target and all three calls are passed to it.
void CallList::mergeAll() {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core)
        return;
    const auto calls = core->getCalls();
    std::shared_ptr<vorlane::Conference> target;
    for (const auto &call : calls) {
        const auto conference = call->getConference();
        const auto me = conference ? conference->getMe() : nullptr;
        if (me && me->isAdmin()) {
            target = conference;
            break;
        }
    }
    if (!target) {
        // Without a default account no conference is created, and the merge ends in the error
        // popup.
        if (const auto account = core->getDefaultAccount()) {
            // The factory address only selects the subject text; the conference is created the
            // same way in both cases.
            const bool remote = account->getParams()->getAudioVideoConferenceFactoryAddress() != nullptr;
            const QString subject = remote ? tr("remote_group_call") : tr("local_group_call");
            target = ToolModel::createConference(subject, nullptr);
        }
    }
    if (target) {
        target->addParticipants(calls);
        return;
    }
    qWarning().noquote() << logFormat().arg(QStringLiteral("Failed to merge calls"));
    // The popup and its window belong to the main thread, so they are reached from the core side.
    m_modelConnection->runOnCoreSide([]() {
        Utils::showInformationPopup(tr("info_popup_error_title"), tr("info_popup_merge_calls_failed_message"), false,
                                    Utils::getOrCreateCallsWindow(nullptr));
    });
}

void CallList::onCallStateChanged() {
    // The sender tells which call changed, so this works only as a slot of a CallCore; called
    // directly it returns at once.
    auto *call = qobject_cast<CallCore *>(sender());
    if (!call)
        return;
    switch (call->getState()) {
    case VorlaneEnums::CallState::OutgoingProgress:
    case VorlaneEnums::CallState::StreamsRunning:
    case VorlaneEnums::CallState::Resuming:
        setCurrentCallCore(findItem(call).first.objectCast<CallCore>());
        break;
    case VorlaneEnums::CallState::Released: {
        // `item` holds a reference for the whole case, so the call outlives its removal from
        // m_currentCall and from the list.
        auto item = findItem(call).first;
        if (!item)
            break;
        disconnect(call, nullptr, this, nullptr);
        if (m_currentCall.get() == call) {
            // Chosen while the released call is still current, because getNextCall skips
            // m_currentCall. With rows A (current), B and C, releasing A resumes B and makes it
            // current, while releasing C leaves A as it is.
            auto next = getNextCall();
            if (next)
                emit next->lSetPaused(false);
            setCurrentCallCore(next);
        }
        remove(item);
        break;
    }
    default:
        break;
    }
    // Also runs after the default case, because IncomingReceived has no case of its own above.
    updateRingingCall();
}

void CallList::setHaveCall(bool haveCall) {
    if (m_haveCall == haveCall)
        return;
    m_haveCall = haveCall;
    emit haveCallChanged();
}

void CallList::setHaveNonAdminMeeting(bool haveNonAdminMeeting) {
    if (m_haveNonAdminMeeting == haveNonAdminMeeting)
        return;
    m_haveNonAdminMeeting = haveNonAdminMeeting;
    emit haveNonAdminMeetingChanged();
}

// Applies the rule of isNonAdminMeeting to the CallCore objects in the rows, without asking the
// library: a conference whose `me` is null does not count.
void CallList::updateHaveNonAdminMeeting() {
    bool found = false;
    for (const auto &call : getSharedList<CallCore>()) {
        const auto conference = call ? call->getConferenceCore() : nullptr;
        if (!conference)
            continue;
        const auto me = conference->getMeCore();
        const bool admin = me && me->getIsAdmin();
        qDebug() << "call is conference, me admin :" << me << admin;
        found = found || (me && !admin);
    }
    setHaveNonAdminMeeting(found);
}

CallGui *CallList::getCurrentCall() const {
    // The handle leaves without a parent, so JavaScript owns it unless the caller adopts it, as
    // CallProxy does.
    return m_currentCall ? new CallGui(m_currentCall) : nullptr;
}

void CallList::updateRingingCall() {
    // Every call's state change passes here: the views hear of it only when another call rings first.
    const auto ringing = getFirstIncomingCall();
    if (ringing == m_ringingCall)
        return;
    m_ringingCall = ringing;
    emit ringingCallChanged();
}

CallGui *CallList::getRingingCall() const {
    // Searches the rows again; m_ringingCall serves only to detect a change.
    const auto call = getFirstIncomingCall();
    return call ? new CallGui(call) : nullptr;
}

void CallList::setCurrentCall(CallGui *call) {
    setCurrentCallCore(call ? call->getSharedCore() : nullptr);
}

void CallList::setCurrentCallCore(const QSharedPointer<CallCore> &call) {
    if (m_currentCall == call)
        return;
    m_currentCall = call;
    emit currentCallChanged();
}

QSharedPointer<CallCore> CallList::findCallById(const QString &id) const {
    for (const auto &call : getSharedList<CallCore>())
        if (call && call->getCallId() == id)
            return call;
    return nullptr;
}

QSharedPointer<CallCore> CallList::getFirstIncomingCall() const {
    for (const auto &call : getSharedList<CallCore>())
        if (call && call->getState() == VorlaneEnums::CallState::IncomingReceived)
            return call;
    return nullptr;
}

QSharedPointer<CallCore> CallList::getNextCall() const {
    for (const auto &call : getSharedList<CallCore>())
        if (call && call != m_currentCall)
            return call;
    return nullptr;
}

namespace {

ApplicationListHolder<CallList> &callListHolder() {
    // Built on first use, whichever of the functions below is called first.
    static ApplicationListHolder<CallList> holder;
    return holder;
}

} // namespace

void CallList::setApplicationListHolder(Getter getter) {
    callListHolder().install(std::move(getter));
}

QSharedPointer<CallList> CallList::getApplicationList() {
    return callListHolder().get();
}

void CallList::setApplicationList(const QSharedPointer<CallList> &list) {
    callListHolder().set(list);
}

QVariant CallList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0)
        return QVariant();
    auto call = getAt<CallCore>(index.row());
    return call ? QVariant::fromValue(new CallGui(call)) : QVariant();
}
