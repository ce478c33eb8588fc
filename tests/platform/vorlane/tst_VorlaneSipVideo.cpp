// Video calls between two cores through the stock proxy: each draws the other's camera, sent as VP8 over RTP;
// turning the camera off and on again mid-call renegotiates the stream.
#include <QTest>

#include <algorithm>
#include <cmath>

#include <QProcess>
#include <QRegularExpression>

#include "media/VideoPattern.hpp"
#include "support/GstVideoPeer.hpp"
#include "support/RecordingVideoRendererFactory.hpp"
#include "support/SippPeer.hpp"
#include "support/TestRunner.hpp"
#include "support/VideoPeerPaths.hpp"
#include "support/VideoPictures.hpp"
#include "support/VorlaneRealNetwork.hpp"

#include <vorlane/CallParams.hpp>
#include <vorlane/PayloadType.hpp>

using namespace real_sip;
using vorlane::VideoFrame;
using vorlane::VideoPattern;

Q_DECLARE_METATYPE(GstVideoPeer::Codec)

namespace {

// How close a picture comes to the camera `device`'s picture of the time its counter shows.
double closestCamera(const VideoFrame &picture, const std::string &device) {
    const auto taken = VideoPattern::readCounter(picture);
    return taken ? pictureDifference(picture, VideoPattern::camera(device, *taken)) : 255;
}

// A renderer for the call's remote video; its hand-over records what it is given.
std::shared_ptr<RecordingVideoSink> drawRemote(RecordingVideoRendererFactory &factory,
                                               const std::shared_ptr<vorlane::Call> &call) {
    void *id = call->createNativeVideoWindowId();
    call->setNativeVideoWindowId(id);
    return factory.sink(id);
}

// The time since the picture was taken, by its counter, on the steady clock every process shares.
std::int64_t delayOf(const VideoFrame &picture) {
    const auto taken = VideoPattern::readCounter(picture);
    return taken ? VideoPattern::counterAge(*taken) : -1;
}

QString figures(std::vector<std::int64_t> delays) {
    if (delays.empty())
        return QStringLiteral("none");
    std::sort(delays.begin(), delays.end());
    return QStringLiteral("median %1 ms, at most %2 ms over %3 pictures")
        .arg(delays[delays.size() / 2])
        .arg(delays.back())
        .arg(delays.size());
}

} // namespace

class TestVorlaneSipVideo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void twoCoresSeeEachOther_data();
    void twoCoresSeeEachOther();
    void plainVideoOfAnEncryptedCallIsRefused();
    void independentPeerThroughSignalling_data();
    void independentPeerThroughSignalling();
    void offerTakesTheAnsweredCodec();
    void twoProcessesSeeEachOther();

private:
    std::shared_ptr<RecordingVideoRendererFactory> m_factory;
};

void TestVorlaneSipVideo::init() {
    m_factory = std::make_shared<RecordingVideoRendererFactory>();
    vorlane::Factory::get()->setVideoRendererFactory(m_factory);
}

void TestVorlaneSipVideo::cleanup() {
    vorlane::Factory::get()->setVideoRendererFactory(nullptr);
}

void TestVorlaneSipVideo::twoCoresSeeEachOther_data() {
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("switchedOff"); // the video codec Bob has switched off
    QTest::addColumn<QString>("used");
    QTest::newRow("RTP") << false << QString() << QStringLiteral("VP8");
    // Video takes the call's SRTP keys: pictures that arrive passed its authentication.
    QTest::newRow("SRTP") << true << QString() << QStringLiteral("VP8");
    // Offered both, Bob answers with the one he has on, and both say so.
    QTest::newRow("H.264 with VP8 off") << false << QStringLiteral("VP8") << QStringLiteral("H264");
}

void TestVorlaneSipVideo::twoCoresSeeEachOther() {
    QFETCH(bool, encrypted);
    QFETCH(QString, switchedOff);
    QFETCH(QString, used);
    TwoPeers peers;
    // An offer of encrypted audio and video is past what goes in one datagram: it reaches the proxy over TCP.
    peers.server.enableTcp();
    QVERIFY(peers.start());
    for (const auto &payloadType : peers.bob.core()->getVideoPayloadTypes())
        payloadType->enable(QString::fromStdString(payloadType->getMimeType()) != switchedOff);
    if (encrypted) {
        peers.alice.core()->setMediaEncryption(vorlane::MediaEncryption::SRTP);
        peers.alice.core()->setMediaEncryptionMandatory(true);
    }
    const auto calls = peers.videoCallAnswered();
    const auto &outgoing = calls.first;
    const auto &incoming = calls.second;
    QVERIFY(outgoing && incoming);
    const auto running = [&] {
        return outgoing->getState() == CallState::StreamsRunning && incoming->getState() == CallState::StreamsRunning;
    };
    QVERIFY(peers.both(running));
    QVERIFY(outgoing->getCurrentParams()->getReceivedVideoDefinition());
    QVERIFY(incoming->getCurrentParams()->getReceivedVideoDefinition());
    QCOMPARE(incoming->getCurrentParams()->getMediaEncryption(),
             encrypted ? vorlane::MediaEncryption::SRTP : vorlane::MediaEncryption::None);
    for (const auto &call : {outgoing, incoming}) {
        const auto payloadType = call->getCurrentParams()->getUsedVideoPayloadType();
        QVERIFY(payloadType);
        QCOMPARE(QString::fromStdString(payloadType->getMimeType()), used);
    }

    const auto atAlice = drawRemote(*m_factory, outgoing);
    const auto atBob = drawRemote(*m_factory, incoming);
    QVERIFY(atAlice && atBob);
    QVERIFY(peers.both([&] { return atAlice->count() >= 5 && atBob->count() >= 5; }, 20000));
    // Each draws the other's camera (the engine's own picture of a peer would be its name on a dark field).
    for (const auto &[sink, sender] : {std::pair{atAlice, peers.bob.core()}, std::pair{atBob, peers.alice.core()}}) {
        const VideoFrame picture = sink->last();
        const double camera = closestCamera(picture, sender->getVideoDevice());
        QVERIFY2(camera < 6, qPrintable(QString::number(camera)));
        QVERIFY(pictureDifference(picture, VideoPattern::remote("bob", 0)) > 30);
    }

    // The camera goes off: the re-INVITE takes the video away on both sides; on again, the pictures come back.
    auto off = outgoing->getCurrentParams()->clone();
    off->enableVideo(false);
    QCOMPARE(outgoing->update(off), 0);
    QVERIFY(peers.both([&] {
        return running() && !incoming->getCurrentParams()->getReceivedVideoDefinition() &&
               !outgoing->getCurrentParams()->getReceivedVideoDefinition();
    }));
    auto on = outgoing->getCurrentParams()->clone();
    on->enableVideo(true);
    QCOMPARE(outgoing->update(on), 0);
    QVERIFY(peers.both([&] { return running() && incoming->getCurrentParams()->getReceivedVideoDefinition(); }));
    const int before = atBob->count();
    QVERIFY(peers.both([&] { return atBob->count() >= before + 5; }, 20000));
    QVERIFY(closestCamera(atBob->last(), peers.alice.core()->getVideoDevice()) < 6);
}

// Carol offers SRTP audio and plain video: Alice, video on, takes the encrypted audio and refuses the video line
// rather than send pictures in the clear.
void TestVorlaneSipVideo::plainVideoOfAnEncryptedCallIsRefused() {
    Network network;
    QVERIFY(network.start());
    auto &alice = network.alice;
    alice.core()->enableVideoCapture(true);
    alice.core()->enableVideoDisplay(true);
    alice.core()->setMediaEncryption(vorlane::MediaEncryption::SRTP);
    SippPeer carol;
    QVERIFY2(carol.start(QStringLiteral("callsrtpvideo"), QStringLiteral("127.0.0.1:%1").arg(network.server.port()),
                         QStringLiteral("alice")),
             qPrintable(carol.error()));
    QVERIFY2(alice.until([&] { return alice.watch->incoming != nullptr; }), qPrintable(carol.output()));
    const auto call = alice.watch->incoming;
    auto params = alice.core()->createCallParams(call);
    params->enableVideo(true);
    QCOMPARE(call->acceptWithParams(params), 0);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(carol.output()));
    QCOMPARE(call->getCurrentParams()->getMediaEncryption(), vorlane::MediaEncryption::SRTP);
    QVERIFY(!call->getCurrentParams()->getReceivedVideoDefinition());
    QCOMPARE(call->terminate(), 0);
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
}

void TestVorlaneSipVideo::independentPeerThroughSignalling_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<GstVideoPeer::Codec>("codec");
    QTest::addColumn<int>("payloadType");
    QTest::addColumn<QString>("format"); // the codec of Alice's answer
    // A peer with VP8 alone still gets VP8.
    QTest::newRow("VP8") << QStringLiteral("callpeervideo") << GstVideoPeer::Codec::VP8 << 96
                         << QStringLiteral("VP8/90000");
    // The offer's H.264 in packetization mode 0 is passed over for the one in mode 1.
    QTest::newRow("H.264") << QStringLiteral("callpeerh264") << GstVideoPeer::Codec::H264 << 102
                           << QStringLiteral("H264/90000");
}

// Carol's call offers the video of an independent peer (GStreamer) at the port her description names: the peer
// decodes Alice's camera, and its own pictures, sent to the port of Alice's answer, show in Alice's renderer.
void TestVorlaneSipVideo::independentPeerThroughSignalling() {
    QFETCH(QString, scenario);
    QFETCH(GstVideoPeer::Codec, codec);
    QFETCH(int, payloadType);
    QFETCH(QString, format);
    if (!GstVideoPeer::available(codec))
        QSKIP("GStreamer's launcher or the codec's elements are not installed");
    Network network;
    QVERIFY(network.start());
    auto &alice = network.alice;
    alice.core()->enableVideoCapture(true);
    alice.core()->enableVideoDisplay(true);
    GstVideoPeer receiver;
    // Thirty of Alice's pictures decoded.
    const quint16 peerPort = receiver.receiveOnFreePort(payloadType, codec, 30);
    QVERIFY2(peerPort != 0, qPrintable(receiver.output()));
    SippPeer carol;
    carol.setVariable(QStringLiteral("video_port"), QString::number(peerPort));
    QVERIFY2(carol.start(scenario, QStringLiteral("127.0.0.1:%1").arg(network.server.port()), QStringLiteral("alice")),
             qPrintable(carol.error()));
    QVERIFY2(alice.until([&] { return alice.watch->incoming != nullptr; }), qPrintable(carol.output()));
    const auto call = alice.watch->incoming;
    const auto atAlice = drawRemote(*m_factory, call);
    auto params = alice.core()->createCallParams(call);
    params->enableVideo(true);
    QCOMPARE(call->acceptWithParams(params), 0);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(carol.output()));
    // The call's statistics name the codec the answer took.
    QVERIFY(call->getCurrentParams()->getUsedVideoPayloadType());
    QCOMPARE(QString::fromStdString(call->getCurrentParams()->getUsedVideoPayloadType()->getMimeType()) +
                 QStringLiteral("/90000"),
             format);

    QVERIFY2(alice.until([&] { return receiver.hasFinished(); }, 30000), qPrintable(receiver.output()));
    QVERIFY2(receiver.succeeded(), qPrintable(receiver.output()));
    QCOMPARE(receiver.decodedCount(), 30);
    const double difference = closestCamera(receiver.received(), alice.core()->getVideoDevice());
    QVERIFY2(difference < 8, qPrintable(QString::number(difference)));

    // The answer takes the one format; the peer sends from the port it was heard on, to the video port of it.
    const QString answer = carol.firstReceived(QStringLiteral("m=video [1-9]"));
    const auto answered =
        QRegularExpression(QStringLiteral("m=video (\\d+) RTP/AVP %1\r\n").arg(payloadType)).match(answer);
    QVERIFY2(answered.hasMatch(), qPrintable(carol.output()));
    QVERIFY2(answer.contains(QStringLiteral("a=rtpmap:%1 %2").arg(payloadType).arg(format)), qPrintable(answer));
    QCOMPARE(answer.count(QRegularExpression(QStringLiteral("a=rtpmap:\\d+ [A-Za-z0-9-]+/90000"))), 1);
    GstVideoPeer sender;
    QVERIFY(sender.send(peerPort, quint16(answered.captured(1).toUInt()), payloadType, codec));
    QString why;
    QVERIFY2(alice.until([&] { return atAlice->count() > 0 && GstVideoPeer::showsBars(atAlice->last(), &why); }, 20000),
             qPrintable(why));
    QCOMPARE(call->terminate(), 0);
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
}

// Alice calls Bob, whose description answers her offer of VP8 and H.264 with H.264 alone, at the port of an independent
// peer: the pictures it decodes are Alice's camera, in H.264.
void TestVorlaneSipVideo::offerTakesTheAnsweredCodec() {
    if (!GstVideoPeer::available(GstVideoPeer::Codec::H264))
        QSKIP("GStreamer's launcher or the codec's elements are not installed");
    GstVideoPeer receiver;
    const quint16 peerPort = receiver.receiveOnFreePort(98, GstVideoPeer::Codec::H264, 30);
    QVERIFY2(peerPort != 0, qPrintable(receiver.output()));
    SippPeer bob;
    bob.setVariable(QStringLiteral("video_port"), QString::number(peerPort));
    QVERIFY2(bob.start(QStringLiteral("answerh264"), QString(), QStringLiteral("bob")), qPrintable(bob.error()));
    Network network;
    QVERIFY(network.start({{QStringLiteral("bob"), bob.port()}}));
    auto &alice = network.alice;
    alice.core()->enableVideoCapture(true);
    alice.core()->enableVideoDisplay(true);
    auto params = alice.core()->createCallParams(nullptr);
    params->enableVideo(true);
    const auto call =
        alice.core()->inviteAddressWithParams(vorlane::Address::parse("sip:bob@" + std::string(kDomain)), params);
    QVERIFY(call);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(bob.output()));
    QVERIFY(call->getCurrentParams()->getSentVideoDefinition());
    QVERIFY2(alice.until([&] { return receiver.hasFinished(); }, 30000), qPrintable(receiver.output()));
    QVERIFY2(receiver.succeeded(), qPrintable(receiver.output()));
    QCOMPARE(receiver.decodedCount(), 30);
    const double difference = closestCamera(receiver.received(), alice.core()->getVideoDevice());
    QVERIFY2(difference < 8, qPrintable(QString::number(difference)));
    QCOMPARE(call->terminate(), 0);
    QVERIFY2(alice.until([&] { return bob.hasFinished(); }), qPrintable(bob.output()));
    QVERIFY2(bob.passed(), qPrintable(bob.output()));
}

// Bob's core runs in a process of its own: Alice calls him with video through the proxy, and each one draws the
// other's camera, the picture its counter names; the delay from taking a picture to drawing it is told.
void TestVorlaneSipVideo::twoProcessesSeeEachOther() {
    Network network;
    network.server.addUser(QStringLiteral("bob"), QStringLiteral("hunter2"));
    QVERIFY(network.start());
    auto &alice = network.alice;
    alice.core()->enableVideoCapture(true);
    alice.core()->enableVideoDisplay(true);
    QProcess bob;
    bob.start(QStringLiteral(TOLVAR_VIDEO_PEER),
              {network.server.serverUri(), QStringLiteral("bob"), QStringLiteral("hunter2"),
               QString::fromStdString(alice.core()->getVideoDevice())});
    QByteArray told;
    const auto hears = [&](const QByteArray &line) {
        return alice.until(
                   [&] {
                       bob.waitForReadyRead(0);
                       told += bob.readAllStandardOutput();
                       return told.contains(line) || bob.state() == QProcess::NotRunning;
                   },
                   30000) &&
               told.contains(line);
    };
    QVERIFY2(hears("ready "), bob.readAllStandardError().constData());
    const std::string bobCamera = told.mid(told.indexOf("ready ") + 6).split('\n').first().toStdString();

    auto params = alice.core()->createCallParams(nullptr);
    params->enableVideo(true);
    const auto call =
        alice.core()->inviteAddressWithParams(vorlane::Address::parse("sip:bob@" + std::string(kDomain)), params);
    QVERIFY(call);
    QVERIFY(alice.until([&] { return call->getState() == CallState::StreamsRunning; }));
    const auto atAlice = drawRemote(*m_factory, call);
    // A second of pictures at Alice once the first came, their delays noted.
    std::vector<std::int64_t> delays;
    int seen = 0;
    QVERIFY(alice.until([&] { return atAlice->count() > 0; }, 20000));
    QVERIFY(!alice.until(
        [&] {
            if (atAlice->count() > seen) {
                seen = atAlice->count();
                delays.push_back(delayOf(atAlice->last()));
            }
            return false;
        },
        1000));
    const double camera = closestCamera(atAlice->last(), bobCamera);
    QVERIFY2(camera < 6, qPrintable(QString::number(camera)));
    QVERIFY(std::all_of(delays.begin(), delays.end(), [](std::int64_t delay) { return delay >= 0 && delay < 5000; }));

    QVERIFY(hears("picture "));
    QCOMPARE(call->terminate(), 0);
    QVERIFY2(hears("ended"), told.constData());
    QVERIFY(bob.waitForFinished());
    QCOMPARE(bob.exitCode(), 0);
    // What Bob drew: every picture one of Alice's camera (none drawn in its place while her video starts; the
    // first ones may be coarser), the last close to hers, every delay read.
    std::vector<std::int64_t> bobDelays;
    double worst = 0, last = 255;
    for (const QByteArray &line : told.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3 && fields[0] == "picture") {
            last = fields[1].toDouble();
            worst = std::max(worst, last);
            bobDelays.push_back(fields[2].toLongLong());
        }
    }
    QVERIFY2(worst < 20, qPrintable(QString::number(worst)));
    QVERIFY2(last < 6, qPrintable(QString::number(last)));
    QVERIFY(
        std::all_of(bobDelays.begin(), bobDelays.end(), [](std::int64_t delay) { return delay >= 0 && delay < 5000; }));
    qInfo().noquote() << "From the camera to the drawn picture: at Alice" << figures(delays) << "; at Bob"
                      << figures(bobDelays);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneSipVideo)
#include "tst_VorlaneSipVideo.moc"
