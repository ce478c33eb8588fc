#pragma once

class App;
class QQuickWindow;
class QString;
class VorlanePeer;

// The Calls tab after a sign-in against the fake of the maker's servers, over calls of the line seeded on the
// switchboard (a contact with a presence, a telephone number, a name address and meetings with and without chat):
// - callDetailContact: the detail of the contact's entry, then (-menu) with its options menu open;
// - callDetailMeeting: the detail of the meeting with chat, then (-conversation) its conversation over it.
namespace CallDetailScenarios {
bool contact(App &app, VorlanePeer &peer);
bool meeting(App &app, VorlanePeer &peer);
bool menuFollowUp(QQuickWindow *window, const QString &screenshot);
bool conversationFollowUp(QQuickWindow *window, const QString &screenshot);
} // namespace CallDetailScenarios
