#pragma once

class App;
class VorlanePeer;

// The call window's header, side-panel frame and waiting room with a peer core of the switchboard: an SRTP call
// the user records, with the statistics panel open; the waiting room of a scheduled meeting. The pictures are of
// the call window (--window calls).
namespace CallHeaderScenarios {
bool recordedCall(App &app, VorlanePeer &peer);
bool waitingRoom(App &app, VorlanePeer &peer);
// A call whose audio goes out while none of bob's comes in: the notice beside the quality bars.
bool oneWayMedia(App &app, VorlanePeer &peer);
} // namespace CallHeaderScenarios
