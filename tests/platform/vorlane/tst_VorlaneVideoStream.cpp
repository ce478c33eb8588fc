// A call's video stream: VP8 and H.264 over RTP between two streams on 127.0.0.1, payloads put back together
// whatever their order, a lost picture asked for again, and an independent peer (GStreamer) in both directions.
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
#include "network/media/VideoLibrary.hpp"
#include "network/media/Vp8FrameAssembler.hpp"
#include "network/media/Vp8Payload.hpp"
#include "network/media/video/H264FrameAssembler.hpp"
#include "network/media/video/H264Payload.hpp"
#include "network/media/video/VideoDecoder.hpp"
#include "network/media/video/VideoEncoder.hpp"
#include "support/GstVideoPeer.hpp"
#include "support/TestRunner.hpp"
#include "support/UdpRelay.hpp"
#include "support/VideoPictures.hpp"

using vorlane::RtpVideoSession;
using vorlane::VideoCodec;
using vorlane::VideoFrame;
using vorlane::VideoPattern;

Q_DECLARE_METATYPE(VideoCodec)

namespace {

// The payload type each codec travels with in these tests.
int payloadTypeOf(VideoCodec codec) {
    return codec == VideoCodec::H264 ? 98 : 96;
}

GstVideoPeer::Codec peerCodec(VideoCodec codec) {
    return codec == VideoCodec::H264 ? GstVideoPeer::Codec::H264 : GstVideoPeer::Codec::VP8;
}

void addCodecs() {
    QTest::addColumn<VideoCodec>("codec");
    QTest::newRow("VP8") << VideoCodec::VP8;
    QTest::newRow("H.264") << VideoCodec::H264;
}

QByteArray randomBytes(int size) {
    QByteArray bytes(size, '\0');
    for (auto &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// An NAL unit of `size` bytes: its header, then bytes with no start code among them.
QByteArray nalUnit(int type, int size) {
    QByteArray unit = randomBytes(size);
    unit[0] = char(0x60 | type);
    for (qsizetype i = 1; i < unit.size(); ++i)
        unit[i] = char(std::uint8_t(unit[i]) | 0x04);
    return unit;
}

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
    explicit Sender(VideoCodec codec = VideoCodec::VP8) {
        session.setFormat(codec, payloadTypeOf(codec));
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
    bool open(double lossPercent, VideoCodec codec = VideoCodec::VP8) {
        a.session.setFormat(codec, payloadTypeOf(codec));
        b.setFormat(codec, payloadTypeOf(codec));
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
    void h264Payloads_data();
    void h264Payloads();
    void h264AccessUnitsPutBackTogether();
    void encodersStartOverOnANewSize_data();
    void encodersStartOverOnANewSize();
    void picturesBothWays_data();
    void picturesBothWays();
    void lostPictureAskedForAgain_data();
    void lostPictureAskedForAgain();
    void pictureRecoversFromLoss_data();
    void pictureRecoversFromLoss();
    void bitrateKeepsToItsBound();
    void encryptedOnTheWire();
    void independentPeerReceives_data();
    void independentPeerReceives();
    void independentPeerSends_data();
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

void TestVorlaneVideoStream::h264Payloads_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("inFragment");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QByteArray>("stream"); // what it appends
    QTest::addColumn<bool>("stillInFragment");
    QTest::newRow("single NAL unit") << QByteArray::fromHex("65aabb") << false << true
                                     << QByteArray::fromHex("0000000165aabb") << false;
    QTest::newRow("aggregate of two") << QByteArray::fromHex("180002"
                                                             "67aa"
                                                             "0003"
                                                             "68bbcc")
                                      << false << true << QByteArray::fromHex("0000000167aa0000000168bbcc") << false;
    QTest::newRow("aggregate cut short") << QByteArray::fromHex("180005"
                                                                "67aa")
                                         << false << false << QByteArray() << false;
    QTest::newRow("aggregate with an empty unit") << QByteArray::fromHex("180000"
                                                                         "0002"
                                                                         "67aa")
                                                  << false << false << QByteArray() << false;
    QTest::newRow("first fragment") << QByteArray::fromHex("7c85aabb") << false << true
                                    << QByteArray::fromHex("0000000165aabb") << true;
    QTest::newRow("middle fragment") << QByteArray::fromHex("7c05cc") << true << true << QByteArray::fromHex("cc")
                                     << true;
    QTest::newRow("last fragment") << QByteArray::fromHex("7c45dd") << true << true << QByteArray::fromHex("dd")
                                   << false;
    QTest::newRow("fragment without its start")
        << QByteArray::fromHex("7c05cc") << false << false << QByteArray() << false;
    QTest::newRow("new unit inside a fragment")
        << QByteArray::fromHex("65aabb") << true << false << QByteArray() << true;
    QTest::newRow("fragment both first and last")
        << QByteArray::fromHex("7cc5aa") << false << false << QByteArray() << false;
    QTest::newRow("interleaved mode's FU-B")
        << QByteArray::fromHex("7d85000aaa") << false << false << QByteArray() << false;
    QTest::newRow("forbidden bit set") << QByteArray::fromHex("e5aabb") << false << false << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << false << false << QByteArray() << false;
}

void TestVorlaneVideoStream::h264Payloads() {
    QFETCH(QByteArray, payload);
    QFETCH(bool, inFragment);
    QByteArray stream;
    const bool read = vorlane::h264::depacketize(payload.constData(), int(payload.size()), stream, inFragment);
    QTEST(read, "read");
    if (!read)
        return;
    QTEST(stream, "stream");
    QTEST(inFragment, "stillInFragment");
}

void TestVorlaneVideoStream::h264AccessUnitsPutBackTogether() {
    // A key frame's parameter sets and a slice too large for one packet; then two small slices.
    const QByteArray start("\0\0\0\1", 4);
    const QByteArray key = start + nalUnit(7, 12) + start + nalUnit(8, 5) + start + nalUnit(5, 5000);
    const QByteArray next = start + nalUnit(1, 700);
    const QByteArray third = start + nalUnit(1, 300);
    const auto one = vorlane::h264::packetize(key, 1200);
    const auto two = vorlane::h264::packetize(next, 1200);
    const auto three = vorlane::h264::packetize(third, 1200);
    // The parameter sets alone, the slice in five FU-A fragments.
    QCOMPARE(one.size(), size_t(7));
    QVERIFY(std::all_of(one.begin(), one.end(), [](const QByteArray &payload) { return payload.size() <= 1200; }));
    QCOMPARE(two.size(), size_t(1));
    QVERIFY(vorlane::h264::holdsKeyFrame(key));
    QVERIFY(!vorlane::h264::holdsKeyFrame(next));

    vorlane::H264FrameAssembler assembler;
    const auto push = [&assembler](const std::vector<QByteArray> &payloads, std::uint16_t firstSequence,
                                   std::uint32_t timestamp, const std::vector<size_t> &order) {
        std::vector<vorlane::VideoFrameAssembler::Frame> frames;
        for (size_t index : order) {
            auto done = assembler.push(std::uint16_t(firstSequence + index), timestamp, index + 1 == payloads.size(),
                                       payloads[index].constData(), int(payloads[index].size()));
            frames.insert(frames.end(), done.begin(), done.end());
        }
        return frames;
    };
    // Out of order and across the sequence numbers' wrap: one access unit, whole.
    auto frames = push(one, 65532, 0xfffffff0u, {3, 0, 6, 4, 2, 5, 1});
    QCOMPARE(frames.size(), size_t(1));
    QCOMPARE(frames[0].data, key);
    QVERIFY(!assembler.takeLoss());
    // A fragment of the next one never comes: the one after completes and the missing one counts as lost.
    const auto four = vorlane::h264::packetize(start + nalUnit(1, 3000), 1200);
    QCOMPARE(four.size(), size_t(3));
    QVERIFY(push(four, 3, 3000, {0, 2}).empty());
    frames = push(two, 6, 6000, {0});
    QCOMPARE(frames.size(), size_t(1));
    QCOMPARE(frames[0].data, next);
    QVERIFY(assembler.takeLoss());
    // Its late fragment and a repeated packet change nothing.
    QVERIFY(push(four, 3, 3000, {1}).empty());
    QVERIFY(push(two, 6, 6000, {0}).empty());
    QVERIFY(!assembler.takeLoss());
    // An access unit whose packets all went missing shows as the gap before the next one, which waits until the one
    // after tells where it ends.
    QVERIFY(push(three, 9, 12000, {0}).empty());
    frames = push(two, 10, 15000, {0});
    QCOMPARE(frames.size(), size_t(2));
    QCOMPARE(frames[0].data, third);
    QCOMPARE(frames[1].data, next);
    QVERIFY(assembler.takeLoss());
    QVERIFY(!assembler.takeLoss());
}

void TestVorlaneVideoStream::encodersStartOverOnANewSize_data() {
    addCodecs();
}

// Straight through a codec's encoder and decoder: a key frame first and after each new size or request, the pictures
// cropped to even sizes, nothing for an empty or short frame.
void TestVorlaneVideoStream::encodersStartOverOnANewSize() {
    QFETCH(VideoCodec, codec);
    vorlane::VideoLibrary *library = vorlane::VideoLibrary::get();
    QVERIFY2(library, vorlane::VideoLibrary::error().c_str());
    const auto encoder = library->videoEncoder(codec, 800);
    const auto decoder = library->videoDecoder(codec);
    const auto picture = [](int width, int height, std::int64_t elapsedMs) {
        VideoFrame camera = VideoPattern::camera("Test pattern", elapsedMs);
        VideoFrame frame{width, height, std::vector<std::uint32_t>(size_t(width) * size_t(height))};
        for (int y = 0; y < height; ++y)
            std::copy_n(camera.pixels.begin() + y * camera.width, width, frame.pixels.begin() + y * width);
        return frame;
    };
    QVERIFY(encoder->encode(VideoFrame{}).empty());
    VideoFrame shortFrame = picture(64, 48, 0);
    shortFrame.pixels.resize(100);
    QVERIFY(encoder->encode(shortFrame).empty());

    struct Step {
        int width, height;
        bool request;
        bool keyFrame;
    };
    const Step steps[] = {{65, 49, false, true},  {65, 49, false, false},  {65, 49, true, true},
                          {65, 49, false, false}, {320, 240, false, true}, {320, 240, false, false}};
    std::int64_t elapsed = 0;
    for (const Step &step : steps) {
        if (step.request)
            encoder->requestKeyFrame();
        // A picture the rate control leaves out gives nothing: the next one is taken.
        std::vector<vorlane::VideoEncoder::Encoded> encoded;
        for (int tries = 0; encoded.empty() && tries < 30; ++tries)
            encoded = encoder->encode(picture(step.width, step.height, elapsed += 33));
        QCOMPARE(encoded.size(), size_t(1));
        QCOMPARE(encoded.front().keyFrame, step.keyFrame);
        const auto decoded = decoder->decode(encoded.front().data);
        QVERIFY(decoded);
        QCOMPARE(decoded->width, step.width & ~1);
        QCOMPARE(decoded->height, step.height & ~1);
        QVERIFY(!decoder->needsKeyFrame());
    }
}

void TestVorlaneVideoStream::picturesBothWays_data() {
    addCodecs();
}

void TestVorlaneVideoStream::picturesBothWays() {
    QFETCH(VideoCodec, codec);
    Sender a(codec), b(codec);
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

void TestVorlaneVideoStream::lostPictureAskedForAgain_data() {
    addCodecs();
}

void TestVorlaneVideoStream::lostPictureAskedForAgain() {
    QFETCH(VideoCodec, codec);
    Sender a(codec);
    RtpVideoSession b(QHostAddress::LocalHost);
    b.setFormat(codec, payloadTypeOf(codec));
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
void TestVorlaneVideoStream::pictureRecoversFromLoss_data() {
    addCodecs();
}

void TestVorlaneVideoStream::pictureRecoversFromLoss() {
    QFETCH(VideoCodec, codec);
    Route route;
    QVERIFY(route.open(5, codec));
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
    // Five seconds of pictures, and at least a few asked for again.
    QTRY_VERIFY_WITH_TIMEOUT(a.session.counters().framesSent >= 150 && b.counters().lossIndicationsSent >= 3, 60000);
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
        // The empty datagram that opens a NAT's mapping towards the peer carries nothing to read.
        auto seen = route.rtp.packets(UdpRelay::From::Far);
        seen.removeIf([](const QByteArray &packet) { return packet.isEmpty(); });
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

void TestVorlaneVideoStream::independentPeerReceives_data() {
    addCodecs();
}

void TestVorlaneVideoStream::independentPeerReceives() {
    QFETCH(VideoCodec, codec);
    if (!GstVideoPeer::available(peerCodec(codec)))
        QSKIP("GStreamer's launcher or the codec's elements are not installed");
    // The peer decodes our stream's first thirty pictures and keeps the last; it listens before the key frame goes.
    GstVideoPeer peer;
    const quint16 port = peer.receiveOnFreePort(payloadTypeOf(codec), peerCodec(codec), 30);
    QVERIFY2(port != 0, qPrintable(peer.output()));
    Sender a(codec);
    QVERIFY(a.session.open());
    a.session.setRemote(QHostAddress::LocalHost, port);
    a.start();
    QTRY_VERIFY_WITH_TIMEOUT(peer.hasFinished(), 30000);
    QVERIFY2(peer.succeeded(), qPrintable(peer.output()));
    QCOMPARE(peer.decodedCount(), 30);
    const VideoFrame received = peer.received();
    const auto taken = VideoPattern::readCounter(received);
    QVERIFY(taken && *taken < a.elapsed);
    const double difference = pictureDifference(received, VideoPattern::camera("Test pattern", *taken));
    QVERIFY2(difference < 8, qPrintable(QString::number(difference)));
}

void TestVorlaneVideoStream::independentPeerSends_data() {
    addCodecs();
}

void TestVorlaneVideoStream::independentPeerSends() {
    QFETCH(VideoCodec, codec);
    if (!GstVideoPeer::available(peerCodec(codec)))
        QSKIP("GStreamer's launcher or the codec's elements are not installed");
    RtpVideoSession b(QHostAddress::LocalHost);
    b.setFormat(codec, payloadTypeOf(codec));
    QVERIFY(b.open());
    // The peer sends its own test picture from the port our stream expects it on.
    const quint16 port = GstVideoPeer::freePort();
    b.setRemote(QHostAddress::LocalHost, port);
    GstVideoPeer peer;
    QVERIFY(peer.send(port, b.localPort(), payloadTypeOf(codec), peerCodec(codec)));
    std::optional<VideoFrame> picture;
    QTRY_VERIFY_WITH_TIMEOUT(arrived(b, picture), 30000);
    QString why;
    QVERIFY2(GstVideoPeer::showsBars(*picture, &why), qPrintable(why));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneVideoStream)
#include "tst_VorlaneVideoStream.moc"
