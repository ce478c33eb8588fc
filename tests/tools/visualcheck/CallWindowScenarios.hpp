#pragma once

#include <QString>

class App;
class QQuickWindow;
class VorlanePeer;

// The call window over a running ZRTP call that bob places to the application: the code check dialog over the
// call, then the alert after a wrong code ("-alert") and the question of a close with the call running
// ("-closing"). The pictures are of the call window (--window calls).
// `chat`: the call window's side panel on the call's conversation, the peer's message in it, the conversation's
// header in the panel's header.
// `transferPanel`: the transfer panel opened after the conversation panel, its form shown and taking typed text;
// `newCallPanel`: the new-call panel opened after the participants panel of a meeting, the same.
namespace CallWindowScenarios {
bool zrtp(App &app, VorlanePeer &peer);
bool chat(App &app, VorlanePeer &peer);
bool transferPanel(App &app, VorlanePeer &peer);
bool newCallPanel(App &app, VorlanePeer &peer);
bool zrtpFollowUp(QQuickWindow *window, const QString &screenshot);
// The call recorded for a moment: the notice of the ended recording beside the conversation's composer ("-recorded").
bool chatFollowUp(QQuickWindow *window, const QString &screenshot);
} // namespace CallWindowScenarios
