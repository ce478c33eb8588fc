#pragma once

class App;
class VorlanePeer;

// The Calls tab after a sign-in against the fake of the maker's servers, over calls of the line seeded on the
// switchboard (a contact with a presence, a telephone number, a name address and meetings with and without chat):
// - callDetailContact: the detail of the contact's entry;
// - callDetailMeeting: the detail of the meeting with chat.
namespace CallDetailScenarios {
bool contact(App &app, VorlanePeer &peer);
bool meeting(App &app, VorlanePeer &peer);
} // namespace CallDetailScenarios
