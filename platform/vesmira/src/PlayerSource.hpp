#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Filter.hpp"

namespace vesmira {

struct MediaFile;

// Source of a media player's graph: hands out the file's frames in real time from its read position and raises
// kEndOfFile (queued, like any non-synchronous notification) once when the position reaches the end.
class PlayerSource : public VsmFilter {
public:
    static constexpr unsigned int kEndOfFile = VSM_METHOD_ID(3, 0, 0);

    PlayerSource(std::shared_ptr<FactoryState> factory, std::shared_ptr<const MediaFile> file);

    [[nodiscard]] bool hasInput() const override { return false; }
    int callMethod(unsigned int, void *) override { return -1; }

    [[nodiscard]] std::int64_t position() const;
    // Clamped to the file; the end of file is reported again when the end is reached anew.
    void setPosition(std::int64_t frame);
    [[nodiscard]] bool atEnd() const;

    // Ticker thread.
    void start() override;
    void produce(AudioBlock &block) override;

private:
    const std::shared_ptr<const MediaFile> m_file;
    mutable std::mutex m_mutex;
    std::int64_t m_position = 0;
    bool m_endReported = false;
    // Pacing: frames due since the clock started, handed out or not.
    std::chrono::steady_clock::time_point m_clock;
    std::int64_t m_due = 0;
};

} // namespace vesmira
