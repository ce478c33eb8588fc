#pragma once

class App;
class VorlanePeer;

// The AI Assistant tab in the main layout after a password sign-in as the client's owner, against the fake's
// assistant (its three fixture conversations and five more from today and this week, two of them unread):
// - assistant: the first conversation open, the 340 px history beside it;
// - assistantNarrow: the same with the page 899 px wide, the history 290 px;
// - assistantMenu: the conversation actions menu, "Retry unsent" offered while the outbox is paused;
// - assistantSelection: the history in selection mode, two conversations chosen;
// - assistantMedia: the conversation of the Lindqvist site visit at its top: the question with its markup shown
//   literally, the formatted reply with its links, the photo and the video with its poster;
// - assistantMediaEnd: the same at its end: the recording, the quote and the workflow plan;
// - assistantAction: the review of the reply's proposed settings;
// - assistantPreview: the preview of the photo;
// - assistantComposer: a typed message beside two selected files, ready to send;
// - assistantVoice: voice mode before a session starts;
// - assistantSharing: the AI sharing dialog;
// - assistantReport: the report dialog over the site visit, its newest reply chosen.
namespace AssistantScenarios {
bool conversation(App &app, VorlanePeer &peer);
bool narrow(App &app, VorlanePeer &peer);
bool menu(App &app, VorlanePeer &peer);
bool selection(App &app, VorlanePeer &peer);
bool media(App &app, VorlanePeer &peer);
bool mediaEnd(App &app, VorlanePeer &peer);
bool action(App &app, VorlanePeer &peer);
bool preview(App &app, VorlanePeer &peer);
bool composer(App &app, VorlanePeer &peer);
bool voice(App &app, VorlanePeer &peer);
bool sharing(App &app, VorlanePeer &peer);
bool report(App &app, VorlanePeer &peer);
} // namespace AssistantScenarios
