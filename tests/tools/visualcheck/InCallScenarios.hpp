#pragma once

#include <QString>

class App;
class QQuickWindow;
class VorlanePeer;

// The call window's in-call area with peer cores of the switchboard: a call with one peer (its card, then its
// video once the peer sends some), a meeting of four devices in the grid layout, and the same meeting while the
// host calls a fifth member who does not answer (its tile "joining"). The pictures are of the call window
// (--window calls).
namespace InCallScenarios {
bool oneToOne(App &app, VorlanePeer &peer);
bool oneToOneFollowUp(QQuickWindow *window, const QString &screenshot);
bool grid(App &app, VorlanePeer &peer);
bool gridRinging(App &app, VorlanePeer &peer);
// Stops the extra peers of the grid.
void stopPeers();
} // namespace InCallScenarios
