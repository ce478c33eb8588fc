#pragma once

class App;
class VorlanePeer;

// The team chat widgets over the business singleton signed in to the in-process fake: a conversation of message
// bubbles beside the team list and a picking list, in a window of their own named "teamchat".
namespace TeamChatScenario {
bool run(App &app, VorlanePeer &peer);
} // namespace TeamChatScenario
