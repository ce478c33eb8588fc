#include "network/media/RtpVideoSession.hpp"

#include "network/media/RtpChannel.hpp"
#include "network/media/RtpPacket.hpp"
#include "network/media/VideoLibrary.hpp"
#include "network/media/Vp8FrameAssembler.hpp"
#include "network/media/Vp8Payload.hpp"
#include "network/media/video/H264FrameAssembler.hpp"
#include "network/media/video/H264Payload.hpp"
#include "network/media/video/VideoDecoder.hpp"
#include "network/media/video/VideoEncoder.hpp"

#include <QMetaObject>
#include <QRandomGenerator>

namespace vorlane {

namespace {

constexpr int kClockRate = 90000;
// Room for the RTP header, SRTP's trailer and IP within a 1500-byte link.
constexpr int kMaxVideoPayload = 1200;
// Least time between two key frame requests, so that a burst of losses doesn't send one for each
// packet.
constexpr qint64 kRequestIntervalMs = 150;
// The feedback formats read (RFC 4585, RFC 5104).
constexpr int kPictureLoss = 1;
constexpr int kFullIntraRequest = 4;
constexpr int kBitrateKbps = 800;

// The codecs come from the media library: none without it, and the stream then does not open.
std::unique_ptr<VideoEncoder> encoderFor(VideoCodec codec, int bitrateKbps) {
    VideoLibrary *library = VideoLibrary::get();
    return library ? library->videoEncoder(codec, bitrateKbps) : nullptr;
}

std::unique_ptr<VideoDecoder> decoderFor(VideoCodec codec) {
    VideoLibrary *library = VideoLibrary::get();
    return library ? library->videoDecoder(codec) : nullptr;
}

std::unique_ptr<VideoFrameAssembler> assemblerFor(VideoCodec codec) {
    if (codec == VideoCodec::H264)
        return std::make_unique<H264FrameAssembler>();
    return std::make_unique<Vp8FrameAssembler>();
}

} // namespace

// The sequence number starts in the lower half of its range, at most 32767, so the 16-bit counter
// can't wrap within the first packets. SRTP receivers count those wraps themselves and could miss
// one that came while early packets were lost.
RtpVideoSession::RtpVideoSession(const QHostAddress &bindAddress, QObject *parent)
    : QObject(parent)
    , m_channel(std::make_unique<RtpChannel>(bindAddress))
    , m_encoder(encoderFor(VideoCodec::VP8, kBitrateKbps))
    , m_ssrc(QRandomGenerator::global()->generate())
    , m_sequence(std::uint16_t(QRandomGenerator::global()->bounded(1 << 15)))
    , m_timestampBase(QRandomGenerator::global()->generate())
    , m_pictureId(QRandomGenerator::global()->bounded(1 << 15))
    , m_assembler(assemblerFor(VideoCodec::VP8))
    , m_decoder(decoderFor(VideoCodec::VP8)) {}

RtpVideoSession::~RtpVideoSession() = default;

bool RtpVideoSession::open() {
    if (m_channel->isOpen())
        return true;
    // Both codecs are needed even if the stream will flow one way only, as the direction can
    // change later.
    if (!m_encoder || !m_decoder)
        return false;
    return m_channel->open(
        this, [this] { readPending(); }, [this] { readReports(); });
}

quint16 RtpVideoSession::localPort() const {
    return m_channel->localPort();
}

std::vector<int> RtpVideoSession::sockets() const {
    return m_channel->sockets();
}

bool RtpVideoSession::isOpen() const {
    return m_channel->isOpen();
}

void RtpVideoSession::close() {
    m_channel->close();
}

void RtpVideoSession::setRemote(const QHostAddress &address, quint16 port) {
    m_channel->setRemote(address, port);
}

void RtpVideoSession::useIce(const std::shared_ptr<IceTransport> &ice) {
    m_channel->useIce(ice);
}

// A new payload type alone keeps the encoder and its state. The receiving side isn't touched here:
// readPending notices the changed codec at the next packet and rebuilds its assembler and decoder.
void RtpVideoSession::setFormat(VideoCodec codec, int payloadType) {
    std::lock_guard lock(m_sendMutex);
    m_payloadType = payloadType;
    if (codec == m_codec)
        return;
    m_codec = codec;
    m_encoder = encoderFor(codec, m_bitrateKbps);
}

void RtpVideoSession::setDirection(bool send, bool receive) {
    {
        std::lock_guard lock(m_sendMutex);
        // Only the change from off to on asks for a key frame: the peer has missed the frames in
        // between, or never had any, and can't decode frames that refer to them.
        if (send && !m_send && m_encoder)
            m_encoder->requestKeyFrame();
        m_send = send;
    }
    m_receive = receive;
}

void RtpVideoSession::setBitrate(int kbps) {
    std::lock_guard lock(m_sendMutex);
    // Remembered as well as applied, so that an encoder created by a later setFormat starts at
    // this rate.
    m_bitrateKbps = kbps;
    if (m_encoder)
        m_encoder->setBitrate(kbps);
}

bool RtpVideoSession::setKeys(const std::string &sending, const std::string &receiving) {
    return m_channel->setKeys(sending, receiving);
}

void RtpVideoSession::submit(const VideoFrame &frame) {
    std::vector<QByteArray> packets;
    {
        std::lock_guard lock(m_sendMutex);
        if (!m_send || !m_encoder)
            return;
        // Starts with the first frame that is really sent, which therefore carries the random base
        // itself as its timestamp.
        if (!m_sendClock.isValid())
            m_sendClock.start();
        // Milliseconds become 90 kHz ticks: 40 ms gives 40 * 90000 / 1000 = 3600. The product is
        // 64 bits wide, and the cast lets the sum wrap at 32 bits as RTP timestamps do.
        const auto timestamp =
            std::uint32_t(m_timestampBase + std::uint64_t(m_sendClock.elapsed()) * kClockRate / 1000);
        for (const auto &encoded : m_encoder->encode(frame)) {
            std::vector<QByteArray> payloads;
            if (m_codec == VideoCodec::H264) {
                payloads = h264::packetize(encoded.data, kMaxVideoPayload);
            } else {
                payloads = vp8::packetize(encoded.data, m_pictureId, kMaxVideoPayload);
                // One number per VP8 frame, 15 bits wide: 32767 is followed by 0.
                m_pictureId = (m_pictureId + 1) & 0x7fff;
            }
            for (size_t i = 0; i < payloads.size(); ++i) {
                QByteArray packet(rtp::kFixedHeader, '\0');
                // Version 2, without padding, extension or CSRC list.
                packet[0] = char(0x80);
                // The marker bit goes on the frame's last packet: with payload type 96 that byte
                // is 0xe0, and 0x60 on the others.
                packet[1] = char((i + 1 == payloads.size() ? 0x80 : 0) | (m_payloadType & 0x7f));
                rtp::write16(packet.data() + 2, m_sequence++);
                rtp::write32(packet.data() + 4, timestamp);
                rtp::write32(packet.data() + 8, m_ssrc);
                packet += payloads[i];
                packets.push_back(std::move(packet));
            }
            std::lock_guard counting(m_frameMutex);
            ++m_counters.framesSent;
            m_counters.keyFramesSent += encoded.keyFrame ? 1 : 0;
        }
    }
    // Queued calls run in the order they were posted, which keeps the sequence numbers in order on
    // the wire.
    if (!packets.empty())
        QMetaObject::invokeMethod(
            this, [this, packets] { sendPackets(packets); }, Qt::QueuedConnection);
}

// The sequence numbers are already assigned, so a packet that fails to go out looks like a loss to
// the peer. Bytes are counted without SRTP's additions, because the channel protects its own copy.
void RtpVideoSession::sendPackets(const std::vector<QByteArray> &packets) {
    for (const auto &packet : packets) {
        if (!m_channel->sendRtp(packet))
            continue;
        std::lock_guard lock(m_frameMutex);
        ++m_counters.packetsSent;
        m_counters.bytesSent += std::uint64_t(packet.size());
    }
}

// Hands each picture out once. A newer one replaces a picture not yet taken, so a slow caller
// skips frames instead of falling behind.
std::optional<VideoFrame> RtpVideoSession::takeFrame() {
    std::lock_guard lock(m_frameMutex);
    return std::exchange(m_frame, std::nullopt);
}

RtpVideoSession::Counters RtpVideoSession::counters() const {
    std::lock_guard lock(m_frameMutex);
    return m_counters;
}

void RtpVideoSession::readPending() {
    while (const auto packet = m_channel->readRtp()) {
        // Parsed again although readRtp did so already: that was before decryption, when the
        // padding count in the last byte was still encrypted.
        const auto header = rtp::readHeader(packet->constData(), int(packet->size()));
        int payloadType = 0;
        VideoCodec codec = VideoCodec::VP8;
        {
            // Copied so that the lock isn't held while decoding, which would block submit.
            std::lock_guard lock(m_sendMutex);
            payloadType = m_payloadType;
            codec = m_codec;
        }
        // Other payload types and a stream not being received are dropped before they count or
        // reach the assembler.
        if (!header || header->payloadType != payloadType || !m_receive)
            continue;
        {
            std::lock_guard lock(m_frameMutex);
            ++m_counters.packetsReceived;
            m_counters.bytesReceived += std::uint64_t(packet->size());
        }
        if (m_remoteSsrc != header->ssrc || m_receivedCodec != codec) {
            // A new sender or codec starts over: its first frames wait for a key frame.
            m_remoteSsrc = header->ssrc;
            m_receivedCodec = codec;
            m_assembler = assemblerFor(codec);
            m_decoder = decoderFor(codec);
        }
        const auto frames =
            m_assembler->push(header->sequence, header->timestamp, header->marker,
                              packet->constData() + header->payloadOffset, header->payloadEnd - header->payloadOffset);
        // The decoder has to learn of the loss before it gets the frames of this same push, which
        // may refer to the missing one.
        const bool lost = m_assembler->takeLoss();
        if (lost)
            m_decoder->referencesLost();
        for (const auto &frame : frames) {
            auto picture = m_decoder->decode(frame.data);
            if (!picture)
                continue;
            std::lock_guard lock(m_frameMutex);
            m_frame = std::move(picture);
            ++m_counters.framesDecoded;
        }
        // Asked for once a frame shows the picture lost; the packets of a key frame still coming ask for nothing.
        if (lost || (!frames.empty() && m_decoder->needsKeyFrame()))
            requestKeyFrame();
    }
}

// Does nothing before a first packet has told the peer's SSRC. The first request goes out at once,
// as the timer isn't valid yet.
void RtpVideoSession::requestKeyFrame() {
    if (!m_remoteSsrc || (m_lastRequest.isValid() && m_lastRequest.elapsed() < kRequestIntervalMs))
        return;
    // A compound packet: an empty receiver report, then the PLI about the peer's stream.
    QByteArray packet(20, '\0');
    packet[0] = char(0x80);
    packet[1] = char(rtp::kReceiverReport);
    // Lengths are in 32-bit words less one: 1 here for the 8-byte report, 2 below for the 12-byte
    // PLI, 20 bytes together.
    rtp::write16(packet.data() + 2, 1);
    rtp::write32(packet.data() + 4, m_ssrc);
    packet[8] = char(0x80 | kPictureLoss);
    packet[9] = char(rtp::kPayloadFeedback);
    rtp::write16(packet.data() + 10, 2);
    rtp::write32(packet.data() + 12, m_ssrc);
    rtp::write32(packet.data() + 16, *m_remoteSsrc);
    // The timer starts only after a successful send, so a failed request can be repeated at the
    // next loss without waiting.
    if (!m_channel->sendRtcp(packet))
        return;
    m_lastRequest.start();
    std::lock_guard lock(m_frameMutex);
    ++m_counters.lossIndicationsSent;
}

void RtpVideoSession::readReports() {
    while (const auto packet = m_channel->readRtcp()) {
        // Each packet of the compound one: a PLI or FIR about this side's stream asks for a key frame.
        for (const rtp::RtcpPart &part : rtp::rtcpParts(packet->constData(), int(packet->size()))) {
            const bool feedback = part.type == rtp::kPayloadFeedback && part.size >= 12;
            // A PLI names the stream in the header's media SSRC at byte 8. A FIR names it in its
            // 8-byte entry from byte 12 on, hence the 20 bytes; only the first entry is looked at.
            const bool aboutUs =
                feedback && (part.count == kFullIntraRequest ? part.size >= 20 && rtp::read32(part.data + 12) == m_ssrc
                                                             : rtp::read32(part.data + 8) == m_ssrc);
            if (aboutUs && (part.count == kPictureLoss || part.count == kFullIntraRequest)) {
                {
                    // setFormat may replace the encoder, so it is used only under this lock, which
                    // is released before m_frameMutex is taken.
                    std::lock_guard lock(m_sendMutex);
                    m_encoder->requestKeyFrame();
                }
                std::lock_guard lock(m_frameMutex);
                ++m_counters.keyFrameRequestsReceived;
            }
        }
    }
}

} // namespace vorlane
