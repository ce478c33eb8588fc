#include "VideoPeerScenario.hpp"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>

#include "RealSipAccount.hpp"
#include "Scenarios.hpp"
#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "model/core/CoreModel.hpp"
#include "support/GstVideoPeer.hpp"
#include "support/KamailioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/TestWait.hpp"
#include <vorlane/Core.hpp>

namespace {

constexpr int kTimeoutMs = 30000;
// The payload type of the caller's offer taken for H.264.
constexpr int kPayloadType = 102;
// The application's pictures the peer decodes before it ends.
constexpr int kPictures = 60;

bool fail(const QString &reason) {
    std::fprintf(stderr, "Video peer: %s\n", qPrintable(reason));
    return false;
}

// The peers of the scenario, living as long as the application object.
struct Peers : QObject {
    using QObject::QObject;
    KamailioServer server;
    SippPeer caller;
    GstVideoPeer receiver, sender;
    quint16 peerPort = 0;
};
QPointer<Peers> peers;

bool registerAlice() {
    Scenarios::runOnLibraryThread([] {
        auto core = CoreModel::getInstance()->getCore();
        core->enableVideoCapture(true);
        core->enableVideoDisplay(true);
    });
    return RealSipAccount::registerAlice(peers->server.serverUri(), kTimeoutMs);
}

// The calls window's active speaker tile, once the window has built it.
QQuickItem *speakerTile(App &app) {
    QQuickWindow *window = app.getOrCreateCallsWindow(QVariant());
    QQuickItem *tile = nullptr;
    if (window)
        (void)TestWait::until(
            [&] { return (tile = window->findChild<QQuickItem *>(QStringLiteral("activeSpeakerTile"))) != nullptr; },
            kTimeoutMs);
    return tile;
}

// Whether the tile's middle row shows the peer's bars (the picture keeps its shape: it may not fill the tile): its
// yellow left of its blue.
bool showsBars(QQuickItem *tile) {
    const QImage picture = VisualCheck::grab(tile->window());
    if (picture.isNull())
        return false;
    const qreal ratio = picture.width() / qreal(tile->window()->width());
    const QRectF area = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
    const int y = int(area.center().y() * ratio);
    int yellow = -1, blue = -1;
    for (int x = int(area.left() * ratio); x < int(area.right() * ratio) && x < picture.width(); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        if (yellow < 0 && qRed(pixel) > 150 && qGreen(pixel) > 150 && qBlue(pixel) < 80)
            yellow = x;
        if (qBlue(pixel) > 150 && qRed(pixel) < 80 && qGreen(pixel) < 80)
            blue = x;
    }
    return yellow >= 0 && blue > yellow;
}

} // namespace

int VideoPeerScenario::prepare(App &app) {
    if (QStandardPaths::findExecutable(QStringLiteral("kamailio")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("sipp")).isEmpty() ||
        !GstVideoPeer::available(GstVideoPeer::Codec::H264)) {
        std::fprintf(stderr, "Skipped: kamailio, SIPp or GStreamer's H.264 elements are missing.\n");
        return kSkipped;
    }
    peers = new Peers(&app);
    peers->server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    if (!peers->server.start()) {
        fail(QStringLiteral("kamailio did not start: ") + peers->server.error());
        return 1;
    }
    // The application on real SIP over 127.0.0.1.
    if (!RealSipAccount::useRealNetwork()) {
        fail(QStringLiteral("Cannot write the application's configuration"));
        return 1;
    }
    return 0;
}

bool VideoPeerScenario::run(App &app, VorlanePeer &) {
    if (!peers || !registerAlice())
        return fail(QStringLiteral("alice did not register"));
    peers->peerPort = peers->receiver.receiveOnFreePort(kPayloadType, GstVideoPeer::Codec::H264, kPictures);
    if (peers->peerPort == 0)
        return fail(QStringLiteral("the peer does not listen: ") + peers->receiver.output());
    peers->caller.setTimeLimit(120);
    peers->caller.setVariable(QStringLiteral("video_port"), QString::number(peers->peerPort));
    if (!peers->caller.start(QStringLiteral("callpeerh264"), QStringLiteral("127.0.0.1:%1").arg(peers->server.port()),
                             QStringLiteral("alice")))
        return fail(QStringLiteral("SIPp did not start: ") + peers->caller.error());
    const auto call = Scenarios::incomingCall(app);
    if (!call)
        return fail(peers->caller.output());
    emit call->lAccept(true);
    if (!TestWait::until([&] { return call->getState() == VorlaneEnums::CallState::StreamsRunning; }, kTimeoutMs))
        return fail(QStringLiteral("The call did not start"));
    // The peer sends from the port it listens on to the video port of the application's answer.
    const auto answered = QRegularExpression(QStringLiteral("m=video (\\d+) RTP/AVP %1\\r\\n").arg(kPayloadType))
                              .match(peers->caller.firstReceived(QStringLiteral("m=video [1-9]")));
    if (!answered.hasMatch())
        return fail(QStringLiteral("The answer took no H.264: ") + peers->caller.output());
    // The peer's sender binds the port its receiver listens on, and the system hands the application's packets to
    // the newer socket from then on: the receiver takes its pictures first.
    if (!TestWait::until([] { return peers->receiver.hasFinished(); }, kTimeoutMs) || !peers->receiver.succeeded())
        return fail(QStringLiteral("The peer decoded none of the application's pictures: ") + peers->receiver.output());
    if (!peers->sender.send(peers->peerPort, quint16(answered.captured(1).toUInt()), kPayloadType,
                            GstVideoPeer::Codec::H264))
        return fail(QStringLiteral("The peer does not send"));
    CallGui::openCallsWindow(call);
    if (!speakerTile(app))
        return fail(QStringLiteral("The calls window shows no speaker tile"));
    // Looked up at each check: the layout makes the tile again when the call's video starts.
    const auto shown = [&app] {
        QQuickItem *tile = speakerTile(app);
        return tile && tile->property("videoShown").toBool() && showsBars(tile);
    };
    if (!TestWait::until(shown, kTimeoutMs))
        return fail(QStringLiteral("The peer's picture did not show"));
    return true;
}

bool VideoPeerScenario::followUp(QQuickWindow *, const QString &) {
    if (!TestWait::until([] { return peers->receiver.hasFinished(); }, kTimeoutMs) || !peers->receiver.succeeded())
        return fail(QStringLiteral("The peer decoded none of the application's pictures: ") + peers->receiver.output());
    const int decoded = peers->receiver.decodedCount();
    std::printf("The peer decoded %d of the application's pictures in H.264.\n", decoded);
    return decoded == kPictures || fail(QStringLiteral("The peer decoded %1 pictures").arg(decoded));
}
