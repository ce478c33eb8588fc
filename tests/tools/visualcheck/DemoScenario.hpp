#pragma once

class App;
class QQuickWindow;
class QString;

// The run script's demo environment, started as its own program, with the application configured as the run
// script configures it: the demo account signs in through the sign-in page, its provisioned line registers with
// the local SIP server over UDP, a call to the echo extension reaches its streams and ends in the call history, and
// the team room shows its history, takes a message, offers reactions on each message and serves a photo sent there
// through its link to the views' network. After the main window's picture, a call to the answering peer
// does the same, its call window pictured beside it ("-call"); then the transfer peer is called and handed on to the
// echo extension by a blind transfer, which it follows.
namespace DemoScenario {
// The exit code of the check when the environment cannot run here (kamailio or SIPp missing).
inline constexpr int kSkipped = 77;

// Starts the environment, owned by the application object, before the core starts; 0, kSkipped or 1.
int prepare(App &app);
bool run(App &app);
// The echo extension called, then the answering peer, which holds the first call; both merged from the call list
// into a conference hosted here.
bool merge(App &app);
bool answeringPeerFollowUp(QQuickWindow *window, const QString &screenshot);
} // namespace DemoScenario
