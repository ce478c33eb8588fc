#include "network/media/RtpAudioSession.hpp"

#include "core/EnvironmentTime.hpp"
#include "network/media/CallAudioPort.hpp"
#include "network/media/G711.hpp"
#include "network/media/MediaLibrary.hpp"
#include "network/media/PlayoutBuffer.hpp"
#include "network/media/RtcpReports.hpp"
#include "network/media/RtpChannel.hpp"
#include "network/media/RtpPacket.hpp"
#include "network/media/SpeechCodec.hpp"
#include "network/media/VoiceProcessing.hpp"
#include "vorlane/SipNetwork.hpp"

#include <QRandomGenerator>

#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

namespace vorlane {

namespace {

constexpr int kFrameMs = 20;
constexpr int kMaxOpusPacket = 1500;
constexpr int kMaxOpusFrame = 16000 * 120 / 1000;
constexpr const char *kTones = "0123456789*#ABCD";
// Without a microphone the session looks at its speaker and the clock this often; a frame is 20 ms. With one, the
// device's thread sends each frame as it was captured, and this thread looks in this often for the reads the frames
// left and the reports.
constexpr int kPollMs = 10;
constexpr int kCapturingPollMs = 100;
// What waits for the speaker is topped up to this (20 ms at the device rate).
constexpr std::size_t kPlaybackLead = 960;
constexpr qint64 kMaxCatchUpFrames = 5;
constexpr qint64 kFirstReportMs = 1000;
constexpr int kReportMs = 5000;
// The mean interval between reports: kReportMs, or "TOLVAR_RTCP_INTERVAL_MS" (100 to kReportMs), read once as a
// session opens; the first report comes after a second or that interval, whichever is shorter.
int reportIntervalMs() {
    return environmentMs("TOLVAR_RTCP_INTERVAL_MS", 100, kReportMs);
}
// The window the bandwidths are measured over: a second, or "TOLVAR_BANDWIDTH_WINDOW_MS" (100 to a second), read
// once as a session opens.
constexpr int kBandwidthWindowMs = 1000;
int bandwidthWindowMs() {
    return environmentMs("TOLVAR_BANDWIDTH_WINDOW_MS", 100, kBandwidthWindowMs);
}
// Opus runs wideband: the processing and codec rate inside, whatever the 48 kHz clock of its packets.
constexpr int kOpusRate = 16000;
// G.711 concealment repeats the last frame received, fading by this much a frame, for 200 ms; then silence.
constexpr int kConcealedFrames = 10;
constexpr double kConcealedFade = 0.8;
// A frame played below this (about -50 dBFS, RMS) is quiet: the jitter buffer may leave out the next one unheard.
constexpr float kQuietLevel = 0.003f;
// The playout is lengthened or shortened in steps of at most this many microseconds, one step in so many frames:
// the timeline moves by no more than a few milliseconds across a pause. It grows sooner than it shrinks: a delay
// too short makes late packets.
constexpr int kStretchStepUs = 2500;
// The peak below which a frame is part of a pause.
constexpr float kPauseLevel = 0.01f;
constexpr int kStretchEveryFrames = 12;
constexpr int kGrowEveryFrames = 6;

// The sound path at `rate`; null without the media library.
std::unique_ptr<VoiceProcessing> makeVoiceProcessing(int rate) {
    MediaLibrary *library = MediaLibrary::get();
    return library ? library->voiceProcessing(rate) : nullptr;
}

} // namespace

RtpAudioSession::RtpAudioSession(const QHostAddress &bindAddress, QObject *parent)
    : QObject(parent)
    , m_channel(std::make_unique<RtpChannel>(bindAddress))
    , m_ssrc(QRandomGenerator::global()->generate())
    , m_sequence(std::uint16_t(QRandomGenerator::global()->bounded(1 << 15)))
    , m_timestamp(QRandomGenerator::global()->generate())
    , m_playout(std::make_unique<PlayoutBuffer>(samplesPerFrame(), m_clockRate))
    , m_voice(makeVoiceProcessing(m_clockRate))
    , m_lastFrame(std::size_t(m_clockRate / 50), 0) {}

RtpAudioSession::~RtpAudioSession() {
    setPort(nullptr);
    close();
    releaseCodecs();
}

bool RtpAudioSession::setKeys(const std::string &sending, const std::string &receiving) {
    std::lock_guard lock(m_mediaMutex);
    return m_channel->setKeys(sending, receiving);
}

void RtpAudioSession::requireEncryption(bool required) {
    std::lock_guard lock(m_mediaMutex);
    m_channel->requireKeys(required);
}

void RtpAudioSession::releaseCodecs() {
    m_opus.reset();
}

bool RtpAudioSession::open() {
    std::lock_guard lock(m_mediaMutex);
    if (m_channel->isOpen())
        return true;
    // Without the media library there is no sound path: the stream does not start.
    if (!m_voice)
        return false;
    const auto locked = [this](void (RtpAudioSession::*read)()) {
        return [this, read] {
            std::lock_guard lock(m_mediaMutex);
            (this->*read)();
        };
    };
    if (!m_channel->open(this, locked(&RtpAudioSession::readPending), locked(&RtpAudioSession::readReports)))
        return false;
    m_reports = std::make_unique<RtcpReports>();
    m_reportMs = reportIntervalMs();
    m_bandwidthWindowMs = bandwidthWindowMs();
    m_nextReport = std::min<qint64>(kFirstReportMs, m_reportMs);
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(kPollMs);
    connect(m_timer, &QTimer::timeout, this, &RtpAudioSession::tick);
    m_timer->start();
    m_clock.start();
    return true;
}

bool RtpAudioSession::isOpen() const {
    return m_channel->isOpen();
}

quint16 RtpAudioSession::localPort() const {
    return m_channel->localPort();
}

std::vector<int> RtpAudioSession::sockets() const {
    return m_channel->sockets();
}

void RtpAudioSession::close() {
    std::lock_guard lock(m_mediaMutex);
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
        m_timer = nullptr;
    }
    m_channel->close();
}

void RtpAudioSession::setRemote(const QHostAddress &address, quint16 port) {
    std::lock_guard lock(m_mediaMutex);
    m_channel->setRemote(address, port);
}

void RtpAudioSession::useIce(const std::shared_ptr<IceTransport> &ice) {
    std::lock_guard lock(m_mediaMutex);
    m_channel->useIce(ice);
}

void RtpAudioSession::setFormat(int payloadType, Codec codec, int telephoneEventType) {
    std::lock_guard lock(m_mediaMutex);
    m_payloadType = payloadType;
    m_eventType = telephoneEventType;
    if (codec == m_codec)
        return;
    m_codec = codec;
    m_clockRate = codec == Codec::Opus ? 48000 : 8000;
    releaseCodecs();
    const int rate = codec == Codec::Opus ? kOpusRate : 8000;
    MediaLibrary *library = MediaLibrary::get();
    if (codec == Codec::Opus && library)
        m_opus = library->opus(rate);
    m_voice = makeVoiceProcessing(rate);
    m_playout = std::make_unique<PlayoutBuffer>(samplesPerFrame(), m_clockRate);
    m_decoded.clear();
    m_lastFrame.assign(std::size_t(rate / 50), 0);
}

void RtpAudioSession::setPort(std::shared_ptr<CallAudioPort> port) {
    // Only this thread sets the port, so it is read here without the lock; the listener is removed before the
    // port goes, and once that returned, it runs no more.
    if (m_port)
        m_port->removeCapturedListener(this);
    {
        std::lock_guard lock(m_mediaMutex);
        std::swap(m_port, port);
    }
    if (m_port)
        m_port->setCapturedListener(this, VoiceProcessing::kDeviceFrame, [this] { onCaptured(); });
}

QByteArray RtpAudioSession::encode(const std::vector<std::int16_t> &samples) {
    if (m_codec == Codec::Opus) {
        QByteArray packet(kMaxOpusPacket, '\0');
        const int size = m_opus ? m_opus->encode(samples.data(), int(samples.size()),
                                                 reinterpret_cast<unsigned char *>(packet.data()), int(packet.size()))
                                : -1;
        packet.truncate(std::max(size, 0));
        return packet;
    }
    QByteArray payload(int(samples.size()), '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        payload[int(i)] = char(m_codec == Codec::Pcmu ? g711::encodeMuLaw(samples[i]) : g711::encodeALaw(samples[i]));
    return payload;
}

std::vector<std::int16_t> RtpAudioSession::decode(const char *data, int size) {
    if (m_codec == Codec::Opus) {
        std::vector<std::int16_t> samples(kMaxOpusFrame);
        const int decoded = m_opus ? m_opus->decode(reinterpret_cast<const unsigned char *>(data), size, samples.data(),
                                                    kMaxOpusFrame, false)
                                   : -1;
        samples.resize(size_t(std::max(decoded, 0)));
        return samples;
    }
    std::vector<std::int16_t> samples;
    samples.reserve(size_t(size));
    for (int i = 0; i < size; ++i)
        samples.push_back(m_codec == Codec::Pcmu ? g711::decodeMuLaw(std::uint8_t(data[i]))
                                                 : g711::decodeALaw(std::uint8_t(data[i])));
    return samples;
}

int RtpAudioSession::packetSpan(const char *data, int size) const {
    if (m_codec != Codec::Opus)
        return size;
    const int samples =
        m_opus ? m_opus->packetSamples(reinterpret_cast<const unsigned char *>(data), size, m_clockRate) : 0;
    return samples > 0 ? samples : 0;
}

void RtpAudioSession::setDirection(bool send, bool receive) {
    std::lock_guard lock(m_mediaMutex);
    m_send = send;
    m_receive = receive;
    if (!receive) {
        m_playout->reset();
        m_decoded.clear();
    }
}

void RtpAudioSession::sendDtmf(char tone, int durationMs) {
    if (!std::strchr(kTones, tone) || tone == 0)
        return;
    std::lock_guard lock(m_mediaMutex);
    m_tones.push_back({tone, std::max(durationMs, 2 * kFrameMs)});
}

void RtpAudioSession::statistics(SipMediaStatistics &out) const {
    std::lock_guard lock(m_statsMutex);
    out.sentPackets = m_sentPackets;
    out.receivedPackets = m_receivedPackets;
    const std::uint64_t expected = m_receivedAny ? (std::uint64_t(m_cycles) + m_maxSequence) - m_baseSequence + 1 : 0;
    out.lostPackets = expected > m_receivedPackets ? expected - m_receivedPackets : 0;
    out.receiverLossRate = expected ? float(100.0 * double(out.lostPackets) / double(expected)) : 0.f;
    out.jitterMs = float(m_jitter * 1000.0 / m_clockRate);
    out.jitterBufferMs = m_bufferMs;
    out.uploadKbps = m_uploadKbps;
    out.downloadKbps = m_downloadKbps;
    out.receivedLevel = m_receivedLevel;
    out.codec = m_codec == Codec::Opus ? "opus" : m_codec == Codec::Pcma ? "PCMA" : "PCMU";
    out.clockRate = m_clockRate;
    if (m_reports) {
        out.senderLossRate = std::max(0.f, m_reports->senderLossRate());
        out.roundTripMs = m_reports->roundTripMs();
    }
}

void RtpAudioSession::tick() {
    std::lock_guard lock(m_mediaMutex);
    if (!m_channel->isOpen())
        return;
    const qint64 now = m_clock.elapsed();
    const qint64 dueFrames = now / kFrameMs;
    // Frames due by the wall clock, for a side without a working device; a stalled thread does not burst.
    const auto clockDue = [dueFrames](qint64 &done) {
        done = std::max(done, dueFrames - kMaxCatchUpFrames);
        return done < dueFrames ? (++done, true) : false;
    };

    // With a microphone, its clock sets the pace of both directions (onCaptured); this turn reads what arrived
    // since the last frame and takes a frame the device's wake left. The socket's wakes take over when that pace
    // goes.
    const bool capturing = m_port && m_port->capturing;
    m_channel->setRtpWakes(!capturing);
    if (capturing) {
        takeCapturedFrames();
    } else {
        while (clockDue(m_sentFrames))
            sendFrame(nullptr);
        // Without one, the speaker's demand, else the wall clock.
        if (m_port && m_port->playing) {
            while (m_port->playbackQueued() < kPlaybackLead && playout()) {
            }
            m_playedFrames = dueFrames;
        } else {
            while (clockDue(m_playedFrames))
                playout();
        }
    }

    if (now >= m_nextReport && m_channel->hasRemote()) {
        sendReport();
        // RFC 3550 6.3.1: a randomised interval, here around 5 s.
        m_nextReport = now + m_reportMs / 2 + QRandomGenerator::global()->bounded(m_reportMs);
    }

    const int interval = capturing ? kCapturingPollMs : kPollMs;
    if (m_timer->interval() != interval)
        m_timer->setInterval(interval);

    if (now - m_windowStart >= m_bandwidthWindowMs) {
        const double seconds = double(now - m_windowStart) / 1000.0;
        m_windowStart = now;
        std::lock_guard statsLock(m_statsMutex);
        m_uploadKbps = float(double(m_sentBytes - m_windowSent) * 8.0 / 1000.0 / seconds);
        m_downloadKbps = float(double(m_receivedBytes - m_windowReceived) * 8.0 / 1000.0 / seconds);
        m_windowSent = m_sentBytes;
        m_windowReceived = m_receivedBytes;
    }
}

void RtpAudioSession::onCaptured() {
    std::lock_guard lock(m_mediaMutex);
    if (!m_channel->isOpen() || !m_port)
        return;
    takeCapturedFrames();
}

void RtpAudioSession::takeCapturedFrames() {
    // What arrived since the last turn first; then every 20 ms the microphone took goes out and one frame is
    // decoded for the speaker, so the echo canceller pairs each captured frame with the one played before it.
    m_channel->startRtpReads();
    readPending();
    std::array<float, VoiceProcessing::kDeviceFrame> device{};
    while (m_port->takeCaptured(device.data(), device.size())) {
        sendFrame(device.data());
        playout();
    }
    m_sentFrames = m_playedFrames = m_clock.elapsed() / kFrameMs;
}

void RtpAudioSession::sendFrame(const float *device) {
    if (!m_channel->hasRemote() || !m_send) {
        m_timestamp += std::uint32_t(samplesPerFrame());
        return;
    }
    if (m_toneElapsed >= 0 || !m_tones.empty())
        sendToneStep();
    else
        sendAudio(device);
}

void RtpAudioSession::sendPacket(int payloadType, bool marker, std::uint32_t timestamp, const QByteArray &payload) {
    QByteArray packet(rtp::kFixedHeader, '\0');
    packet[0] = char(0x80);
    packet[1] = char((marker ? 0x80 : 0) | (payloadType & 0x7f));
    rtp::write16(packet.data() + 2, m_sequence++);
    rtp::write32(packet.data() + 4, timestamp);
    rtp::write32(packet.data() + 8, m_ssrc);
    packet += payload;
    const auto size = packet.size();
    if (m_channel->sendRtp(std::move(packet))) {
        std::lock_guard lock(m_statsMutex);
        ++m_sentPackets;
        m_sentBytes += std::uint64_t(size);
    }
}

void RtpAudioSession::capture(const float *captured, std::vector<std::int16_t> &frame) {
    frame.assign(std::size_t(m_voice->frameSamples()), 0);
    // Without the call's sound (a held call, early media before its port) the peer gets silence, never a signal
    // made up here.
    if (!m_port)
        return;
    // A port without a working microphone sends silence; so does one whose call is not answered yet.
    std::array<float, VoiceProcessing::kDeviceFrame> device{};
    if (captured)
        std::copy(captured, captured + device.size(), device.begin());
    const bool muted = m_port->microphoneMuted || !m_port->microphoneSent;
    const float gain = muted ? 0.f : m_port->microphoneGain.load();
    if (gain != 1.f)
        for (auto &sample : device)
            sample *= gain;
    m_voice->capture(device.data(), frame.data(), m_port->echoCancellation, m_port->noiseSuppression,
                     m_port->takeDroppedCapture());
    m_port->microphoneLevelDb = muted ? -120.f : levelDb(frame.data(), frame.size());
}

void RtpAudioSession::sendAudio(const float *captured) {
    auto &frame = m_captureFrame;
    capture(captured, frame);
    const QByteArray payload = encode(frame);
    if (!payload.isEmpty())
        sendPacket(m_payloadType, false, m_timestamp, payload);
    m_timestamp += std::uint32_t(samplesPerFrame());
}

void RtpAudioSession::sendToneStep() {
    if (m_eventType < 0) {
        m_tones.clear();
        m_toneElapsed = -1;
        sendAudio(nullptr);
        return;
    }
    if (m_toneElapsed < 0) {
        m_toneElapsed = 0;
        m_toneEndsSent = 0;
        m_toneTimestamp = m_timestamp;
    }
    const Tone &tone = m_tones.front();
    const int code = int(std::strchr(kTones, tone.tone) - kTones);
    m_toneElapsed += kFrameMs;
    const bool ended = m_toneElapsed >= tone.durationMs;
    QByteArray payload(4, '\0');
    payload[0] = char(code);
    payload[1] = char((ended ? 0x80 : 0) | 10); // volume -10 dBm0
    rtp::write16(payload.data() + 2,
                 std::uint16_t(std::min(std::min(tone.durationMs, m_toneElapsed) * (m_clockRate / 1000), 0xffff)));
    sendPacket(m_eventType, m_toneElapsed == kFrameMs, m_toneTimestamp, payload);
    m_timestamp += std::uint32_t(samplesPerFrame());
    if (ended && ++m_toneEndsSent >= 3) {
        m_tones.pop_front();
        m_toneElapsed = -1;
    } else if (ended) {
        m_toneElapsed -= kFrameMs; // the end packet goes out three times
    }
}

void RtpAudioSession::sendReport() {
    RtcpReports::Sent sent;
    sent.ssrc = m_ssrc;
    sent.rtpTimestamp = m_timestamp;
    std::optional<RtcpReports::Received> received;
    QByteArray packet;
    {
        std::lock_guard lock(m_statsMutex);
        sent.packets = m_sentPackets;
        sent.octets = m_sentBytes;
        if (m_receivedAny)
            received = RtcpReports::Received{m_remoteSsrc, m_cycles + m_maxSequence, m_baseSequence, m_receivedPackets,
                                             m_jitter};
        packet = m_reports->report(sent, received, QDateTime::currentMSecsSinceEpoch());
    }
    m_channel->sendRtcp(std::move(packet));
}

void RtpAudioSession::readReports() {
    while (const auto packet = m_channel->readRtcp()) {
        std::lock_guard lock(m_statsMutex);
        m_reports->read(packet->constData(), int(packet->size()), m_ssrc, QDateTime::currentMSecsSinceEpoch());
    }
}

void RtpAudioSession::readPending() {
    while (const auto packet = m_channel->readRtp())
        receive(*packet, m_clock.nsecsElapsed() - m_channel->lastRtpAgeNs());
}

void RtpAudioSession::receive(const QByteArray &clear, qint64 arrivalNs) {
    const auto header = rtp::readHeader(clear.constData(), int(clear.size()));
    if (!header)
        return;
    const char *data = clear.constData();
    const int offset = header->payloadOffset;
    const int end = header->payloadEnd;
    const int payloadType = header->payloadType;
    const std::uint16_t sequence = header->sequence;
    const std::uint32_t timestamp = header->timestamp;
    const std::uint32_t ssrc = header->ssrc;
    if (payloadType != m_payloadType && payloadType != m_eventType)
        return;

    {
        std::lock_guard lock(m_statsMutex);
        if (!m_receivedAny || ssrc != m_remoteSsrc) {
            m_receivedAny = true;
            m_remoteSsrc = ssrc;
            m_baseSequence = sequence;
            m_maxSequence = sequence;
            m_cycles = 0;
            m_transit = 0;
            m_jitter = 0;
            m_receivedPackets = 0;
        }
        const std::uint16_t delta = std::uint16_t(sequence - m_maxSequence);
        if (delta < 0x8000) {
            if (sequence < m_maxSequence)
                m_cycles += 1u << 16;
            m_maxSequence = sequence;
        }
        ++m_receivedPackets;
        m_receivedBytes += std::uint64_t(clear.size());
        // RFC 3550 interarrival jitter, in timestamp units.
        const double arrival = double(arrivalNs) * m_clockRate / 1e9;
        const double transit = arrival - double(timestamp);
        if (m_receivedPackets > 1)
            m_jitter += (std::abs(transit - m_transit) - m_jitter) / 16.0;
        m_transit = transit;
    }

    if (payloadType == m_eventType) {
        const auto event = rtp::readEvent(data + offset, end - offset);
        if (!event)
            return;
        if (timestamp != m_lastEventTimestamp) {
            m_lastEventTimestamp = timestamp;
            m_eventEnded = false;
        }
        if (event->ended && !m_eventEnded) {
            m_eventEnded = true;
            // Told on the session's thread once the lock is let go, whichever thread read the event: the
            // listener takes its owner's lock, which is held while this session's calls are made.
            if (event->event < 16)
                QMetaObject::invokeMethod(
                    this,
                    [this, tone = kTones[event->event]] {
                        if (onDtmf)
                            onDtmf(tone);
                    },
                    Qt::QueuedConnection);
        }
        return;
    }
    if (!m_receive)
        return;
    m_playout->put(data + offset, end - offset, timestamp, packetSpan(data + offset, end - offset), sequence);
}

void RtpAudioSession::conceal(std::vector<std::int16_t> &frame) {
    frame.assign(std::size_t(m_voice->frameSamples()), 0);
    if (m_codec == Codec::Opus && m_opus) {
        // The next packet's forward error correction brings the frame back where the peer sends it; otherwise
        // Opus' own concealment carries the voice over the gap.
        QByteArray next;
        const bool recover = m_playout->peekNext(next);
        const int made = m_opus->decode(recover ? reinterpret_cast<const unsigned char *>(next.constData()) : nullptr,
                                        recover ? int(next.size()) : 0, frame.data(), int(frame.size()), recover);
        frame.resize(std::size_t(std::max(made, 0)));
        return;
    }
    // G.711: the last frame again, fading, then silence.
    if (++m_concealed > kConcealedFrames)
        return;
    const double gain = std::pow(kConcealedFade, m_concealed);
    for (std::size_t i = 0; i < frame.size() && i < m_lastReceived.size(); ++i)
        frame[i] = std::int16_t(std::lround(m_lastReceived[i] * gain));
}

void RtpAudioSession::stretchInPause(std::vector<std::int16_t> &samples, bool concealed) {
    ++m_framesSinceStretch;
    const std::int64_t pending = m_playout->pendingStretch();
    if (pending == 0 || m_framesSinceStretch < (pending > 0 ? kGrowEveryFrames : kStretchEveryFrames) ||
        samples.empty())
        return;
    // Only a frame of a pause all through is stretched: in speech, or at its onset, it would be heard. A concealed
    // frame may be lengthened as well: it stands for a gap already.
    int peak = 0;
    for (const auto sample : samples)
        peak = std::max(peak, std::abs(int(sample)));
    if (float(peak) / 32768.f >= kPauseLevel && !(concealed && pending > 0))
        return;
    const int rate = m_voice->rate();
    const auto most = std::size_t(rate * kStretchStepUs / 1000000);
    const auto wanted = std::size_t(std::abs(pending) * rate / m_clockRate);
    const std::size_t cut = std::min({most, wanted, samples.size() / 2});
    if (cut == 0)
        return;
    if (pending > 0) {
        // The last `cut` samples again, the seam cross-faded over the samples before them: s[0, n - cut), then
        // s[n - cut + i] fading into s[n - 2 cut + i], then s[n - cut, n), which follows s[n - cut - 1] on.
        const std::size_t n = samples.size();
        std::vector<std::int16_t> seam(cut);
        for (std::size_t i = 0; i < cut; ++i) {
            const double fade = double(i + 1) / double(cut + 1);
            seam[i] = std::int16_t(std::lround(samples[n - cut + i] * (1 - fade) + samples[n - 2 * cut + i] * fade));
        }
        samples.insert(samples.begin() + std::ptrdiff_t(n - cut), seam.begin(), seam.end());
        m_playout->stretched(std::int64_t(cut) * m_clockRate / rate);
        m_framesSinceStretch = 0;
        return;
    }
    // The samples left out are cross-faded over as many before them, so the pause keeps no step.
    const std::size_t end = samples.size() - cut;
    for (std::size_t i = 0; i < cut && end >= cut; ++i) {
        const double fade = double(i + 1) / double(cut + 1);
        samples[end - cut + i] =
            std::int16_t(std::lround(samples[end - cut + i] * (1 - fade) + samples[end + i] * fade));
    }
    samples.resize(end);
    m_playout->stretched(-std::int64_t(cut) * m_clockRate / rate);
    m_framesSinceStretch = 0;
}

bool RtpAudioSession::playout() {
    float level = 0;
    bool played = false;
    const auto frame = std::size_t(m_voice->frameSamples());
    if (m_receive) {
        // A packet longer than a frame plays over the next ticks: the buffer's clock moves on by what it gave. A
        // frame shortened in a pause leaves less than a frame: the next one is taken at once.
        for (int turn = 0; turn < 2 && m_decoded.size() < frame; ++turn) {
            QByteArray payload;
            const auto result = m_playout->take(payload);
            std::vector<std::int16_t> samples;
            if (result == PlayoutBuffer::Result::Frame) {
                samples = decode(payload.constData(), int(payload.size()));
                m_concealed = 0;
                if (!samples.empty())
                    m_lastReceived.assign(samples.end() - std::ptrdiff_t(std::min(samples.size(), m_lastFrame.size())),
                                          samples.end());
            } else if (result == PlayoutBuffer::Result::Missing) {
                conceal(samples);
            } else {
                break;
            }
            stretchInPause(samples, result == PlayoutBuffer::Result::Missing);
            m_decoded.insert(m_decoded.end(), samples.begin(), samples.end());
        }
        // Never more than three frames wait.
        if (m_decoded.size() > 3 * frame)
            m_decoded.erase(m_decoded.begin(), m_decoded.end() - std::ptrdiff_t(3 * frame));
        if (m_decoded.size() >= frame) {
            std::copy(m_decoded.begin(), m_decoded.begin() + std::ptrdiff_t(frame), m_lastFrame.begin());
            m_decoded.erase(m_decoded.begin(), m_decoded.begin() + std::ptrdiff_t(frame));
            double energy = 0;
            for (const auto sample : m_lastFrame)
                energy += double(sample) * double(sample);
            level = float(std::sqrt(energy / double(frame)) / 32768.0);
            std::array<float, VoiceProcessing::kDeviceFrame> device{};
            m_voice->playback(m_lastFrame.data(), device.data(), m_port ? m_port->takeInsertedSilence() : 0,
                              m_port ? m_port->takeDroppedPlayback() : 0);
            if (m_port) {
                const float gain = m_port->speakerMuted ? 0.f : m_port->speakerGain.load();
                for (auto &sample : device)
                    sample *= gain;
                m_port->playbackLevelDb = levelDb(device.data(), device.size());
                m_port->pushPlayback(device.data(), device.size());
            }
            played = true;
        }
    }
    std::lock_guard lock(m_statsMutex);
    m_bufferMs = m_playout->delayMs();
    m_receivedLevel = level;
    return played;
}

} // namespace vorlane
