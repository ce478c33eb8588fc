#pragma once

class App;
class QQuickWindow;
class QString;
class VorlanePeer;

// Long contact names in the main layout after a sign-in, over seeds/contacts-long-names.json: the Contacts tab with
// a long name's details at the window's first size; the follow-up pictures it in the smallest window (-minimum),
// searched (-search), then the Calls tab's history of those contacts in the smallest window (-calls-minimum) and
// wide again (-calls).
namespace ContactNameScenarios {
bool longNames(App &app, VorlanePeer &peer);
bool longNamesFollowUp(QQuickWindow *window, const QString &screenshot);
} // namespace ContactNameScenarios
