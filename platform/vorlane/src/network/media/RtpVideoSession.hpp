#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "network/media/video/VideoCodec.hpp"
#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

class IceTransport;
class RtpChannel;
class VideoDecoder;
class VideoEncoder;
class VideoFrameAssembler;

// One call's video stream over RTP: pictures given to it are encoded in VP8 (RFC 7741) or H.264 (RFC 6184,
// packetization mode 1) and sent, the peer's are put back together and decoded. A picture lost on the way is asked for
// again with a picture loss indication (RFC 4585 PLI), and the peer's PLI or FIR is answered with a key frame. Lives on
// the network thread; submit(), takeFrame() and counters() may be called from any thread.
class RtpVideoSession final : public QObject {
public:
    struct Counters {
        std::uint64_t framesSent = 0, keyFramesSent = 0, framesDecoded = 0;
        std::uint64_t packetsSent = 0, packetsReceived = 0, bytesSent = 0, bytesReceived = 0;
        std::uint64_t lossIndicationsSent = 0, keyFrameRequestsReceived = 0;
    };

    explicit RtpVideoSession(const QHostAddress &bindAddress, QObject *parent = nullptr);
    ~RtpVideoSession() override;

    // Binds an even port for RTP and the next one for RTCP; false when no pair is free, or without the media
    // library's codecs.
    bool open();
    [[nodiscard]] quint16 localPort() const;
    // The RTP and RTCP sockets' descriptors.
    [[nodiscard]] std::vector<int> sockets() const;
    void setRemote(const QHostAddress &address, quint16 port);
    // Carries the stream over that ICE transport instead of its sockets (null: back to them).
    void useIce(const std::shared_ptr<IceTransport> &ice);
    // The codec both directions use and its payload type; a change of codec starts both over at a key frame.
    void setFormat(VideoCodec codec, int payloadType);
    // Whether this side sends pictures and whether it decodes what arrives.
    void setDirection(bool send, bool receive);
    void setBitrate(int kbps);
    // See RtpChannel::setKeys.
    bool setKeys(const std::string &sending, const std::string &receiving);
    void close();
    [[nodiscard]] bool isOpen() const;

    // A picture to send: encoded at once on the calling thread, its packets sent on the network thread.
    void submit(const VideoFrame &frame);
    // The peer's newest decoded picture not taken yet.
    std::optional<VideoFrame> takeFrame();
    [[nodiscard]] Counters counters() const;

private:
    void readPending();
    void readReports();
    void sendPackets(const std::vector<QByteArray> &packets);
    // Asks the peer for a key frame, at most once every few hundred milliseconds.
    void requestKeyFrame();

    std::unique_ptr<RtpChannel> m_channel;

    // Sender side, behind m_sendMutex: submit() runs on other threads.
    mutable std::mutex m_sendMutex;
    VideoCodec m_codec = VideoCodec::VP8;
    std::unique_ptr<VideoEncoder> m_encoder;
    QElapsedTimer m_sendClock;
    std::uint32_t m_ssrc = 0;
    std::uint16_t m_sequence = 0;
    std::uint32_t m_timestampBase = 0;
    int m_pictureId = 0;
    int m_payloadType = 96;
    int m_bitrateKbps = 800;
    bool m_send = true;

    // Receiver side, on the network thread.
    std::unique_ptr<VideoFrameAssembler> m_assembler;
    std::unique_ptr<VideoDecoder> m_decoder;
    VideoCodec m_receivedCodec = VideoCodec::VP8;
    bool m_receive = true;
    std::optional<std::uint32_t> m_remoteSsrc;
    QElapsedTimer m_lastRequest;

    mutable std::mutex m_frameMutex;
    std::optional<VideoFrame> m_frame;
    Counters m_counters;
};

} // namespace vorlane
