#pragma once

#include <QString>

class App;
class QQuickWindow;
class VorlanePeer;

// The Settings tab of the signed-in main window at its minimum size (1020 × 700):
// - mainLayoutAiSettings: "AI Integration" with answering on, Claude Code connected and Codex missing; its follow-up
//   fails when a card's status text is cut or a card's header or hint reaches past the card's edge.
// - settings-calls-no-sound: the Calls settings on a machine without any sound device; its follow-up fails when the
//   ringtone shows an error nobody asked for, a device box shows no "no device" text or a volume slider rests at 0.
// - mainLayoutSettingsLeft: at the window's first size, a switch of the Calls settings turned on, then the Settings
//   tab left by the rail's Calls entry: the change saved without a question, its notice over the Calls tab; the
//   follow-up opens Settings again in the smallest window (-back): the switch on, nothing left unsaved.
// - mainLayoutFrameCounter: the frame counter switched on, its count over the window's top left corner; the
//   follow-up switches it off in the smallest window (-hidden): nothing left there, its text empty.
namespace SettingsScenarios {
bool aiAtMinimumSize(App &app, VorlanePeer &peer);
bool aiCardsFitFollowUp(QQuickWindow *window, const QString &screenshot);
bool callsWithoutSoundFollowUp(QQuickWindow *window, const QString &screenshot);
bool leftBySettingsRail(App &app, VorlanePeer &peer);
bool leftBySettingsRailFollowUp(QQuickWindow *window, const QString &screenshot);
bool frameCounterShown(App &app, VorlanePeer &peer);
bool frameCounterHiddenFollowUp(QQuickWindow *window, const QString &screenshot);
} // namespace SettingsScenarios
