/*
 * Brings the call window to three states with a peer core: a recorded SRTP call, a call without
 * incoming media, and a meeting's waiting room. Each scenario starts the application with the
 * peer, sets what the state needs beforehand, triggers it and then polls named QML items until
 * they show. The two call scenarios share headerOfAnsweredCall, which answers the call before it
 * looks up the window. A step that does not come about ends its scenario with false.
 */
#include "CallHeaderScenarios.hpp"

#include <QDateTime>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSharedPointer>
#include <QTest>

#include "Scenarios.hpp"
#include "SceneWait.hpp"
#include "app/App.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "model/core/CoreModel.hpp"
#include "support/VorlanePeer.hpp"

#include "support/TestWait.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = Scenarios::kDomain;
// The upper limit of one wait, not a fixed delay: a wait ends as soon as its condition holds, and
// a scenario with several waits can take a multiple of it.
constexpr int kTimeoutMs = 15000;

// A null parent gives null, so callers can pass a window or header they have not checked yet.
QQuickItem *child(QObject *parent, const char *name) {
    return parent ? parent->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
}

// isVisible() is the effective visibility: an item inside a hidden parent counts as not shown,
// whatever its own setting.
bool shown(QObject *parent, const char *name) {
    QQuickItem *item = child(parent, name);
    return item && item->isVisible();
}

// A missing item reads as empty text, so a wait for non-empty text also waits for the item to be
// created.
QString text(QObject *parent, const char *name) {
    QQuickItem *item = child(parent, name);
    return item ? item->property("text").toString() : QString();
}

// The peer's answered audio call in the call window: its header, else null with the reason written.
QQuickItem *headerOfAnsweredCall(App &app, VorlanePeer &peer, QSharedPointer<CallCore> &call, QQuickWindow *&window) {
    call = Scenarios::answeredAudioCall(app, peer);
    if (!call)
        return nullptr;
    CallGui::openCallsWindow(call);
    window = app.getOrCreateCallsWindow(QVariant());
    // A null window ends up here as a null header, so the one check below covers both.
    QQuickItem *header = child(window, "headerItem");
    if (!header)
        Scenarios::fail("The call window shows no header");
    return header;
}

} // namespace

bool CallHeaderScenarios::recordedCall(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    // Both sides protect the media with SRTP: the header's security row shows.
    peer.core()->setMediaEncryption(vorlane::MediaEncryption::SRTP);
    // The application's core is reached through its library thread, the peer's directly. Both
    // settings come before the call, because the media encryption is agreed while the call is set
    // up.
    Scenarios::runOnLibraryThread(
        [] { CoreModel::getInstance()->getCore()->setMediaEncryption(vorlane::MediaEncryption::SRTP); });
    QSharedPointer<CallCore> call;
    QQuickWindow *window = nullptr;
    QQuickItem *header = headerOfAnsweredCall(app, peer, call, window);
    if (!header)
        return false;
    // The signal only asks for the recording; the wait below sees its effect in the banner.
    emit call->lStartRecording();
    QMetaObject::invokeMethod(header, "statisticsPanelToggled");
    // The statistics text is looked up from the window and the rest from the header. A duration
    // other than 00:00 means the call's clock has begun to run.
    if (!TestWait::until(
            [&] {
                return shown(header, "screenSharingOrRecordBanner") && shown(header, "securityStateLayout") &&
                       !text(window, "audioBandwidth").isEmpty() && text(header, "durationText") != "00:00";
            },
            kTimeoutMs))
        return Scenarios::fail("The banner, the security row or the statistics did not show");
    return true;
}

bool CallHeaderScenarios::oneWayMedia(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    // Set before the call, so that the loss holds from its first packet.
    vorlane::Switchboard::instance().setIncomingMediaLost(std::string("sip:alice@") + kDomain, true);
    QSharedPointer<CallCore> call;
    QQuickWindow *window = nullptr;
    QQuickItem *header = headerOfAnsweredCall(app, peer, call, window);
    if (!header)
        return false;
    // Three seconds of the call without bob's packets, then the next statistics tell it.
    if (!TestWait::until(
            [&] { return shown(header, "noIncomingMediaNotice") && text(header, "durationText") != "00:00"; },
            kTimeoutMs))
        return Scenarios::fail("The notice of one-way media did not show");
    return true;
}

bool CallHeaderScenarios::waitingRoom(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    // Filled inside the block on the library thread and read right after it, so the block must
    // have finished by then.
    QSharedPointer<ConferenceInfoCore> meeting;
    Scenarios::runOnLibraryThread([&meeting] {
        auto info = vorlane::Factory::get()->createConferenceInfo();
        info->setUri(vorlane::Address::parse(std::string("sip:bob@") + kDomain));
        info->setSubject("Quartalsplanung der Vertriebsregion Süd-West");
        // Tomorrow at 9:30 local time keeps the meeting in the future on whatever day the check
        // runs.
        const QDateTime start(QDate::currentDate().addDays(1), QTime(9, 30));
        info->setDateTime(time_t(start.toSecsSinceEpoch()));
        info->setDuration(90);
        meeting = ConferenceInfoCore::create(info);
    });
    if (!meeting)
        return Scenarios::fail("No meeting");
    auto *gui = new ConferenceInfoGui(meeting);
    // The window's QML gets this object as a plain value; with C++ ownership the engine's garbage
    // collector leaves it alone.
    QQmlEngine::setObjectOwnership(gui, QQmlEngine::CppOwnership);
    QQuickWindow *window = app.getOrCreateCallsWindow(QVariant());
    if (!window)
        return Scenarios::fail("No call window");
    // The window, as parent, deletes the object along with itself.
    gui->setParent(window);
    QMetaObject::invokeMethod(window, "setupConference", Q_ARG(QVariant, QVariant::fromValue<QObject *>(gui)));
    window->show();
    // While the stack view is busy its transition still runs, and a picture would catch the page
    // halfway in.
    if (!TestWait::until(
            [&] {
                QQuickItem *stack = child(window, "middleItemStackView");
                return stack && !stack->property("busy").toBool() && shown(window, "waitingRoom") &&
                       shown(window, "joinButton") && !text(window, "conferenceDate").isEmpty();
            },
            kTimeoutMs))
        return Scenarios::fail("The waiting room did not show");
    // The camera's preview shows its picture, not the black of a video item before its first frame.
    auto *preview = qobject_cast<QQuickItem *>(child(window, "preview"));
    if (!preview || !TestWait::until([preview] { return preview->property("videoShown").toBool(); }, kTimeoutMs))
        return Scenarios::fail("The waiting room shows no camera preview");
    // The property alone is not enough: the result rests on the preview's area as drawn in the
    // window.
    return SceneWait::lit(window, preview, kTimeoutMs);
}
