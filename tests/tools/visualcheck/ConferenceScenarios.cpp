/*
 * Registers further SIP peers at the switchboard, brings their calls and the application's
 * together in a conference, and checks what the library and the call window then report. Two
 * builders do the setup: mergedConference answers two incoming calls, threeMerged mixes two placed
 * calls with an answered one; the scenarios at the end add their own checks. A step that fails
 * writes its reason to stderr and hands back false or null, which ends the scenario. Carol and
 * dave live at file level because their calls must keep running after a scenario returns, for the
 * picture and the follow-up, until stopPeers takes them down.
 */
#include "ConferenceScenarios.hpp"
#include "SceneWait.hpp"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <list>
#include <memory>

#include "OpenedView.hpp"
#include "Scenarios.hpp"
#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/call/CallList.hpp"
#include "core/utils/LibraryUtils.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/ParticipantDevice.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

// The limit of a single wait, in milliseconds. A scenario chains many waits, so a slow run can
// take several times these 15 seconds without failing.
constexpr int kTimeoutMs = 15000;

// Gives false back so that a bool function can end with "return fail(...)" or "condition ||
// fail(...)"; functions that return a pointer call it and then return null themselves.
bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

// Carol and dave, the further peers, iterated while the scenario runs.
std::unique_ptr<VorlanePeer> carol, dave;
// Each timer's slot holds a bare pointer to its peer, so a timer has to go before the peer it
// iterates. Declared after the peers, the timers are also destroyed first at exit.
std::unique_ptr<QTimer> carolTimer, daveTimer;

// Creates the user, registers a new peer as that user, and then leaves the peer to a timer. Null
// when the peer does not start or register; no reason is written here, that is left to the caller.
// The peer and the timer land in the caller's pointers, which decide how long they live.
std::shared_ptr<vorlane::Core> startPeer(const char *user, std::unique_ptr<VorlanePeer> &peer,
                                         std::unique_ptr<QTimer> &timer) {
    // The user has to be known to the switchboard before the account below registers with the same
    // password.
    vorlane::Switchboard::instance().addUser(Scenarios::kDomain, user, "secret");
    peer = std::make_unique<VorlanePeer>();
    if (!peer->start())
        return nullptr;
    const auto account = peer->addAccount(user, Scenarios::kDomain, "secret");
    // No timer runs for this peer yet, so the wait iterates it itself.
    if (!peer->iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Ok; }, kTimeoutMs))
        return nullptr;
    timer = std::make_unique<QTimer>();
    // The slot captures the peer object and not the reference to the caller's pointer. The
    // connection has no receiver object and ends only with the timer, so the peer must not be
    // reset while the timer lives.
    VorlanePeer *iterated = peer.get();
    QObject::connect(timer.get(), &QTimer::timeout, [iterated] { iterated->iterate(); });
    // From here on the peer moves only while this thread processes events: a blocking call in a
    // scenario also stops the peer from answering.
    timer->start(20);
    return peer->core();
}

std::shared_ptr<vorlane::Core> startCarol() {
    return startPeer("carol", carol, carolTimer);
}

// Sets the application's core and one peer's core to the same encryption. The application's core
// is touched on the library's thread, the peer's directly, since the peer is iterated on this one.
// The builders call it before the first call is placed and set carol and dave on their own.
void setEncryption(vorlane::MediaEncryption encryption, const std::shared_ptr<vorlane::Core> &peer) {
    Scenarios::runOnLibraryThread(
        [encryption] { CoreModel::getInstance()->getCore()->setMediaEncryption(encryption); });
    peer->setMediaEncryption(encryption);
}

// The ringing call of that peer, answered; null with the reason written.
QSharedPointer<CallCore> answered(App &app, const std::shared_ptr<vorlane::Core> &peer) {
    // There is no call to take parameters from yet, hence the null. Video is switched off on the
    // caller's side, so the offer itself is for audio only.
    auto audio = peer->createCallParams(nullptr);
    audio->enableVideo(false);
    const auto placed =
        peer->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:alice@") + Scenarios::kDomain), audio);
    if (!placed) {
        fail(QStringLiteral("The peer placed no call"));
        return nullptr;
    }
    QSharedPointer<CallCore> call;
    // The call reaches the application's list some time after the peer placed it, and the list
    // itself may not exist yet, so both are read anew at each turn of the wait.
    if (!TestWait::until(
            [&] {
                const auto list = app.getCallList();
                call = list ? list->getFirstIncomingCall() : nullptr;
                return call != nullptr;
            },
            kTimeoutMs)) {
        fail(QStringLiteral("The application got no call"));
        return nullptr;
    }
    // Accepting is a signal with no result to read; whether it worked shows only in the state that
    // the next wait looks at.
    emit call->lAccept(false);
    if (!TestWait::until([&] { return call->getState() == VorlaneEnums::CallState::StreamsRunning; }, kTimeoutMs)) {
        fail(QStringLiteral("The call did not start"));
        return nullptr;
    }
    return call;
}

// Bob's and carol's calls answered and merged here; the call window shows the conference.
QQuickWindow *mergedConference(App &app, VorlanePeer &peer, vorlane::MediaEncryption encryption) {
    if (!Scenarios::startWithPeer(app, peer))
        return nullptr;
    const auto second = startCarol();
    if (!second) {
        fail(QStringLiteral("Carol did not register"));
        return nullptr;
    }
    // All three ends get the same encryption before the first call, so neither call of the
    // conference differs from the other.
    setEncryption(encryption, peer.core());
    second->setMediaEncryption(encryption);
    const auto bobCall = answered(app, peer.core());
    if (!bobCall)
        return nullptr;
    CallGui::openCallsWindow(bobCall);
    const auto carolCall = answered(app, second);
    if (!carolCall)
        return nullptr;
    QQuickWindow *window = app.getOrCreateCallsWindow(QVariant());
    if (!window) {
        fail(QStringLiteral("No call window"));
        return nullptr;
    }
    // The conference's first device to join is the one heard, and the one its layout shows large: carol answers
    // the move into the conference only once bob's call is in it, so that bob speaks in every run.
    carolTimer->stop();
    emit app.getCallList()->lMergeAll();
    const bool bobJoined = TestWait::until([&] { return bobCall->getIsConference(); }, kTimeoutMs);
    // Started again before the result is looked at: carol has to be iterated to answer her own
    // move in the wait below, and the early return must not leave her stopped.
    carolTimer->start();
    if (!bobJoined) {
        fail(QStringLiteral("Bob's call did not join the conference"));
        return nullptr;
    }
    // A call can count as part of the conference while its streams are still being set up again,
    // so both calls must also be running, and the window must have followed with its own property.
    const bool merged = TestWait::until(
        [&] {
            return bobCall->getIsConference() && carolCall->getIsConference() &&
                   window->property("isConference").toBool() &&
                   bobCall->getState() == VorlaneEnums::CallState::StreamsRunning &&
                   carolCall->getState() == VorlaneEnums::CallState::StreamsRunning;
        },
        kTimeoutMs);
    if (!merged) {
        fail(QStringLiteral("The calls were not merged"));
        return nullptr;
    }
    // The header's security row follows the call's start.
    if (!TestWait::until(
            [&] {
                return window->property("call").value<CallGui *>() &&
                       window->property("call").value<CallGui *>()->getCore()->getDuration() > 0;
            },
            kTimeoutMs)) {
        fail(QStringLiteral("The conference did not start"));
        return nullptr;
    }
    SceneWait::still(window);
    return window;
}

// Searches the whole tree below the root by object name. A null root gives null, so lookups can be
// chained and checked once at the end, as the end button's is.
QObject *child(QObject *root, const char *name) {
    return root ? root->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
}

// The peer's call that rings, once one does; null after the wait.
std::shared_ptr<vorlane::Call> ringingCall(const std::shared_ptr<vorlane::Core> &peer) {
    // Calls that are past ringing are passed over, so this can be used again on a peer that has
    // already answered one. If several ring at once, the last in the peer's list is taken. The
    // wait's own result is dropped because a null call says the same.
    std::shared_ptr<vorlane::Call> ringing;
    (void)TestWait::until(
        [&] {
            for (const auto &call : peer->getCalls())
                if (call->getState() == vorlane::Call::State::IncomingReceived)
                    ringing = call;
            return ringing != nullptr;
        },
        kTimeoutMs);
    return ringing;
}

// The application's call to the user, placed as the dial field places it, and answered by that peer (audio only).
QSharedPointer<CallCore> placed(App &app, const std::shared_ptr<vorlane::Core> &peer, const char *user) {
    LibraryUtils::createCall(QString::fromLatin1(user));
    const auto ringing = ringingCall(peer);
    if (!ringing) {
        fail(QStringLiteral("%1 did not ring").arg(QLatin1String(user)));
        return nullptr;
    }
    // Made from the ringing call this time, so that the answer fits its offer, with video taken
    // out.
    auto audio = peer->createCallParams(ringing);
    audio->enableVideo(false);
    ringing->acceptWithParams(audio);
    QSharedPointer<CallCore> call;
    // The call placed before may still be the current one, and running. The address tells them
    // apart: while carol's call is awaited, bob's address starts with "sip:bob@" and not
    // "sip:carol@", so it is not taken for hers.
    if (!TestWait::until(
            [&] {
                call = app.getCallList()->getCurrentCallCore();
                return call &&
                       call->getRemoteAddress().startsWith(QStringLiteral("sip:%1@").arg(QLatin1String(user))) &&
                       call->getState() == VorlaneEnums::CallState::StreamsRunning;
            },
            kTimeoutMs)) {
        fail(QStringLiteral("The call to %1 did not start").arg(QLatin1String(user)));
        return nullptr;
    }
    return call;
}

// No call of the application sends the camera, in the library or as the call window shows it.
bool cameraOff(App &app, const QString &step) {
    // Collects the name of whatever sends from three places: the library's call parameters, the
    // application's call list and the conference's own device. Empty at the end means that the
    // camera is off everywhere. The text is read right after each step on the library's thread, so
    // those steps must have finished when runOnLibraryThread returns.
    QString sending;
    Scenarios::runOnLibraryThread([&sending] {
        for (const auto &call : CoreModel::getInstance()->getCore()->getCalls()) {
            const auto params = call->getParams();
            // A call that only receives video does not count: the camera is on only if video and
            // camera are both enabled and the direction includes sending.
            const auto direction = params->getVideoDirection();
            if (params->videoEnabled() && params->cameraEnabled() &&
                (direction == vorlane::MediaDirection::SendRecv || direction == vorlane::MediaDirection::SendOnly))
                sending += QString::fromStdString(call->getRemoteAddress()->getUsername()) + QLatin1Char(' ');
        }
    });
    // The list the window works from is checked apart from the library, since the two could
    // disagree; "(shown)" in the message marks an entry from here.
    for (int row = 0; row < app.getCallList()->rowCount(); ++row)
        if (const auto call = app.getCallList()->getAt<CallCore>(row); call && call->getCameraEnabled())
            sending += call->getRemoteAddress() + QStringLiteral(" (shown) ");
    // The own tile of a conference shows a picture only while the camera is sent.
    Scenarios::runOnLibraryThread([&sending] {
        for (const auto &call : CoreModel::getInstance()->getCore()->getCalls())
            if (const auto conference = call->getConference(); conference && conference->getMe())
                for (const auto &device : conference->getMe()->getDevices())
                    if (device->getStreamAvailability(vorlane::StreamType::Video))
                        sending += QStringLiteral("the own device of the conference ");
    });
    // With bob's call sending after the merge, the message reads "After merging the camera is on
    // for: bob".
    return sending.isEmpty() || fail(QStringLiteral("After %1 the camera is on for: %2").arg(step, sending));
}

// True only when each call is in the conference with its streams running; a call still held or
// being renegotiated makes it false. An empty list gives true, so the caller has to pass the calls
// it means.
bool allInConference(const QList<QSharedPointer<CallCore>> &calls) {
    for (const auto &call : calls)
        if (!call->getIsConference() || call->getState() != VorlaneEnums::CallState::StreamsRunning)
            return false;
    return true;
}

// One entry per call for a failure message: its address, its state as the enum's number, and
// whether it is in the conference.
QString statesOf(const QList<QSharedPointer<CallCore>> &calls) {
    QStringList states;
    for (const auto &call : calls)
        states << QStringLiteral("%1: state %2%3")
                      .arg(call->getRemoteAddress())
                      .arg(int(call->getState()))
                      .arg(call->getIsConference() ? QStringLiteral(", in the conference") : QString());
    return states.join(QStringLiteral("; "));
}

// The call window's call list opened, and its header menu's "Merge all calls" pressed, as the user merges.
bool mergedFromTheCallList(QQuickWindow *window) {
    // The panel is a QML function's work, so its button may not be there when the call returns;
    // the wait below looks for it until it exists and is visible.
    QMetaObject::invokeMethod(window, "showPanel", Q_ARG(QVariant, QStringLiteral("callListPanel")));
    QObject *menu = nullptr;
    if (!TestWait::until(
            [&] {
                menu = child(window, "mergeMenuButton");
                return menu && menu->property("visible").toBool();
            },
            kTimeoutMs))
        return fail(QStringLiteral("The call list offers no merge"));
    QMetaObject::invokeMethod(menu, "open");
    // The entry is looked up in the menu's popup and not in the window. Without a popup the lookup
    // stays null and the wait ends in the failure below.
    auto *popup = menu->property("popup").value<QObject *>();
    QObject *merge = nullptr;
    if (!TestWait::until(
            [&] {
                merge = popup ? popup->findChild<QObject *>(QStringLiteral("mergeAllButton")) : nullptr;
                return merge && merge->property("visible").toBool();
            },
            kTimeoutMs))
        return fail(QStringLiteral("The merge menu shows no entry"));
    // Emits the button's signal, which runs its handler without a pointer event. The invocation
    // gives false if the object has no such signal.
    return QMetaObject::invokeMethod(merge, "clicked") || fail(QStringLiteral("The merge entry takes no click"));
}

// Bob's call placed and held by carol's, placed next; dave's incoming call answered, which holds carol's; then
// the three merged, from the call list's menu when `fromTheList`. Null with the reason written.
QQuickWindow *threeMerged(App &app, VorlanePeer &peer, QList<QSharedPointer<CallCore>> &calls, bool fromTheList) {
    // The order of the calls matters: each new one puts the one before it on hold, so the merge
    // starts from two held calls and a running one.
    if (!Scenarios::startWithPeer(app, peer))
        return nullptr;
    const auto second = startCarol();
    const auto third = startPeer("dave", dave, daveTimer);
    if (!second || !third) {
        fail(QStringLiteral("The further peers did not register"));
        return nullptr;
    }
    setEncryption(vorlane::MediaEncryption::None, peer.core());
    second->setMediaEncryption(vorlane::MediaEncryption::None);
    third->setMediaEncryption(vorlane::MediaEncryption::None);
    const auto bobCall = placed(app, peer.core(), "bob");
    if (!bobCall)
        return nullptr;
    const auto carolCall = placed(app, second, "carol");
    if (!carolCall)
        return nullptr;
    const auto daveCall = answered(app, third);
    if (!daveCall)
        return nullptr;
    // Filled before the wait so that the failure message can name the states, and handed to the
    // caller through the reference.
    calls = {bobCall, carolCall, daveCall};
    if (!TestWait::until([&] { return bobCall->getPaused() && carolCall->getPaused(); }, kTimeoutMs)) {
        fail(QStringLiteral("The earlier calls were not held: ") + statesOf(calls));
        return nullptr;
    }
    // Checked before the merge as well as after it, so that a camera switched on by placing or
    // answering is not put down to merging.
    if (!cameraOff(app, QStringLiteral("answering")))
        return nullptr;
    QQuickWindow *window = app.getOrCreateCallsWindow(QVariant());
    if (!window) {
        fail(QStringLiteral("No call window"));
        return nullptr;
    }
    if (fromTheList) {
        if (!mergedFromTheCallList(window))
            return nullptr;
    } else {
        emit app.getCallList()->lMergeAll();
    }
    // The window is waited for along with the calls: its property follows the library with a
    // delay, and the scenarios go on to read the window.
    if (!TestWait::until([&] { return allInConference(calls) && window->property("isConference").toBool(); },
                         kTimeoutMs)) {
        fail(QStringLiteral("Not every call joined the conference: ") + statesOf(calls));
        return nullptr;
    }
    return window;
}

} // namespace

// The one scenario that merges through the call list's menu, which also leaves the list open for
// the count below and for the picture.
bool ConferenceScenarios::mergeThree(App &app, VorlanePeer &peer) {
    QList<QSharedPointer<CallCore>> calls;
    QQuickWindow *window = threeMerged(app, peer, calls, true);
    if (!window || !cameraOff(app, QStringLiteral("merging")))
        return false;
    // The call list names every call as a call of the meeting.
    QObject *list = child(window, "callListView");
    if (!list || !TestWait::until([&] { return list->property("count").toInt() == 3; }, kTimeoutMs))
        return fail(QStringLiteral("The call list does not show the three calls"));
    // A duration above zero means that the window shows a call whose clock has started, so the
    // picture does not catch a header still being set up.
    if (!TestWait::until(
            [&] {
                const auto *call = window->property("call").value<CallGui *>();
                return call && call->getCore()->getDuration() > 0;
            },
            kTimeoutMs))
        return fail(QStringLiteral("The conference did not start"));
    SceneWait::still(window);
    return true;
}

// Repeats the camera check after each step that makes the application place, answer or renegotiate
// a call, and names the step in the message. The merge goes through the signal here because the
// menu is not what is tested.
bool ConferenceScenarios::cameraStaysOff(App &app, VorlanePeer &peer) {
    QList<QSharedPointer<CallCore>> calls;
    QQuickWindow *window = threeMerged(app, peer, calls, false);
    if (!window || !cameraOff(app, QStringLiteral("merging")))
        return false;
    // A participant added to the conference, as the participants panel adds one.
    vorlane::Switchboard::instance().addUser(Scenarios::kDomain, "erin", "secret");
    // Erin belongs to this function and not to stopPeers. On an early return the timer, declared
    // last, is destroyed before the peer it iterates.
    std::unique_ptr<VorlanePeer> erin;
    std::unique_ptr<QTimer> erinTimer;
    const auto fourth = startPeer("erin", erin, erinTimer);
    if (!fourth)
        return fail(QStringLiteral("Erin did not register"));
    // The three calls share one conference, so without this flag the loop would invite erin once
    // for each of them. The library answers 0 for success.
    bool added = false;
    Scenarios::runOnLibraryThread([&added] {
        for (const auto &call : CoreModel::getInstance()->getCore()->getCalls())
            if (const auto conference = call->getConference(); conference && !added)
                added = conference->addParticipant(
                            vorlane::Address::parse(std::string("sip:erin@") + Scenarios::kDomain)) == 0;
    });
    if (!added)
        return fail(QStringLiteral("Erin could not be added"));
    const auto ringing = ringingCall(fourth);
    if (!ringing)
        return fail(QStringLiteral("Erin did not ring"));
    // Looked at while erin still rings, since the invitation alone could already offer the camera.
    if (!cameraOff(app, QStringLiteral("adding a participant")))
        return false;
    ringing->accept();
    if (!TestWait::until([&] { return app.getCallList()->rowCount() == 4 && cameraOff(app, QStringLiteral("")); },
                         kTimeoutMs))
        return cameraOff(app, QStringLiteral("the added participant answered"));
    // Bob hands his call on to erin: the call the application places for the transfer keeps the camera off.
    // A call takes a transfer once its streams run again: the conference's re-INVITE for erin may still be under way.
    const auto bobPeerCall = peer.core()->getCalls().front();
    if (!bobPeerCall ||
        !TestWait::until([&] { return bobPeerCall->getState() == vorlane::Call::State::StreamsRunning; }, kTimeoutMs))
        return fail(QStringLiteral("Bob's call did not run again (state %1)")
                        .arg(bobPeerCall ? int(bobPeerCall->getState()) : -1));
    // Bob's side asks the application to call erin in his place; 0 means that the request was
    // sent, not that erin was reached.
    if (bobPeerCall->transferTo(vorlane::Address::parse(std::string("sip:erin@") + Scenarios::kDomain)) != 0)
        return fail(QStringLiteral("Bob could not transfer his call (state %1)").arg(int(bobPeerCall->getState())));
    // Erin's first call was answered above and no longer counts as ringing, so a call found here
    // is the one placed for the transfer.
    if (!ringingCall(fourth))
        return fail(QStringLiteral("The transfer did not reach erin"));
    if (!cameraOff(app, QStringLiteral("being transferred")))
        return false;
    // Timer first, because its slot calls into the peer.
    erinTimer.reset();
    erin.reset();
    SceneWait::still(window);
    return true;
}

// Only builds the conference; what this scenario is about is checked in its follow-up, which needs
// both calls still running.
bool ConferenceScenarios::mergeHistory(App &app, VorlanePeer &peer) {
    return mergedConference(app, peer, vorlane::MediaEncryption::None) != nullptr;
}

bool ConferenceScenarios::mergeHistoryFollowUp(QQuickWindow *window, const QString &screenshot) {
    App *app = App::getInstance();
    // One press of the end button, as the user ends the conference.
    QObject *bar = child(window, "bottomButtonsLayout");
    // Looked for inside the bottom bar alone, so that a button of the same name elsewhere in the
    // window is not pressed instead.
    QObject *end = child(bar, "endCallButton");
    if (!end || !QMetaObject::invokeMethod(end, "clicked"))
        return fail(QStringLiteral("No end button"));
    // One press has to end both calls, so an empty list is awaited and not merely a shorter one.
    if (!TestWait::until([&] { return app->getCallList()->rowCount() == 0; }, kTimeoutMs))
        return fail(QStringLiteral("The end button left %1 call(s) running").arg(app->getCallList()->rowCount()));
    QString error;
    QObject *page = OpenedView::open(app->getMainWindow(), QStringLiteral("ConferenceHistoryPage"), {}, &error);
    if (!page)
        return fail(error);
    if (!OpenedView::waitUntilReady(page))
        return fail(QStringLiteral("The history did not load: %1 entries")
                        .arg(page->property("names").toStringList().join(QStringLiteral(", "))));
    // The size and the two names together rule out extra and doubled entries: bob, carol and a
    // third entry fail on the size, bob listed twice fails on carol.
    const QStringList names = page->property("names").toStringList();
    if (names.size() != 2 || !names.contains(QStringLiteral("bob")) || !names.contains(QStringLiteral("carol")))
        return fail(QStringLiteral("The history lists: ") + names.join(QStringLiteral(", ")));
    return VisualCheck::grabTo(app->getMainWindow(), VisualCheck::sibling(screenshot, QStringLiteral("-history")));
}

bool ConferenceScenarios::encryptionOff(App &app, VorlanePeer &peer) {
    QQuickWindow *window = mergedConference(app, peer, vorlane::MediaEncryption::None);
    if (!window)
        return false;
    // Both items must exist before visibility is judged; otherwise a renamed row would pass for a
    // hidden one. The row is cast to an item because its effective visibility, which includes that
    // of its parents, is what counts.
    auto *row = qobject_cast<QQuickItem *>(child(window, "securityStateLayout"));
    auto *text = child(window, "encryptionStatusText");
    if (!row || !text)
        return fail(QStringLiteral("The header has no security row"));
    // No encryption: the header makes no security claim.
    if (row->isVisible())
        return fail(QStringLiteral("The header reads \"%1\" over calls without encryption (the call reports %2)")
                        .arg(text->property("text").toString())
                        .arg(int(window->property("call").value<CallGui *>()->getCore()->getEncryption())));
    return true;
}

// Resetting an empty pointer does nothing, so this suits scenarios without dave and can be called
// twice. It has to run before the same user is started again, as startPeer replaces the peer while
// an old timer would still point to it.
void ConferenceScenarios::stopPeers() {
    carolTimer.reset();
    carol.reset();
    daveTimer.reset();
    dave.reset();
}
