#pragma once

class App;
class VorlanePeer;

// The Social tab in the main layout after a password sign-in, against the fake's developer inbox (three connected
// accounts, a hundred and twenty conversations):
// - social: Ann Berg's Facebook conversation open: yesterday's and today's messages, a photo, a video, a file,
//   receipts and both kinds of reaction chip;
// - socialCompact: the same in a main window at its minimum size, showing the conversation alone;
// - socialFilters: the list filtered to TikTok, its account filter open;
// - socialComposer: the conversation with a reply quote, a typed reply and two queued photos;
// - socialReply: the conversation after a reply went out, the reply its newest message, marked sent;
// - socialMessageMenu: the conversation with the actions of its last message shown;
// - socialConversationMenu: the conversation's actions in a main window at its minimum size, every label whole;
// - socialTemplates: the message templates at the window's minimum size, a long one's extract ending on a word;
// - socialForward: the forward dialog of its first message, the destinations listed;
// - socialPreview: the media preview of its photo.
namespace SocialScenarios {
bool conversation(App &app, VorlanePeer &peer);
bool compact(App &app, VorlanePeer &peer);
bool filters(App &app, VorlanePeer &peer);
bool composer(App &app, VorlanePeer &peer);
bool reply(App &app, VorlanePeer &peer);
bool messageMenu(App &app, VorlanePeer &peer);
bool conversationMenu(App &app, VorlanePeer &peer);
bool templates(App &app, VorlanePeer &peer);
bool forward(App &app, VorlanePeer &peer);
bool preview(App &app, VorlanePeer &peer);
} // namespace SocialScenarios
