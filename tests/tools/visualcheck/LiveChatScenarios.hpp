#pragma once

class App;
class VorlanePeer;

// The Live Chat tab in the main layout after a password sign-in, against the fake's live-chat portal with its two
// websites, sixty conversations and the developer's conversation of Ada Lind:
// - liveChat: her conversation open: a visitor's message with its place, flag, address, entry page and "Detail",
//   a private note, the operator's read reply, and a picture and a PDF;
// - liveChatCompact: the same at the window's minimum size, the conversation alone;
// - liveChatDetails: the visitor-details dialog of her last message;
// - liveChatComposer: a reply typed beside a queued picture and PDF;
// - liveChatReply: the conversation after a reply went out, the reply its newest message with its time.
namespace LiveChatScenarios {
bool conversation(App &app, VorlanePeer &peer);
bool compact(App &app, VorlanePeer &peer);
bool details(App &app, VorlanePeer &peer);
bool composer(App &app, VorlanePeer &peer);
bool reply(App &app, VorlanePeer &peer);
} // namespace LiveChatScenarios
