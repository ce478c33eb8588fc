#pragma once

class App;
class QQuickWindow;
class QString;
class VorlanePeer;

// A call over the real network whose sound device goes away: a private PulseAudio server with a "Headset" sink as the
// system's default and a "Speakers" sink, kamailio on 127.0.0.1 and a SIPp caller echoing the media. Once the call
// runs in the calls window, the headset is unplugged (its module unloaded): the call follows the system's new
// default and the window tells which device now plays.
namespace DeviceMoveScenario {
// The exit code of the check when the peers cannot run here (PulseAudio, kamailio or SIPp missing).
inline constexpr int kSkipped = 77;

// Starts the sound server and the SIP server and points the application's core at them, before the core starts;
// 0, kSkipped or 1.
int prepare(App &app);
bool run(App &app, VorlanePeer &peer);
} // namespace DeviceMoveScenario
