#pragma once

#include <QString>

class App;
class QQuickWindow;
class VorlanePeer;

// The team chat and SMS page in the main layout after a password sign-in, against the fake holding the rooms,
// teammates, SMS parties and sending numbers of MessagingPageSeed:
// - messagingTeam: tab Team chat, room 301 open with a half-written draft;
// - messagingSms: tab SMS, the conversation of (555) 123-4567 open with a draft and the second sending number;
// - messagingSearch: tab Team chat, room 301 open with the message search showing the messages of two days that
//   hold "update 10";
// - messagingSelect: tab Team chat with two rooms selected for a batch; its follow-up marks them read and waits
//   until the server has seen the marks.
namespace MessagingScenarios {
bool team(App &app, VorlanePeer &peer);
bool sms(App &app, VorlanePeer &peer);
bool search(App &app, VorlanePeer &peer);
bool select(App &app, VorlanePeer &peer);
bool selectFollowUp(QQuickWindow *window, const QString &screenshot);
} // namespace MessagingScenarios
