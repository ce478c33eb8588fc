#pragma once

#include <QAudioDevice>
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

    // Real card: the devices of the machine behind it.
    void setDevices(const QAudioDevice &input, const QAudioDevice &output);
    [[nodiscard]] QAudioDevice inputDevice() const;
    [[nodiscard]] QAudioDevice outputDevice() const;

    // Changes the format; with notify, the card's readers and writers raise the format-change event.
    void setFormat(int rate, int channels, bool notify);
    void registerFilter(VsmFilter *filter);
    void unregisterFilter(VsmFilter *filter);

private:
    mutable std::mutex m_mutex;
    QAudioDevice m_input, m_output;
    std::vector<VsmFilter *> m_filters;
};
