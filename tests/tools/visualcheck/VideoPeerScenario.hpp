#pragma once

class App;
class QQuickWindow;
class QString;
class VorlanePeer;

// A video call over the real network with an independent H.264 peer: kamailio on 127.0.0.1, a SIPp caller whose
// offer names a GStreamer peer's port and H.264 in packetization mode 1, the application answering with video. The
// calls window shows the peer's colour bars, decoded from its H.264; the follow-up waits for the peer to decode the
// application's camera and prints the count of its pictures.
namespace VideoPeerScenario {
// The exit code of the check when the peers cannot run here (kamailio, SIPp or GStreamer's H.264 elements missing).
inline constexpr int kSkipped = 77;

// Starts the SIP server and points the application's core at it, before the core starts; 0, kSkipped or 1.
int prepare(App &app);
bool run(App &app, VorlanePeer &peer);
bool followUp(QQuickWindow *window, const QString &screenshot);
} // namespace VideoPeerScenario
