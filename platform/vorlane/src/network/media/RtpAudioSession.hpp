#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QTimer;

namespace vorlane {

struct SipMediaStatistics;
class CallAudioPort;
class RtcpReports;
class RtpChannel;
class IceTransport;
class PlayoutBuffer;
class SpeechCodec;
class VoiceProcessing;

// One call's audio stream over RTP: 20 ms G.711 or Opus frames to the peer from the call's sound port (silence
// without one), received frames through an adaptive jitter buffer with loss concealment to the port,
// RFC 4733 telephone-events both ways, and the figures of the call statistics.
// Lives on the network thread. While a microphone captures, its frames are sent, and the frames for the speaker
// decoded, on the device's thread as each 20 ms arrives, so a frame wakes no other thread; one lock guards the
// stream's state between the two. statistics() may be read from any thread.
class RtpAudioSession final : public QObject {
public:
    enum class Codec { Pcmu, Pcma, Opus };

    explicit RtpAudioSession(const QHostAddress &bindAddress, QObject *parent = nullptr);
    ~RtpAudioSession() override;

    // Binds an even port for RTP and the next one for RTCP; false when no pair is free, or without the media
    // library.
    bool open();
    [[nodiscard]] quint16 localPort() const;
    // The RTP and RTCP sockets' descriptors.
    [[nodiscard]] std::vector<int> sockets() const;
    void setRemote(const QHostAddress &address, quint16 port);
    // Carries the stream over that ICE transport instead of its sockets (null: back to them).
    void useIce(const std::shared_ptr<IceTransport> &ice);
    void setFormat(int payloadType, Codec codec, int telephoneEventType);
    // Whether this side sends and whether it plays what arrives (a held side does neither or one).
    void setDirection(bool send, bool receive);
    // Protects the stream with SRTP (AES_CM_128_HMAC_SHA1_80): the 30-byte master key and salt this side
    // sends with and the peer's. False when the keys are unusable; the stream then stays as it was.
    bool setKeys(const std::string &sending, const std::string &receiving);
    // Whether the stream waits for keys: while it does, nothing is sent or played plain.
    void requireEncryption(bool required);
    // The call's sound: what its microphone took is sent, what arrives is played there. Null: silence is sent.
    void setPort(std::shared_ptr<CallAudioPort> port);
    // Queues a telephone-event; played after the one in progress.
    void sendDtmf(char tone, int durationMs);
    // Stops sending and releases the port.
    void close();
    [[nodiscard]] bool isOpen() const;

    void statistics(SipMediaStatistics &out) const;

    // A telephone-event the peer ended.
    std::function<void(char)> onDtmf;

private:
    struct Tone {
        char tone;
        int durationMs;
    };
    // The network thread's turn: the wall clock's frames without a microphone, else the reads the frames left
    // and the reports.
    void tick();
    // On the device's thread, when a frame was captured.
    void onCaptured();
    // Reads what arrived, then sends every whole frame captured, with one frame decoded for the speaker each.
    // Under m_mediaMutex.
    void takeCapturedFrames();
    void readPending();
    void readReports();
    void sendReport();
    // `arrivalNs`: when the packet arrived, on the session's clock.
    void receive(const QByteArray &packet, qint64 arrivalNs);
    void sendPacket(int payloadType, bool marker, std::uint32_t timestamp, const QByteArray &payload);
    void sendFrame(const float *captured);
    void sendAudio(const float *captured);
    void sendToneStep();
    // Decodes the frame due (or conceals it) and hands it to the port; false when nothing was played.
    bool playout();
    [[nodiscard]] int samplesPerFrame() const { return m_clockRate / 50; }
    void capture(const float *captured, std::vector<std::int16_t> &frame);
    void conceal(std::vector<std::int16_t> &frame);
    // Adds a few milliseconds to a quiet frame, or leaves them out, while the playout buffer asks for a longer or
    // shorter delay; a concealed frame may be lengthened whatever its level.
    void stretchInPause(std::vector<std::int16_t> &samples, bool concealed);
    QByteArray encode(const std::vector<std::int16_t> &samples);
    std::vector<std::int16_t> decode(const char *data, int size);
    [[nodiscard]] int packetSpan(const char *data, int size) const;
    void releaseCodecs();

    std::unique_ptr<RtpChannel> m_channel;
    std::unique_ptr<RtcpReports> m_reports;
    qint64 m_nextReport = 0;
    int m_reportMs = 0; // the mean interval between reports
    QTimer *m_timer = nullptr;
    int m_payloadType = 0;
    Codec m_codec = Codec::Pcmu;
    int m_clockRate = 8000;
    std::unique_ptr<SpeechCodec> m_opus;
    int m_eventType = -1;
    bool m_send = true, m_receive = true;

    std::uint32_t m_ssrc = 0;
    std::uint16_t m_sequence = 0;
    std::uint32_t m_timestamp = 0;
    std::deque<Tone> m_tones;
    int m_toneElapsed = -1; // ms into the current tone; -1: none
    std::uint32_t m_toneTimestamp = 0;
    int m_toneEndsSent = 0;

    // Receiver side.
    QElapsedTimer m_clock;
    bool m_receivedAny = false;
    std::uint32_t m_remoteSsrc = 0;
    std::uint16_t m_maxSequence = 0;
    std::uint32_t m_cycles = 0, m_baseSequence = 0;
    double m_transit = 0, m_jitter = 0; // in timestamp units
    std::uint32_t m_lastEventTimestamp = 0;
    bool m_eventEnded = false;
    std::unique_ptr<PlayoutBuffer> m_playout;
    std::unique_ptr<VoiceProcessing> m_voice;
    std::shared_ptr<CallAudioPort> m_port;
    std::vector<std::int16_t> m_decoded;      // decoded samples not played yet, at the processing rate
    std::vector<std::int16_t> m_lastFrame;    // the frame played last
    std::vector<std::int16_t> m_lastReceived; // the last one received, for concealment
    std::vector<std::int16_t> m_captureFrame; // the frame being sent, kept between frames
    int m_concealed = 0;                      // frames concealed in a row
    int m_framesSinceStretch = 0;

    // Everything below the public calls and the two threads' turns share; taken before m_statsMutex, never held
    // while the port's listener is set or removed (the port calls the listener under its own lock).
    std::mutex m_mediaMutex;
    mutable std::mutex m_statsMutex;
    std::uint64_t m_sentPackets = 0, m_receivedPackets = 0, m_sentBytes = 0, m_receivedBytes = 0;
    std::uint64_t m_windowSent = 0, m_windowReceived = 0;
    float m_uploadKbps = 0, m_downloadKbps = 0;
    qint64 m_windowStart = 0;
    int m_bandwidthWindowMs = 1000;              // the window the bandwidths are measured over
    qint64 m_sentFrames = 0, m_playedFrames = 0; // by the wall clock, for a side without a device
    float m_bufferMs = 0;
    float m_receivedLevel = 0;
};

} // namespace vorlane
