#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "vorlane/VideoRenderer.hpp"

namespace vorlane {

// The pictures of the engine's video: deterministic for a given time, so a test can predict them.
class VideoPattern {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // A peer's video: its name on a dark field and a bar that crosses the picture every two seconds.
    [[nodiscard]] static VideoFrame remote(const std::string &name, std::int64_t elapsedMs);
    // The synthetic camera: colour bars under a strip with the camera's name, a line that runs down every two seconds
    // and a frame counter: the time of the picture (kCounterPeriodMs apart pictures look the same).
    [[nodiscard]] static VideoFrame camera(const std::string &name, std::int64_t elapsedMs);
    // The time a camera picture's counter shows, from 0 to kCounterPeriodMs; none for another picture size.
    // It reads a picture that went through a lossy codec.
    [[nodiscard]] static std::optional<std::int64_t> readCounter(const VideoFrame &picture);
    static constexpr int kCounterBits = 24;
    static constexpr std::int64_t kCounterPeriodMs = std::int64_t(1) << kCounterBits;
    // The counter's clock: the steady clock, which every process of the machine shares, in milliseconds modulo
    // kCounterPeriodMs, so a peer process reads when a picture was taken.
    [[nodiscard]] static std::int64_t counterTime(std::chrono::steady_clock::time_point at);
    // Milliseconds from a counter's time to now.
    [[nodiscard]] static std::int64_t counterAge(std::int64_t taken);
    struct Area {
        int x, y, width, height;
    };
    // Where a camera picture carries its caption (the strip with the name and the counter), in picture pixels:
    // along the top, as a tile labels its party along the bottom.
    [[nodiscard]] static constexpr Area captionArea() { return {0, 0, kWidth, kHeight / 4}; }
    // Left edge of the peer's bar at that time.
    [[nodiscard]] static int barPosition(std::int64_t elapsedMs);
    static constexpr int kBarWidth = 48;
};

} // namespace vorlane
