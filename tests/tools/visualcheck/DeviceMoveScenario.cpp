#include "DeviceMoveScenario.hpp"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

#include <cstdio>

#include "RealSipAccount.hpp"
#include "Scenarios.hpp"
#include "app/App.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "support/KamailioServer.hpp"
#include "support/PulseAudioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/TestWait.hpp"

// The helpers live in the scenario's namespace: the tool builds its files together.
namespace DeviceMoveScenario {
namespace {

constexpr int kTimeoutMs = 30000;

bool fail(const QString &reason) {
    std::fprintf(stderr, "Device move: %s\n", qPrintable(reason));
    return false;
}

// The peers of the scenario, living as long as the application object.
struct Peers : QObject {
    using QObject::QObject;
    PulseAudioServer sound;
    KamailioServer server;
    SippPeer caller;
    int headsetModule = -1;
};
QPointer<Peers> peers;

// A null sink named `name` that the system lists as `description`; its module index, or -1.
int addSpeaker(const QString &name, const QString &description) {
    return peers->sound.loadModule(QStringLiteral("module-null-sink"),
                                   {QStringLiteral("sink_name=%1").arg(name), QStringLiteral("rate=48000"),
                                    QStringLiteral("sink_properties=device.description=%1").arg(description)});
}

// The text of the calls window's device notice while it is shown, else empty.
QString deviceNotice(QQuickWindow *window) {
    auto *notice = window ? window->findChild<QQuickItem *>(QStringLiteral("audioDeviceNotice")) : nullptr;
    auto *text = notice ? notice->findChild<QQuickItem *>(QStringLiteral("deviceNoticeText")) : nullptr;
    return notice && text && notice->isVisible() && notice->opacity() > 0 ? text->property("text").toString()
                                                                          : QString();
}

} // namespace

int prepare(App &app) {
    if (!PulseAudioServer::isInstalled() || QStandardPaths::findExecutable(QStringLiteral("kamailio")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("sipp")).isEmpty()) {
        std::fprintf(stderr, "Skipped: PulseAudio, kamailio or SIPp is missing.\n");
        return kSkipped;
    }
    peers = new Peers(&app);
    if (!peers->sound.start()) {
        fail(QStringLiteral("PulseAudio did not start: ") + peers->sound.error());
        return 1;
    }
    // The server's own sink and its recording (its first two modules) leave: the speakers are the one device the
    // system falls back to once the headset goes.
    const bool cleared = peers->sound.pactl({QStringLiteral("unload-module"), QStringLiteral("1")}) &&
                         peers->sound.pactl({QStringLiteral("unload-module"), QStringLiteral("0")});
    peers->headsetModule = addSpeaker(QStringLiteral("headset"), QStringLiteral("Headset"));
    if (!cleared || peers->headsetModule < 0 ||
        addSpeaker(QStringLiteral("speakers"), QStringLiteral("Speakers")) < 0 ||
        !peers->sound.pactl({QStringLiteral("set-default-sink"), QStringLiteral("headset")})) {
        fail(QStringLiteral("The sound server's devices could not be made"));
        return 1;
    }
    peers->server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    if (!peers->server.start()) {
        fail(QStringLiteral("kamailio did not start: ") + peers->server.error());
        return 1;
    }
    if (!RealSipAccount::useRealNetwork()) {
        fail(QStringLiteral("Cannot write the application's configuration"));
        return 1;
    }
    return 0;
}

bool run(App &app, VorlanePeer &) {
    if (!peers || !RealSipAccount::registerAlice(peers->server.serverUri(), kTimeoutMs))
        return fail(QStringLiteral("alice did not register"));
    peers->caller.setTimeLimit(180);
    peers->caller.setHold(120000);
    if (!peers->caller.start(QStringLiteral("call"), QStringLiteral("127.0.0.1:%1").arg(peers->server.port()),
                             QStringLiteral("alice")))
        return fail(QStringLiteral("SIPp did not start: ") + peers->caller.error());
    const auto call = Scenarios::incomingCall(app);
    if (!call)
        return fail(peers->caller.output());
    emit call->lAccept(false);
    if (!TestWait::until([&] { return call->getState() == VorlaneEnums::CallState::StreamsRunning; }, kTimeoutMs))
        return fail(QStringLiteral("The call did not start"));
    CallGui::openCallsWindow(call);
    QQuickWindow *window = app.getOrCreateCallsWindow(QVariant());
    if (!window || !TestWait::until([&] { return window->isExposed(); }, kTimeoutMs))
        return fail(QStringLiteral("The calls window did not show"));
    if (!deviceNotice(window).isEmpty())
        return fail(QStringLiteral("The calls window tells of a device change before any: ") + deviceNotice(window));
    if (!peers->sound.pactl({QStringLiteral("unload-module"), QString::number(peers->headsetModule)}))
        return fail(QStringLiteral("The headset could not be unplugged"));
    // The window names the device the call now plays on, and keeps saying so.
    if (!TestWait::until([&] { return deviceNotice(window).contains(QLatin1String("Speakers")); }, kTimeoutMs))
        return fail(QStringLiteral("The calls window names no new device: [%1]").arg(deviceNotice(window)));
    return true;
}

} // namespace DeviceMoveScenario
