/*
 * Brings the application into a one-to-one call or a four-device meeting with peer cores run by
 * the check itself, so that the call window can be pictured. The scenarios poll properties of the
 * window's items and states of the calls until the wanted scene is there, and return false when a
 * wait runs out. oneToOne leaves both sides of its call and the in-call area in variables that
 * oneToOneFollowUp reads, so it has to run first; gridRinging starts by running grid. The
 * meeting's extra members are iterated by a timer that outlives the scenario, until stopPeers ends
 * it.
 */
#include "InCallScenarios.hpp"
#include "SceneWait.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSharedPointer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <list>

#include "Scenarios.hpp"
#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "model/core/CoreModel.hpp"
#include "support/ConferenceDevices.hpp"
#include "support/VorlanePeer.hpp"

#include "media/VideoPattern.hpp"

#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "tolvar.test";
// Bounds a single wait, not a scenario: the four waits of oneToOneFollowUp can together last about
// a minute before it fails.
constexpr int kTimeoutMs = 15000;

// Returns false so that a scenario can print its reason and leave in one return statement.
bool fail(const char *reason) {
    std::fprintf(stderr, "%s\n", reason);
    return false;
}

// The calls window's in-call area, once the window exists and has built it in the background.
QQuickItem *callLayout(App &app) {
    QQuickWindow *window = app.getOrCreateCallsWindow(QVariant());
    // Stays null without a window or when the wait runs out. The wait's own result is dropped
    // because the pointer already tells the caller.
    QQuickItem *layout = nullptr;
    if (window)
        (void)TestWait::until(
            [&] { return (layout = window->findChild<QQuickItem *>(QStringLiteral("callLayout"))) != nullptr; },
            kTimeoutMs);
    return layout;
}

// The first tile of the central view with that object name.
QQuickItem *tile(QQuickItem *layout, const char *name) {
    // A null layout gives null instead of a crash, so the waits can poll this with a layout that
    // is gone.
    return layout ? layout->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
}

// The cells of the grid view in the in-call area, -1 without one.
int gridCells(QQuickItem *layout) {
    // The "item" of centralView is null until its view is loaded, which gives -1. A loaded view
    // without a participantCount reads as 0, because an invalid QVariant converts to 0.
    QQuickItem *loader = tile(layout, "centralView");
    const auto *grid = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    return grid ? grid->property("participantCount").toInt() : -1;
}

// The running one-to-one call's peer side and the application's, for the follow-up.
std::shared_ptr<vorlane::Call> peerCall;
// Set by oneToOne once the streams run; the follow-up sends its camera request through it and
// releases it at the end.
QSharedPointer<CallCore> appCall;
// A QPointer turns null when the window destroys the item, so a later poll finds no tile instead
// of following a dangling pointer.
QPointer<QQuickItem> shownLayout;

// Extra members of the meeting, iterated while the scenario runs.
std::list<VorlanePeer> extraPeers;
// Made by grid without a parent, so stopPeers has to delete it.
QTimer *extraTimer = nullptr;

// The tile's name label leaves the camera picture's caption readable: the picture is fitted into the tile, centred.
bool captionClear(QQuickItem *tile) {
    auto *label = tile ? tile->findChild<QQuickItem *>(QStringLiteral("nameLabel")) : nullptr;
    // An empty label would overlap nothing and pass the comparison below, so it counts as a
    // failure here.
    if (!label || label->property("text").toString().isEmpty())
        return fail("The preview shows no name");
    // The largest size of the pattern's proportions that fits the tile. A 4:3 pattern in a 320x180
    // tile would become 240x180 and start at x = 40, y = 0. As the proportions are kept, one scale
    // taken from the widths serves both axes.
    const QSizeF picture =
        QSizeF(vorlane::VideoPattern::kWidth, vorlane::VideoPattern::kHeight).scaled(tile->size(), Qt::KeepAspectRatio);
    const qreal scale = picture.width() / vorlane::VideoPattern::kWidth;
    const QPointF origin((tile->width() - picture.width()) / 2, (tile->height() - picture.height()) / 2);
    const auto area = vorlane::VideoPattern::captionArea();
    // The caption's area is given in the pattern's own pixels; scaled and moved by the origin it
    // is in the tile's coordinates.
    const QRectF caption(origin.x() + area.x * scale, origin.y() + area.y * scale, area.width * scale,
                         area.height * scale);
    // The label may be nested deeper in the tile, so its rectangle is mapped into the tile's
    // coordinates before the two are compared. Rectangles that only touch at an edge do not
    // intersect.
    const QRectF name = label->mapRectToItem(tile, QRectF(0, 0, label->width(), label->height()));
    if (caption.intersects(name)) {
        std::fprintf(stderr,
                     "The preview's name (%.0f,%.0f %.0fx%.0f) covers the picture's caption (%.0f,%.0f %.0fx%.0f)\n",
                     name.x(), name.y(), name.width(), name.height(), caption.x(), caption.y(), caption.width(),
                     caption.height());
        return false;
    }
    return true;
}

} // namespace

// The calls window is opened only after the call's streams run, and the scenario ends once the
// tiles are there. On success peerCall, appCall and shownLayout are all set, which the follow-up
// depends on.
bool InCallScenarios::oneToOne(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    // An audio call first: the peer's card.
    auto audio = peer.core()->createCallParams(nullptr);
    // Video is off for this call alone; the follow-up later turns it on by updating the same call.
    audio->enableVideo(false);
    peerCall =
        peer.core()->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:alice@") + kDomain), audio);
    const auto call = peerCall ? Scenarios::incomingCall(app) : nullptr;
    if (!call)
        return false;
    // The signal only asks for the call to be accepted; whether that worked shows in the state
    // polled next.
    emit call->lAccept(false);
    if (!TestWait::until([&] { return call->getState() == VorlaneEnums::CallState::StreamsRunning; }, kTimeoutMs))
        return fail("The call did not start");
    appCall = call;
    CallGui::openCallsWindow(call);
    shownLayout = callLayout(app);
    if (!shownLayout)
        return fail("The call window shows no in-call area");
    if (!TestWait::until(
            [&] {
                // The speaker tile only has to exist, while the preview must also be visible. Both
                // are looked up again at each poll, as they may be made late.
                QQuickItem *preview = tile(shownLayout, "preview");
                return tile(shownLayout, "activeSpeakerTile") && preview && preview->isVisible();
            },
            kTimeoutMs))
        return fail("The call window shows no speaker tile and preview");
    return true;
}

// Goes through three stages that build on each other: the peer's video, the user's own camera, and
// the end of the call. Each writes a picture of its own, so shot.png is joined by shot-video.png,
// shot-preview.png and shot-ended.png.
bool InCallScenarios::oneToOneFollowUp(QQuickWindow *window, const QString &screenshot) {
    // The peer starts sending video: the card gives way to the test pattern.
    if (!peerCall || !Scenarios::peerCore())
        return fail("No peer call");
    // Capture and display are switched on in the peer's core before the new parameters are made,
    // and the update applies these to the running call instead of placing another.
    Scenarios::peerCore()->enableVideoCapture(true);
    Scenarios::peerCore()->enableVideoDisplay(true);
    auto params = Scenarios::peerCore()->createCallParams(peerCall);
    params->enableVideo(true);
    peerCall->update(params);
    if (!TestWait::until(
            [&] {
                QQuickItem *large = tile(shownLayout, "activeSpeakerTile");
                return large && large->property("videoShown").toBool();
            },
            kTimeoutMs))
        return fail("The peer's video did not show");
    // A few frames of the pattern.
    SceneWait::frames(window, 10);
    // completeBaseName drops only the last suffix: out/call.dark.png leads to
    // out/call.dark-video.png.
    const QString later = QFileInfo(screenshot).path() + QDir::separator() + QFileInfo(screenshot).completeBaseName() +
                          QStringLiteral("-video.png");
    if (!VisualCheck::grabTo(window, later))
        return false;
    // The user's camera goes on: the preview shows what the call sends.
    QMetaObject::invokeMethod(
        CoreModel::getInstance().get(), [] { CoreModel::getInstance()->getCore()->enableVideoCapture(true); },
        Qt::BlockingQueuedConnection);
    // The blocking invocation above returns only after the lambda has run, so capture is already
    // on in the application's core when this request goes out. Such an invocation deadlocks if
    // CoreModel lives on the calling thread.
    emit appCall->lSetCameraEnabled(true);
    if (!TestWait::until(
            [&] {
                QQuickItem *preview = tile(shownLayout, "preview");
                return preview && preview->property("videoShown").toBool();
            },
            kTimeoutMs))
        return fail("The own camera's preview did not show");
    // Its picture, not a black tile: the middle half of the tile holds the camera's coloured bars.
    const auto previewLit = [&] {
        QQuickItem *preview = tile(shownLayout, "preview");
        const QImage picture = VisualCheck::grab(window);
        // Without a preview or a picture this poll counts as not lit, and the wait tries again.
        if (!preview || picture.isNull())
            return false;
        // The grab can have more pixels than the window has units. An 800 wide window grabbed at
        // 1600 pixels gives a ratio of 2, and scene point (100, 50) is read at pixel (200, 100).
        const qreal ratio = picture.width() / qreal(window->width());
        const QRectF area = preview->mapRectToScene(QRectF(0, 0, preview->width(), preview->height()));
        int lit = 0, seen = 0;
        // Samples every fourth unit of the middle half in each direction. A 160x90 preview is
        // sampled over 80x45, at 20 points across and 12 down: 240 points, of which more than 120
        // must be brighter than grey 40.
        for (qreal y = area.top() + area.height() / 4; y < area.bottom() - area.height() / 4; y += 4)
            for (qreal x = area.left() + area.width() / 4; x < area.right() - area.width() / 4; x += 4, ++seen)
                lit += qGray(picture.pixel(int(x * ratio), int(y * ratio))) > 40 ? 1 : 0;
        // A preview without size yields no samples and does not pass; exactly half of the points
        // lit is not enough either.
        return seen > 0 && lit * 2 > seen;
    };
    if (!TestWait::until(previewLit, kTimeoutMs))
        return fail("The own camera's preview stays black");
    if (!captionClear(tile(shownLayout, "preview")))
        return false;
    const QString own = QFileInfo(screenshot).path() + QDir::separator() + QFileInfo(screenshot).completeBaseName() +
                        QStringLiteral("-preview.png");
    if (!VisualCheck::grabTo(window, own))
        return false;
    // The user presses the end button: the area says that the user ended the call.
    QObject *bar = window->findChild<QObject *>(QStringLiteral("bottomButtonsLayout"));
    // The button is searched for within the bottom bar, so an item of the same name elsewhere in
    // the window is not taken. Its clicked signal is then emitted directly, without a mouse event.
    QObject *end = bar ? bar->findChild<QObject *>(QStringLiteral("endCallButton")) : nullptr;
    if (!end || !QMetaObject::invokeMethod(end, "clicked"))
        return fail("No end button");
    // Kept outside the lambda because the text is compared after the wait.
    QObject *notice = nullptr;
    if (!TestWait::until(
            [&] {
                notice = window->findChild<QObject *>(QStringLiteral("callTerminatedText"));
                return notice && notice->property("visible").toBool() && !notice->property("text").toString().isEmpty();
            },
            kTimeoutMs))
        return fail("The ended call shows no notice");
    // Compared with the translation instead of a fixed sentence, so the check follows the language
    // that is loaded.
    if (notice->property("text").toString() != QCoreApplication::translate("CallLayout", "call_ended_by_user"))
        return fail(qPrintable(QStringLiteral("The ended call reads \"%1\"").arg(notice->property("text").toString())));
    SceneWait::still(window);
    const QString ended = QFileInfo(screenshot).path() + QDir::separator() + QFileInfo(screenshot).completeBaseName() +
                          QStringLiteral("-ended.png");
    // The result is kept so that both calls are released even when the picture could not be
    // written.
    const bool written = VisualCheck::grabTo(window, ended);
    peerCall.reset();
    appCall.reset();
    return written;
}

// The four devices are the host, the application as alice, and the extra members dana and erik.
// The members register before the host invites them, and the window is opened only when both the
// host and Alice count four.
bool InCallScenarios::grid(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    auto &board = vorlane::Switchboard::instance();
    std::list<std::shared_ptr<vorlane::Address>> invited{vorlane::Address::parse(std::string("sip:alice@") + kDomain)};
    for (const char *user : {"dana", "erik"}) {
        board.addUser(kDomain, user, "secret");
        // References to elements of a std::list stay valid while it grows, so this one holds
        // although more members follow.
        auto &member = extraPeers.emplace_back();
        if (!member.start())
            return fail("A member's core did not start");
        const auto account = member.addAccount(user, kDomain, "secret");
        member.core()->enableVideoCapture(true);
        member.core()->enableVideoDisplay(true);
        // The member's core is iterated by hand here, because the timer that does so starts only
        // after this loop.
        if (!member.iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Ok; }, kTimeoutMs))
            return fail("A member did not register");
        invited.push_back(vorlane::Address::parse(std::string("sip:") + user + "@" + kDomain));
    }
    // On the heap, since the members must go on being iterated after this function returns. Each
    // tick walks the list anew, so a member added later is included.
    extraTimer = new QTimer;
    QObject::connect(extraTimer, &QTimer::timeout, [] {
        for (auto &member : extraPeers)
            member.iterate();
    });
    extraTimer->start(20);
    // The members answer with video as soon as they are called.
    QTimer answering;
    // The timer is local, so automatic answering stops when grid returns. That is why fiona, whom
    // gridRinging adds afterwards, is left ringing.
    QObject::connect(&answering, &QTimer::timeout, [] {
        for (auto &member : extraPeers)
            for (const auto &call : member.core()->getCalls())
                if (call->getState() == vorlane::CallState::IncomingReceived) {
                    // Only a call still in IncomingReceived gets here, so one that was already
                    // accepted is left alone at later ticks.
                    auto params = member.core()->createCallParams(call);
                    params->enableVideo(true);
                    call->acceptWithParams(params);
                }
    });
    answering.start(20);

    peer.core()->enableVideoCapture(true);
    peer.core()->enableVideoDisplay(true);
    // Alice's own tile shows her camera.
    QMetaObject::invokeMethod(
        CoreModel::getInstance().get(),
        [] {
            const auto core = CoreModel::getInstance()->getCore();
            core->enableVideoCapture(true);
            core->enableVideoPreview(true);
        },
        Qt::BlockingQueuedConnection);
    auto params = peer.core()->createConferenceParams(nullptr);
    params->setSubject("Quartalsplanung");
    params->enableVideo(true);
    const auto conference = peer.core()->createConferenceWithParams(params);
    if (!conference || conference->inviteParticipants(invited, nullptr) != 0)
        return fail("The meeting was not made");
    const auto call = Scenarios::incomingCall(app);
    if (!call)
        return false;
    emit call->lAccept(true);
    if (!TestWait::until([&] { return devicesTakingPart(*conference) == 4; }, kTimeoutMs))
        return fail("The members did not join");
    // Alice's view lists the members while they are called: it is complete once all four take part.
    const auto aliceSeesAll = [] {
        // Written by the lambda on the other side of a blocking call, so the reference stays valid
        // while it is used. It remains 0 as long as none of the application's calls has a
        // conference.
        std::size_t taking = 0;
        QMetaObject::invokeMethod(
            CoreModel::getInstance().get(),
            [&taking] {
                for (const auto &own : CoreModel::getInstance()->getCore()->getCalls())
                    if (const auto view = own->getConference())
                        taking = devicesTakingPart(*view);
            },
            Qt::BlockingQueuedConnection);
        return taking == 4;
    };
    if (!TestWait::until(aliceSeesAll, kTimeoutMs))
        return fail("Alice does not see the four members");
    CallGui::openCallsWindow(call);
    shownLayout = callLayout(app);
    // The user asks for the grid once, as soon as the window shows the meeting's devices: the view follows the
    // call's layout even when the change reaches it while the view is still being built.
    if (!TestWait::until([&] { return shownLayout && shownLayout->property("participantDeviceCount").toInt() == 4; },
                         kTimeoutMs))
        return fail("The call window does not show the meeting's four devices");
    emit call->lSetConferenceVideoLayout(VorlaneEnums::ConferenceLayout::Grid);
    const bool grid = TestWait::until(
        [&] {
            // The view's name does not tell how many tiles it has built, so the cells are counted
            // as well.
            return shownLayout && shownLayout->property("currentView").toString() == QLatin1String("grid") &&
                   gridCells(shownLayout) == 4;
        },
        kTimeoutMs);
    if (!grid)
        return fail(qPrintable(
            QStringLiteral("The call window shows no grid of four: %1 view, %2 devices, %3 cells, layout %4 of the "
                           "call's %5")
                .arg(shownLayout ? shownLayout->property("currentView").toString() : QString())
                .arg(shownLayout ? shownLayout->property("participantDeviceCount").toInt() : -1)
                .arg(gridCells(shownLayout))
                .arg(shownLayout ? shownLayout->property("conferenceLayout").toInt() : -1)
                .arg(int(call->getConferenceVideoLayout()))));
    // The tiles with video show it.
    SceneWait::frames(shownLayout->window(), 30);
    return true;
}

bool InCallScenarios::gridRinging(App &app, VorlanePeer &peer) {
    if (!grid(app, peer))
        return false;
    // The host calls fiona, whose phone rings without an answer: her tile joins the grid as being called.
    vorlane::Switchboard::instance().addUser(kDomain, "fiona", "secret");
    // As a member of extraPeers she is iterated by extraTimer from now on, and stopPeers releases
    // her with the others.
    auto &fiona = extraPeers.emplace_back();
    if (!fiona.start())
        return fail("Fiona's core did not start");
    const auto account = fiona.addAccount("fiona", kDomain, "secret");
    if (!fiona.iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Ok; }, kTimeoutMs))
        return fail("Fiona did not register");
    // grid kept its conference in a local variable, so it is found again through the first of the
    // host's calls that belongs to one.
    std::shared_ptr<vorlane::Conference> hosted;
    for (const auto &call : peer.core()->getCalls())
        if (!hosted)
            hosted = call->getConference();
    if (!hosted ||
        hosted->inviteParticipants({vorlane::Address::parse(std::string("sip:fiona@") + kDomain)}, nullptr) != 0)
        return fail("The host could not invite fiona");
    // Both ends are asked: fiona's core holds the call, and the grid has gained a fifth cell.
    if (!TestWait::until([&] { return !fiona.core()->getCalls().empty() && gridCells(shownLayout) == 5; }, kTimeoutMs))
        return fail(qPrintable(
            QStringLiteral("The grid does not show the called member: %1 cells").arg(gridCells(shownLayout))));
    SceneWait::frames(shownLayout->window(), 10);
    return true;
}

// The timer goes before the list, because its callback walks the list. Deleting a null timer does
// nothing, so this can also be called without a grid scenario, or twice.
void InCallScenarios::stopPeers() {
    delete extraTimer;
    extraTimer = nullptr;
    extraPeers.clear();
    peerCall.reset();
}
