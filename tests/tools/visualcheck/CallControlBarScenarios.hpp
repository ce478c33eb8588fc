#pragma once

class App;
class VorlanePeer;

// The call window's control bar and side panels with peer cores of the switchboard: a connected call with the
// more-options menu open; a meeting of four whose host made the user an administrator, with the participants
// panel open. The pictures are of the call window (--window calls).
namespace CallControlBarScenarios {
bool menu(App &app, VorlanePeer &peer);
bool participants(App &app, VorlanePeer &peer);
} // namespace CallControlBarScenarios
