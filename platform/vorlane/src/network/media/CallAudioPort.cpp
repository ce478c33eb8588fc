#include "network/media/CallAudioPort.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vorlane {

namespace {
// The device side hands over a tick at a time and the stream takes 20 ms: 120 ms of room is plenty for both
// directions; after an overflow the newest 40 ms stay.
constexpr std::size_t kCapacity = CallAudioPort::kRate * 120 / 1000;
constexpr std::size_t kKeep = CallAudioPort::kRate * 40 / 1000;
constexpr std::size_t kRefillLead = CallAudioPort::kRate * 10 / 1000;
// What waits for the speaker right after the stream handed over a frame is looked at over each second of frames:
// a steady stream leaves about the lead and the frame. When even the lowest of those levels stood above that by
// more than kStandingAllowed (a backlog left by a stalled thread, which a steady stream never drains), the excess
// is cut at the next quiet moment, so the delay to the speaker comes back instead of staying that much longer for
// the rest of the call.
constexpr std::size_t kStandingFrames = 50;
constexpr std::size_t kStandingKept = kRefillLead + CallAudioPort::kRate / 50;
constexpr std::size_t kStandingAllowed = CallAudioPort::kRate * 10 / 1000;
// Handed-over sound below this is quiet (dBFS, RMS), and a cut needs this much of it before what waits.
constexpr float kQuietDb = -50.f;
constexpr std::size_t kQuietBefore = CallAudioPort::kRate * 20 / 1000;
} // namespace

namespace {
template <typename Sample> float levelOf(const Sample *samples, std::size_t count, double fullScale) {
    double energy = 0;
    for (std::size_t i = 0; i < count; ++i)
        energy += double(samples[i]) * double(samples[i]);
    if (count == 0 || energy <= 0)
        return -120.f;
    return std::max(-120.f, float(10.0 * std::log10(energy / double(count) / (fullScale * fullScale))));
}
} // namespace

float levelDb(const float *samples, std::size_t count) {
    return levelOf(samples, count, 1.0);
}

float levelDb(const std::int16_t *samples, std::size_t count) {
    return levelOf(samples, count, 32768.0);
}

CallAudioPort::Ring::Ring(std::size_t capacity, std::size_t keepAfterOverflow)
    : m_data(capacity)
    , m_keep(keepAfterOverflow) {}

std::size_t CallAudioPort::Ring::push(const float *samples, std::size_t count) {
    const std::size_t capacity = m_data.size();
    std::size_t dropped = 0;
    if (count >= capacity) {
        dropped = count - capacity;
        samples += dropped;
        count = capacity;
    }
    if (m_size + count > capacity) {
        const std::size_t drop = m_size - std::min(m_size, std::min(m_keep, capacity - count));
        m_head = (m_head + drop) % capacity;
        m_size -= drop;
        dropped += drop;
    }
    // At most two spans: to the end of the storage, then from its start.
    const std::size_t tail = (m_head + m_size) % capacity;
    const std::size_t first = std::min(count, capacity - tail);
    std::copy_n(samples, first, m_data.begin() + std::ptrdiff_t(tail));
    std::copy_n(samples + first, count - first, m_data.begin());
    m_size += count;
    return dropped;
}

void CallAudioPort::Ring::drop(std::size_t count) {
    const std::size_t dropped = std::min(count, m_size);
    m_head = (m_head + dropped) % m_data.size();
    m_size -= dropped;
}

std::size_t CallAudioPort::Ring::pop(float *out, std::size_t count) {
    const std::size_t taken = std::min(count, m_size);
    const std::size_t first = std::min(taken, m_data.size() - m_head);
    std::copy_n(m_data.begin() + std::ptrdiff_t(m_head), first, out);
    std::copy_n(m_data.begin(), taken - first, out + first);
    m_head = (m_head + taken) % m_data.size();
    m_size -= taken;
    return taken;
}

CallAudioPort::CallAudioPort()
    : m_captured(kCapacity, kKeep)
    , m_playback(kCapacity, kKeep) {}

void CallAudioPort::pushCaptured(const float *samples, std::size_t count) {
    bool reached = false;
    {
        std::lock_guard lock(m_mutex);
        const std::size_t before = m_captured.size();
        const std::size_t dropped = m_captured.push(samples, count);
        m_droppedCapture += dropped;
        const std::size_t wanted = m_listenCount;
        reached = wanted > 0 && before < wanted && m_captured.size() >= wanted;
    }
    if (reached) {
        std::lock_guard lock(m_listenerMutex);
        if (m_capturedListener)
            m_capturedListener();
    }
}

void CallAudioPort::setCapturedListener(const void *owner, std::size_t count, std::function<void()> listener) {
    std::lock_guard lock(m_listenerMutex);
    m_capturedListener = std::move(listener);
    m_listenerOwner = owner;
    m_listenCount = count;
}

void CallAudioPort::removeCapturedListener(const void *owner) {
    std::lock_guard lock(m_listenerMutex);
    if (m_listenerOwner != owner)
        return;
    m_capturedListener = nullptr;
    m_listenerOwner = nullptr;
    m_listenCount = 0;
}

void CallAudioPort::pullPlayback(float *out, std::size_t count) {
    std::size_t taken = 0;
    {
        std::lock_guard lock(m_mutex);
        taken = m_playback.pop(out, count);
    }
    if (taken < count) {
        std::lock_guard lock(m_mutex);
        // Silence before the stream's first frame is no gap in what it played.
        if (m_playedAny)
            m_insertedSilence += count - taken;
        m_playbackStarved = true;
    }
    std::fill(out + taken, out + count, 0.f);
}

std::size_t CallAudioPort::playbackQueued() const {
    std::lock_guard lock(m_mutex);
    return m_playback.size();
}

std::size_t CallAudioPort::takeInsertedSilence() {
    std::lock_guard lock(m_mutex);
    // The lead the next frame gets comes before that frame in what the device plays: the reference of the frame the
    // stream hands over next has it first too.
    if (m_playbackStarved && !m_leadTaken) {
        m_insertedSilence += kRefillLead;
        m_leadTaken = true;
    }
    return std::exchange(m_insertedSilence, 0);
}

std::size_t CallAudioPort::takeDroppedPlayback() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_droppedPlayback, 0);
}

std::size_t CallAudioPort::takeDroppedCapture() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_droppedCapture, 0);
}

bool CallAudioPort::takeCaptured(float *out, std::size_t count) {
    std::lock_guard lock(m_mutex);
    if (m_captured.size() < count)
        return false;
    m_captured.pop(out, count);
    return true;
}

void CallAudioPort::pushPlayback(const float *samples, std::size_t count) {
    std::lock_guard lock(m_mutex);
    if (m_playbackStarved) {
        // The device ran dry: a lead of silence first, so the next frames arrive before the device needs them
        // and the delay to the speaker stays the same from here on.
        static const std::vector<float> lead(kRefillLead, 0.f);
        m_droppedPlayback += m_playback.push(lead.data(), lead.size());
        m_playbackStarved = false;
        if (!std::exchange(m_leadTaken, false))
            m_insertedSilence += lead.size();
        m_playedAny = true;
    }
    m_droppedPlayback += m_playback.push(samples, count);
    m_quietRun = levelDb(samples, count) < kQuietDb ? m_quietRun + count : 0;
    m_lowestQueued = std::min(m_lowestQueued, m_playback.size());
    if (++m_standingPushes >= kStandingFrames) {
        m_standingExcess = m_lowestQueued > kStandingKept + kStandingAllowed ? m_lowestQueued - kStandingKept : 0;
        m_standingPushes = 0;
        m_lowestQueued = std::numeric_limits<std::size_t>::max();
    }
    // The cut waits for a quiet moment: everything waiting is silence, and so is the frame before it. The echo
    // canceller's reference loses the samples a little before the speaker does; over silence that is no
    // difference, over sound the canceller would learn the room again.
    const std::size_t waiting = m_playback.size();
    if (m_standingExcess == 0 || m_quietRun < waiting + kQuietBefore)
        return;
    const std::size_t excess = std::min(m_standingExcess, waiting > kStandingKept ? waiting - kStandingKept : 0);
    m_playback.drop(excess);
    m_droppedPlayback += excess;
    m_standingExcess = 0;
}

} // namespace vorlane
