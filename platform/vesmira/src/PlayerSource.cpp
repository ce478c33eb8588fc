#include "PlayerSource.hpp"

#include <algorithm>

#include "MediaFile.hpp"

namespace vesmira {

namespace {
// A first block ahead of the clock keeps a real device from starving while the graph starts.
constexpr int kLeadMs = 40;
// Never more than this at once, whatever the ticker's delay.
constexpr int kMaxBlockMs = 200;
} // namespace

PlayerSource::PlayerSource(std::shared_ptr<FactoryState> factory, std::shared_ptr<const MediaFile> file)
    : VsmFilter(std::move(factory), 0)
    , m_file(std::move(file)) {}

std::int64_t PlayerSource::position() const {
    std::lock_guard lock(m_mutex);
    return m_position;
}

void PlayerSource::setPosition(std::int64_t frame) {
    std::lock_guard lock(m_mutex);
    m_position = std::clamp<std::int64_t>(frame, 0, m_file->frames);
    m_endReported = false;
}

bool PlayerSource::atEnd() const {
    std::lock_guard lock(m_mutex);
    return m_position >= m_file->frames;
}

void PlayerSource::start() {
    std::lock_guard lock(m_mutex);
    m_clock = std::chrono::steady_clock::now();
    m_due = 0;
}

void PlayerSource::produce(AudioBlock &block) {
    const int rate = m_file->rate;
    const int channels = m_file->channels;
    block = AudioBlock{};
    block.rate = rate;
    block.channels = channels;
    bool ended = false;
    {
        std::lock_guard lock(m_mutex);
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_clock);
        const std::int64_t lead = std::int64_t(rate) * kLeadMs / 1000;
        const std::int64_t target = lead + elapsed.count() * rate / 1000000;
        const std::int64_t most = std::int64_t(rate) * kMaxBlockMs / 1000;
        // After a long stall of the ticker, play on rather than catch up in one burst.
        if (target - m_due > most)
            m_due = target - most;
        const std::int64_t wanted = std::max<std::int64_t>(target - m_due, 0);
        m_due += wanted;
        const std::int64_t count = std::clamp<std::int64_t>(wanted, 0, m_file->frames - m_position);
        if (count > 0) {
            const auto begin = m_file->samples.begin() + std::ptrdiff_t(m_position * channels);
            block.samples.assign(begin, begin + std::ptrdiff_t(count * channels));
            m_position += count;
        }
        if (m_position >= m_file->frames && !m_endReported) {
            m_endReported = true;
            ended = true;
        }
    }
    if (ended)
        notify(kEndOfFile);
}

} // namespace vesmira
