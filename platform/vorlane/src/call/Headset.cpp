// The headset stand-in: button presses reach the calls' listeners.
#include "vorlane/Headset.hpp"

#include "call/CallEngine.hpp"
#include "call/CallPrivate.hpp"
#include "core/CorePrivate.hpp"
#include "vorlane/Call.hpp"

namespace vorlane {

// The press is checked here but handled in a posted step that holds the core weakly, so a press
// whose core is gone by then is dropped. Nothing is posted while hidDetection is off.
void pressHeadsetButton(const std::shared_ptr<Core> &core, HeadsetButton button) {
    if (!core)
        return;
    auto &d = CorePrivate::of(*core);
    if (!d.hidDetection)
        return;
    d.post([weak = std::weak_ptr<Core>(core), button] {
        if (auto owner = weak.lock())
            CorePrivate::of(*owner).callEngine()->headsetButton(button);
    });
}

void CallEngine::headsetButton(HeadsetButton button) {
    auto call = current();
    // With no current call the first of m_calls is taken, so a press still has a target; with no
    // calls at all it is ignored.
    if (!call && !m_calls.empty())
        call = m_calls.front();
    if (!call)
        return;
    call->d->listeners.notify([&](CallListener &l) {
        switch (button) {
        case HeadsetButton::Answer:
            l.onHeadsetAnswerCallRequested(call);
            break;
        case HeadsetButton::End:
            l.onHeadsetEndCallRequested(call);
            break;
        case HeadsetButton::Hold:
            l.onHeadsetHoldCallRequested(call);
            break;
        case HeadsetButton::Resume:
            l.onHeadsetResumeCallRequested(call);
            break;
        // Both mute buttons share one callback and the flag tells them apart: true for MuteOn,
        // false for MuteOff.
        case HeadsetButton::MuteOn:
        case HeadsetButton::MuteOff:
            l.onHeadsetMicrophoneMuteToggled(call, button == HeadsetButton::MuteOn);
            break;
        case HeadsetButton::Reject:
            l.onHeadsetRejectCallRequested(call);
            break;
        }
    });
}

} // namespace vorlane
