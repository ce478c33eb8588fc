#pragma once

class App;
class QQuickWindow;
class QString;
class VorlanePeer;

// The main layout after a password sign-in against the fake of the maker's servers, with the unread counts of the
// team SMS, the social inbox and the live chat in the rail:
// - mainLayout: the line still registering, the session notice banner, on Calls;
// - mainLayoutRegistered: the line registered, on Live Chat;
// - mainLayoutFailed: the registration failed, the error banner, on Contacts;
// - mainLayoutRinging: the line registered, on Team chat, a peer's call ringing on the Calls entry;
// - incoming-without-notifications: started as the program starts, on a desktop without a session bus, on Team
//   chat: a peer's call shows in the application's own notification window within a second (the window is the
//   picture); the follow-up pictures it beside the main window, then with the main window minimised and hidden.
namespace MainLayoutScenarios {
bool registering(App &app, VorlanePeer &peer);
bool registered(App &app, VorlanePeer &peer);
bool failed(App &app, VorlanePeer &peer);
bool ringing(App &app, VorlanePeer &peer);
bool incomingWithoutNotifications(App &app, VorlanePeer &peer);
bool incomingWithoutNotificationsFollowUp(QQuickWindow *window, const QString &screenshot);
} // namespace MainLayoutScenarios
