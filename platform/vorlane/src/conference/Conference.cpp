// Conferences: the public object, the host's state and the calls that join, view and leave them.
#include "vorlane/Conference.hpp"

#include "call/CallEngine.hpp"
#include "call/CallPrivate.hpp"
#include "chat/ChatRoomPrivate.hpp"
#include "conference/ConferencePrivate.hpp"
#include "conference/ParticipantDevicePrivate.hpp"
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
#include "vorlane/ParticipantDevice.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// A conference in TerminationPending no longer counts as running, so it takes no further
// invitation or merge, and serve finds no conference for a late caller.
bool running(ConferenceState state) {
    return state == ConferenceState::CreationPending || state == ConferenceState::Created;
}

// Text that does not parse as an address comes back unchanged, so the result can still serve as a
// device key.
std::string uriOf(const std::string &address) {
    const auto parsed = Address::parse(address);
    return parsed ? parsed->asStringUriOnly() : address;
}

// Writes the whole roster, in its order, as one JSON array. decode reads the same keys, so both
// must change together. Enums travel as their numbers, which makes their numbering part of the
// format between host and view.
std::string encode(const std::vector<RosterEntry> &roster) {
    QJsonArray entries;
    for (const auto &e : roster)
        entries.append(QJsonObject{
            {QStringLiteral("participant"), QString::fromStdString(e.participant)},
            {QStringLiteral("device"), QString::fromStdString(e.device)},
            {QStringLiteral("name"), QString::fromStdString(e.name)},
            {QStringLiteral("admin"), e.admin},
            {QStringLiteral("created"), double(e.created)},
            {QStringLiteral("joinedAt"), double(e.joinedAt)},
            {QStringLiteral("state"), int(e.state)},
            {QStringLiteral("muted"), e.muted},
            {QStringLiteral("speaking"), e.speaking},
            {QStringLiteral("sharing"), e.sharing},
            {QStringLiteral("videoAvailable"), e.videoAvailable},
            {QStringLiteral("videoCapability"), int(e.videoCapability)},
            {QStringLiteral("securityLevel"), e.securityLevel},
        });
    return QJsonDocument(entries).toJson(QJsonDocument::Compact).toStdString();
}

// Text that is not a JSON array gives an empty roster, and a missing or wrongly typed field falls
// back to empty, false or 0. The entries keep the order they were sent in.
std::vector<RosterEntry> decode(const std::string &body) {
    std::vector<RosterEntry> roster;
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(body));
    for (const auto &value : document.array()) {
        const auto o = value.toObject();
        RosterEntry e;
        e.participant = o.value(QStringLiteral("participant")).toString().toStdString();
        e.device = o.value(QStringLiteral("device")).toString().toStdString();
        // The device is the key by which entries are matched with what is shown, so an entry
        // without one is left out.
        if (e.device.empty())
            continue;
        e.name = o.value(QStringLiteral("name")).toString().toStdString();
        e.admin = o.value(QStringLiteral("admin")).toBool();
        e.created = time_t(o.value(QStringLiteral("created")).toDouble());
        e.joinedAt = time_t(o.value(QStringLiteral("joinedAt")).toDouble());
        // Clamped before the cast, so a number from the other side stays in the range 0 to 8: 12
        // becomes 8 and -1 becomes 0. The two enum fields below are held to their ranges the same
        // way.
        e.state = ParticipantDeviceState(std::clamp(o.value(QStringLiteral("state")).toInt(), 0, 8));
        e.muted = o.value(QStringLiteral("muted")).toBool();
        e.speaking = o.value(QStringLiteral("speaking")).toBool();
        e.sharing = o.value(QStringLiteral("sharing")).toBool();
        e.videoAvailable = o.value(QStringLiteral("videoAvailable")).toBool();
        e.videoCapability = MediaDirection(std::clamp(o.value(QStringLiteral("videoCapability")).toInt(), 0, 3));
        e.securityLevel = std::clamp(o.value(QStringLiteral("securityLevel")).toInt(int(SecurityLevel::None)), 0, 4);
        roster.push_back(std::move(e));
    }
    return roster;
}

// What a device's media is protected by: its way to the host, and end to end when the conference asks for it.
int securityLevelOf(ConferenceSecurityLevel conference, bool encrypted) {
    if (!encrypted)
        return int(SecurityLevel::None);
    return int(conference == ConferenceSecurityLevel::EndToEnd ? SecurityLevel::EndToEndEncrypted
                                                               : SecurityLevel::PointToPointEncrypted);
}

bool sends(MediaDirection direction) {
    return direction == MediaDirection::SendOnly || direction == MediaDirection::SendRecv;
}

// Whether a device in that state takes part: not while it is called, nor once it goes.
bool takesPart(ParticipantDeviceState state) {
    // OnHold falls under the default: a device on hold still counts as in the conference. So would
    // a state added to the enum later, unless it is listed here.
    switch (state) {
    case ParticipantDeviceState::Joining:
    case ParticipantDeviceState::Alerting:
    case ParticipantDeviceState::ScheduledForJoining:
    case ParticipantDeviceState::Leaving:
    case ParticipantDeviceState::Left:
        return false;
    default:
        return true;
    }
}

// These two states mark an invitee that has not answered yet. setCalledState changes only such
// entries and setMemberState only the others, so a late ringing event cannot undo a join.
bool isCalled(ParticipantDeviceState state) {
    return state == ParticipantDeviceState::Joining || state == ParticipantDeviceState::Alerting;
}

// Copies an entry onto the public device object. The admin flag is not among the fields because it
// belongs to the participant; addShown and updateShown set it there.
void setDevice(ParticipantDevice &device, const RosterEntry &entry) {
    auto &d = ParticipantDevicePrivate::of(device);
    d.name = entry.name;
    d.joinedAt = entry.joinedAt;
    d.securityLevel = entry.securityLevel;
    d.state = entry.state;
    d.inConference = takesPart(entry.state);
    d.muted = entry.muted;
    d.speaking = entry.speaking;
    d.sharing = entry.sharing;
    d.videoAvailable = entry.videoAvailable;
    d.videoCapability = entry.videoCapability;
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

// Built from the members, which leave this side out: addShown adds no member for the own device.
// The list changes as soon as a roster is applied, so it can be ahead of callbacks that are still
// queued.
std::list<std::shared_ptr<Participant>> Conference::getParticipantList() const {
    std::list<std::shared_ptr<Participant>> participants;
    for (const auto &member : d->members)
        participants.push_back(member.first);
    return participants;
}

// Unlike the participant list, this one includes this side's own device once its entry has been
// applied.
std::list<std::shared_ptr<ParticipantDevice>> Conference::getParticipantDeviceList() const {
    return d->devices;
}

std::shared_ptr<ParticipantDevice> Conference::getScreenSharingParticipantDevice() const {
    return d->sharing;
}

std::shared_ptr<Participant> Conference::getScreenSharingParticipant() const {
    return d->sharing ? d->sharing->getParticipant() : nullptr;
}

std::shared_ptr<ParticipantDevice> Conference::getActiveSpeakerParticipantDevice() const {
    return d->activeSpeaker;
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
    // Kept before any call is touched, because calls that come later read it: join mutes a new
    // member's call with it, and attach sends the request that could not go out before.
    d->microphoneMuted = muted;
    // The host's microphone feeds every participant's call; a view's, its one call.
    for (const auto &member : d->members)
        if (auto call = member.second.lock())
            call->setMicrophoneMuted(muted);
    if (auto call = d->call.lock())
        call->setMicrophoneMuted(muted);
    // On the host this marks its own entry and publishes the roster. A view sends it to the host,
    // and the change comes back with the next roster.
    d->requestChange("muted", muted);
}

// Flips the flag and leaves the work to takePart: a host's sound returns to its members' calls, a
// view resumes its held call. Returns -1 when already in.
int Conference::enter() {
    if (d->in)
        return -1;
    d->in = true;
    d->takePart();
    return 0;
}

// A view that is not attached to its call yet only keeps the flag; attach then puts the call on
// hold.
int Conference::leave() {
    if (!d->in)
        return -1;
    d->in = false;
    d->takePart();
    return 0;
}

bool Conference::isIn() const {
    return d->in;
}

// The host calls each address itself, while a view asks the host to do so. 0 means that at least
// one address was valid and its call was placed, or that the request was sent or kept for later.
// Invalid addresses among valid ones are skipped without a sign.
int Conference::inviteParticipants(const std::list<std::shared_ptr<Address>> &addresses,
                                   const std::shared_ptr<const CallParams> &params) {
    auto core = d->core.lock();
    if (!core || !running(d->state) || addresses.empty())
        return -1;
    if (!d->hosted) {
        // A member's view: its admin asks the host, which calls them.
        if (!d->me || !d->me->isAdmin())
            return -1;
        std::list<std::shared_ptr<Address>> invited;
        for (const auto &address : addresses)
            if (address && address->isValid())
                invited.push_back(address->clone());
        if (invited.empty())
            return -1;
        // The chat room comes first because the splice below empties the list.
        d->openChatRoom(invited);
        // sendRequest refuses until attach has tied the call to this view. Until then the
        // addresses collect in pendingInvites, and attach sends them all in one request.
        if (const auto own = d->call.lock(); !own || own->d->conference.get() != this) {
            d->pendingInvites.splice(d->pendingInvites.end(), invited);
            return 0;
        }
        return d->requestInvites(invited) ? 0 : -1;
    }
    auto &corePrivate = CorePrivate::of(*core);
    std::list<std::shared_ptr<Address>> invited;
    // leaveForAnotherCall passes over a conference with this flag. A new call gets its joining
    // reference only after invite returns, and until then it looks like a call from outside, which
    // would take the host out of its own conference.
    d->inviting = true;
    for (const auto &address : addresses) {
        if (!address || !address->isValid())
            continue;
        // Params from the caller are cloned for each address, since the account is written into
        // them. Apart from that they are used as given: the video adjustments below apply to
        // default params only.
        auto callParams = params ? params->clone() : corePrivate.callEngine()->defaultParams();
        callParams->setAccount(d->account);
        if (d->server && !params)
            callParams->enableVideo(d->params->videoEnabled());
        // A participant added to a conference hosted here sees the host's camera only where the host shows it.
        if (!d->server && !params && !d->hostSendsVideo()) {
            callParams->setVideoDirection(MediaDirection::RecvOnly);
            callParams->enableCamera(false);
        }
        auto call = corePrivate.callEngine()->invite(d->account, address->clone(), callParams);
        // The joining reference is what makes callStateChanged join the call once its media run.
        // Until then addInvitee's entry shows the invitee as being called.
        auto &p = *call->d;
        p.focus = true;
        p.joining = shared_from_this();
        d->addInvitee(call);
        invited.push_back(address);
    }
    d->inviting = false;
    if (invited.empty())
        return -1;
    // The chat room and the roster follow once for the whole list, so members receive one roster
    // with all the new invitees instead of one for each address.
    d->openChatRoom(invited);
    d->publish(*this);
    return 0;
}

// Null params give the call the engine's defaults, adjusted in inviteParticipants, which also
// turns an invalid address into -1.
int Conference::addParticipant(const std::shared_ptr<const Address> &address) {
    if (!address)
        return -1;
    return inviteParticipants({address->clone()}, nullptr);
}

// Merges established calls. On the host each call stays and is renegotiated; a view has the peers
// transferred to the conference's address. Calls that do not qualify are skipped and the result is
// still 0, so it does not tell whether a given call was taken in.
int Conference::addParticipants(const std::list<std::shared_ptr<Call>> &calls) {
    auto core = d->core.lock();
    if (!core || !running(d->state))
        return -1;
    if (!d->hosted) {
        if (!d->me || !d->me->isAdmin())
            return -1;
        d->moveCalls(calls);
        return 0;
    }
    auto &engine = *CorePrivate::of(*core).callEngine();
    std::list<std::shared_ptr<Address>> moved;
    for (const auto &call : calls) {
        if (!call || call->d->conference || call->getCore() != core)
            continue;
        auto &p = *call->d;
        const bool held = p.state == CallState::Paused;
        // Put on hold a moment ago (answering another call holds the one running): it joins once held.
        const bool pausing = p.state == CallState::Pausing;
        // Only an established call can be merged: one that is running, held or just being held. A
        // call that still rings is left alone.
        if (!held && !pausing && p.state != CallState::StreamsRunning)
            continue;
        // Set ahead of the re-INVITE and taken back if that does not start. The call becomes a
        // member later, in callStateChanged, when its media run.
        p.focus = true;
        p.joining = shared_from_this();
        // A call in Pausing gets no re-INVITE here. callStateChanged sends it once the hold is
        // done or refused, and this flag is how it knows.
        p.joinOnceHeld = pausing;
        // The re-INVITE that resumes or updates the call tells the peer it now talks to a conference.
        if (!pausing && (held ? engine.resume(*call) : engine.update(*call, call->getParams())) != 0) {
            p.focus = false;
            p.joining.reset();
            continue;
        }
        if (p.remote)
            moved.push_back(p.remote->clone());
    }
    if (!moved.empty())
        d->openChatRoom(moved);
    // Merging calls into the conference brings the host back into it.
    if (!d->server && !d->in)
        (void)enter();
    return 0;
}

// The host only ends the member's call; callStateChanged then drops the entry and publishes. A
// view has to be an admin and names the participant to the host by URI. An unknown participant, or
// one whose call is gone, gives -1.
int Conference::removeParticipant(const std::shared_ptr<Participant> &participant) {
    if (!d->hosted) {
        if (!participant || !participant->getAddress() || !d->me || !d->me->isAdmin())
            return -1;
        const QJsonObject request{
            {QStringLiteral("remove"), QString::fromStdString(participant->getAddress()->asStringUriOnly())}};
        return d->sendRequest(QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString()) ? 0 : -1;
    }
    for (const auto &member : d->members)
        if (member.first == participant)
            if (auto call = member.second.lock())
                return call->terminate();
    return -1;
}

void Conference::setParticipantAdminStatus(const std::shared_ptr<Participant> &participant, bool admin) {
    if (!participant || !participant->getAddress() || !running(d->state))
        return;
    // A view changes nothing on its own side: it sends the request and takes the new flag from the
    // roster the host publishes.
    if (!d->hosted) {
        if (d->me && d->me->isAdmin()) {
            const QJsonObject request{
                {QStringLiteral("admin"), QString::fromStdString(participant->getAddress()->asStringUriOnly())},
                {QStringLiteral("flag"), admin}};
            d->sendRequest(QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString());
        }
        return;
    }
    // The roster has one entry for each device, so every entry with the participant's URI gets the
    // flag. If none differs, nothing is published.
    const auto key = participant->getAddress()->asStringUriOnly();
    bool changed = false;
    for (auto &entry : d->roster)
        if (entry.participant == key && entry.admin != admin) {
            entry.admin = admin;
            changed = true;
        }
    if (changed)
        d->publish(*this);
}

// A view ends with its one call. A host ends its members' calls, and the conference follows
// through endWhenEmpty as those calls report their end.
int Conference::terminate() {
    if (!running(d->state))
        return -1;
    if (auto call = d->call.lock())
        return call->terminate();
    for (const auto &member : d->members)
        if (auto call = member.second.lock())
            call->terminate();
    // Without members there is no call whose end would finish the conference, so the state is set
    // here.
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
                                                    const std::shared_ptr<const ConferenceParams> &params,
                                                    bool withOwnMember) {
    auto conference = std::make_shared<Conference>();
    auto &d = *conference->d;
    // A weak reference to the owning object, which requestChange and sendRequest need; a strong
    // one would keep the conference alive by itself.
    d.self = conference;
    d.core = core.core();
    d.hosted = true;
    // A server has no device of its own in the roster. publish, requestChange, takePart's callers
    // and others ask this flag before they look for the host's entry.
    d.server = !withOwnMember;
    d.account = account;
    d.params = params->clone();
    d.params->setAccount(account);
    d.subject = params->getSubject();
    const auto identity = account->getParams()->getIdentityAddress();
    // A server's conferences are reached at its factory's address of record.
    auto address = (account->getContactAddress() && withOwnMember ? account->getContactAddress() : identity)->clone();
    // Id128 writes the UUID as 32 hex digits without dashes, and the first 12 become the conf-id.
    // serve compares this parameter to find the conference that an incoming call is meant for.
    address->setUriParam("conf-id", QUuid::createUuid().toString(QUuid::Id128).left(12).toStdString());
    d.address = address;
    d.info = std::make_shared<ConferenceInfo>();
    d.info->setUri(d.address);
    d.info->setSubject(d.subject);
    core.conferences.push_back(conference);
    d.setState(*conference, ConferenceState::CreationPending);
    if (withOwnMember) {
        d.me = std::make_shared<Participant>(identity->clone(), true, nowSeconds());
        // Must come before the first member and before publish: requestChange takes the first
        // roster entry as the host's own, and publish links that entry to the participant set
        // above.
        d.addOwnEntry(*account);
    }
    d.publish(*conference);
    // The step checks the state again when it runs, so a conference that was terminated in the
    // meantime does not go back to Created.
    d.post([weak = std::weak_ptr<Conference>(conference)](CorePrivate &) {
        auto self = weak.lock();
        if (self && self->d->state == ConferenceState::CreationPending)
            self->d->setState(*self, ConferenceState::Created);
    });
    return conference;
}

// Without a contact address the identity stands in as the device. localDevice and the entry's
// device must be the same text, since that is how publish and addShown recognise the host's own
// entry.
void ConferencePrivate::addOwnEntry(const Account &account) {
    const auto identity = account.getParams()->getIdentityAddress();
    const auto contact = account.getContactAddress() ? account.getContactAddress() : identity;
    localDevice = contact->asStringUriOnly();
    RosterEntry own;
    own.participant = identity->asStringUriOnly();
    own.device = localDevice;
    own.name = "host";
    own.admin = true;
    own.created = own.joinedAt = nowSeconds();
    own.videoCapability = params->videoEnabled() ? MediaDirection::SendRecv : MediaDirection::Inactive;
    // Shown once a member's call carries the host's camera (see publish).
    own.videoAvailable = false;
    // The host's own device is as protected as the conference asks.
    own.securityLevel =
        securityLevelOf(params->getSecurityLevel(), params->getSecurityLevel() != ConferenceSecurityLevel::None);
    roster.push_back(own);
}

// Starts a conference that a factory will host: this side gets a pending view and calls the
// factory. attach completes the view when the media run, and the first roster makes it Created.
// The account needs a factory address, which is cloned for the call.
std::shared_ptr<Conference> ConferencePrivate::remote(CorePrivate &core, const std::shared_ptr<Account> &account,
                                                      const std::shared_ptr<const ConferenceParams> &params) {
    const auto factory = account->getParams()->getAudioVideoConferenceFactoryAddress();
    auto conference = std::make_shared<Conference>();
    auto &d = *conference->d;
    d.self = conference;
    d.core = core.core();
    d.account = account;
    d.params = params->clone();
    d.params->setAccount(account);
    d.subject = params->getSubject();
    d.info = std::make_shared<ConferenceInfo>();
    d.info->setSubject(d.subject);
    // The creator is the conference's first admin.
    d.me = std::make_shared<Participant>(account->getParams()->getIdentityAddress()->clone(), true, nowSeconds());
    // Kept here until it ends: the call to the factory only knows it weakly.
    core.conferences.push_back(conference);
    d.setState(*conference, ConferenceState::CreationPending);
    auto engine = core.callEngine();
    auto callParams = engine->defaultParams();
    callParams->setAccount(account);
    callParams->enableVideo(d.params->videoEnabled());
    auto call = engine->invite(account, factory->clone(), callParams);
    // Only joining is set, not focus, because this side is not the host. callStateChanged sees a
    // conference that is not hosted here and runs attach instead of join.
    call->d->joining = conference;
    d.call = call;
    return conference;
}

// Answers an incoming call to a conference address. A conf-id names a conference that already runs
// here; without one a new conference is made for the caller. Accepting does not make the caller a
// member yet: join does, once the media run.
void ConferencePrivate::serve(CorePrivate &core, const std::shared_ptr<Account> &account,
                              const std::shared_ptr<Call> &call) {
    auto &p = *call->d;
    auto engine = core.callEngine();
    const auto to = Address::parse(p.localUri);
    const auto id = to ? to->getUriParam("conf-id") : std::string();
    std::shared_ptr<Conference> conference;
    if (id.empty()) {
        // A call to the factory: a new conference whose first admin is the caller.
        auto params = std::make_shared<ConferenceParams>();
        params->setSubject(p.invite.header(kConferenceSubjectHeader));
        params->enableVideo(p.remoteParams && p.remoteParams->videoEnabled());
        conference = host(core, account, params, false);
        // join compares this id to make the creator's entry the admin. A server has no entry of
        // its own, so without it no member could have requests to invite, remove or appoint
        // granted.
        conference->d->creatorCallId = p.callId;
    } else {
        // A conference that is ending does not match any more, so its late caller is declined with
        // NotFound below.
        for (const auto &candidate : core.conferences)
            if (candidate->d->hosted && running(candidate->d->state) && candidate->d->address &&
                candidate->d->address->getUriParam("conf-id") == id)
                conference = candidate;
    }
    if (!conference) {
        engine->decline(*call, Reason::NotFound);
        return;
    }
    // Both are set before the call is accepted, because callStateChanged looks for the joining
    // conference as soon as the media run.
    p.focus = true;
    p.joining = conference;
    engine->accept(*call);
}

// Ties a view to its call to the factory. The order matters: the call's conference comes first, as
// sendRequest refuses without it, and the address comes before moveCalls, which puts calls aside
// while there is none. Then follow the stored roster and the requests made in the meantime.
void ConferencePrivate::attach(Conference &conference, const std::shared_ptr<Call> &call) {
    auto &p = *call->d;
    p.joining.reset();
    this->call = call;
    if (p.remoteConference.empty()) {
        // Whoever answered at the factory hosts no conference.
        logConference(LogLevel::Warning, "No conference server answered at " + p.remoteTarget);
        setState(conference, ConferenceState::CreationFailed);
        (void)call->terminate();
        return;
    }
    p.conference = conference.shared_from_this();
    address = Address::parse(p.remoteConference);
    info->setUri(address);
    p.log->setConferenceInfo(info);
    localDevice = uriOf(p.localContact);
    // The host's roster can arrive before the view is attached, and receiveInfo then stores it
    // with the call. The exchange empties the store, so the body is applied once.
    if (!p.conferenceState.empty())
        apply(conference, decode(std::exchange(p.conferenceState, {})));
    // What was asked while the call was being set up.
    if (microphoneMuted)
        requestChange("muted", true);
    if (!in)
        takePart();
    // Taken out of the member before sending, so the addresses are not sent a second time. They
    // are asked for in one request.
    if (auto invites = std::exchange(pendingInvites, {}); !invites.empty())
        requestInvites(invites);
    std::list<std::shared_ptr<Call>> merges;
    // A call whose object is gone drops out here, and one that has ended but still exists is
    // skipped by moveCalls.
    for (const auto &weak : std::exchange(pendingMerges, {}))
        if (auto merged = weak.lock())
            merges.push_back(merged);
    moveCalls(merges);
}

// Has the peer of each call transferred to the conference. It runs again from attach for the calls
// that were put aside while the address was unknown.
void ConferencePrivate::moveCalls(const std::list<std::shared_ptr<Call>> &calls) {
    auto owner = core.lock();
    auto own = call.lock();
    if (!owner)
        return;
    auto &engine = *CorePrivate::of(*owner).callEngine();
    for (const auto &moved : calls) {
        // The view's own call is left out because it is this side's link to the conference. Calls
        // already in a conference, calls of another core and ended calls are skipped as well.
        if (!moved || moved == own || moved->d->conference || moved->getCore() != owner || hasEnded(moved->d->state))
            continue;
        // The conference's address is known once the own call reached the server.
        if (!address) {
            pendingMerges.push_back(moved);
            continue;
        }
        // The peer calls the conference itself; its call with this side ends with the transfer.
        if (engine.transferTo(*moved, address) != 0)
            logConference(LogLevel::Warning, "A call could not move to conference " + address->asStringUriOnly());
    }
}

// All addresses travel as an array under the one key "invite", which serveRequest reads on the
// host.
bool ConferencePrivate::requestInvites(const std::list<std::shared_ptr<Address>> &addresses) {
    QJsonArray list;
    for (const auto &invited : addresses)
        list.append(QString::fromStdString(invited->asStringUriOnly()));
    return sendRequest(
        QJsonDocument(QJsonObject{{QStringLiteral("invite"), list}}).toJson(QJsonDocument::Compact).toStdString());
}

// False means that nothing was sent: the call or the core is gone, or the call is not tied to this
// conference yet. True says only that the request went to the engine, not that the host granted
// it; a granted change shows in a later roster.
bool ConferencePrivate::sendRequest(const std::string &body) {
    auto viewCall = call.lock();
    auto c = core.lock();
    if (!viewCall || !c || viewCall->d->conference.get() != self.lock().get())
        return false;
    CorePrivate::of(*c).callEngine()->sendInfo(*viewCall, kConferenceRequestType, body);
    return true;
}

void ConferencePrivate::serveRequest(Conference &conference, const RosterEntry &from, const std::string &body) {
    const auto request = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    // "muted" and "in" were handled by receiveInfo and need no admin right, so a body with only
    // those ends here without a warning.
    const bool asksForOthers = request.contains(QStringLiteral("invite")) ||
                               request.contains(QStringLiteral("remove")) || request.contains(QStringLiteral("admin"));
    if (!asksForOthers)
        return;
    // Only an admin invites, removes and appoints.
    if (!from.admin) {
        logConference(LogLevel::Warning,
                      "Conference " + address->asStringUriOnly() + " refused a request of " + from.participant);
        return;
    }
    // One body may carry several of the keys. They are served in the order invite, remove, admin,
    // wherever they stand in the text.
    if (request.contains(QStringLiteral("invite"))) {
        std::list<std::shared_ptr<Address>> invited;
        for (const auto &value : request.value(QStringLiteral("invite")).toArray())
            if (auto parsed = Address::parse(value.toString().toStdString()); parsed && parsed->isValid())
                invited.push_back(parsed);
        if (!invited.empty())
            (void)conference.inviteParticipants(invited, nullptr);
    }
    // Searches the members, which do not include the host's own participant, so a request that
    // names only the host finds nobody and changes nothing.
    const auto participantNamed = [&](const QString &uri) -> std::shared_ptr<Participant> {
        for (const auto &member : members)
            if (member.first->getAddress() && member.first->getAddress()->asStringUriOnly() == uri.toStdString())
                return member.first;
        return nullptr;
    };
    if (request.contains(QStringLiteral("remove")))
        if (auto participant = participantNamed(request.value(QStringLiteral("remove")).toString()))
            (void)conference.removeParticipant(participant);
    // A request without "flag" reads as false and takes the admin right away.
    if (request.contains(QStringLiteral("admin")))
        if (auto participant = participantNamed(request.value(QStringLiteral("admin")).toString()))
            conference.setParticipantAdminStatus(participant, request.value(QStringLiteral("flag")).toBool());
}

// Hands a step to the core's queue. The core is held weakly while the step waits and locked again
// when it runs, so a step left over after the core is gone does nothing.
void ConferencePrivate::post(std::function<void(CorePrivate &)> step) const {
    auto owner = core.lock();
    if (!owner)
        return;
    CorePrivate::of(*owner).post([weakCore = core, step = std::move(step)] {
        if (auto c = weakCore.lock())
            step(CorePrivate::of(*c));
    });
}

// The field changes at once and the callbacks follow in a posted step. The step carries its own
// state value, so listeners hear of each change in turn even if the field has moved on by then.
void ConferencePrivate::setState(Conference &conference, ConferenceState next) {
    state = next;
    post([weak = conference.weak_from_this(), next](CorePrivate &core) {
        auto self = weak.lock();
        if (!self)
            return;
        self->d->listeners.notify([&](ConferenceListener &l) { l.onStateChanged(self, next); });
        auto owner = core.core();
        core.listeners.notify([&](CoreListener &l) { l.onConferenceStateChanged(owner, self, next); });
        // Released after the listeners have been told. The local reference keeps the object alive
        // to the end of this step; afterwards it lives only as long as someone else holds it.
        if (next == ConferenceState::Terminated || next == ConferenceState::CreationFailed)
            core.conferences.remove(self);
    });
}

// Opens one chat room at most, for the participants of the first invitation or merge; later calls
// return at once. If creation fails chatRoom stays null, so the next invitation tries again.
void ConferencePrivate::openChatRoom(const std::list<std::shared_ptr<Address>> &participants) {
    auto owner = core.lock();
    if (chatRoom || !owner || !params->chatEnabled() || participants.empty())
        return;
    // Group and subject are set on a clone, since getCurrentParams hands out the conference's own
    // params.
    auto chatParams = params->clone();
    chatParams->enableGroup(true);
    chatParams->setSubject(subject);
    chatParams->getChatParams()->setBackend(ChatRoomBackend::ConferenceServer);
    chatRoom = owner->createChatRoom(chatParams, participants);
    if (!chatRoom)
        logConference(LogLevel::Warning, "Conference " + address->asStringUriOnly() + " has no chat room");
    else
        ChatRoomPrivate::of(*chatRoom).conferenceInfo = info;
}

// Lists a call that was just placed. The roster entry and memberCalls share one key, so either can
// be found from the other. Nothing is published here: inviteParticipants does that once after its
// loop.
void ConferencePrivate::addInvitee(const std::shared_ptr<Call> &call) {
    auto &p = *call->d;
    RosterEntry entry;
    entry.participant = p.remote ? p.remote->asStringUriOnly() : std::string();
    // Until it answers, the invitee's device is the address it is called at.
    entry.device = entry.participant;
    // Inviting one address twice needs two keys: the first entry keeps the plain URI, and the
    // second gets ";call=" and its call id after it.
    if (entryOf(entry.device))
        entry.device += ";call=" + p.callId;
    entry.name = p.remote ? p.remote->getUsername() : std::string();
    entry.created = nowSeconds();
    entry.state = ParticipantDeviceState::Joining;
    memberCalls[entry.device] = call;
    roster.push_back(entry);
}

// Goes by the call rather than the key, because the key changes from the called address to the
// contact when the invitee answers. The call must not be null: it would match a member whose call
// has expired.
std::map<std::string, std::weak_ptr<Call>>::iterator ConferencePrivate::memberOf(const std::shared_ptr<Call> &call) {
    return std::find_if(memberCalls.begin(), memberCalls.end(),
                        [&](const auto &member) { return member.second.lock() == call; });
}

// Moves only an invitee that has not answered, for example from Joining to Alerting. A second
// ringing event finds the state already set and publishes nothing.
void ConferencePrivate::setCalledState(Conference &conference, const std::shared_ptr<Call> &call,
                                       ParticipantDeviceState state) {
    auto *entry = entryOf(call);
    if (!entry || !isCalled(entry->state) || entry->state == state)
        return;
    entry->state = state;
    publish(conference);
}

// The counterpart for devices that have joined. It does not publish but reports whether the state
// changed, so the caller can publish once together with other changes.
bool ConferencePrivate::setMemberState(const std::shared_ptr<Call> &call, ParticipantDeviceState state) {
    auto *entry = entryOf(call);
    if (!entry || isCalled(entry->state) || entry->state == state)
        return false;
    entry->state = state;
    return true;
}

// Makes a call a member once its media run. An invitee's entry is carried over to the device that
// answered; any other call gets a new entry. Both end with a refreshed entry and a published
// roster.
void ConferencePrivate::join(Conference &conference, const std::shared_ptr<Call> &call) {
    auto &p = *call->d;
    p.joining.reset();
    p.conference = conference.shared_from_this();
    const auto invited = memberOf(call);
    // A call the conference placed is a call of the conference; a call merged into it stays a call with its peer.
    if (invited != memberCalls.end())
        p.log->setConferenceInfo(info);
    // The host may have muted itself before this call came in, so the new call has to take over
    // the setting.
    if (microphoneMuted)
        call->setMicrophoneMuted(true);
    RosterEntry entry;
    // An invitee keeps its entry: its place in the list and its creation time.
    if (invited != memberCalls.end()) {
        // The key is copied because erasing the map entry invalidates the iterator. The old
        // entry's values, such as name and creation time, are saved before it is removed, and the
        // entry is appended again below under its new key.
        const auto key = invited->first;
        memberCalls.erase(invited);
        if (const auto *own = entryOf(key))
            entry = *own;
        std::erase_if(roster, [&](const RosterEntry &e) { return e.device == key; });
    } else {
        entry.participant = p.remote ? p.remote->asStringUriOnly() : std::string();
        entry.name = p.remote ? p.remote->getUsername() : std::string();
        entry.created = nowSeconds();
    }
    // Answered, the device is known by its contact.
    entry.device = uriOf(p.remoteTarget.empty() ? entry.participant : p.remoteTarget);
    entry.joinedAt = nowSeconds();
    entry.state = ParticipantDeviceState::Present;
    // creatorCallId is set only when a call to the factory created the conference. On any other
    // host it is empty, and a joining call starts without the admin right.
    entry.admin = !creatorCallId.empty() && p.callId == creatorCallId;
    // Calls that reach the host twice under one contact keep one entry.
    if (entryOf(entry.device))
        entry.device += ";call=" + p.callId;
    // Must precede the next steps: refreshMember finds the entry through this map, addShown takes
    // the member's call from it, and publish sends the roster to the calls in it, the new one
    // included.
    memberCalls[entry.device] = call;
    roster.push_back(entry);
    refreshMember(call);
    publish(conference);
}

// The pointer leads into the roster's vector and holds only until an entry is added or removed.
// Copy what is needed beyond that, as receiveInfo does.
RosterEntry *ConferencePrivate::entryOf(const std::string &device) {
    const auto it =
        std::find_if(roster.begin(), roster.end(), [&](const RosterEntry &e) { return e.device == device; });
    return it == roster.end() ? nullptr : &*it;
}

// Null when the call is no member here; the callers use that to ignore events of unknown calls.
RosterEntry *ConferencePrivate::entryOf(const std::shared_ptr<Call> &call) {
    const auto it = memberOf(call);
    return it == memberCalls.end() ? nullptr : entryOf(it->first);
}

// Works out an entry's media fields again from the peer's params and reports whether anything
// changed, so that a re-INVITE without effect causes no new roster.
bool ConferencePrivate::refreshMember(const std::shared_ptr<Call> &call) {
    auto *entry = entryOf(call);
    if (!entry)
        return false;
    const auto before = *entry;
    const auto remote = call->d->remoteParams;
    // Capability and availability differ: a peer with direction SendRecv and its camera off keeps
    // the capability SendRecv but is not available. Without video, or without remote params, the
    // capability is Inactive.
    entry->videoCapability = remote && remote->videoEnabled() ? remote->getVideoDirection() : MediaDirection::Inactive;
    entry->videoAvailable = sends(entry->videoCapability) && remote && remote->cameraEnabled();
    const bool wanted = remote && remote->screenSharingEnabled();
    // One device shares at a time: a second request leaves sharing off.
    const bool taken = std::any_of(roster.begin(), roster.end(),
                                   [&](const RosterEntry &e) { return e.sharing && e.device != entry->device; });
    // If A shares and B asks too, wanted and taken are both true, and B's flag stays false. It is
    // worked out again only at B's next update, so B does not take over by itself when A stops.
    entry->sharing = wanted && !taken;
    // The call's own params stand in while it has no current ones. With neither, the media count
    // as not encrypted and the level is None.
    const auto current = call->d->current ? call->d->current : call->d->params;
    entry->securityLevel =
        securityLevelOf(params->getSecurityLevel(), current && current->getMediaEncryption() != MediaEncryption::None);
    return !(before == *entry);
}

// Ends each change of the host's roster: it sets the derived flags, applies the roster to the
// host's own lists and sends it to the members. The flags must be final before that, so that host
// and views show the same.
void ConferencePrivate::publish(Conference &conference) {
    // The host's own device shows video while a member's call carries its camera, not because the conference
    // offers video.
    const bool hostVideo = !server && hostSendsVideo();
    // Deterministic voices: the first present, unmuted device in joining order speaks.
    bool found = false;
    // With the host muted and A and B present in that order, A speaks. Once A goes on hold, the
    // next roster gives the flag to B. At most one entry has it.
    for (auto &e : roster) {
        if (hosted && !server && e.device == localDevice)
            e.videoAvailable = hostVideo;
        e.speaking = !found && e.state == ParticipantDeviceState::Present && !e.muted;
        found = found || e.speaking;
    }
    apply(conference, roster);
    auto owner = core.lock();
    if (!owner)
        return;
    // Each body holds the full roster and a view finds the differences itself, so it does not
    // depend on having seen the bodies before.
    const auto body = encode(roster);
    // Invitees hear of the conference once they are in it.
    for (const auto &member : memberCalls)
        if (auto call = member.second.lock(); call && call->d->conference && call->d->peerTakesConferenceState)
            CorePrivate::of(*owner).callEngine()->sendInfo(*call, kConferenceStateType, body);
}

// Puts the in flag into effect after enter, leave or attach has found or set it. A host changes
// its entry and the sound of its members' calls, while a view holds or resumes its single call.
void ConferencePrivate::takePart() {
    auto owner = core.lock();
    if (!owner)
        return;
    auto &engine = *CorePrivate::of(*owner).callEngine();
    if (hosted) {
        // The host's own device is on hold; its microphone and speaker leave every member's call.
        requestChange("in", in);
        for (const auto &member : memberCalls)
            if (auto call = member.second.lock(); call && call->d->conference)
                engine.updateSound(call);
        return;
    }
    // A member holds its call to the host, which shows its device on hold; entering resumes it.
    auto own = call.lock();
    // A view whose call is not attached yet stops here. The flag is kept, and attach calls this
    // again if it is still off.
    if (!own || own->d->conference.get() != self.lock().get())
        return;
    if (!in && own->d->state == CallState::StreamsRunning)
        (void)engine.pause(*own);
    else if (in && own->d->state == CallState::Paused)
        (void)engine.resume(*own);
}

// Takes the host's own device out of each hosted conference that the given call does not belong
// to. A call that is still joining counts as belonging, so a member on its way in does not send
// the host out.
void ConferencePrivate::leaveForAnotherCall(CorePrivate &core, const Call &call) {
    // Loops over a copy, since leave publishes and calls the engine while the loop is running, and
    // a change of the core's list would upset it.
    const auto conferences = core.conferences;
    for (const auto &conference : conferences) {
        const auto &d = *conference->d;
        if (d.hosted && !d.server && d.in && !d.inviting && running(d.state) && call.d->conference != conference &&
            call.d->joining.lock() != conference)
            (void)conference->leave();
    }
}

// True as soon as one member's call has video on, the camera on and a direction that sends. One
// call in SendRecv is enough even if the others only receive. The params in the loop are the
// call's and hide the conference's own.
bool ConferencePrivate::hostSendsVideo() const {
    for (const auto &member : members)
        if (const auto call = member.second.lock()) {
            const auto params = call->getParams();
            const auto direction = params ? params->getVideoDirection() : MediaDirection::Inactive;
            if (params && params->videoEnabled() && params->cameraEnabled() &&
                (direction == MediaDirection::SendRecv || direction == MediaDirection::SendOnly))
                return true;
        }
    return false;
}

// True only for calls of a conference hosted here whose own device has left. A view that has left
// is not meant: there the call itself is paused.
bool ConferencePrivate::localAway(const CallPrivate &call) {
    const auto &conference = call.conference;
    return conference && conference->d->hosted && !conference->d->server && !conference->d->in;
}

// Carries the own device's "muted" or "in" to the roster. The host writes it into its entry and
// publishes, while a view sends it as a request and leaves its lists alone until the host's roster
// comes back.
void ConferencePrivate::requestChange(const std::string &key, bool value) {
    if (hosted) {
        // The host's own entry is first: addOwnEntry puts it in before anyone joins, and later
        // entries are appended. A server has none, so there is nothing to change.
        auto *own = roster.empty() || server ? nullptr : &roster.front();
        auto conference = self.lock();
        if (!own || !conference)
            return;
        // Any key other than "muted" is treated as "in", the only other one in use.
        if (key == "muted")
            own->muted = value;
        else
            own->state = value ? ParticipantDeviceState::Present : ParticipantDeviceState::OnHold;
        publish(*conference);
        return;
    }
    const QJsonObject request{{QString::fromStdString(key), value}};
    sendRequest(QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString());
}

// True means the body was one of the two conference types, even if it was then ignored. False
// leaves other types to the caller.
bool ConferencePrivate::receiveInfo(CorePrivate &core, const std::shared_ptr<Call> &call,
                                    const std::string &contentType, const std::string &body) {
    auto &p = *call->d;
    if (contentType == kConferenceStateType) {
        // Only the host of the call's conference speaks for it.
        if (p.focus || p.remoteConference.empty())
            return true;
        // Until the call has its view only the latest body is stored. That is enough, because each
        // one holds the whole roster.
        if (p.conference && !p.conference->d->hosted)
            p.conference->d->apply(*p.conference, decode(body));
        else
            p.conferenceState = body;
        return true;
    }
    if (contentType != kConferenceRequestType)
        return false;
    auto conference = p.conference;
    if (!conference || !conference->d->hosted)
        return true;
    auto &d = *conference->d;
    // The sender is known by its call and not by anything in the body, so "muted" and "in" can
    // change only its own entry.
    auto *entry = d.entryOf(call);
    if (!entry)
        return true;
    const auto request = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    if (request.contains(QStringLiteral("muted")))
        entry->muted = request.value(QStringLiteral("muted")).toBool();
    if (request.contains(QStringLiteral("in")))
        entry->state = request.value(QStringLiteral("in")).toBool() ? ParticipantDeviceState::Present
                                                                    : ParticipantDeviceState::OnHold;
    // A copy, because serving the request can add entries to the roster and move them in memory,
    // which would leave the pointer dangling.
    const auto from = *entry;
    d.publish(*conference);
    d.serveRequest(*conference, from, body);
    (void)core;
    return true;
}

namespace {

// A device's own listeners, told `f(listener, device)`.
template <typename F> void notifyDevice(const std::shared_ptr<ParticipantDevice> &device, F f) {
    ParticipantDevicePrivate::of(*device).listeners.notify([&](ParticipantDeviceListener &l) { f(l, device); });
}

bool inRoster(const std::vector<RosterEntry> &entries, const std::string &device) {
    return std::any_of(entries.begin(), entries.end(), [&](const RosterEntry &e) { return e.device == device; });
}

} // namespace

// Finds invitees whose called device is replaced by the one that answered, and maps their URI to
// the participant already shown. If U is shown as Alerting under its own URI and the next roster
// has U only under a contact C, U maps to its existing participant. If the contact equals the
// called URI the device is already known, and updateShown handles it.
std::map<std::string, std::shared_ptr<Participant>>
ConferencePrivate::answeredInvitees(const std::vector<RosterEntry> &next) const {
    std::map<std::string, std::shared_ptr<Participant>> answered;
    for (const auto &entry : next) {
        const bool known =
            std::any_of(shown.begin(), shown.end(), [&](const Slot &s) { return s.entry.device == entry.device; });
        const auto called = std::find_if(shown.begin(), shown.end(), [&](const Slot &s) {
            return s.device != meDevice && isCalled(s.entry.state) && s.entry.participant == entry.participant &&
                   !inRoster(next, s.entry.device);
        });
        if (!known && called != shown.end())
            answered[entry.participant] = called->participant;
    }
    return answered;
}

// Takes each shown device that the next roster lacks out of the lists at once, and queues its
// callbacks. The queued steps hold the device, so listeners still get a valid object.
void ConferencePrivate::removeMissing(const std::vector<RosterEntry> &next, const Answered &answered,
                                      std::vector<RosterStep> &steps, std::vector<RosterStep> &replaced) {
    for (auto it = shown.begin(); it != shown.end();) {
        if (inRoster(next, it->entry.device)) {
            ++it;
            continue;
        }
        // Copied because the erase destroys the slot, while the lines below still need its device
        // and participant.
        auto item = *it;
        it = shown.erase(it);
        devices.remove(item.device);
        auto &dp = ParticipantDevicePrivate::of(*item.device);
        dp.state = ParticipantDeviceState::Left;
        dp.inConference = false;
        dp.speaking = false;
        dp.participant.reset();
        if (sharing == item.device)
            sharing.reset();
        // Cleared without a callback of its own: chooseActiveSpeaker runs later in apply and
        // reports the next speaker if there is one.
        if (activeSpeaker == item.device)
            activeSpeaker.reset();
        item.participant->m_devices.remove(item.device);
        RosterStep removal = [device = item.device](const std::shared_ptr<Conference> &self) {
            self->d->listeners.notify([&](ConferenceListener &l) { l.onParticipantDeviceRemoved(self, device); });
        };
        // The participant stays in the members here, since addShown gives the same object to the
        // device that answered. The call stored with it is still the right one, as only the device
        // key has changed.
        if (isCalled(item.entry.state) && answered.count(item.entry.participant)) {
            // Told after the device that answered is added: the lists never look one device short.
            replaced.push_back(std::move(removal));
            continue;
        }
        steps.push_back(std::move(removal));
        members.remove_if([&](const auto &member) { return member.first == item.participant; });
        // Leaving out this side's own participant matches addShown, which does not announce it
        // either.
        if (item.participant != me)
            steps.push_back([participant = item.participant](const std::shared_ptr<Conference> &self) {
                self->d->listeners.notify([&](ConferenceListener &l) { l.onParticipantRemoved(self, participant); });
            });
    }
}

// Links a new entry in one of three ways: the own device to this side's participant, the device of
// an invitee that answered to the participant already listed, and any other to a new participant
// with its own place among the members.
void ConferencePrivate::addShown(const RosterEntry &entry, const Answered &answered, std::vector<RosterStep> &steps) {
    Slot item{entry, nullptr, nullptr};
    // localDevice has to be set before a roster is applied, or this side would be listed among the
    // others.
    const bool own = entry.device == localDevice;
    if (own) {
        // Made once and then kept, so the comparisons with meDevice still hold if the own entry
        // goes away and comes back.
        if (!meDevice)
            meDevice = std::make_shared<ParticipantDevice>(Address::parse(entry.device), entry.name);
        item.participant = me;
        item.device = meDevice;
        if (me)
            me->m_admin = entry.admin;
    } else if (const auto invitee = answered.find(entry.participant); invitee != answered.end()) {
        item.participant = invitee->second;
        item.participant->m_admin = entry.admin;
        item.device = std::make_shared<ParticipantDevice>(Address::parse(entry.device), entry.name);
    } else {
        // Participants are made for each device: two devices of one address that join separately
        // get two participant objects.
        item.participant = std::make_shared<Participant>(Address::parse(entry.participant), entry.admin, entry.created);
        item.device = std::make_shared<ParticipantDevice>(Address::parse(entry.device), entry.name);
        // The count is checked first because operator[] would insert an empty entry. A view has no
        // member calls, so its members carry an empty reference, and removeParticipant goes by
        // address there.
        const auto call = memberCalls.count(entry.device) ? memberCalls[entry.device] : std::weak_ptr<Call>();
        members.emplace_back(item.participant, call);
    }
    setDevice(*item.device, entry);
    ParticipantDevicePrivate::of(*item.device).participant = item.participant;
    item.participant->m_devices.push_back(item.device);
    devices.push_back(item.device);
    if (entry.sharing)
        sharing = item.device;
    shown.push_back(item);
    // The participant is announced before its device. An invitee that answered was already
    // announced when it was first called, so only its new device is reported.
    if (!own && !answered.count(entry.participant))
        steps.push_back([participant = item.participant](const std::shared_ptr<Conference> &self) {
            self->d->listeners.notify([&](ConferenceListener &l) { l.onParticipantAdded(self, participant); });
        });
    steps.push_back([device = item.device](const std::shared_ptr<Conference> &self) {
        self->d->listeners.notify([&](ConferenceListener &l) { l.onParticipantDeviceAdded(self, device); });
    });
}

// Stores the new entry and updates the objects at once, then queues a callback for each field that
// differs. The steps capture the values they report where the callback passes one, because the
// device may have changed again by the time they run.
void ConferencePrivate::updateShown(Slot &item, const RosterEntry &entry, std::vector<RosterStep> &steps) {
    const auto before = item.entry;
    item.entry = entry;
    setDevice(*item.device, entry);
    const auto device = item.device;
    if (before.admin != entry.admin) {
        item.participant->m_admin = entry.admin;
        steps.push_back([participant = item.participant](const std::shared_ptr<Conference> &self) {
            self->d->listeners.notify(
                [&](ConferenceListener &l) { l.onParticipantAdminStatusChanged(self, participant); });
        });
    }
    if (before.state != entry.state)
        steps.push_back([device, state = entry.state](const std::shared_ptr<Conference> &self) {
            notifyDevice(device, [&](ParticipantDeviceListener &l, const auto &d) { l.onStateChanged(d, state); });
            self->d->listeners.notify(
                [&](ConferenceListener &l) { l.onParticipantDeviceStateChanged(self, device, state); });
        });
    if (before.muted != entry.muted)
        steps.push_back([device, muted = entry.muted](const std::shared_ptr<Conference> &self) {
            self->d->listeners.notify(
                [&](ConferenceListener &l) { l.onParticipantDeviceIsMuted(self, device, muted); });
            notifyDevice(device, [&](ParticipantDeviceListener &l, const auto &d) { l.onIsMutedChanged(d, muted); });
        });
    if (before.videoCapability != entry.videoCapability)
        steps.push_back([device, direction = entry.videoCapability](const std::shared_ptr<Conference> &self) {
            self->d->listeners.notify(
                [&](ConferenceListener &l) { l.onParticipantDeviceMediaCapabilityChanged(self, device); });
            notifyDevice(device, [&](ParticipantDeviceListener &l, const auto &d) {
                l.onStreamCapabilityChanged(d, direction, StreamType::Video);
            });
        });
    if (before.videoAvailable != entry.videoAvailable)
        steps.push_back([device, available = entry.videoAvailable](const std::shared_ptr<Conference> &self) {
            self->d->listeners.notify(
                [&](ConferenceListener &l) { l.onParticipantDeviceMediaAvailabilityChanged(self, device); });
            notifyDevice(device, [&](ParticipantDeviceListener &l, const auto &d) {
                l.onStreamAvailabilityChanged(d, available, StreamType::Video);
            });
        });
    // When sharing passes from A to B and B comes first in the roster, sharing already points to B
    // when A's entry is handled. The comparison with the device keeps A's false from clearing it.
    if (before.sharing != entry.sharing) {
        if (entry.sharing)
            sharing = device;
        else if (sharing == device)
            sharing.reset();
        steps.push_back([device, enabled = entry.sharing](const std::shared_ptr<Conference> &self) {
            self->d->listeners.notify(
                [&](ConferenceListener &l) { l.onParticipantDeviceScreenSharingChanged(self, device, enabled); });
        });
    }
    if (before.speaking != entry.speaking)
        steps.push_back([device, speaking = entry.speaking](const std::shared_ptr<Conference> &self) {
            self->d->listeners.notify(
                [&](ConferenceListener &l) { l.onParticipantDeviceIsSpeakingChanged(self, device, speaking); });
            notifyDevice(device,
                         [&](ParticipantDeviceListener &l, const auto &d) { l.onIsSpeakingChanged(d, speaking); });
        });
}

// Runs after the shown entries are up to date, since it reads their speaking, state and muted
// values. It queues a callback only if the choice differs from the current one.
void ConferencePrivate::chooseActiveSpeaker(std::vector<RosterStep> &steps) {
    // The speaking device, else the next one heard, never this side's own.
    std::shared_ptr<ParticipantDevice> speaker;
    // publish marks at most one device as speaking. Should a received roster mark several, the
    // last one other than the own device wins.
    for (const auto &item : shown)
        if (item.entry.speaking && item.device != meDevice)
            speaker = item.device;
    // Nobody else is marked, for instance because this side's own device speaks. With A on hold
    // and B present and unmuted, B is chosen; the first match in order stays.
    if (!speaker)
        for (const auto &item : shown)
            if (!speaker && item.device != meDevice && item.entry.state == ParticipantDeviceState::Present &&
                !item.entry.muted)
                speaker = item.device;
    if (speaker == activeSpeaker)
        return;
    // This can be null: when the last other device is muted or goes on hold, listeners are told of
    // a null speaker.
    activeSpeaker = speaker;
    steps.push_back([speaker](const std::shared_ptr<Conference> &self) {
        self->d->listeners.notify([&](ConferenceListener &l) { l.onActiveSpeakerParticipantDevice(self, speaker); });
    });
}

// Brings the lists from the shown roster to the next one. The host passes its own roster, a view
// the decoded one. All lists are changed first and the callbacks then run from one posted step, so
// a listener does not meet a half-applied roster.
void ConferencePrivate::apply(Conference &conference, const std::vector<RosterEntry> &next) {
    std::vector<RosterStep> steps;
    // An invitee that answered stays the same participant; its called device gives way to the one that answered.
    const auto answered = answeredInvitees(next);
    // Removals first: the lists lose the device before its callback; a sharer keeps its flag.
    std::vector<RosterStep> replaced;
    // The answered invitees had to be found before this, because the search needs their called
    // devices, which leave the shown list here.
    removeMissing(next, answered, steps, replaced);
    for (const auto &entry : next) {
        const auto found =
            std::find_if(shown.begin(), shown.end(), [&](const Slot &s) { return s.entry.device == entry.device; });
        if (found == shown.end())
            addShown(entry, answered, steps);
        else
            updateShown(*found, entry, steps);
    }
    // When invitee U answers as device C, listeners hear that C was added and then that U's called
    // device was removed, with no participant added or removed.
    steps.insert(steps.end(), std::make_move_iterator(replaced.begin()), std::make_move_iterator(replaced.end()));
    // Comes last, so the device named as speaker has been announced by the time listeners hear of
    // it.
    chooseActiveSpeaker(steps);
    if (!steps.empty())
        post([weak = conference.weak_from_this(), steps = std::move(steps)](CorePrivate &) {
            if (auto self = weak.lock())
                for (const auto &step : steps)
                    step(self);
        });
    // A member's view is created once it knows every device.
    if (!hosted && state == ConferenceState::CreationPending)
        setState(conference, ConferenceState::Created);
}

// Removes a call's entry and publishes the rest. A call without an entry returns early, so a
// repeated drop sends no second roster.
void ConferencePrivate::drop(Conference &conference, const std::shared_ptr<Call> &call) {
    const auto it = memberOf(call);
    if (it == memberCalls.end())
        return;
    // Copied because the erase below destroys the key, which is still needed to find the roster
    // entry.
    const auto device = it->first;
    memberCalls.erase(it);
    std::erase_if(roster, [&](const RosterEntry &e) { return e.device == device; });
    publish(conference);
}

// Ends a conference that has nobody left. Invitees still being called count as members, while the
// host's own device does not, so a host alone does not keep it open.
void ConferencePrivate::endWhenEmpty(Conference &conference, CorePrivate &core) {
    if (!members.empty() || !running(state))
        return;
    const auto self = conference.shared_from_this();
    // A call that was accepted but whose media do not run yet is not among the members. Its
    // joining reference shows that someone is still on the way in.
    for (const auto &call : core.callEngine()->calls())
        if (call->d->joining.lock() == self)
            return;
    // The state leaves the running ones at once, so a further call of this method returns at the
    // top. Terminated follows in a posted step.
    setState(conference, ConferenceState::TerminationPending);
    post([weak = conference.weak_from_this()](CorePrivate &) {
        if (auto self = weak.lock())
            self->d->setState(*self, ConferenceState::Terminated);
    });
}

// Turns the state changes of a call into membership: ringing updates an invitee, running media
// join or attach the call, a hold by the peer shows in the roster, and an end removes the member.
// States not handled here change nothing.
void ConferencePrivate::callStateChanged(CorePrivate &core, const std::shared_ptr<Call> &call, CallState state) {
    auto &p = *call->d;
    // Has to come before the StreamsRunning case below: for such a call that state means the hold
    // was refused, and it would otherwise join before the re-INVITE has told the peer of the
    // conference.
    if (p.joinOnceHeld && (state == CallState::Paused || state == CallState::StreamsRunning)) {
        // Merged while its hold was under way: held now (or the hold refused), the re-INVITE that resumes or
        // updates it tells the peer of the conference, and it joins once its media run again.
        p.joinOnceHeld = false;
        const auto conference = p.joining.lock();
        auto &engine = *core.callEngine();
        if (conference && running(conference->d->state) &&
            (state == CallState::Paused ? engine.resume(*call) : engine.update(*call, call->getParams())) == 0)
            return;
        // The merge is given up and the call stays an ordinary one. It may have been the last
        // thing that kept an empty conference open, so that is checked again.
        p.focus = false;
        p.joining.reset();
        if (conference)
            conference->d->endWhenEmpty(*conference, core);
        return;
    }
    if (state == CallState::OutgoingRinging || state == CallState::OutgoingEarlyMedia) {
        // The invitee's phone rings.
        if (auto conference = p.joining.lock(); conference && conference->d->hosted)
            conference->d->setCalledState(*conference, call, ParticipantDeviceState::Alerting);
        return;
    }
    if (state == CallState::StreamsRunning) {
        // join and attach both clear the joining reference, so when the media run again later, for
        // instance after a hold, the call reaches the last branch and only its entry is refreshed.
        if (auto conference = p.joining.lock()) {
            if (!p.conference && conference->d->hosted)
                conference->d->join(*conference, call);
            else if (!p.conference)
                conference->d->attach(*conference, call);
        } else if (!p.remoteConference.empty() && !p.conference) {
            // The peer hosts a conference: this side sees it through the call.
            auto view = std::make_shared<Conference>();
            auto &v = *view->d;
            v.self = view;
            v.core = core.core();
            v.call = call;
            v.subject = p.remoteConferenceSubject;
            v.address = Address::parse(p.remoteConference);
            v.params = std::make_shared<ConferenceParams>();
            v.params->setSubject(v.subject);
            v.info = std::make_shared<ConferenceInfo>();
            v.info->setUri(v.address);
            v.info->setSubject(v.subject);
            // Starts without the admin right; addShown and updateShown take it from this side's
            // entry in the host's roster.
            v.me = std::make_shared<Participant>(p.log->getLocalAddress(), false, nowSeconds());
            v.localDevice = uriOf(p.localContact);
            // The call owns the view, and the view refers back to it weakly. Unlike a hosted or
            // created conference, it is not put into the core's list.
            p.conference = view;
            p.log->setConferenceInfo(v.info);
            // Created once the host's entries arrived.
            v.setState(*view, ConferenceState::CreationPending);
            // A roster that came before the media ran is waiting with the call, and applying it
            // moves the view on to Created. Otherwise the first one passed to receiveInfo does
            // that, which is why the pending state is set before.
            if (!p.conferenceState.empty())
                v.apply(*view, decode(std::exchange(p.conferenceState, {})));
        } else if (p.conference && p.conference->d->hosted) {
            // A member's update: its camera or its screen sharing may have changed, or it came back from hold.
            const bool back = p.conference->d->setMemberState(call, ParticipantDeviceState::Present);
            // refreshMember stands first so that it runs even when the member came back from hold;
            // the other way round it would be skipped. One roster covers both changes.
            if (p.conference->d->refreshMember(call) || back)
                p.conference->d->publish(*p.conference);
        }
        return;
    }
    if (state == CallState::PausedByRemote && p.conference && p.conference->d->hosted) {
        // A member that holds its call is on hold in the conference.
        if (p.conference->d->setMemberState(call, ParticipantDeviceState::OnHold))
            p.conference->d->publish(*p.conference);
        return;
    }
    if (!hasEnded(state))
        return;
    // The reference is saved and then cleared, because endWhenEmpty looks for calls that are still
    // joining and must not count the one that has just ended.
    const auto invitedBy = p.joining.lock();
    p.joining.reset();
    // The conference ends with its last participant, or when nobody it called joined.
    if (invitedBy && !p.conference) {
        // The host has an entry for an invitee that did not answer. A view has none for its call
        // to the factory, so for it only the check for an empty conference follows.
        if (invitedBy->d->hosted)
            invitedBy->d->drop(*invitedBy, call);
        invitedBy->d->endWhenEmpty(*invitedBy, core);
    }
    auto conference = p.conference;
    if (!conference)
        return;
    // If a further ended state comes for the same call, drop finds no entry and the conference is
    // no longer running, so nothing is published or ended twice.
    if (conference->d->hosted) {
        conference->d->drop(*conference, call);
        conference->d->endWhenEmpty(*conference, core);
    } else if (running(conference->d->state)) {
        // A view depends on its one call, so it goes straight to Terminated, without the pending
        // state that a host passes through.
        conference->d->members.clear();
        conference->d->setState(*conference, ConferenceState::Terminated);
    }
}

} // namespace vorlane
