#pragma once

#include <QString>

class App;
class QQuickWindow;
class VorlanePeer;

// Whole-window scenarios of the window base on the main window: stacked notices, confirmations and the address
// chooser of a contact action. Each brings the window into its state; the follow-ups check what comes after the
// picture.
namespace WindowScenarios {
// The user name of the peer account reached as a phone number.
inline constexpr const char *kNumberUser = "4930123";

bool notices(App &app, VorlanePeer &peer);
// Before the core starts: the message store overwritten with garbage.
void damageMessageStore();
// The notice of the damaged message store, moved aside and replaced at start.
bool damagedStoreNotice(App &app, VorlanePeer &peer);
// Before the core starts: the application's SIP port on the real network, held by another socket.
bool holdSipPort();
// The notice that calls cannot reach the device, naming the port it cannot listen on.
bool sipPortTakenNotice(App &app, VorlanePeer &peer);
// Before the core starts: the data folder on a tmpfs of 8 MiB (root only); released after the pictures.
bool mountDataFolder();
void releaseDataFolder();
// The notice that the call history cannot be saved, after a call missed on the full data folder.
bool historyFullDiskNotice(App &app, VorlanePeer &peer);
bool noticesFollowUp(QQuickWindow *window, const QString &screenshot);
bool lambdaConfirmation(App &app, VorlanePeer &peer);
bool addressChooser(App &app, VorlanePeer &peer);
bool addressChooserFollowUp(QQuickWindow *window, const QString &screenshot);
} // namespace WindowScenarios
