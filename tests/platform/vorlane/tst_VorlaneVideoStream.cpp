// A call's video stream: VP8 over RTP between two streams on 127.0.0.1, payloads put back together whatever their
// order, a lost picture asked for again, and an independent VP8 peer (GStreamer) in both directions.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cmath>

#include "media/VideoPattern.hpp"
#include "network/media/RtpPacket.hpp"
#include "network/media/RtpVideoSession.hpp"
#include "network/media/Vp8FrameAssembler.hpp"
#include "network/media/Vp8Payload.hpp"
#include "support/GstVideoPeer.hpp"
#include "support/TestRunner.hpp"
#include "support/UdpRelay.hpp"
#include "support/VideoPictures.hpp"

using vorlane::RtpVideoSession;
using vorlane::VideoFrame;
using vorlane::VideoPattern;

namespace {

// Takes the stream's newest picture into `picture` once one came; true from then on.
bool arrived(RtpVideoSession &session, std::optional<VideoFrame> &picture) {
    if (!picture)
        picture = session.takeFrame();
    return picture.has_value();
}

// A stream on 127.0.0.1 that sends the camera pattern at 30 pictures a second while it lives.
struct Sender {
    RtpVideoSession session{QHostAddress::LocalHost};
    QTimer timer;
    std::int64_t elapsed = 0;
    Sender() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            session.submit(VideoPattern::camera("Test pattern", elapsed));
            elapsed += 33;
        });
    }
    void start() { timer.start(33); }
};

// A sending stream and a receiving one that reach each other through a pair of relays (RTP and RTCP), as
// through a router: what the sender sends passes the relays' far side, and a share of its RTP can be lost.
struct Route {
    UdpRelay rtp, rtcp;
    Sender a;
    RtpVideoSession b{QHostAddress::LocalHost};
    bool open(double lossPercent) {
        if (!UdpRelay::startPair(rtp, rtcp) || !a.session.open() || !b.open())
            return false;
        for (UdpRelay *relay : {&rtp, &rtcp}) {
            const quint16 offset = relay == &rtp ? 0 : 1;
            relay->setFarPort(quint16(a.session.localPort() + offset));
            relay->setNearPort(quint16(b.localPort() + offset));
            relay->keepPackets();
        }
        rtp.impair(lossPercent, 0);
        a.session.setRemote(QHostAddress::LocalHost, rtp.port());
        b.setRemote(QHostAddress::LocalHost, rtp.port());
        return true;
    }
};

// Whether an RTCP compound packet holds a picture loss indication (RFC 4585: payload-specific feedback, FMT 1).
bool holdsLossIndication(const QByteArray &compound) {
    const auto parts = vorlane::rtp::rtcpParts(compound.constData(), int(compound.size()));
    return std::any_of(parts.begin(), parts.end(), [](const vorlane::rtp::RtcpPart &part) {
        return part.type == vorlane::rtp::kPayloadFeedback && part.count == 1;
    });
}

} // namespace

class TestVorlaneVideoStream : public QObject {
    Q_OBJECT
private slots:
    void payloadDescriptors_data();
    void payloadDescriptors();
    void framesPutBackTogether();
    void picturesBothWays();
    void lostPictureAskedForAgain();
    void pictureRecoversFromLoss();
    void bitrateKeepsToItsBound();
    void encryptedOnTheWire();
    void independentPeerReceives();
    void independentPeerSends();
};

void TestVorlaneVideoStream::payloadDescriptors_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("pictureId");
    QTest::addColumn<int>("size");
    QTest::newRow("short form") << QByteArray::fromHex("10aa") << true << true << -1 << 1;
    QTest::newRow("seven-bit picture id") << QByteArray::fromHex("80807faa") << true << false << 127 << 3;
    QTest::newRow("fifteen-bit picture id") << QByteArray::fromHex("9080ab12aa") << true << true << 0x2b12 << 4;
    QTest::newRow("with TL0PICIDX and TID") << QByteArray::fromHex("90e0ab120102aa") << true << true << 0x2b12 << 6;
    QTest::newRow("no data after it") << QByteArray::fromHex("9080ab12") << false << false << -1 << 0;
    QTest::newRow("picture id cut short") << QByteArray::fromHex("9080ab") << false << false << -1 << 0;
    QTest::newRow("extension byte missing") << QByteArray::fromHex("90") << false << false << -1 << 0;
    QTest::newRow("empty") << QByteArray() << false << false << -1 << 0;
}

void TestVorlaneVideoStream::payloadDescriptors() {
    QFETCH(QByteArray, payload);
    QFETCH(bool, read);
    const auto descriptor = vorlane::vp8::readDescriptor(payload.constData(), int(payload.size()));
    QCOMPARE(descriptor.has_value(), read);
    if (!read)
        return;
    QTEST(descriptor->start, "start");
    QTEST(descriptor->pictureId.value_or(-1), "pictureId");
    QTEST(descriptor->size, "size");
}

void TestVorlaneVideoStream::framesPutBackTogether() {
    QByteArray first(5000, '\0'), second(3000, '\0'), third(700, '\0');
    for (auto *frame : {&first, &second, &third})
        for (auto &byte : *frame)
            byte = char(QRandomGenerator::global()->bounded(256));
    const auto one = vorlane::vp8::packetize(first, 1, 1200);
    const auto two = vorlane::vp8::packetize(second, 2, 1200);
    const auto three = vorlane::vp8::packetize(third, 3, 1200);
    QCOMPARE(one.size(), size_t(5));
    QVERIFY(std::all_of(one.begin(), one.end(), [](const QByteArray &payload) { return payload.size() <= 1200; }));

    vorlane::Vp8FrameAssembler assembler;
    const auto push = [&assembler](const std::vector<QByteArray> &payloads, std::uint16_t firstSequence,
                                   std::uint32_t timestamp, const std::vector<size_t> &order) {
        std::vector<vorlane::Vp8FrameAssembler::Frame> frames;
        for (size_t index : order) {
            auto done = assembler.push(std::uint16_t(firstSequence + index), timestamp, index + 1 == payloads.size(),
                                       payloads[index].constData(), int(payloads[index].size()));
            frames.insert(frames.end(), done.begin(), done.end());
        }
        return frames;
    };
    // Out of order and across the sequence numbers' wrap: one frame, whole.
    auto frames = push(one, 65533, 0xfffffff0u, {3, 0, 4, 2, 1});
    QCOMPARE(frames.size(), size_t(1));
    QCOMPARE(frames[0].data, first);
    QVERIFY(!assembler.takeLoss());
    // A packet of the next frame never comes; the one after completes and the missing one counts as lost.
    QVERIFY(push(two, 2, 3000, {0, 2}).empty());
    frames = push(three, 5, 6000, {0});
    QCOMPARE(frames.size(), size_t(1));
    QCOMPARE(frames[0].data, third);
    QVERIFY(assembler.takeLoss());
    QVERIFY(!assembler.takeLoss());
    // The late packet of the lost frame and a repeated one change nothing.
    QVERIFY(push(two, 2, 3000, {1}).empty());
    QVERIFY(push(three, 5, 6000, {0}).empty());
    QVERIFY(!assembler.takeLoss());
    // A frame whose packets all went missing shows as the gap in the sequence numbers before the next one.
    frames = push(one, 6, 9000, {0, 1, 2, 3, 4});
    QCOMPARE(frames.size(), size_t(1));
    QVERIFY(!assembler.takeLoss());
    frames = push(three, 13, 15000, {0});
    QCOMPARE(frames.size(), size_t(1));
    QVERIFY(assembler.takeLoss());
}

void TestVorlaneVideoStream::picturesBothWays() {
    Sender a, b;
    QVERIFY(a.session.open());
    QVERIFY(b.session.open());
    a.session.setRemote(QHostAddress::LocalHost, b.session.localPort());
    b.session.setRemote(QHostAddress::LocalHost, a.session.localPort());
    a.start();
    b.start();
    for (Sender *receiver : {&b, &a}) {
        std::optional<VideoFrame> picture;
        QTRY_VERIFY_WITH_TIMEOUT(arrived(receiver->session, picture), 10000);
        QCOMPARE(picture->width, VideoPattern::kWidth);
        QCOMPARE(picture->height, VideoPattern::kHeight);
        // The camera pattern, to within the losses of compression: the picture sent at the time its counter
        // shows, far from another picture.
        Sender *sender = receiver == &b ? &a : &b;
        const auto taken = VideoPattern::readCounter(*picture);
        QVERIFY(taken && *taken % 33 == 0 && *taken < sender->elapsed);
        const double difference = pictureDifference(*picture, VideoPattern::camera("Test pattern", *taken));
        QVERIFY2(difference < 6, qPrintable(QString::number(difference)));
        QVERIFY(pictureDifference(*picture, VideoPattern::remote("Test pattern", 0)) > 30);
    }
    QCOMPARE(a.session.counters().lossIndicationsSent, 0u);
}

void TestVorlaneVideoStream::lostPictureAskedForAgain() {
    Sender a;
    RtpVideoSession b(QHostAddress::LocalHost);
    QVERIFY(a.session.open());
    QVERIFY(b.open());
    a.session.setRemote(QHostAddress::LocalHost, b.localPort());
    b.setRemote(QHostAddress::LocalHost, a.session.localPort());
    // The receiver misses the first key frame: what follows cannot be decoded until it asks for another.
    b.setDirection(false, false);
    a.start();
    QTRY_VERIFY_WITH_TIMEOUT(a.session.counters().framesSent >= 5, 10000);
    QCOMPARE(a.session.counters().keyFramesSent, 1u);
    b.setDirection(false, true);
    QTRY_VERIFY_WITH_TIMEOUT(b.counters().framesDecoded > 0, 10000);
    QVERIFY(b.counters().lossIndicationsSent >= 1);
    QVERIFY(a.session.counters().keyFrameRequestsReceived >= 1);
    QVERIFY(a.session.counters().keyFramesSent >= 2);
}

// With 5 % of the packets lost, lost pictures are asked for again through the same path, and the picture never
// stands still for a second.
void TestVorlaneVideoStream::pictureRecoversFromLoss() {
    Route route;
    QVERIFY(route.open(5));
    auto &a = route.a;
    auto &b = route.b;
    b.setDirection(false, true);
    QElapsedTimer clock;
    clock.start();
    qint64 lastPicture = 0, longestStill = 0;
    QTimer watch;
    double worst = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto picture = b.takeFrame();
        if (!picture)
            return;
        // Never a picture drawn from a frame whose reference went missing: each is the camera's of its time.
        if (const auto taken = VideoPattern::readCounter(*picture))
            worst = std::max(worst, pictureDifference(*picture, VideoPattern::camera("Test pattern", *taken)));
        else
            worst = 255;
        if (lastPicture > 0)
            longestStill = std::max(longestStill, clock.elapsed() - lastPicture);
        lastPicture = clock.elapsed();
    });
    watch.start(10);
    a.start();
    // Ten seconds of pictures, and at least a few asked for again.
    QTRY_VERIFY_WITH_TIMEOUT(a.session.counters().framesSent >= 300 && b.counters().lossIndicationsSent >= 3, 60000);
    // The receiver's loss indications passed the RTCP relay (the last one sent may still be on its way).
    const auto indicationsSeen = [&] {
        const auto fromReceiver = route.rtcp.packets(UdpRelay::From::Near);
        return std::count_if(fromReceiver.begin(), fromReceiver.end(), holdsLossIndication);
    };
    QTRY_VERIFY(indicationsSeen() >= 3);
    const auto dropped = route.rtp.figures().dropped;
    const auto seen = indicationsSeen();
    qInfo("dropped %llu packets; %lld loss indications seen on the way; longest still picture %lld ms; pictures "
          "at most %.1f from the camera's",
          static_cast<unsigned long long>(dropped), static_cast<long long>(seen), static_cast<long long>(longestStill),
          worst);
    QVERIFY(dropped > 0);
    QVERIFY(a.session.counters().keyFrameRequestsReceived >= 1);
    QVERIFY(a.session.counters().keyFramesSent >= 2);
    QVERIFY2(longestStill < 1000, qPrintable(QString::number(longestStill)));
    QVERIFY2(worst < 6, qPrintable(QString::number(worst)));
}

// Pictures that compress badly (new random blocks each time) are sent within the bound given, and more with a higher
// one.
void TestVorlaneVideoStream::bitrateKeepsToItsBound() {
    const auto rate = [](int kbps) {
        RtpVideoSession a(QHostAddress::LocalHost), b(QHostAddress::LocalHost);
        if (!a.open() || !b.open())
            return -1.0;
        a.setRemote(QHostAddress::LocalHost, b.localPort());
        a.setBitrate(kbps);
        QRandomGenerator noise(11);
        VideoFrame picture;
        picture.width = 320;
        picture.height = 240;
        picture.pixels.resize(320 * 240);
        // Three seconds to settle, then four measured: 30 pictures a second by the encoder's count of them.
        std::uint64_t settled = 0;
        for (int frame = 0; frame < 210; ++frame) {
            for (int block = 0; block < 20 * 15; ++block) {
                const std::uint32_t colour = noise.generate();
                for (int y = 0; y < 16; ++y)
                    std::fill_n(picture.pixels.data() + ((block / 20) * 16 + y) * 320 + (block % 20) * 16, 16, colour);
            }
            a.submit(picture);
            QCoreApplication::processEvents();
            if (frame == 89)
                settled = a.counters().bytesSent;
        }
        // The packets of the last pictures go out from the event loop.
        QCoreApplication::processEvents();
        return double(a.counters().bytesSent - settled) * 8 / 1000 / 4;
    };
    const double low = rate(200), high = rate(1000);
    qInfo("200 kbit/s asked: %.0f sent; 1000 asked: %.0f sent", low, high);
    QVERIFY2(low > 0 && low <= 200 * 1.3, qPrintable(QString::number(low)));
    QVERIFY2(high > 2 * low, qPrintable(QString::number(high)));
}

// With SRTP keys the pictures arrive and what passes on the way is no readable VP8 payload; the same stream
// without keys is plainly readable there.
void TestVorlaneVideoStream::encryptedOnTheWire() {
    const std::string first(30, 'a'), second(30, 'b');
    for (const bool encrypted : {false, true}) {
        Route route;
        QVERIFY(route.open(0));
        auto &a = route.a;
        auto &b = route.b;
        if (encrypted) {
            QVERIFY(a.session.setKeys(first, second));
            QVERIFY(b.setKeys(second, first));
            QVERIFY(!b.setKeys(second, "short"));
        }
        a.start();
        QTRY_VERIFY_WITH_TIMEOUT(b.counters().framesDecoded >= 10, 10000);
        // Our payload descriptor: X and I set, a 15-bit picture ID.
        const auto seen = route.rtp.packets(UdpRelay::From::Far);
        const auto readable = std::count_if(seen.begin(), seen.end(), [](const QByteArray &packet) {
            const auto header = vorlane::rtp::readHeader(packet.constData(), int(packet.size()));
            return header && header->payloadEnd - header->payloadOffset > 4 &&
                   (std::uint8_t(packet[header->payloadOffset]) & 0xef) == 0x80 &&
                   std::uint8_t(packet[header->payloadOffset + 1]) == 0x80 &&
                   (std::uint8_t(packet[header->payloadOffset + 2]) & 0x80) == 0x80;
        });
        const double share = double(readable) / double(seen.size());
        QVERIFY2(encrypted ? share < 0.5 : share == 1.0, qPrintable(QString::number(share)));
    }
}

void TestVorlaneVideoStream::independentPeerReceives() {
    if (!GstVideoPeer::available())
        QSKIP("GStreamer's launcher is not installed");
    const quint16 port = GstVideoPeer::freePort();
    // The peer decodes our stream and keeps its first picture; it listens before the key frame goes.
    GstVideoPeer peer;
    QVERIFY2(peer.receive(port), qPrintable(peer.output()));
    Sender a;
    QVERIFY(a.session.open());
    a.session.setRemote(QHostAddress::LocalHost, port);
    a.start();
    QTRY_VERIFY_WITH_TIMEOUT(peer.hasFinished(), 30000);
    QVERIFY2(peer.succeeded(), qPrintable(peer.output()));
    const VideoFrame received = peer.received();
    const auto taken = VideoPattern::readCounter(received);
    QVERIFY(taken && *taken < a.elapsed);
    const double difference = pictureDifference(received, VideoPattern::camera("Test pattern", *taken));
    QVERIFY2(difference < 8, qPrintable(QString::number(difference)));
}

void TestVorlaneVideoStream::independentPeerSends() {
    if (!GstVideoPeer::available())
        QSKIP("GStreamer's launcher is not installed");
    RtpVideoSession b(QHostAddress::LocalHost);
    QVERIFY(b.open());
    // The peer sends its own test picture from the port our stream expects it on.
    const quint16 port = GstVideoPeer::freePort();
    b.setRemote(QHostAddress::LocalHost, port);
    GstVideoPeer peer;
    QVERIFY(peer.send(port, b.localPort()));
    std::optional<VideoFrame> picture;
    QTRY_VERIFY_WITH_TIMEOUT(arrived(b, picture), 30000);
    QString why;
    QVERIFY2(GstVideoPeer::showsBars(*picture, &why), qPrintable(why));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneVideoStream)
#include "tst_VorlaneVideoStream.moc"
