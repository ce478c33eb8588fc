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
//   until the server has seen the marks;
// - messagingMenu: room 303 open with its conversation menu shown;
// - messagingDelete: room 301 open with the delete-for-me dialog of its last message;
// - messagingForward: room 301 open with the forward dialog of its last message;
// - messagingForwardRefused: that dialog after choosing a room for two messages of three attachments each;
// - messagingForwardSms: the last message of room 301 forwarded to an SMS conversation, shown on the SMS tab;
// - messagingViewer: room 303 open with the attachment viewer on a picture, the first of three attachments;
// - messagingViewerAudio: the same viewer on the second, a 75-second voice clip, before it plays;
// - messagingGroup: tab Team chat with the group creation dialog, two teammates chosen;
// - messagingMembers: room 304 open with its group details dialog;
// - messagingNewText: tab SMS with the new text message dialog and a typed number;
// - messagingTeamMinimum: messagingTeam in a main window at its minimum size;
// - messagingDraftFiles: room 301 open with a draft holding a picture and a video, shown as the composer's cards;
// - messagingPhoto: room 301 after a photo was sent: its tile decoded from the object store's link; its follow-up
//   opens the viewer on it (-viewer).
namespace MessagingScenarios {
bool team(App &app, VorlanePeer &peer);
// The same in a main window at its minimum size.
bool teamAtMinimumSize(App &app, VorlanePeer &peer);
bool sms(App &app, VorlanePeer &peer);
bool search(App &app, VorlanePeer &peer);
bool select(App &app, VorlanePeer &peer);
bool menu(App &app, VorlanePeer &peer);
bool deleteMessages(App &app, VorlanePeer &peer);
bool forward(App &app, VorlanePeer &peer);
bool forwardRefused(App &app, VorlanePeer &peer);
bool forwardSms(App &app, VorlanePeer &peer);
bool viewer(App &app, VorlanePeer &peer);
bool viewerAudio(App &app, VorlanePeer &peer);
bool group(App &app, VorlanePeer &peer);
bool members(App &app, VorlanePeer &peer);
bool newText(App &app, VorlanePeer &peer);
bool draftFiles(App &app, VorlanePeer &peer);
bool photo(App &app, VorlanePeer &peer);
bool photoFollowUp(QQuickWindow *window, const QString &screenshot);
bool selectFollowUp(QQuickWindow *window, const QString &screenshot);
} // namespace MessagingScenarios
