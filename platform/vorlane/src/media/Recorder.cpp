#include "vorlane/Recorder.hpp"

#include "media/MatroskaAudioWriter.hpp"
#include "vorlane/Clock.hpp"
#include "vorlane/RecorderParams.hpp"

#include <chrono>

namespace vorlane {

namespace {

long long nowMs(const Clock &clock) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count();
}

} // namespace

Recorder::Recorder(std::shared_ptr<RecorderParams> params, std::shared_ptr<Clock> clock)
    : m_params(params ? std::move(params) : std::make_shared<RecorderParams>())
    , m_clock(clock ? std::move(clock) : Clock::steady()) {}

Recorder::~Recorder() {
    close();
}

int Recorder::open(const std::string &path) {
    if (m_writer || path.empty())
        return -1;
    // Sound only: the stand-in writes Matroska audio whatever the format asked.
    auto writer = std::make_unique<MatroskaAudioWriter>(path);
    if (!writer->isOpen())
        return -1;
    m_writer = std::move(writer);
    m_file = path;
    m_recordedMs = 0;
    m_state = State::Paused;
    return 0;
}

int Recorder::start() {
    if (!m_writer)
        return -1;
    if (m_state != State::Running) {
        m_runningSinceMs = nowMs(*m_clock);
        m_state = State::Running;
    }
    return 0;
}

int Recorder::pause() {
    if (!m_writer)
        return -1;
    catchUp();
    m_state = State::Paused;
    return 0;
}

int Recorder::close() {
    if (!m_writer)
        return -1;
    catchUp();
    m_writer->finish();
    m_writer.reset();
    m_state = State::Closed;
    return 0;
}

int Recorder::getDuration() const {
    const long long running = m_state == State::Running ? nowMs(*m_clock) - m_runningSinceMs : 0;
    return int(m_recordedMs + running);
}

void Recorder::catchUp() {
    if (m_state != State::Running)
        return;
    const long long now = nowMs(*m_clock);
    const long long ms = now - m_runningSinceMs;
    if (ms > 0)
        m_writer->append(int(ms));
    m_recordedMs += ms;
    m_runningSinceMs = now;
}

} // namespace vorlane
