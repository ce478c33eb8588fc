#pragma once

class App;
class QQuickWindow;
class QString;
class VorlanePeer;

// The call window over a conference of two calls merged here, bob's and carol's (the picture is the call window):
// - conference-merge-history: the follow-up ends it with the end button, which ends both calls, and pictures the
//   Calls tab's history, which lists both calls with their peers;
// - conference-encryption-off: the calls carry no media encryption, and the header claims none.
namespace ConferenceScenarios {
bool mergeHistory(App &app, VorlanePeer &peer);
bool mergeHistoryFollowUp(QQuickWindow *window, const QString &screenshot);
bool encryptionOff(App &app, VorlanePeer &peer);
// Stops the second peer.
void stopPeers();
} // namespace ConferenceScenarios
