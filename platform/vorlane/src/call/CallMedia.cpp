// Media of CallEngine: parameters and their negotiation, statistics, recording, tones, ZRTP tokens.
#include "call/CallEngine.hpp"

#include "call/CallPrivate.hpp"
#include "call/MediaDescription.hpp"
#include "conference/ConferencePrivate.hpp"
#include "core/CorePrivate.hpp"
#include "core/EnvironmentTime.hpp"
#include "core/Text.hpp"
#include "media/MatroskaAudioWriter.hpp"
#include "network/SipAgent.hpp"
#include "network/SipStatus.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/CallParams.hpp"
#include "vorlane/CallStats.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/NatPolicy.hpp"
#include "vorlane/PayloadType.hpp"
#include "vorlane/SipNetwork.hpp"
#include "vorlane/VideoDefinition.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace vorlane {

namespace {

constexpr int kStatsPeriodMs = 1000;
// The period of a call's statistics: kStatsPeriodMs, or "TOLVAR_STATS_PERIOD_MS" (100 to kStatsPeriodMs), for tests
// that wait for the first figures.
int statsPeriodMs() {
    return environmentMs("TOLVAR_STATS_PERIOD_MS", 100, kStatsPeriodMs);
}
// The content type alone tells onInfo which kind of message arrived, so both ends must use the
// same strings. A tone's body reads "Signal=5", CR LF, "Duration=100", CR LF.
constexpr const char *kDtmfType = "application/dtmf-relay";
// The body is "on" or "off": whether the sender is recording the call.
constexpr const char *kRecordingType = "application/x-recording";
constexpr const char *kTransferType = "message/sipfrag";
// The tones sendDtmf accepts. Letters count in upper case only: 'A' goes out, 'a' is refused with
// -1.
constexpr const char *kTones = "0123456789*#ABCD";

// The direction is seen from the party that described it. Asked about the peer's direction, it
// therefore tells whether this side has something to receive.
bool sends(MediaDirection direction) {
    return direction == MediaDirection::SendOnly || direction == MediaDirection::SendRecv;
}

// One shared definition for the whole process, built at the first call. It stands for every video
// stream, since no picture size is negotiated here.
std::shared_ptr<const VideoDefinition> vga() {
    static const auto definition = std::make_shared<const VideoDefinition>("vga", 640, 480);
    return definition;
}

// The first enabled codec of a family, as the core orders them.
std::shared_ptr<const PayloadType> firstEnabled(const std::list<std::shared_ptr<PayloadType>> &payloadTypes) {
    for (const auto &payloadType : payloadTypes)
        if (payloadType->enabled())
            return payloadType;
    return nullptr;
}

// The core's codec of that name and clock rate, which a stream runs; one of its own when the core lists none.
std::shared_ptr<const PayloadType> runningPayloadType(const std::list<std::shared_ptr<PayloadType>> &payloadTypes,
                                                      const std::string &codec, int clockRate) {
    for (const auto &payloadType : payloadTypes)
        if (iequals(payloadType->getMimeType(), codec) && payloadType->getClockRate() == clockRate)
            return payloadType;
    return std::make_shared<const PayloadType>(nullptr, "audio", codec, clockRate, codec);
}

// The first of `names` (a peer's order) that is switched on here.
std::shared_ptr<const PayloadType> firstEnabledOf(const std::list<std::shared_ptr<PayloadType>> &payloadTypes,
                                                  const std::vector<std::string> &names) {
    for (const auto &name : names)
        for (const auto &payloadType : payloadTypes)
            if (payloadType->enabled() && iequals(payloadType->getMimeType(), name))
                return payloadType;
    return nullptr;
}

struct KeyAgreement {
    std::string name;
    bool postQuantum = false;
};

// The first suite of "zrtp_key_agreements_suites" (section "sip"), X25519 by default; the hybrid and
// lattice-based suites are post-quantum.
KeyAgreement zrtpKeyAgreement(const std::shared_ptr<Config> &config) {
    const auto suites =
        config ? config->getStringList("sip", "zrtp_key_agreements_suites", {}) : std::list<std::string>();
    KeyAgreement agreement{suites.empty() ? std::string("X255") : suites.front(), false};
    for (const char *postQuantum : {"KYB1", "KYB2", "KYB3", "MLK1", "MLK2", "MLK3", "X3K1", "X3M1"})
        agreement.postQuantum = agreement.postQuantum || agreement.name == postQuantum;
    return agreement;
}

} // namespace

// Reads the core's settings at the moment of the call. Parameters already handed out do not follow
// a later change of those settings.
std::shared_ptr<CallParams> CallEngine::defaultParams() const {
    auto params = std::make_shared<CallParams>();
    params->m_video = m_core.q.videoEnabled();
    params->m_encryption = m_core.q.getMediaEncryption();
    params->m_layout = m_core.q.getDefaultConferenceLayout();
    params->m_account = m_core.q.getDefaultAccount();
    return params;
}

// Whole seconds since the streams first ran, 0 for a call that never got that far. An ended call
// is measured up to endedAt, so its figure stands still; 61.9 seconds give 61.
int CallEngine::duration(const CallPrivate &d) const {
    if (!d.streamsSince)
        return 0;
    const auto until = d.endedAt ? *d.endedAt : m_core.clock->now();
    // The clamp keeps the result at 0 when the clock was set back behind the start of the streams.
    return int(std::max<std::chrono::seconds::rep>(
        0, std::chrono::duration_cast<std::chrono::seconds>(until - *d.streamsSince).count()));
}

// Having started is enough: apart from the end of the call, its state is not looked at.
bool CallEngine::mediaRunning(const CallPrivate &d) const {
    return d.streamsSince && !hasEnded(d.state);
}

// The conditions are looked up by the local address, so calls under the same local address share
// them.
SipMediaConditions CallEngine::mediaConditions(const CallPrivate &d) const {
    return m_core.network->mediaConditions(d.localUri);
}

// ---- negotiation ----

media_description::Session CallEngine::session(const CallPrivate &d) const {
    media_description::Session session;
    // A video stream is described even when video is off; videoEnabled and the direction carry
    // that separately.
    session.video = true;
    session.videoEnabled = d.params->m_video;
    session.videoDirection = d.params->m_videoDirection;
    session.camera = d.params->m_camera;
    session.screenSharing = d.params->m_screenSharing;
    session.layout = int(d.params->m_layout);
    for (const auto &payloadType : m_core.q.getVideoPayloadTypes())
        if (payloadType->enabled())
            session.videoCodecs.push_back(payloadType->getMimeType());
    // The negotiated encryption comes before the wished one. On an incoming call onNewCall put the
    // caller's encryption into current, so the answer names that one even if the local parameters
    // ask for another.
    session.encryption = d.current ? d.current->m_encryption : d.params->m_encryption;
    session.encryptionRequired = m_core.q.isMediaEncryptionMandatory();
    if (session.encryption == MediaEncryption::ZRTP)
        session.zrtpToken = d.localToken;
    // A call whose parameters name no account uses the default account's NAT policy. With neither,
    // policy stays null and no STUN or TURN server is set.
    const auto account = d.params->m_account ? d.params->m_account : m_core.q.getDefaultAccount();
    const auto policy = account && account->getParams() ? account->getParams()->getNatPolicy() : nullptr;
    if (policy && policy->stunEnabled())
        session.stunServer = policy->getStunServer();
    SipNatTraversal traversal;
    // A TURN relay is used only together with ICE, and only when a server is named. The STUN
    // server, in contrast, goes into the session without ICE too.
    if (policy && policy->iceEnabled()) {
        traversal.ice = true;
        traversal.stunServer = session.stunServer;
        if (policy->turnEnabled() && !policy->getTurnServer().empty()) {
            traversal.turnServer = policy->getTurnServer();
            traversal.turnUser = policy->getTurnUsername();
            traversal.turnPassword = policy->getTurnPassword();
        }
    }
    // The relay's password goes beside the description, which is not the place for a secret.
    m_core.network->setNatTraversal(d.callId, traversal);
    return session;
}

// Takes in the peer's description and works out anew what runs. Both parameter objects are
// replaced, not edited: remoteParams is what the peer wants, current is this side's wish cut down
// to what both allow. It runs for the first offer or answer, for each accepted re-INVITE, and
// again when accept brings other parameters.
void CallEngine::applyRemote(CallPrivate &d, const std::string &description) {
    const auto session = media_description::read(description);
    auto remote = std::make_shared<CallParams>();
    remote->m_video = session.videoEnabled;
    // A description without a video stream counts as inactive video, whatever direction was read.
    remote->m_videoDirection = session.video ? session.videoDirection : MediaDirection::Inactive;
    remote->m_camera = session.camera;
    remote->m_screenSharing = session.screenSharing;
    remote->m_layout = Conference::Layout(session.layout);
    remote->m_encryption = session.encryption;
    // The description does not say whether the peer records; that came by INFO. The flag and the
    // custom headers are carried over, or each renegotiation would lose them.
    remote->m_recording = d.remoteParams && d.remoteParams->m_recording;
    remote->m_account.reset();
    if (d.remoteParams)
        remote->m_headers = d.remoteParams->m_headers;
    d.remoteParams = remote;
    // A description without a token leaves the known one in place, so a later update does not take
    // away what checkAuthenticationToken compares with.
    if (!session.zrtpToken.empty())
        d.remoteToken = session.zrtpToken;

    // Read before current is replaced by a clone of params, which holds only the wished
    // encryption. Without this copy a renegotiation would drop the agreed one.
    const auto encryption = d.current ? d.current->m_encryption : d.params->m_encryption;
    d.current = d.params->clone();
    d.current->m_encryption = encryption;
    // What runs is found anew: parameters cloned from the current ones carry their definitions along.
    d.current->m_sentDefinition.reset();
    d.current->m_receivedDefinition.reset();
    d.current->m_sentFramerate = d.current->m_receivedFramerate = 0;
    d.current->m_videoPayloadType.reset();
    // Both sides must have video on. After that each direction is judged alone: the sent picture
    // needs this side's direction and camera, the received one the peer's.
    const bool video = d.params->m_video && remote->m_video;
    if (video && sends(d.params->m_videoDirection) && d.params->m_camera) {
        d.current->m_sentDefinition = vga();
        d.current->m_sentFramerate = 30;
    }
    if (video && sends(remote->m_videoDirection) && remote->m_camera) {
        d.current->m_receivedDefinition = vga();
        d.current->m_receivedFramerate = 30;
    }
    // A first guess until the stream reports its codec; reportStats then puts the real one here.
    d.current->m_audioPayloadType = firstEnabled(m_core.q.getAudioPayloadTypes());
    // A peer that lists no video codecs gets this side's first enabled one. If it lists some and
    // none is enabled here, the payload type is null although a definition is set.
    if (d.current->m_sentDefinition || d.current->m_receivedDefinition)
        d.current->m_videoPayloadType = session.videoCodecs.empty()
                                            ? firstEnabled(m_core.q.getVideoPayloadTypes())
                                            : firstEnabledOf(m_core.q.getVideoPayloadTypes(), session.videoCodecs);
}

// Called before a new or accepted call takes over. An outgoing call is not yet in m_calls at that
// point, an incoming one is, hence the comparison with the call itself.
void CallEngine::pauseOthers(const std::shared_ptr<Call> &call) {
    // The calls of a conference hosted here are not held one by one: the host leaves the conference instead.
    if (!call->d->focus)
        ConferencePrivate::leaveForAnotherCall(m_core, *call);
    for (const auto &other : m_calls) {
        if (other == call || other->d->focus)
            continue;
        // Only running streams can be paused at once. A call that is connected but not yet running
        // gets a mark instead, so that the hold follows when its streams start.
        if (other->d->state == CallState::StreamsRunning)
            pause(*other);
        else if (other->d->state == CallState::Connected)
            other->d->holdOnceRunning = true;
    }
}

// ---- running media ----

void CallEngine::onStreamsRunning(const std::shared_ptr<Call> &call) {
    // A call can come here more than once, for instance after a resume. The two flags keep it from
    // starting a second statistics timer and from announcing the encryption again.
    auto &d = *call->d;
    if (!d.statsScheduled)
        scheduleStats(call);
    if (!d.encryptionAnnounced && d.current->m_encryption != MediaEncryption::None) {
        d.encryptionAnnounced = true;
        notifyEncryption(call);
    }
}

// The token handed out is this side's own, the one the peer has to enter. It is empty for an
// encryption other than ZRTP, which has no token to compare.
void CallEngine::notifyEncryption(const std::shared_ptr<Call> &call) {
    const bool zrtp = call->d->current->m_encryption == MediaEncryption::ZRTP;
    const std::string token = zrtp ? call->d->localToken : std::string();
    call->d->listeners.notify([&](CallListener &l) { l.onEncryptionChanged(call, true, token); });
    auto core = m_core.core();
    m_core.listeners.notify([&](CoreListener &l) { l.onCallEncryptionChanged(core, call, true, token); });
}

// A one-shot timer that sets itself again after each report. It holds the call but only a weak
// reference to the engine, so a pending timer does not keep the engine alive. Once the call has
// ended, the chain stops and the flag is cleared.
void CallEngine::scheduleStats(const std::shared_ptr<Call> &call) {
    call->d->statsScheduled = true;
    m_core.postDelayed(statsPeriodMs(), [weak = weak_from_this(), call] {
        auto self = weak.lock();
        if (!self || hasEnded(call->d->state)) {
            call->d->statsScheduled = false;
            return;
        }
        self->reportStats(call);
        self->scheduleStats(call);
    });
}

// Fills one report from the network's measurements or, when no stream is measured, from fixed
// figures. The same tick feeds the watch over incoming media and the recorder, so both depend on
// the timer of scheduleStats.
void CallEngine::reportStats(const std::shared_ptr<Call> &call) {
    auto &d = *call->d;
    auto audio = std::make_shared<CallStats>(StreamType::Audio);
    SipMediaStatistics measured;
    const bool streamed = m_core.network->mediaStatistics(d.callId, measured);
    if (streamed) {
        audio->setBandwidths(measured.uploadKbps, measured.downloadKbps);
        audio->setLossRates(measured.senderLossRate, measured.receiverLossRate);
        audio->setJitterBufferSizeMs(measured.jitterBufferMs);
        audio->setRoundTripDelayMs(measured.roundTripMs);
        audio->setPackets(measured.sentPackets, measured.receivedPackets, measured.lostPackets, measured.jitterMs);
        // The stream's own codec, as negotiated, replaces the first one this side offers.
        if (!measured.codec.empty())
            d.current->m_audioPayloadType =
                runningPayloadType(m_core.q.getAudioPayloadTypes(), measured.codec, measured.clockRate);
        // Only a call whose streams both run expects the peer's media; a held one starts counting again.
        // Checks that all failed leave the stream with no way to the peer: the call says so at once.
        if (d.state == CallState::StreamsRunning)
            d.incomingMedia.update(measured.sentPackets, measured.receivedPackets, m_core.clock->now(),
                                   measured.connectivityFailed);
        else
            d.incomingMedia.reset();
    } else {
        // Figures for a call without a measured stream: a muted microphone uploads nothing, the
        // download stays at 32.
        audio->setBandwidths(d.microphoneMuted ? 0.f : 32.f, 32.f);
        audio->setLossRates(0.f, 0.f);
        audio->setJitterBufferSizeMs(60.f);
        // Packets as a stream would count them: one more each report, none received while the network keeps the
        // peer's media out.
        const auto now = m_core.clock->now();
        // Milliseconds since the clock's epoch serve as the packet count: it grows between reports
        // without a counter of its own. Two reports one second apart differ by 1000.
        const auto sent =
            std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
        if (d.state == CallState::StreamsRunning)
            d.incomingMedia.update(sent, mediaConditions(d).incomingMediaLost ? 0 : sent, now);
        else
            d.incomingMedia.reset();
    }
    if (d.current->m_encryption == MediaEncryption::ZRTP) {
        // Fixed at the first report, so a configuration changed during the call does not alter the
        // suite it shows.
        if (!d.zrtpKeyAgreement) {
            const auto agreement = zrtpKeyAgreement(m_core.q.getConfig());
            d.zrtpKeyAgreement = {agreement.name, agreement.postQuantum};
        }
        audio->setZrtpAlgorithms("AES-256", d.zrtpKeyAgreement->first, "SHA-256", "HS80", "Base32",
                                 d.zrtpKeyAgreement->second);
    }
    std::shared_ptr<CallStats> video;
    if (d.current->m_sentDefinition || d.current->m_receivedDefinition) {
        video = std::make_shared<CallStats>(StreamType::Video);
        // A direction without a definition carries no picture and reports 0, so a call that only
        // receives shows 0 up and 512 down.
        video->setBandwidths(d.current->m_sentDefinition ? 512.f : 0.f, d.current->m_receivedDefinition ? 512.f : 0.f);
        video->setJitterBufferSizeMs(80.f);
        if (streamed)
            video->setPackets(measured.videoSentPackets, measured.videoReceivedPackets, 0, 0.f);
    }
    // Without statistics the report still names its streams, but the call holds nothing for them.
    const bool withStatistics = mediaConditions(d).statistics;
    // Assigned before the listeners run, so a listener that asks the call for its statistics finds
    // this report and not the previous one.
    d.audioStats = withStatistics ? audio : nullptr;
    d.videoStats = withStatistics ? video : nullptr;
    auto core = m_core.core();
    for (const std::shared_ptr<const CallStats> &stats :
         {std::shared_ptr<const CallStats>(audio), std::shared_ptr<const CallStats>(video)}) {
        // The video entry is null when no picture runs in either direction.
        if (!stats)
            continue;
        d.listeners.notify([&](CallListener &l) { l.onStatsUpdated(call, stats); });
        m_core.listeners.notify([&](CoreListener &l) { l.onCallStatsUpdated(core, call, stats); });
    }
    if (d.recorder) {
        const auto now = m_core.clock->now();
        // Appends the time that really passed, not the nominal period: a tick after 1040 ms adds
        // 1040, and the next is measured from there. Late timers thus leave no gap in the
        // recording.
        d.recorder->append(int(std::chrono::duration_cast<std::chrono::milliseconds>(now - d.recordedUntil).count()));
        d.recordedUntil = now;
        if (!d.recorder->error().empty())
            recordingFailed(call);
    }
}

void CallEngine::recordingFailed(const std::shared_ptr<Call> &call) {
    auto &d = *call->d;
    // Copied before the recorder is destroyed below, because the listeners are told the reason
    // afterwards.
    const std::string reason = d.recorder->error();
    // The file closed at its last whole cluster: it plays up to there.
    d.recorder->finish();
    d.recorder.reset();
    d.params->m_recording = false;
    if (d.current)
        d.current->m_recording = false;
    // The peer was told "on" when the recording began, so it has to hear that it stopped. Outside
    // a confirmed dialog no INFO can be sent.
    if (d.confirmed && !hasEnded(d.state))
        sendInfo(d, kRecordingType, "off");
    d.listeners.notify([&](CallListener &l) { l.onRecordingFailed(call, reason); });
}

// Closes the recording and freezes the call's duration. A second run changes nothing more: endedAt
// keeps its first value and the recorder is already gone.
void CallEngine::stopMedia(CallPrivate &d) {
    if (!d.endedAt)
        d.endedAt = m_core.clock->now();
    if (d.recorder) {
        // Adds what has passed since the last statistics tick. A recording of 1400 ms with a tick
        // at 1000 gets 1000 there and 400 here.
        d.recorder->append(
            int(std::chrono::duration_cast<std::chrono::milliseconds>(m_core.clock->now() - d.recordedUntil).count()));
        d.recorder->finish();
        d.recorder.reset();
    }
    d.params->m_recording = false;
    if (d.current)
        d.current->m_recording = false;
}

// ---- recording ----

void CallEngine::startRecording(Call &call) {
    // Does nothing while a recording runs, after the call has ended, or without a file name. There
    // is no return value: a file that cannot be opened shows only in m_recording staying false.
    auto &d = *call.d;
    if (d.params->m_recording || hasEnded(d.state) || d.params->m_recordFile.empty())
        return;
    auto writer = std::make_unique<MatroskaAudioWriter>(d.params->m_recordFile, d.current && d.current->videoEnabled());
    if (!writer->isOpen())
        return;
    // The writer belongs to the call only once its file is open, so a recorder that is set always
    // has a file to write to.
    d.recorder = std::move(writer);
    d.recordedUntil = m_core.clock->now();
    d.params->m_recording = true;
    d.current->m_recording = true;
    // The peer is told from a later turn, and the state is checked again there because the call
    // may have ended in between. A call not yet confirmed at that time sends no notice.
    later(call.shared_from_this(), [](CallEngine &self, const std::shared_ptr<Call> &c) {
        if (c->d->confirmed && !hasEnded(c->d->state))
            self.sendInfo(*c->d, kRecordingType, "on");
    });
}

void CallEngine::stopRecording(Call &call) {
    auto &d = *call.d;
    if (!d.params->m_recording)
        return;
    // stopMedia also marks the call as ended in time. Since this call goes on, that mark is taken
    // back right after it, or the duration would stand still from here.
    stopMedia(d);
    d.endedAt.reset();
    later(call.shared_from_this(), [](CallEngine &self, const std::shared_ptr<Call> &c) {
        if (c->d->confirmed && !hasEnded(c->d->state))
            self.sendInfo(*c->d, kRecordingType, "off");
    });
}

// ---- tones and INFO ----

int CallEngine::sendDtmf(Call &call, char dtmf) {
    auto &d = *call.d;
    // Zero is tested first because strchr also finds the string's closing zero and would accept it
    // as a tone.
    if (dtmf == 0 || !std::strchr(kTones, dtmf) || !d.confirmed || hasEnded(d.state))
        return -1;
    // Returning 0 means the tone is queued, not delivered; it is dropped if the call ends before
    // its turn.
    later(call.shared_from_this(), [dtmf](CallEngine &self, const std::shared_ptr<Call> &c) {
        if (!hasEnded(c->d->state))
            self.sendInfo(*c->d, kDtmfType, std::string("Signal=") + dtmf + "\r\nDuration=100\r\n");
    });
    return 0;
}

// Keeps the tone and its length in m_played; a zero tone or a length that is not positive is
// ignored.
void CallEngine::playDtmf(char dtmf, int durationMs) {
    if (dtmf != 0 && durationMs > 0)
        m_played.emplace_back(dtmf, durationMs);
}

void CallEngine::sendInfo(CallPrivate &d, const std::string &contentType, const std::string &body) {
    auto info = inDialog(d, "INFO");
    info.contentType = contentType;
    info.body = body;
    // No response handler is passed, so a refusal of the INFO goes unnoticed here.
    agent().sendRequest(info, {});
}

// The checked form, for a caller that does not know the call's state: outside a confirmed, running
// dialog the message is dropped without an error.
void CallEngine::sendInfo(Call &call, const std::string &contentType, const std::string &body) {
    if (!hasEnded(call.d->state) && call.d->confirmed)
        sendInfo(*call.d, contentType, body);
}

void CallEngine::onInfo(const SipMessage &request) {
    auto call = findDialog(request);
    if (!call || hasEnded(call->d->state)) {
        respond(request, 481);
        return;
    }
    auto &d = *call->d;
    // Answered before the content is looked at, so the peer does not wait for the listeners. An
    // unknown content type gets 200 as well and is then ignored.
    respond(request, 200, d.localTag);
    auto core = m_core.core();
    if (request.contentType == kDtmfType) {
        // "Signal=" has 7 characters, so the tone is the one right after it: in "Signal=5" it is
        // the character '5', passed on as its code 53. A body that ends at the equals sign is
        // ignored.
        const auto signal = request.body.find("Signal=");
        if (signal == std::string::npos || signal + 7 >= request.body.size())
            return;
        const int dtmf = request.body[signal + 7];
        d.listeners.notify([&](CallListener &l) { l.onDtmfReceived(call, dtmf); });
        m_core.listeners.notify([&](CoreListener &l) { l.onDtmfReceived(core, call, dtmf); });
    } else if (request.contentType == kRecordingType) {
        // True only when the body begins with "on"; any other text counts as off.
        const bool recording = request.body.rfind("on", 0) == 0;
        // The flag lives in remoteParams, from where applyRemote carries it into the next
        // negotiation.
        if (!d.remoteParams)
            d.remoteParams = std::make_shared<CallParams>();
        d.remoteParams->m_recording = recording;
        d.listeners.notify([&](CallListener &l) { l.onRemoteRecording(call, recording); });
    } else if (ConferencePrivate::receiveInfo(m_core, call, request.contentType, request.body)) {
    } else if (request.contentType == kTransferType) {
        // "SIP/2.0 200 OK": the progress of the call this one's REFER placed.
        const auto space = request.body.find(' ');
        // For "SIP/2.0 200 OK" the space is at 7, so atoi starts at 8 and stops behind 200. A body
        // without a space reports nothing.
        if (space != std::string::npos)
            onTransferProgress(call, std::atoi(request.body.c_str() + space + 1));
    }
}

// ---- ZRTP and devices ----

void CallEngine::checkAuthenticationToken(Call &call, const std::string &token) {
    // Compared in a later turn, so the listeners hear the outcome after this method has returned.
    later(call.shared_from_this(), [token](CallEngine &self, const std::shared_ptr<Call> &c) {
        auto &d = *c->d;
        if (hasEnded(d.state))
            return;
        // The token must equal the one the peer's description carried. While none has arrived the
        // check fails, even for an empty input.
        const bool verified =
            d.current->m_encryption == MediaEncryption::ZRTP && !d.remoteToken.empty() && token == d.remoteToken;
        if (verified) {
            d.tokenVerified = true;
            d.cacheMismatch = false;
        }
        d.listeners.notify([&](CallListener &l) { l.onAuthenticationTokenVerified(c, verified); });
        // A successful check is followed by the encryption notice, so that listeners of the core,
        // who do not get the verification callback, hear of the change too.
        if (verified)
            self.notifyEncryption(c);
    });
}

void CallEngine::setAudioDevice(Call &call, const std::shared_ptr<AudioDevice> &device, bool input) {
    (input ? call.d->input : call.d->output) = device;
    // The device is stored first, so the sound moves to the new choice. The listeners follow in a
    // later turn, and only if the call still lives.
    moveSound(call.shared_from_this(), false);
    later(call.shared_from_this(), [device](CallEngine &, const std::shared_ptr<Call> &c) {
        if (!hasEnded(c->d->state))
            c->d->listeners.notify([&](CallListener &l) { l.onAudioDeviceChanged(c, device); });
    });
}

} // namespace vorlane
