/*
 * Brings the call window into two states for a picture: an audio call with its options menu open,
 * and a meeting with its participants panel open. Both build on a call set up by shared scenarios,
 * work the QML items by object name, and wait for the resulting property before they let the
 * window draw. A true result means that the state is on screen, ready to be grabbed.
 */
#include "CallControlBarScenarios.hpp"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSharedPointer>
#include <QTest>

#include "InCallScenarios.hpp"
#include "Scenarios.hpp"
#include "app/App.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "support/VorlanePeer.hpp"

#include "support/TestWait.hpp"
#include "support/quick/SwappedFrames.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Participant.hpp>

namespace {

constexpr int kTimeoutMs = 15000;

// A null parent and a missing item both give null, so callers need a single test.
QQuickItem *child(QObject *parent, const char *name) {
    return parent ? parent->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
}

// Settled: the window has drawn the frame after the last change.
bool rendered(QQuickWindow *window) {
    return SwappedFrames::next(window, kTimeoutMs);
}

} // namespace

bool CallControlBarScenarios::menu(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    const auto call = Scenarios::answeredAudioCall(app, peer);
    if (!call)
        return false;
    CallGui::openCallsWindow(call);
    QQuickWindow *window = app.getOrCreateCallsWindow(QVariant());
    QQuickItem *button = child(window, "moreOptionsButton");
    if (!button || !TestWait::until([&] { return button->isVisible(); }, kTimeoutMs))
        return Scenarios::fail("The bar shows no more-options button");
    // The popup is taken from the button after the request to open, and its "opened" property
    // turns true only once the opening has completed.
    QMetaObject::invokeMethod(button, "open");
    QObject *popup = button->property("popup").value<QObject *>();
    if (!popup || !TestWait::until([&] { return popup->property("opened").toBool(); }, kTimeoutMs))
        return Scenarios::fail("The more-options menu did not open");
    // Two frames, because the first one swapped can have been prepared before the last change.
    return rendered(window) && rendered(window);
}

bool CallControlBarScenarios::participants(App &app, VorlanePeer &peer) {
    if (!InCallScenarios::grid(app, peer))
        return false;
    // The host (the peer, bob) makes the user (alice) an administrator: the other rows then offer their switch and
    // remove button.
    for (const auto &hostCall : peer.core()->getCalls()) {
        // Calls outside a conference are passed over; the first one with a conference is handled
        // and ends the loop, so the status is set once.
        const auto conference = hostCall->getConference();
        if (!conference)
            continue;
        for (const auto &participant : conference->getParticipantList())
            if (participant->getAddress()->getUsername() == "alice")
                conference->setParticipantAdminStatus(participant, true);
        break;
    }
    QQuickWindow *window = app.getOrCreateCallsWindow(QVariant());
    QQuickItem *toggle = child(window, "participantListButton");
    if (!toggle || !toggle->isVisible())
        return Scenarios::fail("The bar shows no participants button");
    // Setting "checked" changes the button only, so the panel is asked for separately.
    toggle->setProperty("checked", true);
    QMetaObject::invokeMethod(window, "showPanel", Q_ARG(QVariant, QStringLiteral("participantListPanel")));
    QQuickItem *list = nullptr;
    if (!TestWait::until(
            [&] {
                // Looked up on each try, as the list may not exist until the panel is built. The
                // administrator status has to travel from the host to the user, so four rows alone
                // are not enough. In the failure text, -1 rows means that no list was found.
                list = child(window, "participantListView");
                return list && list->property("count").toInt() == 4 && list->property("isMeAdmin").toBool();
            },
            kTimeoutMs))
        return Scenarios::fail(qPrintable(QStringLiteral("The participants panel shows %1 rows, administrator: %2")
                                              .arg(list ? list->property("count").toInt() : -1)
                                              .arg(list && list->property("isMeAdmin").toBool())));
    return rendered(window) && rendered(window);
}
