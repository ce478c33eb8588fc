#include "SpeexVoiceProcessing.hpp"

#include "network/media/CallAudioPort.hpp"

#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>
#include <speex/speex_resampler.h>

#include <algorithm>
#include <cmath>

namespace vorlane {

namespace {
// Speex's preset for voice calls: between the device's 48 kHz and wideband it delays 1.5 ms each way instead of the
// 2.5 of quality 5, for 40 % less processor time; it passes 7 kHz of the 8 the wideband rate holds.
constexpr int kResampleQuality = SPEEX_RESAMPLER_QUALITY_VOIP;
// The echo canceller covers echo paths (device buffers both ways and the room) up to this long.
constexpr int kEchoTailMs = 250;
// The gain control raises a microphone whose speech stays below kQuietSpeechDb (RMS, dBFS) by up to kMaxAgcGainDb,
// never lowers one, and keeps the peaks below kPeakLimit; its level follows speech over about a second.
constexpr int kMaxAgcGainDb = 6;
constexpr float kQuietSpeechDb = -30.f;
constexpr float kSpeechFloorDb = -60.f;
constexpr float kLevelFollow = 0.05f;
constexpr float kPeakLimit = 0.9f * 32767.f;
constexpr int kReferenceBacklog = 2;
// Once in step, the reference may lag by what underruns added to the path to the speaker (the silence a stalled
// thread left the device, the lead after it), up to what stays within the echo's tail.
constexpr int kMaxReferenceBacklog = 12;

// The canceller models the echo in blocks of a frame, constraining all but the first only now and then: an echo that
// peaks this close to a block's edge (before or after it) is learnt to about 15 dB and no further, one inside a block
// to over 30. Once it learnt for kAlignCheckFrames, such an echo is moved half a frame into a block.
constexpr int kBlockEdgeMarginUs = 2500;
constexpr int kAlignCheckFrames = 50;

// A frame the canceller took more than this share of energy from (3 dB) is mostly echo.
constexpr double kEchoFrameRatio = 2.0;

double energy(const std::int16_t *samples, int count) {
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(samples[i]) * double(samples[i]);
    return sum;
}

std::int16_t toSample(float value) {
    return std::int16_t(std::lround(std::clamp(value, -1.f, 1.f) * 32767.f));
}
} // namespace

SpeexVoiceProcessing::SpeexVoiceProcessing(int rate)
    : m_rate(std::clamp(rate, 8000, CallAudioPort::kRate))
    , m_scratch(std::size_t(std::max(kDeviceFrame, m_rate / 50))) {
    int error = 0;
    if (m_rate != CallAudioPort::kRate) {
        m_down = speex_resampler_init(1, CallAudioPort::kRate, spx_uint32_t(m_rate), kResampleQuality, &error);
        m_up = speex_resampler_init(1, spx_uint32_t(m_rate), CallAudioPort::kRate, kResampleQuality, &error);
        // No start-up gap of zeros: the filters' delay is part of the path from the first frame.
        speex_resampler_skip_zeros(m_down);
        speex_resampler_skip_zeros(m_up);
    }
}

SpeexVoiceProcessing::~SpeexVoiceProcessing() {
    if (m_down)
        speex_resampler_destroy(m_down);
    if (m_up)
        speex_resampler_destroy(m_up);
    if (m_preprocess)
        speex_preprocess_state_destroy(m_preprocess);
    if (m_echo)
        speex_echo_state_destroy(m_echo);
}

std::size_t SpeexVoiceProcessing::toCodecRate(std::size_t deviceSamples) const {
    return deviceSamples * std::size_t(m_rate) / CallAudioPort::kRate;
}

void SpeexVoiceProcessing::ensureCanceller() {
    if (m_echo)
        return;
    const int frame = frameSamples();
    m_echo = speex_echo_state_init(frame, m_rate * kEchoTailMs / 1000);
    int rate = m_rate;
    speex_echo_ctl(m_echo, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
    m_preprocess = speex_preprocess_state_init(frame, m_rate);
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_ECHO_STATE, m_echo);
}

void SpeexVoiceProcessing::capture(const float *device, std::int16_t *frame, bool echoCancellation,
                                   bool noiseSuppression, std::size_t lost) {
    const int samples = frameSamples();
    const float *source = device;
    if (m_down) {
        spx_uint32_t in = kDeviceFrame, out = spx_uint32_t(samples);
        speex_resampler_process_float(m_down, 0, device, &in, m_scratch.data(), &out);
        std::fill(m_scratch.begin() + out, m_scratch.begin() + samples, 0.f);
        source = m_scratch.data();
    }
    for (int i = 0; i < samples; ++i)
        frame[i] = toSample(source[i]);
    if (!echoCancellation && !noiseSuppression) {
        m_referenceInStep = false;
        return;
    }
    ensureCanceller();
    if (echoCancellation != m_cancelling || noiseSuppression != m_suppressing) {
        // Gain control goes with cancellation: a cancelled echo must not be raised again.
        // Speex's own gain control pulls every talker to one loudness, lowering a normal voice by 6 to 9 dB: the
        // gain here only raises a quiet one.
        int denoise = noiseSuppression ? 1 : 0, agc = 0;
        speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_DENOISE, &denoise);
        speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_AGC, &agc);
        speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_ECHO_STATE, echoCancellation ? m_echo : nullptr);
        if (!echoCancellation)
            speex_echo_state_reset(m_echo);
        if (echoCancellation && !m_cancelling)
            m_learntFrames = 0; // the canceller starts learning
        m_cancelling = echoCancellation;
        m_suppressing = noiseSuppression;
    }
    // The echo of what was played while the lost samples were captured is lost with them.
    const std::size_t skipped = std::min(m_played.size(), toCodecRate(lost));
    m_played.erase(m_played.begin(), m_played.begin() + std::ptrdiff_t(skipped));
    // The echo's reference: the frames played, one per frame captured, in their order.
    m_reference.assign(std::size_t(samples), 0);
    if (m_played.size() >= std::size_t(samples)) {
        std::copy(m_played.begin(), m_played.begin() + samples, m_reference.begin());
        m_played.erase(m_played.begin(), m_played.begin() + samples);
    }
    // A backlog (played while nothing was captured) would hand the canceller a reference older than the echo
    // it hears: when it starts, it keeps at most two frames, so the reference comes before its echo. From then on
    // the backlog follows the silences the device played, which delayed the echo as much; only a backlog beyond
    // what the path can hold is cut.
    const std::size_t backlog = std::size_t((m_referenceInStep ? kMaxReferenceBacklog : kReferenceBacklog) * samples);
    if (m_played.size() > backlog)
        m_played.erase(m_played.begin(), m_played.end() - std::ptrdiff_t(backlog));
    m_referenceInStep = true;
    if (!echoCancellation) {
        speex_preprocess_run(m_preprocess, frame);
        m_echoGate = 1.f;
        return;
    }
    m_near.assign(frame, frame + samples);
    speex_echo_cancellation(m_echo, m_near.data(), m_reference.data(), frame);
    if (m_learntFrames >= 0 && ++m_learntFrames >= kAlignCheckFrames) {
        m_learntFrames = -1;
        alignEchoInBlock();
    }
    const double left = energy(frame, samples);
    speex_preprocess_run(m_preprocess, frame);
    raiseQuietSpeech(frame, samples, energy(m_near.data(), samples) > kEchoFrameRatio * left);
    // The gain control raises a quiet microphone by up to kMaxAgcGainDb, and the echo the canceller left would be
    // raised with it. A frame the canceller took most of is echo: it leaves no louder than the canceller left it.
    // The factor moves across the frame from the last one, so that no step is heard.
    float gate = 1.f;
    if (energy(m_near.data(), samples) > kEchoFrameRatio * left) {
        const double processed = energy(frame, samples);
        if (processed > left)
            gate = float(std::sqrt(left / processed));
    }
    if (gate < 1.f || m_echoGate < 1.f) {
        for (int i = 0; i < samples; ++i) {
            const float factor = m_echoGate + (gate - m_echoGate) * float(i + 1) / float(samples);
            frame[i] = std::int16_t(std::lround(float(frame[i]) * factor));
        }
    }
    m_echoGate = gate;
}

void SpeexVoiceProcessing::raiseQuietSpeech(std::int16_t *frame, int samples, bool echo) {
    const double power = energy(frame, samples) / double(std::max(samples, 1));
    const float levelDb = power > 0 ? float(10.0 * std::log10(power / (32768.0 * 32768.0))) : -120.f;
    // The level of speech: frames of echo, and silence, leave it.
    if (!echo && levelDb > kSpeechFloorDb)
        m_speechDb += (levelDb - m_speechDb) * kLevelFollow;
    float gain = std::pow(10.f, std::clamp(kQuietSpeechDb - m_speechDb, 0.f, float(kMaxAgcGainDb)) / 20.f);
    int peak = 0;
    for (int i = 0; i < samples; ++i)
        peak = std::max(peak, std::abs(int(frame[i])));
    if (peak > 0)
        gain = std::max(1.f, std::min(gain, kPeakLimit / float(peak)));
    if (gain == 1.f && m_agcGain == 1.f)
        return;
    // From the last frame's gain to this one's across the frame, so that no step is heard.
    for (int i = 0; i < samples; ++i) {
        const float factor = m_agcGain + (gain - m_agcGain) * float(i + 1) / float(samples);
        frame[i] = std::int16_t(std::clamp(std::lround(float(frame[i]) * factor), -32768L, 32767L));
    }
    m_agcGain = gain;
}

void SpeexVoiceProcessing::alignEchoInBlock() {
    int size = 0;
    speex_echo_ctl(m_echo, SPEEX_ECHO_GET_IMPULSE_RESPONSE_SIZE, &size);
    if (size <= 0)
        return;
    std::vector<spx_int32_t> response(std::size_t(size), 0);
    speex_echo_ctl(m_echo, SPEEX_ECHO_GET_IMPULSE_RESPONSE, response.data());
    const auto peak = int(std::max_element(response.begin(), response.end(),
                                           [](spx_int32_t a, spx_int32_t b) { return std::abs(a) < std::abs(b); }) -
                          response.begin());
    const int samples = frameSamples(), half = samples / 2;
    const int margin = int(std::int64_t(m_rate) * kBlockEdgeMarginUs / 1000000);
    const int inBlock = peak % samples;
    if (inBlock >= margin && inBlock <= samples - margin)
        return;
    // Half a frame of the reference skipped: the echo peaks that much later. Where that would take it past the tail,
    // or no half frame waits, half a frame of silence first: it peaks that much sooner. The canceller learns the
    // moved echo afresh.
    if (peak + half < size && m_played.size() >= std::size_t(half))
        m_played.erase(m_played.begin(), m_played.begin() + half);
    else if (peak >= half)
        m_played.insert(m_played.begin(), std::size_t(half), 0);
    else
        return;
    speex_echo_state_reset(m_echo);
}

void SpeexVoiceProcessing::playback(const std::int16_t *frame, float *device, std::size_t silence,
                                    std::size_t skipped) {
    const int samples = frameSamples();
    const std::size_t cut = std::min(m_played.size(), toCodecRate(skipped));
    m_played.erase(m_played.begin(), m_played.begin() + std::ptrdiff_t(cut));
    m_played.insert(m_played.end(), toCodecRate(silence), 0);
    m_played.insert(m_played.end(), frame, frame + samples);
    // Played frames no capture took (no microphone, or it lags) are kept no longer than the echo's tail.
    const std::size_t most = std::size_t(m_rate) * kEchoTailMs / 1000;
    if (m_played.size() > most)
        m_played.erase(m_played.begin(), m_played.end() - std::ptrdiff_t(most));
    if (!m_up) {
        for (int i = 0; i < samples; ++i)
            device[i] = float(frame[i]) / 32768.f;
        return;
    }
    for (int i = 0; i < samples; ++i)
        m_scratch[std::size_t(i)] = float(frame[i]) / 32768.f;
    spx_uint32_t in = spx_uint32_t(samples), out = kDeviceFrame;
    speex_resampler_process_float(m_up, 0, m_scratch.data(), &in, device, &out);
    std::fill(device + out, device + kDeviceFrame, 0.f);
}

} // namespace vorlane
