#pragma once

class App;
class VorlanePeer;

// The business singleton signed in to the in-process fake (started for the business scenarios) with the team
// conversation of room 301 open, for the page "TeamChatPage": message bubbles beside the team list and a picking
// list.
namespace TeamChatScenario {
bool run(App &app, VorlanePeer &peer);
} // namespace TeamChatScenario
