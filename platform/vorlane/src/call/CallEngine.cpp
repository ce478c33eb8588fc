// The calls of a core: their states and callbacks, established calls, the core's stop and the call logs.
#include "call/CallEngine.hpp"

#include "account/AccountEngine.hpp"
#include "call/CallPrivate.hpp"
#include "call/MediaDescription.hpp"
#include "conference/ConferencePrivate.hpp"
#include "core/ConfigSections.hpp"
#include "core/CorePrivate.hpp"
#include "media/MatroskaAudioWriter.hpp"
#include "network/SipAgent.hpp"
#include "network/SipStatus.hpp"
#include "storage/CallLogStore.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/CallLog.hpp"
#include "vorlane/CallParams.hpp"
#include "vorlane/ChatRoom.hpp"
#include "vorlane/Conference.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/ErrorInfo.hpp"

#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace vorlane {

namespace {

// A short authentication token of two characters.
std::string newToken() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string token;
    // sizeof counts the closing NUL, 37 bytes here, so bounded(36) gives 0 to 35: letters and
    // digits, not the NUL.
    for (int i = 0; i < 2; ++i)
        token += kAlphabet[QRandomGenerator::global()->bounded(int(sizeof(kAlphabet) - 1))];
    return token;
}

} // namespace

CallPrivate::CallPrivate() = default;
CallPrivate::~CallPrivate() = default;

CallEngine::CallEngine(CorePrivate &core)
    : m_core(core) {}

// Defined here because the header only declares CallLogStore, and the unique_ptr to it needs the
// complete type to delete it.
CallEngine::~CallEngine() = default;

// The agent is dereferenced without a test, so the core must have one before attach() or any
// sending method runs.
SipAgent &CallEngine::agent() const {
    return *m_core.sipAgent();
}

void CallEngine::attach() {
    // weak_from_this() yields nothing until a shared_ptr owns the engine, so attach() has to
    // follow construction. The handlers keep this weak pointer: they do not prolong the engine's
    // life, and a request that comes after its end is dropped.
    std::weak_ptr<CallEngine> weak = weak_from_this();
    const auto handle = [weak](void (CallEngine::*handler)(const SipMessage &)) {
        return [weak, handler](const SipMessage &message) {
            if (auto self = weak.lock())
                ((*self).*handler)(message);
        };
    };
    // The requests of a call, and the file that handles each.
    auto &sip = agent();
    sip.setRequestHandler("INVITE", handle(&CallEngine::onInvite)); // CallInvite.cpp: a new call or a re-INVITE
    sip.setRequestHandler("ACK", handle(&CallEngine::onAck));       // CallInvite.cpp
    sip.setRequestHandler("CANCEL", handle(&CallEngine::onCancel)); // CallInvite.cpp
    sip.setRequestHandler("BYE", handle(&CallEngine::onBye));       // CallEngine.cpp
    sip.setRequestHandler("INFO", handle(&CallEngine::onInfo));     // CallMedia.cpp
    sip.setRequestHandler("REFER", handle(&CallEngine::onRefer));   // CallTransfer.cpp
    sip.setRequestHandler("PRACK", handle(&CallEngine::onPrack));   // CallReliable.cpp
}

void CallEngine::load() {
    // A store already open is kept with its logs: a repeated call reads nothing again.
    if (m_store)
        return;
    m_store = CallLogStore::open(m_core.storageFolder());
    if (!m_store->damagedCopy().empty())
        m_core.reportStorage(StorageProblem::Damaged, "call-history.db", m_store->damagedCopy());
    if (m_store->lostItsFile())
        m_core.reportStorage(StorageProblem::WriteFailed, "call-history.db", "The call history cannot be opened");
    m_logs = m_store->load();
    // The rooms are not known yet, so the links wait here by call id until linkChatRooms()
    // resolves them.
    m_pendingChatRooms = m_store->chatRoomLinks();
}

// Joins two keys: a log's call id leads to a room identifier, and that identifier to the loaded
// room. A log without a link, or whose room was not loaded, stays as it is.
void CallEngine::linkChatRooms(const std::list<std::shared_ptr<ChatRoom>> &rooms) {
    if (m_pendingChatRooms.empty())
        return;
    std::map<std::string, std::shared_ptr<ChatRoom>> byIdentifier;
    for (const auto &room : rooms)
        byIdentifier.emplace(room->getIdentifier(), room);
    for (const auto &log : m_logs) {
        const auto link = m_pendingChatRooms.find(log->getCallId());
        if (link == m_pendingChatRooms.end())
            continue;
        if (const auto room = byIdentifier.find(link->second); room != byIdentifier.end())
            log->setChatRoom(room->second);
    }
    // Links that found no room are forgotten too, so a further call returns at once until load()
    // fills the map again.
    m_pendingChatRooms.clear();
}

// ---- calls and their callbacks ----

std::shared_ptr<Call> CallEngine::create(CallDir dir, const std::shared_ptr<const Address> &local,
                                         const std::shared_ptr<const Address> &remote) {
    // The new call is not entered in m_calls here, though its log joins the history at once. Until
    // the call is listed, findDialog() does not find it and end() finishes it without callbacks.
    auto call = std::make_shared<Call>();
    auto &d = *call->d;
    d.engine = weak_from_this();
    d.core = m_core.core();
    d.dir = dir;
    // The called party: this side's own address for an incoming call, the peer's for an outgoing
    // one.
    d.to = dir == CallDir::Incoming ? local : remote;
    d.remote = remote;
    d.log =
        std::make_shared<CallLog>(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), dir, local, remote);
    d.params = defaultParams();
    d.current = d.params->clone();
    d.localToken = newToken();
    // At the front, which keeps m_logs newest first.
    m_logs.push_front(d.log);
    return call;
}

// Listeners hear of the first call, then of the call's creation, then of its first state, so they
// know the call before any state of it arrives. The caller decides whether it counts as the first.
void CallEngine::announce(const std::shared_ptr<Call> &call, CallState first, bool firstCall) {
    auto core = m_core.core();
    if (firstCall)
        m_core.listeners.notify([&](CoreListener &l) { l.onFirstCallStarted(core); });
    m_core.listeners.notify([&](CoreListener &l) { l.onCallCreated(core, call); });
    setState(call, first, first == CallState::IncomingReceived ? "Incoming call" : "Starting outgoing call");
}

// The state is stored before anyone is told, so a listener that asks the call reads the new one.
// The conference follows first, then the call's listeners, the core's listeners and the sound; the
// steps that may start further work come last.
void CallEngine::setState(const std::shared_ptr<Call> &call, CallState state, const std::string &message) {
    auto &d = *call->d;
    d.state = state;
    ConferencePrivate::callStateChanged(m_core, call, state);
    // Set the first time the streams run and then kept: a hold and resume does not restart it.
    if (state == CallState::StreamsRunning && !d.streamsSince)
        d.streamsSince = m_core.clock->now();
    // A ringing incoming call does not become the current one. A call being held or ended gives up
    // the place only if it still has it: when B starts while A runs, B is current, and A's later
    // Pausing leaves B there.
    if (state == CallState::StreamsRunning || state == CallState::Resuming || state == CallState::OutgoingProgress)
        m_current = call;
    else if ((state == CallState::Pausing || state == CallState::Paused || hasEnded(state)) && m_current.lock() == call)
        m_current.reset();
    d.listeners.notify([&](CallListener &l) { l.onStateChanged(call, state, message); });
    auto core = m_core.core();
    m_core.listeners.notify([&](CoreListener &l) { l.onCallStateChanged(core, call, state, message); });
    updateSound(call);
    if (state == CallState::StreamsRunning)
        onStreamsRunning(call);
    // The exchange clears the wish to hold even when the call is a focus and is not paused, so it
    // acts at most once. pause() only posts its step, so the re-INVITE is not sent from within
    // this state change.
    if (state == CallState::StreamsRunning && std::exchange(d.holdOnceRunning, false) && !d.focus)
        (void)pause(*call);
    if (!d.referredBy.expired())
        reportReferredCall(call, state);
}

void CallEngine::later(const std::shared_ptr<Call> &call,
                       std::function<void(CallEngine &, const std::shared_ptr<Call> &)> step) {
    // The call is held strongly and lives until the step has run; the engine is held weakly. The
    // state may change in between, so each step has to check it again.
    m_core.post([weak = weak_from_this(), call, step = std::move(step)] {
        if (auto self = weak.lock())
            step(*self, call);
    });
}

// The first match decides. An answered call is a success whatever reason it ended with; next comes
// an outcome settled elsewhere, then a refusal. What is left, say a call that rang out, is missed
// if incoming and aborted if outgoing. d.reason must be set before this runs.
void CallEngine::finishLog(CallPrivate &d) {
    CallStatus status;
    if (d.confirmed)
        status = CallStatus::Success;
    else if (d.elsewhere)
        status = *d.elsewhere;
    else if (d.reason == Reason::Declined)
        status = CallStatus::Declined;
    else
        status = d.dir == CallDir::Incoming ? CallStatus::Missed : CallStatus::Aborted;
    d.log->setStatus(status);
    if (status == CallStatus::Missed) {
        ++m_core.missedCalls;
        m_core.accountEngine()->countMissedCall(d.log->getLocalAddress());
    }
    d.log->setDuration(duration(d));
    if (d.conference && d.conference->getChatRoom())
        d.log->setChatRoom(d.conference->getChatRoom());
    saveLog(*d.log);
}

void CallEngine::recordProgress(CallPrivate &d, CallStatus status) {
    if (!d.log)
        return;
    // A copy takes the provisional status, so the log that m_logs shares with the application is
    // untouched. finishLog() saves the final version under the same call id.
    CallLog progress = *d.log;
    progress.setStatus(status);
    progress.setDuration(duration(d));
    saveLog(progress);
}

bool CallEngine::saveLog(const CallLog &log) {
    if (!m_store)
        return false;
    // The refused log is copied as it stands now. The map is keyed by call id, so a later refused
    // version of the same call replaces the earlier one.
    if (!m_store->save(log) || m_store->lostItsFile()) {
        m_unsaved[log.getCallId()] = std::make_shared<CallLog>(log);
        m_core.reportStorage(StorageProblem::WriteFailed, "call-history.db", "The call history cannot be written");
        retryUnsaved();
        return false;
    }
    // An older refused version must go before the others are written, or it would overwrite the
    // newer one just stored.
    m_unsaved.erase(log.getCallId());
    // The result speaks for this log alone: it is stored, even if the older ones are still
    // refused.
    if (!writeUnsaved())
        return true;
    m_core.reportStorage(StorageProblem::WriteResumed, "call-history.db", "");
    return true;
}

// True means that nothing waits any more, also when nothing did. On failure the whole map is kept
// for the next try.
bool CallEngine::writeUnsaved() {
    if (m_unsaved.empty())
        return true;
    std::list<std::shared_ptr<CallLog>> logs;
    for (const auto &[callId, log] : m_unsaved)
        logs.push_back(log);
    if (!m_store || !m_store->saveAll(logs) || m_store->lostItsFile())
        return false;
    m_unsaved.clear();
    return true;
}

void CallEngine::retryUnsaved() {
    // A store without its file keeps nothing whatever the tries.
    if (m_retryScheduled || m_unsaved.empty() || !m_store || m_store->lostItsFile())
        return;
    m_retryScheduled = true;
    // At least 10 ms, so a setting of 0 or below cannot make the retries spin: 0 gives 10, an
    // absent setting 2000.
    const int delayMs = std::max(10, m_core.config->getInt(section::kMisc, "history_retry_ms", 2000));
    m_core.postDelayed(delayMs, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self)
            return;
        // Cleared before the new try, since retryUnsaved() returns at once while it is set and the
        // chain of retries would stop.
        self->m_retryScheduled = false;
        // The logs may have been stored by a later saveLog() or removed from the history during
        // the wait.
        if (self->m_unsaved.empty())
            return;
        if (self->writeUnsaved())
            self->m_core.reportStorage(StorageProblem::WriteResumed, "call-history.db", "");
        else
            self->retryUnsaved();
    });
}

void CallEngine::end(const std::shared_ptr<Call> &call, CallState state, Reason reason) {
    auto &d = *call->d;
    // An ended call is left alone, so its log is not finished twice nor a missed call counted
    // twice.
    if (hasEnded(d.state))
        return;
    // Looked up before the removal below. The call leaves m_calls before any listener runs, so
    // those who ask for the calls no longer see it, and the last one leaves the list empty for the
    // test further down.
    const bool listed = std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
    m_calls.remove(call);
    d.reason = reason;
    d.awaitingAck = false;
    // A failure names a reason in the history even where the peer gave none.
    d.log->setReason(state == CallState::Error && reason == Reason::None ? Reason::Unknown : reason);
    // Needs the reason set above, and comes before setState() so that listeners of the end find
    // the log complete.
    finishLog(d);
    stopMedia(d);
    // The renderer may go with the call's view: nothing is drawn into it any more.
    d.videoSink.reset();
    // A call that was not listed ends silently: its log is stored and its media stopped, but no
    // callback is made and no Released follows.
    if (!listed) {
        d.state = state;
        return;
    }
    setState(call, state, state == CallState::Error ? "Call failed" : "Call ended");
    auto core = m_core.core();
    auto log = d.log;
    m_core.listeners.notify([&](CoreListener &l) { l.onCallLogUpdated(core, log); });
    if (m_calls.empty())
        m_core.listeners.notify([&](CoreListener &l) { l.onLastCallEnded(core); });
    // Released comes in a later step, after the listeners have dealt with the end. The closure
    // keeps the call alive until then.
    m_core.post([weak = weak_from_this(), call] {
        if (auto self = weak.lock())
            self->setState(call, CallState::Released, "Call released");
    });
}

// ---- messages ----

std::string CallEngine::description(CallPrivate &d, MediaDirection direction) const {
    // An address that cannot be parsed gives an empty user name. Each description written raises
    // the version, so no two of a call carry the same number.
    const auto local = Address::parse(d.localUri);
    return media_description::write(local ? local->getUsername() : std::string(), ++d.descriptionVersion, direction,
                                    session(d));
}

// Takes the next sequence number of the dialog: with localCseq at 4 the request carries 5, and 5
// is stored. The request is addressed to the peer's target, while To names its URI.
SipMessage CallEngine::inDialog(CallPrivate &d, const std::string &method) const {
    auto request = SipMessage::request(method, d.remoteTarget);
    request.from = d.localUri;
    request.fromTag = d.localTag;
    request.to = d.remoteUri;
    request.toTag = d.remoteTag;
    request.callId = d.callId;
    request.cseq = ++d.localCseq;
    request.contact = d.localContact;
    return request;
}

void CallEngine::respond(const SipMessage &request, int status, const std::string &toTag) {
    // Without a tag a new one is made at each call, so an answer within a dialog has to pass the
    // call's local tag.
    agent().sendResponse(request.response(status, phraseForStatus(status), toTag.empty() ? SipAgent::newTag() : toTag));
}

void CallEngine::sendAck(CallPrivate &d, unsigned cseq) {
    auto ack = inDialog(d, "ACK");
    // An ACK carries the number of the INVITE it acknowledges and uses up none. With localCseq at
    // 5, inDialog() makes it 6, this puts back 5, and the next request gets 6.
    --d.localCseq;
    ack.cseq = cseq;
    agent().sendInTransaction(ack, SipAgent::newBranch());
}

void CallEngine::sendBye(CallPrivate &d) {
    agent().sendRequest(inDialog(d, "BYE"), {});
}

std::shared_ptr<Call> CallEngine::findDialog(const SipMessage &request) const {
    // In a peer's request the To tag is the one this side gave. Ended calls have left m_calls and
    // are not found.
    for (const auto &call : m_calls)
        if (call->d->callId == request.callId && call->d->localTag == request.toTag)
            return call;
    return nullptr;
}

// ---- established calls ----

int CallEngine::terminate(Call &call) {
    if (hasEnded(call.d->state))
        return -1;
    // The hang-up is posted, so 0 means accepted, not done. Two calls in a row may both return 0;
    // the second hangUp() then finds the call ended and does nothing.
    m_core.post([weak = weak_from_this(), shared = call.shared_from_this()] {
        if (auto self = weak.lock())
            self->hangUp(shared, true);
    });
    return 0;
}

void CallEngine::hangUp(const std::shared_ptr<Call> &call, bool announce) {
    auto &d = *call->d;
    if (hasEnded(d.state))
        return;
    // What the peer is sent depends on how far the call came: BYE once confirmed, CANCEL for an
    // outgoing call not yet confirmed, a 487 answer to the INVITE for an incoming one.
    if (d.confirmed) {
        sendBye(d);
    } else if (d.dir == CallDir::Outgoing) {
        // Without a branch there is no INVITE transaction to cancel, and the call just ends here.
        if (!d.inviteBranch.empty()) {
            // A CANCEL must match its INVITE, so it is copied from it and sent with the same
            // branch; the body and contact do not belong in it.
            SipMessage cancel = d.invite;
            cancel.method = "CANCEL";
            cancel.contentType.clear();
            cancel.body.clear();
            cancel.contact.clear();
            agent().sendInTransaction(cancel, d.inviteBranch);
        }
    } else {
        respond(d.invite, 487, d.localTag);
    }
    if (announce) {
        end(call, CallState::End, Reason::None);
        return;
    }
    // The silent way, taken by clear(): the log is stored and the media stopped as in end(), but
    // the state is set directly and no listener is called.
    m_calls.remove(call);
    finishLog(d);
    stopMedia(d);
    d.state = CallState::Released;
}

void CallEngine::onBye(const SipMessage &request) {
    auto call = findDialog(request);
    if (!call) {
        respond(request, 481);
        return;
    }
    // The call's end is stored before the peer hears it was taken.
    const std::string localTag = call->d->localTag;
    end(call, CallState::End, Reason::None);
    respond(request, 200, localTag);
}

int CallEngine::pause(Call &call) {
    auto &d = *call.d;
    if ((d.state != CallState::StreamsRunning && d.state != CallState::PausedByRemote) || d.updating)
        return -1;
    // Set at once, so that a second pause(), made before the posted step runs, is refused.
    d.updating = true;
    later(call.shared_from_this(), [](CallEngine &self, const std::shared_ptr<Call> &c) {
        auto &p = *c->d;
        if (p.state != CallState::StreamsRunning && p.state != CallState::PausedByRemote) {
            // Given back when the call has moved on, or every later pause, resume and update would
            // find one under way.
            p.updating = false;
            return;
        }
        p.holding = true;
        self.sendReInvite(c, CallState::Pausing, "Pausing call");
    });
    return 0;
}

int CallEngine::resume(Call &call) {
    auto &d = *call.d;
    if (d.state != CallState::Paused || d.updating)
        return -1;
    d.updating = true;
    later(call.shared_from_this(), [](CallEngine &self, const std::shared_ptr<Call> &c) {
        auto &p = *c->d;
        // As in pause(), the call may have ended or changed since the request, and the flag is
        // then released without a re-INVITE.
        if (p.state != CallState::Paused) {
            p.updating = false;
            return;
        }
        p.holding = false;
        self.sendReInvite(c, CallState::Resuming, "Resuming call");
    });
    return 0;
}

int CallEngine::update(Call &call, const std::shared_ptr<const CallParams> &params) {
    auto &d = *call.d;
    // An update asked for while one is under way, or while the peer's own awaits its acknowledgement, follows it;
    // the latest one wins.
    if (params && ((d.updating && (d.state == CallState::StreamsRunning || d.state == CallState::Updating)) ||
                   d.state == CallState::UpdatedByRemote)) {
        d.pendingUpdate = params->clone();
        return 0;
    }
    if (d.state != CallState::StreamsRunning || d.updating || !params)
        return -1;
    d.updating = true;
    auto next = params->clone();
    // The recording settings in force are carried over: an update cannot switch recording or
    // change its file.
    next->m_recording = d.params->m_recording;
    next->m_recordFile = d.params->m_recordFile;
    later(call.shared_from_this(), [next](CallEngine &self, const std::shared_ptr<Call> &c) {
        auto &p = *c->d;
        if (p.state != CallState::StreamsRunning) {
            p.updating = false;
            // The peer's update came first: this one follows it, unless a later one was asked for.
            if (p.state == CallState::UpdatedByRemote && !p.pendingUpdate)
                p.pendingUpdate = next;
            else if (p.state != CallState::UpdatedByRemote)
                p.pendingUpdate.reset();
            return;
        }
        // Replaced only now, as the re-INVITE goes out, so an update that is dropped or put off
        // leaves the parameters in force.
        p.params = next;
        self.sendReInvite(c, CallState::Updating, "Updating call");
    });
    return 0;
}

int CallEngine::terminate(Call &call, const ErrorInfo &error) {
    auto &d = *call.d;
    // The error's reason reaches the peer only while an incoming call is still unanswered;
    // otherwise this is a plain hang-up.
    if (d.dir == CallDir::Incoming && d.state == CallState::IncomingReceived && !d.answered)
        return decline(call, error.getReason());
    return terminate(call);
}

void CallEngine::terminateAll() {
    // terminate() only posts the hang-up, so m_calls does not change under this loop.
    for (const auto &call : m_calls)
        terminate(*call);
}

std::shared_ptr<Call> CallEngine::current() const {
    auto call = m_current.lock();
    // While end() runs, the call has left m_calls but may still be in m_current; such a call is
    // not reported.
    return call && std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end() ? call : nullptr;
}

// ---- core stop ----

void CallEngine::clear() {
    // A copy, because hangUp() removes each call from m_calls, which would break a loop over it.
    const auto calls = m_calls;
    for (const auto &call : calls)
        hangUp(call, false);
    m_calls.clear();
    // A last try for what the store refused.
    writeUnsaved();
}

// ---- call logs ----

std::list<std::shared_ptr<CallLog>> CallEngine::logsOf(const std::shared_ptr<const Address> &local) const {
    std::list<std::shared_ptr<CallLog>> logs;
    // A null identity matches nothing, and logs without a local address are passed over. The order
    // of m_logs, newest first, is kept.
    for (const auto &log : m_logs)
        if (local && log->getLocalAddress() && log->getLocalAddress()->weakEqual(local))
            logs.push_back(log);
    return logs;
}

std::list<std::shared_ptr<CallLog>> CallEngine::history(const std::shared_ptr<const Address> &remote,
                                                        const std::shared_ptr<const Address> &local) const {
    std::list<std::shared_ptr<CallLog>> logs;
    // Both addresses are required: with either one null the result is empty.
    for (const auto &log : m_logs)
        if (remote && local && log->getRemoteAddress() && log->getLocalAddress() &&
            log->getRemoteAddress()->weakEqual(remote) && log->getLocalAddress()->weakEqual(local))
            logs.push_back(log);
    return logs;
}

void CallEngine::removeLog(const std::shared_ptr<CallLog> &log) {
    if (!log || std::find(m_logs.begin(), m_logs.end(), log) == m_logs.end())
        return;
    m_logs.remove(log);
    // Also taken from the waiting logs, or the next retry would write the removed log back to the
    // store.
    m_unsaved.erase(log->getCallId());
    if (m_store)
        m_store->remove(log->getCallId());
}

void CallEngine::importLogs(const std::list<std::shared_ptr<CallLog>> &logs) {
    std::list<std::shared_ptr<CallLog>> added;
    for (const auto &log : logs)
        if (log && std::find(m_logs.begin(), m_logs.end(), log) == m_logs.end()) {
            m_logs.push_back(log);
            added.push_back(log);
        }
    // Newest first, as the calls leave them.
    m_logs.sort([](const std::shared_ptr<CallLog> &a, const std::shared_ptr<CallLog> &b) {
        // std::list::sort is stable: of logs with the same start, those already here stay ahead of
        // the imported ones.
        return a->getStartDate() > b->getStartDate();
    });
    if (m_store)
        m_store->saveAll(logs);
    // Announced as the logs of calls are, so that a history shown takes them in.
    auto core = m_core.core();
    for (const auto &log : added)
        m_core.listeners.notify([&](CoreListener &l) { l.onCallLogUpdated(core, log); });
}

void CallEngine::removeLogsOf(const std::shared_ptr<const Address> &local) {
    // logsOf() returns a list of its own, so removing from m_logs does not disturb the loop.
    for (const auto &log : logsOf(local)) {
        m_logs.remove(log);
        m_unsaved.erase(log->getCallId());
        if (m_store)
            m_store->remove(log->getCallId());
    }
}

} // namespace vorlane
