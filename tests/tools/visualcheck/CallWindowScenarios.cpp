/*
 * Drives the call window through calls placed by the peer: the ZRTP code check, the conversation
 * beside a video call, and the panels for a transfer and a new call. A scenario leaves the window
 * in the state to be pictured; the follow-ups go on from that same window and save further
 * pictures next to the first. answeredCallWindow supplies the running call for the code check and
 * the conversation, and transferPanel builds on chat. The waits poll properties of named QML
 * objects, then let the scene come to rest before a picture.
 */
#include "CallWindowScenarios.hpp"
#include "SceneWait.hpp"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

#include "InCallScenarios.hpp"
#include "Scenarios.hpp"
#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "model/core/CoreModel.hpp"
#include "support/VorlanePeer.hpp"

#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>

namespace {

constexpr int kTimeoutMs = 15000;

// The constant false lets callers write the reason and leave in one statement, or put it behind ||
// as the last resort of a condition.
bool fail(const char *reason) {
    std::fprintf(stderr, "%s\n", reason);
    return false;
}

// Looks for a QObject rather than an item, because popups and dialogs are not items themselves.
QObject *child(QQuickWindow *window, const char *name) {
    return window ? window->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
}

// A popup's "opened" turns true only after its entry transition, and a missing popup counts as
// closed.
bool opened(QObject *popup) {
    return popup && popup->property("opened").toBool();
}

// Only the last extension is dropped: "/tmp/call.dark.png" with "-alert" becomes
// "/tmp/call.dark-alert.png". The result is a PNG whatever the extension was.
QString picturePath(const QString &screenshot, const char *suffix) {
    const QFileInfo info(screenshot);
    return info.path() + QDir::separator() + info.completeBaseName() + QLatin1String(suffix) + QStringLiteral(".png");
}

// The peer calls the application, which answers as the toast's accept action does: the window opens with the answer
// and sees the call connect. Null, with the reason written, when the call does not start.
QQuickWindow *answeredCallWindow(App &app, VorlanePeer &peer) {
    if (!peer.core()->inviteAddressWithParams(vorlane::Address::parse("sip:alice@tolvar.test"), nullptr)) {
        fail("The peer placed no call");
        return nullptr;
    }
    const auto call = Scenarios::incomingCall(app);
    if (!call)
        return nullptr;
    // The signal hands the answer over and returns; the window is opened without waiting for the
    // call, whose start is awaited below.
    emit call->lAccept(false);
    CallGui::openCallsWindow(call);
    if (!TestWait::until([&] { return call->getState() == VorlaneEnums::CallState::StreamsRunning; }, kTimeoutMs)) {
        fail("The call did not start");
        return nullptr;
    }
    return app.getOrCreateCallsWindow(QVariant());
}

// The call's first second has passed: the header shows the duration and, from then on, the security line.
bool callStarted(QQuickWindow *window) {
    // An empty property gives a null handle, which goes straight to the failure without a wait.
    const auto *handle = window->property("call").value<CallGui *>();
    return (handle && TestWait::until([handle] { return handle->getCore()->getIsStarted(); }, kTimeoutMs)) ||
           fail("The call's duration did not start");
}

// The peer's tile shows its video's first frame rather than the black of a video item before it: most of the
// middle half of the tile is lit.
bool remoteVideoShown(QQuickWindow *window) {
    // Looked up again at each poll, since the tile may appear late or be replaced. The brightness
    // check then uses the one that last reported its video.
    QQuickItem *tile = nullptr;
    const auto shown = [&] {
        tile = window->findChild<QQuickItem *>(QStringLiteral("activeSpeakerTile"));
        return tile && tile->property("videoShown").toBool();
    };
    // The test pattern's darkest blue is about grey 43: anything above black counts.
    return (TestWait::until(shown, kTimeoutMs) || fail("The peer's video stayed dark")) &&
           SceneWait::lit(window, tile, kTimeoutMs, 16);
}

} // namespace

// Stops with the code check still open and unanswered, which is the state zrtpFollowUp starts
// from.
bool CallWindowScenarios::zrtp(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    // The blocking connection returns once the setting is made, so the call below is sure to find
    // it. It must not be used from the core model's own thread, where it would wait for itself.
    QMetaObject::invokeMethod(
        CoreModel::getInstance().get(),
        [] { CoreModel::getInstance()->getCore()->setMediaEncryption(vorlane::MediaEncryption::ZRTP); },
        Qt::BlockingQueuedConnection);
    peer.core()->setMediaEncryption(vorlane::MediaEncryption::ZRTP);
    QQuickWindow *window = answeredCallWindow(app, peer);
    if (!window)
        return false;
    if (!TestWait::until([&] { return opened(child(window, "zrtpValidation")); }, kTimeoutMs))
        return fail("The call window opened no code check");
    if (!callStarted(window))
        return false;
    // The dialog's entry has settled.
    SceneWait::still(window, child(window, "zrtpValidation"));
    return true;
}

// Needs the window as zrtp left it, with the dialog there and the call running. It saves two
// pictures: the alert after a wrong code and the question on closing.
bool CallWindowScenarios::zrtpFollowUp(QQuickWindow *window, const QString &screenshot) {
    QObject *dialog = child(window, "zrtpValidation");
    const QVariant call = window ? window->property("call") : QVariant();
    auto *handle = call.value<CallGui *>();
    if (!dialog || !handle)
        return fail("No code check over a call");
    // A code the peer did not read out: the dialog turns into the alert.
    const QString peerCode =
        QString::fromStdString(Scenarios::peerCore()->getCurrentCall()->getLocalAuthenticationToken());
    // Keeps the last offered code that differs from the peer's. With A, B, C and D on offer, D is
    // taken if the peer has B, and C if it has D.
    QString wrong;
    for (const QString &token : handle->getCore()->getRemoteTokens())
        if (token != peerCode)
            wrong = token;
    QMetaObject::invokeMethod(dialog, "checkToken", Q_ARG(QVariant, wrong));
    if (!TestWait::until([&] { return dialog->property("securityError").toBool(); }, kTimeoutMs))
        return fail("The wrong code raised no alert");
    SceneWait::still(window, dialog);
    // Taken before the dialog is closed below, as the alert goes with it.
    if (!VisualCheck::grabTo(window, picturePath(screenshot, "-alert")))
        return false;

    // Closing the window with the call running asks first.
    QMetaObject::invokeMethod(dialog, "close");
    // The window is expected to stay and to put its question instead; the call has not been ended.
    window->close();
    QObject *question = child(window, "terminateAllCallsDialog");
    if (!TestWait::until([&] { return opened(question); }, kTimeoutMs))
        return fail("Closing asked nothing");
    SceneWait::still(window, question);
    return VisualCheck::grabTo(window, picturePath(screenshot, "-closing"));
}

// Leaves a video call with the chat panel open beside it. chatFollowUp and transferPanel both
// carry on from here.
bool CallWindowScenarios::chat(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    // The peer writes first, then calls.
    auto params = peer.core()->createConferenceParams(nullptr);
    // Chat has to be enabled in the parameters before the room is created from them.
    params->enableChat(true);
    params->setAccount(peer.core()->getDefaultAccount());
    auto room = peer.core()->createChatRoom(params, {vorlane::Address::parse("sip:alice@tolvar.test")});
    if (!room)
        return fail("The peer has no conversation");
    room->createMessageFromUtf8("Kannst du mir die Unterlagen vor dem Termin schicken?")->send();
    QQuickWindow *window = answeredCallWindow(app, peer);
    if (!window)
        return false;
    // The window finds the conversation belonging to the call by itself; the panel is opened only
    // once it has one.
    if (!TestWait::until([&] { return window->property("chat").value<QObject *>() != nullptr; }, kTimeoutMs))
        return fail("The call window found no conversation");
    QMetaObject::invokeMethod(window, "showPanel", Q_ARG(QVariant, QStringLiteral("chatPanel")));
    // Declared outside the wait, because the list may be created only after the panel opens and is
    // needed again for the settling below.
    QObject *list = nullptr;
    if (!TestWait::until(
            [&] {
                list = child(window, "chatMessagesListView");
                return list && list->property("count").toInt() > 0;
            },
            kTimeoutMs))
        return fail("The chat panel shows no message");
    if (!callStarted(window) || !remoteVideoShown(window))
        return false;
    // The panel's entry and the bubbles have settled.
    SceneWait::still(window, list);
    return true;
}

// Records briefly to raise the notice that follows the end of a recording, and checks that it
// leaves the side panel uncovered before the picture is taken.
bool CallWindowScenarios::chatFollowUp(QQuickWindow *window, const QString &screenshot) {
    auto *call = window->property("call").value<CallGui *>();
    if (!call)
        return fail("The window shows no call");
    CallCore *core = call->getCore();
    emit core->lStartRecording();
    // The stop is sent only when the recording has really begun, since both signals are mere
    // requests.
    if (!TestWait::until([&] { return core->getRecording(); }, kTimeoutMs))
        return fail("The call is not recorded");
    emit core->lStopRecording();
    QQuickItem *notice = nullptr;
    if (!TestWait::until(
            [&] {
                // Several popups can bear this name, so the open one is searched for. Its content
                // item is taken because a popup has no geometry in the scene of its own.
                const auto notices = window->findChildren<QObject *>(QStringLiteral("informationPopup"));
                for (QObject *found : notices)
                    if (found->property("opened").toBool())
                        notice = found->property("contentItem").value<QQuickItem *>();
                return notice != nullptr;
            },
            kTimeoutMs))
        return fail("No notice of the ended recording");
    auto *panel = window->findChild<QQuickItem *>(QStringLiteral("rightPanel"));
    // Both areas are converted to scene coordinates, as the items have different parents. At the
    // same height, a notice from x 500 to 880 clears a panel beginning at 900, while one reaching
    // 920 fails. Touching edges do not count as an overlap.
    const QRectF noticeArea = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
    if (panel && noticeArea.intersects(panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()))))
        return fail("The notice lies over the conversation's panel");
    SceneWait::still(window);
    return VisualCheck::grabTo(window, VisualCheck::sibling(screenshot, QStringLiteral("-recorded")));
}

namespace {

// The panel the side panel shows, once it is that one and its form is laid out with a search field; the typed text
// reaches the field. False with the reason written.
bool panelFilled(QQuickWindow *window, const char *panelName, const char *formName) {
    // Asks for the panel by name; its form may be built later, so form and field start as null and
    // are looked up within the wait.
    QMetaObject::invokeMethod(window, "showPanel", Q_ARG(QVariant, QString::fromLatin1(panelName)));
    QQuickItem *form = nullptr;
    QQuickItem *field = nullptr;
    const bool shown = TestWait::until(
        [&] {
            form = window->findChild<QQuickItem *>(QString::fromLatin1(formName));
            field = form ? form->findChild<QQuickItem *>(QStringLiteral("searchTextField")) : nullptr;
            // Being visible is not enough: a form squeezed to a strip by its layout is visible
            // too, so it must be more than 100 high and its field must have an area.
            return form && field && form->isVisible() && form->width() > 0 && form->height() > 100 &&
                   field->isVisible() && field->width() > 0 && field->height() > 0;
        },
        kTimeoutMs);
    // The sizes from the form up to the frame show at which level the height was lost; -1 stands
    // for an item that was not found.
    if (!shown) {
        auto *frame = window->findChild<QQuickItem *>(QStringLiteral("rightPanel"));
        auto *panel = form ? form->parentItem() : nullptr;
        return fail(qPrintable(QStringLiteral("The %1 shows no form: %2 by %3 in a panel %4 high, the frame's "
                                              "content %5 high, the frame %6 high")
                                   .arg(QString::fromLatin1(panelName))
                                   .arg(form ? form->width() : -1)
                                   .arg(form ? form->height() : -1)
                                   .arg(panel ? panel->height() : -1)
                                   .arg(frame ? frame->property("contentItemHeight").toInt() : -1)
                                   .arg(frame ? frame->height() : -1)));
    }
    // Activation is granted by the window system some time later, and an item gets active focus
    // only in an active window.
    window->requestActivate();
    if (!TestWait::until([&] { return window->isActive(); }, kTimeoutMs))
        return fail("The call window did not become active");
    // The panel's field takes the keyboard as the panel opens: the user types at once.
    if (!TestWait::until([&] { return field->hasActiveFocus(); }, kTimeoutMs))
        return fail(qPrintable(QStringLiteral("The %1's field did not take the keyboard; it is with %2")
                                   .arg(QString::fromLatin1(panelName), window->activeFocusItem()
                                                                            ? window->activeFocusItem()->objectName()
                                                                            : QStringLiteral("nothing"))));
    // The keys go to the window, not to the field, so they arrive only where the focus is. That is
    // why the focus is awaited first.
    QTest::keyClick(window, 'b');
    QTest::keyClick(window, 'o');
    if (!TestWait::until([&] { return field->property("text").toString() == QLatin1String("bo"); }, kTimeoutMs))
        return fail(
            qPrintable(QStringLiteral("Typing reached no field: \"%1\"").arg(field->property("text").toString())));
    // The search bar hands the text on after a pause in typing; the list then shows that search's answer.
    auto *list = form->findChild<QQuickItem *>(QStringLiteral("contactList"));
    // Both conditions are needed: the search text changes before the answer is in, and until then
    // the list could still hold the earlier entries.
    if (!list || !TestWait::until(
                     [list] {
                         return list->property("searchText").toString() == QLatin1String("bo") &&
                                !list->property("loading").toBool();
                     },
                     kTimeoutMs))
        return fail("The list did not show the search for the typed text");
    SceneWait::still(window, form);
    return true;
}

} // namespace

// Runs the whole chat scenario first, so a video call with a conversation is in place when the
// transfer panel is asked for.
bool CallWindowScenarios::transferPanel(App &app, VorlanePeer &peer) {
    if (!chat(app, peer))
        return false;
    return panelFilled(app.getOrCreateCallsWindow(QVariant()), "callTransferPanel", "transferForm");
}

bool CallWindowScenarios::newCallPanel(App &app, VorlanePeer &peer) {
    if (!InCallScenarios::grid(app, peer))
        return false;
    QQuickWindow *window = app.getOrCreateCallsWindow(QVariant());
    // The participants panel is opened before the one for a new call, so the second panel is
    // reached from an already open side panel.
    QMetaObject::invokeMethod(window, "showPanel", Q_ARG(QVariant, QStringLiteral("participantListPanel")));
    if (!TestWait::until(
            [&] {
                // The count must be exactly four; with three entries the wait goes on until its
                // limit and the scenario fails.
                auto *list = window->findChild<QQuickItem *>(QStringLiteral("participantListView"));
                return list && list->property("count").toInt() == 4;
            },
            kTimeoutMs))
        return fail("The participants panel shows no list");
    return panelFilled(window, "newCallPanel", "newCallForm");
}
