// Conferences: the public object, the host's state and the calls that join, view and leave them.
#include "vorlane/Conference.hpp"

#include "call/CallEngine.hpp"
#include "call/CallPrivate.hpp"
#include "conference/ConferencePrivate.hpp"
#include "core/CorePrivate.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/CallLog.hpp"
#include "vorlane/CallParams.hpp"
#include "vorlane/ChatParams.hpp"
#include "vorlane/ChatRoom.hpp"
#include "vorlane/ConferenceInfo.hpp"
#include "vorlane/ConferenceListener.hpp"
#include "vorlane/ConferenceParams.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/LoggingService.hpp"
#include "vorlane/Participant.hpp"

#include <QUuid>

#include <algorithm>
#include <ctime>

namespace vorlane {

namespace {

time_t nowSeconds() {
    return std::time(nullptr);
}

void logConference(LogLevel level, const std::string &text) {
    LoggingService::get()->log("vorlane", level, text);
}

bool running(ConferenceState state) {
    return state == ConferenceState::CreationPending || state == ConferenceState::Created;
}

} // namespace

Conference::Conference()
    : d(std::make_unique<ConferencePrivate>()) {}

Conference::~Conference() = default;

Conference::State Conference::getState() const {
    return d->state;
}

std::string Conference::getSubject() const {
    return d->subject;
}

std::shared_ptr<const Address> Conference::getConferenceAddress() const {
    return d->address;
}

std::shared_ptr<const ConferenceParams> Conference::getCurrentParams() const {
    return d->params;
}

std::shared_ptr<Participant> Conference::getMe() const {
    return d->me;
}

std::list<std::shared_ptr<Participant>> Conference::getParticipantList() const {
    std::list<std::shared_ptr<Participant>> participants;
    for (const auto &member : d->members)
        participants.push_back(member.first);
    return participants;
}

std::shared_ptr<Call> Conference::getCall() const {
    return d->call.lock();
}

std::shared_ptr<ChatRoom> Conference::getChatRoom() const {
    return d->chatRoom;
}

bool Conference::getMicrophoneMuted() const {
    return d->microphoneMuted;
}

void Conference::setMicrophoneMuted(bool muted) {
    d->microphoneMuted = muted;
    // The host's microphone feeds every participant's call; a view's, its one call.
    for (const auto &member : d->members)
        if (auto call = member.second.lock())
            call->setMicrophoneMuted(muted);
    if (auto call = d->call.lock())
        call->setMicrophoneMuted(muted);
}

int Conference::enter() {
    if (d->in)
        return -1;
    d->in = true;
    return 0;
}

int Conference::leave() {
    if (!d->in)
        return -1;
    d->in = false;
    return 0;
}

bool Conference::isIn() const {
    return d->in;
}

int Conference::inviteParticipants(const std::list<std::shared_ptr<Address>> &addresses,
                                   const std::shared_ptr<const CallParams> &params) {
    auto core = d->core.lock();
    if (!core || !d->hosted || !running(d->state) || addresses.empty())
        return -1;
    auto &corePrivate = CorePrivate::of(*core);
    std::list<std::shared_ptr<Address>> invited;
    for (const auto &address : addresses) {
        if (!address || !address->isValid())
            continue;
        auto callParams = params ? params->clone() : corePrivate.callEngine()->defaultParams();
        callParams->setAccount(d->account);
        auto call = corePrivate.callEngine()->invite(d->account, address->clone(), callParams);
        auto &p = *call->d;
        p.focus = true;
        p.joining = shared_from_this();
        invited.push_back(address);
    }
    if (invited.empty())
        return -1;
    d->openChatRoom(invited);
    return 0;
}

int Conference::addParticipant(const std::shared_ptr<const Address> &address) {
    if (!address)
        return -1;
    return inviteParticipants({address->clone()}, nullptr);
}

int Conference::addParticipants(const std::list<std::shared_ptr<Call>> &calls) {
    auto core = d->core.lock();
    if (!core || !d->hosted || !running(d->state))
        return -1;
    auto &engine = *CorePrivate::of(*core).callEngine();
    std::list<std::shared_ptr<Address>> moved;
    for (const auto &call : calls) {
        if (!call || call->d->conference || call->getCore() != core)
            continue;
        auto &p = *call->d;
        const bool held = p.state == CallState::Paused;
        if (!held && p.state != CallState::StreamsRunning)
            continue;
        p.focus = true;
        p.joining = shared_from_this();
        // The re-INVITE that resumes or updates the call tells the peer it now talks to a conference.
        if ((held ? engine.resume(*call) : engine.update(*call, call->getParams())) != 0) {
            p.focus = false;
            p.joining.reset();
            continue;
        }
        if (p.remote)
            moved.push_back(p.remote->clone());
    }
    if (!moved.empty())
        d->openChatRoom(moved);
    return 0;
}

int Conference::removeParticipant(const std::shared_ptr<Participant> &participant) {
    for (const auto &member : d->members)
        if (member.first == participant)
            if (auto call = member.second.lock())
                return call->terminate();
    return -1;
}

int Conference::terminate() {
    if (!running(d->state))
        return -1;
    if (auto call = d->call.lock())
        return call->terminate();
    for (const auto &member : d->members)
        if (auto call = member.second.lock())
            call->terminate();
    if (d->members.empty())
        d->setState(*this, ConferenceState::Terminated);
    return 0;
}

void Conference::addListener(const std::shared_ptr<ConferenceListener> &listener) {
    d->listeners.add(listener);
}

void Conference::removeListener(const std::shared_ptr<ConferenceListener> &listener) {
    d->listeners.remove(listener);
}

// ---- ConferencePrivate ----

std::shared_ptr<Conference> ConferencePrivate::host(CorePrivate &core, const std::shared_ptr<Account> &account,
                                                    const std::shared_ptr<const ConferenceParams> &params) {
    auto conference = std::make_shared<Conference>();
    auto &d = *conference->d;
    d.core = core.core();
    d.hosted = true;
    d.account = account;
    d.params = params->clone();
    d.params->setAccount(account);
    d.subject = params->getSubject();
    const auto identity = account->getParams()->getIdentityAddress();
    auto address = (account->getContactAddress() ? account->getContactAddress() : identity)->clone();
    address->setUriParam("conf-id", QUuid::createUuid().toString(QUuid::Id128).left(12).toStdString());
    d.address = address;
    d.info = std::make_shared<ConferenceInfo>();
    d.info->setUri(d.address);
    d.info->setSubject(d.subject);
    d.me = std::make_shared<Participant>(identity->clone(), true, nowSeconds());
    core.conferences.push_back(conference);
    d.setState(*conference, ConferenceState::CreationPending);
    d.post([weak = std::weak_ptr<Conference>(conference)](CorePrivate &) {
        auto self = weak.lock();
        if (self && self->d->state == ConferenceState::CreationPending)
            self->d->setState(*self, ConferenceState::Created);
    });
    return conference;
}

void ConferencePrivate::post(std::function<void(CorePrivate &)> step) const {
    auto owner = core.lock();
    if (!owner)
        return;
    CorePrivate::of(*owner).post([weakCore = core, step = std::move(step)] {
        if (auto c = weakCore.lock())
            step(CorePrivate::of(*c));
    });
}

void ConferencePrivate::setState(Conference &conference, ConferenceState next) {
    state = next;
    post([weak = conference.weak_from_this(), next](CorePrivate &core) {
        auto self = weak.lock();
        if (!self)
            return;
        self->d->listeners.notify([&](ConferenceListener &l) { l.onStateChanged(self, next); });
        auto owner = core.core();
        core.listeners.notify([&](CoreListener &l) { l.onConferenceStateChanged(owner, self, next); });
        if (next == ConferenceState::Terminated)
            core.conferences.remove(self);
    });
}

void ConferencePrivate::openChatRoom(const std::list<std::shared_ptr<Address>> &participants) {
    auto owner = core.lock();
    if (chatRoom || !owner || !params->chatEnabled() || participants.empty())
        return;
    auto chatParams = params->clone();
    chatParams->enableGroup(true);
    chatParams->setSubject(subject);
    chatParams->getChatParams()->setBackend(ChatRoomBackend::ConferenceServer);
    chatRoom = owner->createChatRoom(chatParams, participants);
    if (!chatRoom)
        logConference(LogLevel::Warning, "Conference " + address->asStringUriOnly() + " has no chat room");
}

void ConferencePrivate::join(Conference &conference, const std::shared_ptr<Call> &call) {
    auto &p = *call->d;
    p.joining.reset();
    p.conference = conference.shared_from_this();
    p.log->setConferenceInfo(info);
    if (microphoneMuted)
        call->setMicrophoneMuted(true);
    auto participant = std::make_shared<Participant>(p.remote, false, nowSeconds());
    members.emplace_back(participant, call);
    post([weak = conference.weak_from_this(), participant](CorePrivate &) {
        if (auto self = weak.lock())
            self->d->listeners.notify([&](ConferenceListener &l) { l.onParticipantAdded(self, participant); });
    });
}

void ConferencePrivate::drop(Conference &conference, const std::shared_ptr<Call> &call) {
    const auto it =
        std::find_if(members.begin(), members.end(), [&](const auto &member) { return member.second.lock() == call; });
    if (it == members.end())
        return;
    std::shared_ptr<const Participant> participant = it->first;
    members.erase(it);
    post([weak = conference.weak_from_this(), participant](CorePrivate &) {
        if (auto self = weak.lock())
            self->d->listeners.notify([&](ConferenceListener &l) { l.onParticipantRemoved(self, participant); });
    });
}

void ConferencePrivate::endWhenEmpty(Conference &conference, CorePrivate &core) {
    if (!members.empty() || !running(state))
        return;
    const auto self = conference.shared_from_this();
    for (const auto &call : core.callEngine()->calls())
        if (call->d->joining.lock() == self)
            return;
    setState(conference, ConferenceState::TerminationPending);
    post([weak = conference.weak_from_this()](CorePrivate &) {
        if (auto self = weak.lock())
            self->d->setState(*self, ConferenceState::Terminated);
    });
}

void ConferencePrivate::callStateChanged(CorePrivate &core, const std::shared_ptr<Call> &call, CallState state) {
    auto &p = *call->d;
    if (state == CallState::StreamsRunning) {
        if (auto conference = p.joining.lock()) {
            if (!p.conference)
                conference->d->join(*conference, call);
        } else if (!p.remoteConference.empty() && !p.conference) {
            // The peer hosts a conference: this side sees it through the call.
            auto view = std::make_shared<Conference>();
            auto &v = *view->d;
            v.core = core.core();
            v.call = call;
            v.subject = p.remoteConferenceSubject;
            v.address = Address::parse(p.remoteConference);
            v.params = std::make_shared<ConferenceParams>();
            v.params->setSubject(v.subject);
            v.info = std::make_shared<ConferenceInfo>();
            v.info->setUri(v.address);
            v.info->setSubject(v.subject);
            v.me = std::make_shared<Participant>(p.log->getLocalAddress(), false, nowSeconds());
            v.members.emplace_back(std::make_shared<Participant>(p.remote, true, nowSeconds()), call);
            p.conference = view;
            p.log->setConferenceInfo(v.info);
            v.setState(*view, ConferenceState::Created);
        }
        return;
    }
    if (!hasEnded(state))
        return;
    const auto invitedBy = p.joining.lock();
    p.joining.reset();
    // The conference ends with its last participant, or when nobody it called joined.
    if (invitedBy && !p.conference)
        invitedBy->d->endWhenEmpty(*invitedBy, core);
    auto conference = p.conference;
    if (!conference)
        return;
    if (conference->d->hosted) {
        conference->d->drop(*conference, call);
        conference->d->endWhenEmpty(*conference, core);
    } else if (running(conference->d->state)) {
        conference->d->members.clear();
        conference->d->setState(*conference, ConferenceState::Terminated);
    }
}

} // namespace vorlane
