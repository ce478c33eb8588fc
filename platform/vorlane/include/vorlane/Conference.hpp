#pragma once

#include <memory>

#include "vorlane/ConferenceEnums.hpp"

namespace vorlane {

class Call;

// A conference. So far what a call inside one needs: the local participant's presence and microphone.
class Conference {
public:
    using Layout = ConferenceLayout;
    using State = ConferenceState;

    [[nodiscard]] bool getMicrophoneMuted() const { return m_microphoneMuted; }
    void setMicrophoneMuted(bool muted) { m_microphoneMuted = muted; }
    // The local participant enters or leaves: 0, or -1 when it already is where it was asked to be.
    int enter();
    int leave();
    [[nodiscard]] bool isIn() const { return m_in; }

private:
    bool m_microphoneMuted = false;
    bool m_in = true;
};

} // namespace vorlane
