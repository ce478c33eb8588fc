// Sound of CallEngine: the devices of calls whose media the network carries.
#include "call/CallEngine.hpp"

#include "call/CallPrivate.hpp"
#include "conference/ConferencePrivate.hpp"
#include "core/CorePrivate.hpp"
#include "media/CallSound.hpp"
#include "media/DeviceEngine.hpp"
#include "network/media/CallAudioPort.hpp"
#include "vorlane/Call.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/SipNetwork.hpp"

#include <algorithm>

namespace vorlane {

namespace {

// Early media is heard; the microphone waits for the answer.
bool soundRuns(CallState state) {
    return state == CallState::StreamsRunning || state == CallState::Updating || state == CallState::UpdatedByRemote ||
           state == CallState::OutgoingEarlyMedia;
}

} // namespace

// Brings the call's sound in line with its state: opened when media run, detached when the call
// pauses, ends or this side is away. A state in neither list, such as Referred, leaves an open
// sound untouched.
void CallEngine::updateSound(const std::shared_ptr<Call> &call) {
    auto &d = *call->d;
    const bool away = ConferencePrivate::localAway(d);
    if (!soundRuns(d.state) || away) {
        if (d.sound && (away || hasEnded(d.state) || d.state == CallState::Pausing || d.state == CallState::Paused ||
                        d.state == CallState::PausedByRemote)) {
            // The network lets go of the port before the sound that feeds it is destroyed.
            m_core.network->attachAudio(d.callId, nullptr);
            d.sound.reset();
        }
        return;
    }
    // Early media to answered only flips this flag on the open port, so the devices are not opened
    // again.
    const bool answered = d.state != CallState::OutgoingEarlyMedia;
    if (d.sound) {
        d.sound->port()->microphoneSent = answered;
        return;
    }
    auto port = std::make_shared<CallAudioPort>();
    port->microphoneSent = answered;
    if (!m_core.network->attachAudio(d.callId, port))
        return; // the network carries no media for this call
    d.sound = std::make_unique<CallSound>(m_core.devices().vsmFactory(), port);
    // A new port knows none of the user's mute and gain choices, so they are copied before the
    // devices are picked.
    applySoundControls(d);
    moveSound(call, false);
}

// Mute and gain belong to the call, echo cancellation and noise suppression to the core. Without a
// sound nothing is done; the stored values are applied when one opens.
void CallEngine::applySoundControls(CallPrivate &d) {
    if (!d.sound)
        return;
    auto &port = *d.sound->port();
    port.microphoneMuted = d.microphoneMuted;
    port.speakerMuted = d.speakerMuted;
    port.microphoneGain = d.microphoneGain;
    port.speakerGain = d.speakerGain;
    port.echoCancellation = m_core.q.echoCancellationEnabled();
    port.noiseSuppression = m_core.q.noiseSuppressionEnabled();
}

// The call's own devices while present, else the core's; a call's device that went falls back with a notice, and so
// does a call moved by the system (its device unplugged, or its default changed).
void CallEngine::moveSound(const std::shared_ptr<Call> &call, bool byTheSystem) {
    auto &d = *call->d;
    if (!d.sound)
        return;
    auto &devices = m_core.devices();
    const auto present = devices.audioDevices();
    const auto listed = [&](const std::shared_ptr<AudioDevice> &device) {
        return device && std::find(present.begin(), present.end(), device) != present.end();
    };
    const auto announce = [&](const std::shared_ptr<AudioDevice> &device) {
        // The call may have ended by the time this handler runs, so its state is checked again.
        later(call, [device](CallEngine &, const std::shared_ptr<Call> &c) {
            if (!hasEnded(c->d->state))
                c->d->listeners.notify([&](CallListener &l) { l.onAudioDeviceChanged(c, device); });
        });
    };
    for (const bool input : {true, false}) {
        auto &chosen = input ? d.input : d.output;
        bool announced = false;
        if (chosen && !listed(chosen)) {
            // The choice is forgotten for good: if the device comes back, the call stays on the
            // core's one until another is chosen.
            chosen.reset();
            announce(input ? devices.input() : devices.output());
            announced = true;
        }
        const auto device = chosen ? chosen : (input ? devices.input() : devices.output());
        const std::string id = device ? device->getId() : std::string();
        const std::string before = input ? d.sound->input() : d.sound->output();
        if (input)
            d.sound->setInput(id);
        else
            d.sound->setOutput(id);
        // An empty `before` means no device was set yet, so the first opening gives no notice. A
        // system change from "a" to "b" gives one, unless the lost device was announced above.
        if (byTheSystem && !announced && !before.empty() && before != id)
            announce(device);
    }
}

// Calls without a sound are skipped inside moveSound.
void CallEngine::soundDevicesChanged(bool byTheSystem) {
    for (const auto &call : m_calls)
        moveSound(call, byTheSystem);
}

void CallEngine::soundSettingsChanged() {
    for (const auto &call : m_calls)
        applySoundControls(*call->d);
}

} // namespace vorlane
