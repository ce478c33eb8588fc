#include "MainLayoutScenarios.hpp"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

#include "MainWindowScenarios.hpp"
#include "app/App.hpp"
#include "support/TestWait.hpp"
#include "support/quick/MainLayoutTestBackend.hpp"

namespace {

using MainWindowScenarios::service;

bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

MainLayoutTestBackend *servers() {
    return MainLayoutTestBackend::create(nullptr, nullptr);
}

QQuickItem *layoutOf(App &app) {
    auto *stack = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("mainWindowStackView"));
    auto *page = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    return page && page->objectName() == QLatin1String("mainPage") ? page : nullptr;
}

int unreadOf(QObject *tolvar, const char *part) {
    auto *sub = tolvar->property(part).value<QObject *>();
    return sub ? sub->property("state").toMap().value(QStringLiteral("unreadCount")).toInt() : 0;
}

// Shows the tab; false when the layout no longer takes it.
bool selectTab(QQuickItem *layout, int tab) {
    layout->setProperty("currentTab", tab);
    return layout->property("currentTab").toInt() == tab;
}

// Signs in with 120 unread SMS and the line's registrar answering or not; then visits Social and Live Chat, whose
// pages load their unread counts, and collects the application's garbage before it shows `tab` (the layout's own
// members outlive the services' state changes).
QQuickItem *signedIn(App &app, VorlanePeer &peer, bool lineReachable, int timeoutMs, int tab) {
    servers()->setSmsUnread(120);
    servers()->setLineReachable(lineReachable, timeoutMs);
    if (!MainWindowScenarios::mainPage(app, peer))
        return nullptr;
    QObject *tolvar = service(app);
    QQuickItem *layout = layoutOf(app);
    if (!layout) {
        fail(QStringLiteral("The main layout is missing"));
        return nullptr;
    }
    const bool counted =
        selectTab(layout, 3) && TestWait::until([tolvar] { return unreadOf(tolvar, "social") > 0; }, 30000) &&
        selectTab(layout, 6) && TestWait::until([tolvar] { return unreadOf(tolvar, "liveChat") > 0; }, 30000) &&
        TestWait::until([tolvar] { return tolvar->property("smsUnread").toInt() == 120; }, 30000);
    if (!counted) {
        fail(QStringLiteral("The unread counts did not arrive"));
        return nullptr;
    }
    app.getEngine()->collectGarbage();
    if (!selectTab(layout, tab)) {
        fail(QStringLiteral("The layout lost its own members after a collection"));
        return nullptr;
    }
    return layout;
}

bool callStatus(App &app, const QString &status) {
    QObject *tolvar = service(app);
    return TestWait::until([tolvar, &status] { return tolvar->property("callStatus").toString() == status; }, 30000) ||
           fail(QStringLiteral("The line's status is not ") + status);
}

} // namespace

bool MainLayoutScenarios::registering(App &app, VorlanePeer &peer) {
    if (!signedIn(app, peer, false, 120000, 0) || !callStatus(app, QStringLiteral("Registering\u2026")))
        return false;
    return service(app)->setProperty(
        "sessionNotice",
        QStringLiteral(
            "Your sign-in could not be saved securely. You may need to sign in again after closing Zarnith."));
}

bool MainLayoutScenarios::registered(App &app, VorlanePeer &peer) {
    return signedIn(app, peer, true, 30000, 6) && callStatus(app, QStringLiteral("Registered"));
}

bool MainLayoutScenarios::failed(App &app, VorlanePeer &peer) {
    if (!signedIn(app, peer, false, 300, 4) || !callStatus(app, QStringLiteral("Registration failed")))
        return false;
    return service(app)->setProperty(
        "error", QStringLiteral("Could not refresh your saved message history. Select Refresh to try again."));
}

bool MainLayoutScenarios::ringing(App &app, VorlanePeer &peer) {
    QQuickItem *layout = signedIn(app, peer, true, 30000, 1);
    if (!layout || !callStatus(app, QStringLiteral("Registered")))
        return false;
    if (!servers()->ringFromPeer())
        return fail(QStringLiteral("The peer's call did not ring"));
    return TestWait::until([layout] { return layout->property("ringingCall").value<QObject *>() != nullptr; }, 30000) ||
           fail(QStringLiteral("The Calls entry does not show the ringing call"));
}
