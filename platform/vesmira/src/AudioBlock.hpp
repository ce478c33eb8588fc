#pragma once

#include <cstddef>
#include <vector>

namespace vesmira {

// Interleaved float samples (full scale is 1.0) flowing through a chain of filters during one tick.
struct AudioBlock {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;

    [[nodiscard]] std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

} // namespace vesmira
