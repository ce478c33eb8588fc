#pragma once

class App;
class VorlanePeer;

// The run script's demo environment, started as its own program, with the application configured as the run
// script configures it: the demo account signs in through the sign-in page, its provisioned line registers with
// the local SIP server over UDP, calls to the echo extension and to the answering peer reach their streams and
// end in the call history, and the team room shows its history and takes a message.
namespace DemoScenario {
// The exit code of the check when the environment cannot run here (kamailio or SIPp missing).
inline constexpr int kSkipped = 77;

// Starts the environment, owned by the application object, before the core starts; 0, kSkipped or 1.
int prepare(App &app);
bool run(App &app, VorlanePeer &peer);
} // namespace DemoScenario
