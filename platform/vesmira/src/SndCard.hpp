#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "vesmira/vsm.h"

namespace vesmira {
class FactoryState;
}

// A sound card: a real device of the machine (capture and/or playback side) or a virtual test card.
struct VsmSndCard {
    VsmSndCard(vesmira::FactoryState *factory, std::string id, std::string name, std::string driver,
               unsigned int capabilities, int rate, int channels);

    vesmira::FactoryState *const factory;
    const std::string id;
    std::string name;
    std::string driver;
    std::atomic<unsigned int> capabilities;
    std::atomic<int> rate;
    std::atomic<int> channels;

    // Virtual card: a sine of this peak amplitude on capture; playback is counted.
    bool isVirtual = false;
    float amplitude = 0.f;
    std::atomic<std::uint64_t> playedFrames{0};
    std::atomic<float> playedPeak{0.f};

    // Real card: the sound server's source and sink behind it, by name; empty for a side it does not have.
    void setDevices(std::string input, std::string output);
    [[nodiscard]] std::string inputDevice() const;
    [[nodiscard]] std::string outputDevice() const;

    // Changes the format; with notify, the card's readers and writers raise the format-change event.
    void setFormat(int rate, int channels, bool notify);
    void registerFilter(VsmFilter *filter);
    void unregisterFilter(VsmFilter *filter);

private:
    mutable std::mutex m_mutex;
    std::string m_input, m_output;
    std::vector<VsmFilter *> m_filters;
};
