#pragma once

class App;
class VorlanePeer;

// The desktop notification windows over the peer's traffic: a call ringing at the application, a long message in a
// one-to-one conversation and a message in a group conversation. The tool's notification pages then open the window
// as the notifier's data would fill it.
namespace NotificationScenarios {
bool incomingCall(App &app, VorlanePeer &peer);
bool directMessage(App &app, VorlanePeer &peer);
bool groupMessage(App &app, VorlanePeer &peer);
} // namespace NotificationScenarios
