#pragma once

#include <QString>

class App;
class QQuickWindow;
class VorlanePeer;

// Scenarios of the main window's page flow against the fake of the maker's servers: the business sign-in page in
// each of its modes with a refusal of the server, the main layout after a sign-in, and the single sign-on wait page
// of a core that waits for its remote provisioning.
namespace MainWindowScenarios {
// Starts the fake servers, owned by the application object, before the application's interface is set up, for
// the scenarios that need them; false on failure.
bool prepare(const QString &scenario, App &app);

// The business singleton the main window's pages use.
QObject *service(App &app);
// Signs in with the demo account through the sign-in page; true once the main layout shows.
bool signInDemo(App &app);

bool signInPassword(App &app, VorlanePeer &peer);
bool signInRequest(App &app, VorlanePeer &peer);
bool signInVerification(App &app, VorlanePeer &peer);
bool mainPage(App &app, VorlanePeer &peer);
// The same with the line's registrar answering: true once the line is registered.
bool mainPageRegistered(App &app, VorlanePeer &peer);
bool singleSignOn(App &app, VorlanePeer &peer);
// The account assistant's login page over the start page, then its provisioning dialog, the SIP login page's
// warning step and its form refusing a login without its mandatory fields.
bool accountAssistant(App &app, VorlanePeer &peer);
bool accountAssistantFollowUp(QQuickWindow *window, const QString &screenshot);
// The registration page reached from the login page, refusing a creation without its fields; then the code check
// page with a refused code.
bool accountRegister(App &app, VorlanePeer &peer);
bool accountRegisterFollowUp(QQuickWindow *window, const QString &screenshot);
// Lets the held provisioning go: the core runs again and the sign-in page returns.
bool singleSignOnFollowUp(QQuickWindow *window, const QString &screenshot);
} // namespace MainWindowScenarios
