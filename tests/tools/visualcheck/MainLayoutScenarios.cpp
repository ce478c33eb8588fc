/*
 * Signs in to the main layout against test servers and brings the line's status, or an incoming
 * call, into the state to be pictured. The scenarios share signedIn, which prepares the servers
 * before the sign-in, loads the unread counts and then shows the requested tab. The incoming-call
 * scenario also times how soon a notification window names the caller. Its follow-up takes over
 * that ringing call and repeats the test with the main window minimised and then hidden, ending
 * each call before the next.
 */
#include "MainLayoutScenarios.hpp"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

#include "MainWindowScenarios.hpp"
#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "app/notification/DesktopNotificationManagerCompat.hpp"
#include "desktop/ToastCenter.hpp"
#include "support/TestWait.hpp"
#include "support/quick/MainLayoutTestBackend.hpp"

namespace {

using MainWindowScenarios::service;

bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

// The callers rely on getting the same backend each time: signedIn sets the unread messages
// through one call and the line through the next.
MainLayoutTestBackend *servers() {
    return MainLayoutTestBackend::create(nullptr, nullptr);
}

// Null unless the page now on top of the stack is the main one, so a sign-in page still showing
// does not pass for the layout.
QQuickItem *layoutOf(App &app) {
    auto *stack = app.getMainWindow()->findChild<QQuickItem *>(QStringLiteral("mainWindowStackView"));
    auto *page = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    return page && page->objectName() == QLatin1String("mainPage") ? page : nullptr;
}

// 0 without that part or before its state holds a count, so a wait for more than 0 simply goes on.
int unreadOf(QObject *tolvar, const char *part) {
    auto *sub = tolvar->property(part).value<QObject *>();
    return sub ? sub->property("state").toMap().value(QStringLiteral("unreadCount")).toInt() : 0;
}

// Shows the tab; false when the layout no longer takes it.
bool selectTab(QQuickItem *layout, int tab) {
    // The value is read back at once, so the layout has to take the tab within this call.
    layout->setProperty("currentTab", tab);
    return layout->property("currentTab").toInt() == tab;
}

// Signs in with 120 unread SMS and the line's registrar answering or not; then visits Social and Live Chat, whose
// pages load their unread counts, and collects the application's garbage before it shows `tab` (the layout's own
// members outlive the services' state changes).
QQuickItem *signedIn(App &app, VorlanePeer &peer, bool lineReachable, int timeoutMs, int tab) {
    // Set before the sign-in, so that the line's first registration already meets the chosen
    // registrar and the first count of messages is 120.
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
    // The order matters: a tab's count is awaited before the next tab is selected, so each page
    // stays current until it has loaded its own. The three waits may take 30 seconds each.
    const bool counted =
        selectTab(layout, 3) && TestWait::until([tolvar] { return unreadOf(tolvar, "social") > 0; }, 30000) &&
        selectTab(layout, 6) && TestWait::until([tolvar] { return unreadOf(tolvar, "liveChat") > 0; }, 30000) &&
        TestWait::until([tolvar] { return tolvar->property("smsUnread").toInt() == 120; }, 30000);
    if (!counted) {
        fail(QStringLiteral("The unread counts did not arrive"));
        return nullptr;
    }
    // Forces a collection at a known moment instead of leaving it to the engine; the tab change
    // right after it is the test of what survived.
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

// The shown incoming-call notification window, or null.
QQuickWindow *shownCallNotification() {
    // Hidden windows are passed over, so a notification window that exists but is not showing does
    // not count.
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->findChild<QObject *>(QStringLiteral("notificationContent")))
            return qobject_cast<QQuickWindow *>(window);
    return nullptr;
}

// The peer calls; the notification window must show the caller within a second of the call reaching the
// application (the peer's phone rings once the application has taken the call).
QQuickWindow *ringsWithinASecond() {
    if (!servers()->ringFromPeer()) {
        fail(QStringLiteral("The peer's call did not ring"));
        return nullptr;
    }
    // Started after ringFromPeer has returned, so the time the call needed to reach the
    // application is not counted.
    QElapsedTimer shown;
    shown.start();
    QQuickWindow *window = nullptr;
    const bool seen = TestWait::until(
        [&] {
            // Looked up at each poll. A window that is visible but has no caller's name yet does
            // not end the wait.
            window = shownCallNotification();
            const auto *name = window ? window->findChild<QObject *>(QStringLiteral("callerName")) : nullptr;
            return name && !name->property("text").toString().isEmpty();
        },
        1000);
    if (!seen) {
        // Looks on for up to ten more seconds only to word the message, telling a late window from
        // a missing one. A window that shows after 2.5 seconds is reported as such and still
        // fails.
        const bool later = TestWait::until([&] { return shownCallNotification() != nullptr; }, 10000);
        fail(QStringLiteral("No notification window showed the caller within a second (%1 after %2 ms; %3 toasts "
                            "recorded, transport %4)")
                 .arg(later ? QStringLiteral("one showed") : QStringLiteral("none showed"))
                 .arg(shown.elapsed())
                 .arg(desktop::ToastCenter::instance()->records().size())
                 .arg(int(desktop::ToastCenter::instance()->transport())));
        return nullptr;
    }
    std::fprintf(stderr, "The caller showed after %lld ms\n", static_cast<long long>(shown.elapsed()));
    return window;
}

// Waiting for the window to go matters to the next call: ringsWithinASecond would otherwise find
// the old window and pass at once.
bool hangsUp() {
    return (servers()->peerHangsUp() && TestWait::until([] { return shownCallNotification() == nullptr; }, 15000)) ||
           fail(QStringLiteral("The notification window stayed after the call ended"));
}

// The windows as they lie on the screen, in one picture of the area they cover.
bool grabSideBySide(const QList<QQuickWindow *> &windows, const QString &path) {
    // Grows to the rectangle around all the windows; uniting an empty QRect with another gives the
    // other. A main window of 1000x700 at (100, 50) and a notification of 300x200 at (900, 600)
    // give 1100x750 from (100, 50), with the notification drawn at (800, 550).
    QRect area;
    for (QQuickWindow *window : windows)
        area |= window->geometry();
    QImage picture(area.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the parts that no window covers would show them.
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    for (QQuickWindow *window : windows) {
        if (!VisualCheck::waitUntilSettled(window))
            return fail(QStringLiteral("A window did not settle"));
        const QImage grabbed = VisualCheck::grab(window);
        if (grabbed.isNull())
            return fail(QStringLiteral("A window could not be grabbed"));
        // Drawn into a rectangle of the window's size, so a grab with more pixels is scaled to
        // fit. Windows later in the list cover earlier ones, which is why the notification is
        // passed last.
        painter.drawImage(QRect(window->geometry().topLeft() - area.topLeft(), window->size()), grabbed);
    }
    // Painting is ended before the image it works on is saved.
    painter.end();
    return picture.save(path) || fail(QStringLiteral("The picture could not be written: ") + path);
}

} // namespace

bool MainLayoutScenarios::registering(App &app, VorlanePeer &peer) {
    // The registrar does not answer, and the timeout of two minutes keeps the attempt open, so the
    // status is still "Registering" when the picture is taken.
    if (!signedIn(app, peer, false, 120000, 0) || !callStatus(app, QStringLiteral("Registering\u2026")))
        return false;
    // setProperty returns false for a name that is not a declared property, so the scenario fails
    // if the notice is ever renamed.
    return service(app)->setProperty(
        "sessionNotice",
        QStringLiteral(
            "Your sign-in could not be saved securely. You may need to sign in again after closing Zarnith."));
}

bool MainLayoutScenarios::registered(App &app, VorlanePeer &peer) {
    return signedIn(app, peer, true, 30000, 6) && callStatus(app, QStringLiteral("Registered"));
}

bool MainLayoutScenarios::failed(App &app, VorlanePeer &peer) {
    // The same silent registrar as in registering, but with a timeout of 300 ms, so the attempt is
    // soon given up and the status turns to failed.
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
    // The peer's ringing tells only that the application has taken the call; the layout's own
    // entry is awaited separately.
    return TestWait::until([layout] { return layout->property("ringingCall").value<QObject *>() != nullptr; }, 30000) ||
           fail(QStringLiteral("The Calls entry does not show the ringing call"));
}

bool MainLayoutScenarios::incomingWithoutNotifications(App &app, VorlanePeer &peer) {
    // As the program's start registers with the desktop, on a desktop whose session has no bus.
    if (DesktopNotificationManagerCompat::RegisterAumidAndComServer(
            QStringLiteral("Tolvar"), DesktopNotificationManagerCompat::activatorClassId(), QString()) < 0 ||
        DesktopNotificationManagerCompat::RegisterActivator() < 0)
        return fail(QStringLiteral("The application did not register with the desktop"));
    // The address is removed before the toast centre is told to use the session bus, and before
    // the sign-in and the call.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    desktop::ToastCenter::instance()->useSessionBusWhenConnected();
    QQuickItem *layout = signedIn(app, peer, true, 30000, 1);
    if (!layout || !callStatus(app, QStringLiteral("Registered")))
        return false;
    app.getMainWindow()->requestActivate();
    return ringsWithinASecond() != nullptr;
}

bool MainLayoutScenarios::incomingWithoutNotificationsFollowUp(QQuickWindow *window, const QString &screenshot) {
    // The window passed in is the notification, so the main window is fetched from the
    // application.
    QQuickWindow *main = App::getInstance()->getMainWindow();
    // Its rounded corners are cut out of the window: no black corner where the desktop draws no transparency.
    if (window->mask().isEmpty() || window->mask().contains(QPoint(0, 0)) ||
        !window->mask().contains(QPoint(window->width() / 2, window->height() / 2)))
        return fail(QStringLiteral("The notification window keeps its corners"));
    // The scenario's call is still ringing here. The picture comes first, because hanging up takes
    // the notification window away.
    if (!grabSideBySide({main, window}, VisualCheck::sibling(screenshot, QStringLiteral("-screen"))) || !hangsUp())
        return false;
    // The main window minimised, then hidden: the call still shows by itself.
    main->showMinimized();
    // Each new call is looked up again; the window passed in belonged to the first call and is not
    // used after its end.
    QQuickWindow *shown = ringsWithinASecond();
    if (!shown || !VisualCheck::grabTo(shown, VisualCheck::sibling(screenshot, QStringLiteral("-minimised"))) ||
        !hangsUp())
        return false;
    main->hide();
    shown = ringsWithinASecond();
    if (!shown || !VisualCheck::grabTo(shown, VisualCheck::sibling(screenshot, QStringLiteral("-hidden"))) ||
        !hangsUp())
        return false;
    main->showNormal();
    return true;
}
