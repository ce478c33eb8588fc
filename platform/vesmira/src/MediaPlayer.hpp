#pragma once

#include <memory>
#include <string>

namespace vesmira {
class FactoryState;
}

// A prober of media files: complete WAV files open, with their duration; everything else fails.
struct VsmMediaPlayer {
    explicit VsmMediaPlayer(std::shared_ptr<vesmira::FactoryState> factory)
        : m_factory(std::move(factory)) {}

    bool open(const std::string &path);
    void close();
    [[nodiscard]] int durationMs() const { return m_open ? m_durationMs : -1; }
    [[nodiscard]] bool hasVideo() const { return m_open && m_hasVideo; }

private:
    std::shared_ptr<vesmira::FactoryState> m_factory;
    bool m_open = false;
    int m_durationMs = 0;
    bool m_hasVideo = false;
};
