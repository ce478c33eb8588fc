/*
 * Gives callers the public face of a call over the state held in CallPrivate. Plain getters read
 * that state, while actions are handed to the call engine, which is held weakly and locked anew
 * for each use. Once the engine is gone, actions that return an int give -1, device and recording
 * requests do nothing, and mute and gain settings are still remembered. Quality, volume and
 * security getters combine several fields, so they depend on the engine and the call's state being
 * up to date.
 */
#include "vorlane/Call.hpp"

#include "call/CallEngine.hpp"
#include "call/CallPrivate.hpp"
#include "conference/ConferencePrivate.hpp"
#include "media/CallSound.hpp"
#include "media/VideoEngine.hpp"
#include "network/media/CallAudioPort.hpp"
#include "vorlane/CallLog.hpp"
#include "vorlane/CallParams.hpp"
#include "vorlane/CallStats.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/ErrorInfo.hpp"
#include "vorlane/SipNetwork.hpp"
#include "vorlane/VideoSourceDescriptor.hpp"

#include <algorithm>
#include <set>

namespace vorlane {

namespace {

// The floor that getRecordVolume reports when nothing from the microphone goes out.
constexpr float kSilenceDb = -120.f;
// The level of the stand-in's steady microphone signal.
constexpr float kSpeechDb = -10.f;

// Three tokens that are not `token`, made from it, in a stable order with it.
std::list<std::string> candidates(const std::string &token) {
    // Characters are moved along these 36 places, wrapping at the end. One that is not in the
    // alphabet, such as a lowercase letter, counts as being at place 0.
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::set<std::string> all{token};
    // Each round moves every character 7 places further, until the set holds the token and three
    // others: "AB" brings "HI", "OP" and "VW". The token must not be empty, since an empty one
    // yields no new strings and the loop would not end.
    for (size_t shift = 7; all.size() < 4; shift += 7) {
        std::string other = token;
        for (auto &c : other) {
            const auto at = alphabet.find(c);
            c = alphabet[((at == std::string::npos ? 0 : at) + shift) % alphabet.size()];
        }
        all.insert(other);
    }
    // The set is sorted, so the real token's position follows from its spelling and not from
    // having been inserted first. Repeated calls give the same order.
    return {all.begin(), all.end()};
}

} // namespace

Call::Call()
    : d(std::make_unique<CallPrivate>()) {}
// Defined here because unique_ptr needs the complete CallPrivate to destroy it.
Call::~Call() = default;

Call::Dir Call::getDir() const {
    return d->dir;
}
Call::State Call::getState() const {
    return d->state;
}
Call::State Call::getTransferState() const {
    return d->transferState;
}
Reason Call::getReason() const {
    return d->reason;
}
std::shared_ptr<CallLog> Call::getCallLog() const {
    return d->log;
}
std::shared_ptr<const Address> Call::getToAddress() const {
    return d->to;
}
std::shared_ptr<const Address> Call::getRemoteAddress() const {
    return d->remote;
}
std::shared_ptr<Conference> Call::getConference() const {
    return d->conference;
}
// The core is held weakly as well, so this is null once the core is gone.
std::shared_ptr<Core> Call::getCore() const {
    return d->core.lock();
}
// The engine works out the duration while it exists; after that the log's figure is used, or 0
// when there is no log.
int Call::getDuration() const {
    auto engine = d->engine.lock();
    return engine ? engine->duration(*d) : (d->log ? d->log->getDuration() : 0);
}
float Call::getCurrentQuality() const {
    auto engine = d->engine.lock();
    if (!engine || !engine->mediaRunning(*d))
        return 0.f;
    // A negative quality means none was set and gives 4.5, while higher values are capped at 5. So
    // -1 gives 4.5 and 7 gives 5, but either drops to 1 when incoming media is missing; 0.5 stays
    // 0.5.
    const float scripted = engine->mediaConditions(*d).quality;
    const float quality = scripted >= 0.f ? std::min(scripted, 5.f) : 4.5f;
    // Media one way only is no call worth full bars, however clean the sending side is.
    return isIncomingMediaMissing() ? std::min(quality, 1.f) : quality;
}
// Running media is not enough: the state must be StreamsRunning too, so a call in another state is
// not reported as missing its incoming media.
bool Call::isIncomingMediaMissing() const {
    auto engine = d->engine.lock();
    return engine && engine->mediaRunning(*d) && d->state == CallState::StreamsRunning && d->incomingMedia.missing();
}
// Muting the call, or the local side being away from its conference, reads as silence even while
// the media runs.
float Call::getRecordVolume() const {
    auto engine = d->engine.lock();
    if (!engine || !engine->mediaRunning(*d) || d->microphoneMuted || ConferencePrivate::localAway(*d))
        return kSilenceDb;
    // Through a network that carries the call's media, what the microphone measures.
    return d->sound ? d->sound->port()->microphoneLevelDb.load() : kSpeechDb;
}

std::shared_ptr<const CallParams> Call::getParams() const {
    return d->params;
}
std::shared_ptr<const CallParams> Call::getCurrentParams() const {
    return d->current;
}
// For an outgoing call the remote parameters stay hidden until it is confirmed. An incoming call
// shows them from the start.
std::shared_ptr<const CallParams> Call::getRemoteParams() const {
    return d->dir == CallDir::Outgoing && !d->confirmed ? nullptr : d->remoteParams;
}

// Null parameters are allowed and reach the engine as they are; accept() relies on this.
int Call::acceptWithParams(const std::shared_ptr<const CallParams> &params) {
    auto engine = d->engine.lock();
    return engine ? engine->accept(*this, params) : -1;
}
int Call::accept() {
    return acceptWithParams(nullptr);
}
int Call::decline(Reason reason) {
    auto engine = d->engine.lock();
    return engine ? engine->decline(*this, reason) : -1;
}
int Call::terminate() {
    auto engine = d->engine.lock();
    return engine ? engine->terminate(*this) : -1;
}
int Call::terminateWithErrorInfo(const std::shared_ptr<const ErrorInfo> &errorInfo) {
    auto engine = d->engine.lock();
    if (!engine)
        return -1;
    // Without error details this is the same as terminate().
    return errorInfo ? engine->terminate(*this, *errorInfo) : engine->terminate(*this);
}
int Call::pause() {
    auto engine = d->engine.lock();
    return engine ? engine->pause(*this) : -1;
}
int Call::resume() {
    auto engine = d->engine.lock();
    return engine ? engine->resume(*this) : -1;
}
int Call::update(const std::shared_ptr<const CallParams> &params) {
    auto engine = d->engine.lock();
    return engine ? engine->update(*this, params) : -1;
}
int Call::transferTo(const std::shared_ptr<const Address> &address) {
    auto engine = d->engine.lock();
    return engine ? engine->transferTo(*this, address) : -1;
}
int Call::transferToAnother(const std::shared_ptr<Call> &destination) {
    auto engine = d->engine.lock();
    // The destination is passed on by reference, so a null one must stop here and gives -1.
    return engine && destination ? engine->transferToAnother(*this, *destination) : -1;
}

bool Call::getMicrophoneMuted() const {
    return d->microphoneMuted;
}
// The flag is stored before the engine is asked to apply it, because the engine reads it from the
// private state. The other mute and gain setters keep the same order.
void Call::setMicrophoneMuted(bool muted) {
    d->microphoneMuted = muted;
    if (auto engine = d->engine.lock())
        engine->applySoundControls(*d);
}
bool Call::getSpeakerMuted() const {
    return d->speakerMuted;
}
void Call::setSpeakerMuted(bool muted) {
    d->speakerMuted = muted;
    if (auto engine = d->engine.lock())
        engine->applySoundControls(*d);
}
float Call::getMicrophoneVolumeGain() const {
    return d->microphoneGain;
}
void Call::setMicrophoneVolumeGain(float gain) {
    // Gains stay between 0 and 1, so the setting can lower the sound but not amplify it: 1.8 is
    // stored as 1 and -0.2 as 0.
    d->microphoneGain = std::clamp(gain, 0.f, 1.f);
    if (auto engine = d->engine.lock())
        engine->applySoundControls(*d);
}
float Call::getSpeakerVolumeGain() const {
    return d->speakerGain;
}
void Call::setSpeakerVolumeGain(float gain) {
    d->speakerGain = std::clamp(gain, 0.f, 1.f);
    if (auto engine = d->engine.lock())
        engine->applySoundControls(*d);
}
void Call::setInputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    // The last argument tells the engine the direction: true for input, false for output.
    if (auto engine = d->engine.lock())
        engine->setAudioDevice(*this, device, true);
}
void Call::setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    if (auto engine = d->engine.lock())
        engine->setAudioDevice(*this, device, false);
}
std::shared_ptr<AudioDevice> Call::getInputAudioDevice() const {
    return d->input;
}
std::shared_ptr<AudioDevice> Call::getOutputAudioDevice() const {
    return d->output;
}

void Call::startRecording() {
    if (auto engine = d->engine.lock())
        engine->startRecording(*this);
}
void Call::stopRecording() {
    if (auto engine = d->engine.lock())
        engine->stopRecording(*this);
}

int Call::sendDtmf(char dtmf) {
    auto engine = d->engine.lock();
    return engine ? engine->sendDtmf(*this, dtmf) : -1;
}

void Call::checkAuthenticationTokenSelected(const std::string &token) {
    if (auto engine = d->engine.lock())
        engine->checkAuthenticationToken(*this, token);
}
void Call::skipZrtpAuthentication() {}
bool Call::getAuthenticationTokenVerified() const {
    return d->tokenVerified;
}
// The token is shown while the current parameters say ZRTP; under any other encryption, or before
// there are current parameters, the string is empty.
std::string Call::getLocalAuthenticationToken() const {
    return d->current && d->current->getMediaEncryption() == MediaEncryption::ZRTP ? d->localToken : std::string();
}
std::list<std::string> Call::getRemoteAuthenticationTokens() const {
    // The check for an empty remote token also protects candidates(), which needs at least one
    // character to finish.
    if (!d->current || d->current->getMediaEncryption() != MediaEncryption::ZRTP || d->remoteToken.empty())
        return {};
    return candidates(d->remoteToken);
}
// A mismatch is reported for a ZRTP call whose streams have started, and verifying the token
// silences it without clearing cacheMismatch itself.
bool Call::getZrtpCacheMismatchFlag() const {
    return d->cacheMismatch && !d->tokenVerified && d->streamsSince && d->current &&
           d->current->getMediaEncryption() == MediaEncryption::ZRTP;
}

std::shared_ptr<const VideoSourceDescriptor> Call::getVideoSource() const {
    return d->videoSource;
}
void Call::setVideoSource(const std::shared_ptr<const VideoSourceDescriptor> &descriptor) {
    // The call holds the descriptor's clone and not the caller's object. Null removes the source.
    d->videoSource = descriptor ? descriptor->clone() : nullptr;
}

std::shared_ptr<const CallStats> Call::getStats(StreamType type) const {
    if (type == StreamType::Audio)
        return d->audioStats;
    if (type == StreamType::Video)
        return d->videoStats;
    // Stream types other than audio and video have no statistics here, so callers must expect
    // null.
    return nullptr;
}
std::shared_ptr<const CallStats> Call::getAudioStats() const {
    return d->audioStats;
}
std::shared_ptr<const CallStats> Call::getVideoStats() const {
    return d->videoStats;
}

void *Call::createNativeVideoWindowId() const {
    return VideoEngine::createRenderer();
}
void Call::setNativeVideoWindowId(void *windowId) {
    d->videoWindow = windowId;
    // An ended call keeps the window id, which the getter still returns, but gets no sink to draw
    // into. The state is looked at when the window is set.
    d->videoSink = hasEnded(d->state) ? nullptr : VideoEngine::sinkOf(windowId);
}
void *Call::getNativeVideoWindowId() const {
    return d->videoWindow;
}

void Call::addListener(const std::shared_ptr<CallListener> &listener) {
    d->listeners.add(listener);
}
void Call::removeListener(const std::shared_ptr<CallListener> &listener) {
    d->listeners.remove(listener);
}

// The start date is the wall clock at construction, in seconds, so the log should be created when
// the call begins.
CallLog::CallLog(std::string callId, CallDir dir, std::shared_ptr<const Address> local,
                 std::shared_ptr<const Address> remote)
    : m_callId(std::move(callId))
    , m_dir(dir)
    , m_local(std::move(local))
    , m_remote(std::move(remote))
    , m_startDate(std::time(nullptr)) {}

} // namespace vorlane
