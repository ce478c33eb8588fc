#pragma once

class App;
class QQuickWindow;
class QString;
class VorlanePeer;

// The call window over a conference of two calls merged here, bob's and carol's (the picture is the call window):
// - conference-merge-history: the follow-up ends it with the end button, which ends both calls, and pictures the
//   Calls tab's history, which lists both calls with their peers;
// - conference-encryption-off: the calls carry no media encryption, and the header claims none.
// Three calls merged from the call list: bob's placed and held, carol's placed and held, dave's answered:
// - conference-merge-three: all three in the conference;
// - camera-stays-off: answering, merging, adding a participant and being transferred leave the camera off.
namespace ConferenceScenarios {
bool mergeHistory(App &app, VorlanePeer &peer);
bool mergeHistoryFollowUp(QQuickWindow *window, const QString &screenshot);
bool encryptionOff(App &app, VorlanePeer &peer);
bool mergeThree(App &app, VorlanePeer &peer);
bool cameraStaysOff(App &app, VorlanePeer &peer);
// Stops the second peer.
void stopPeers();
} // namespace ConferenceScenarios
