#pragma once

#include <string>

struct VsmFactory;
struct VsmFilter;
struct VsmSndCard;
struct VsmTicker;

// The microphone test: capture card reader -> level meter -> resampler -> volume -> playback card writer, on a
// media ticker. Created, driven and destroyed on the library thread by its owner.
class CaptureTestGraph {
public:
    CaptureTestGraph(const std::string &captureCardId, const std::string &playbackCardId);
    ~CaptureTestGraph();
    CaptureTestGraph(const CaptureTestGraph &) = delete;
    CaptureTestGraph &operator=(const CaptureTestGraph &) = delete;

    void init();
    void start();
    void stop();
    void destroyFilters();

    // Gains of the reader and the writer: 0 when not running or without that filter; setters do nothing then.
    [[nodiscard]] float getCaptureGain() const;
    [[nodiscard]] float getPlaybackGain() const;
    void setCaptureGain(float gain);
    void setPlaybackGain(float gain);
    // Level of the input volume filter in dB; -120 without that filter.
    [[nodiscard]] float getCaptureVolume() const;

    // Media notification: a card's format change reconfigures the resampler.
    static void onFilterEvent(void *userData, VsmFilter *filter, unsigned int eventId, void *arg);

    // True while the ticker is attached to the reader; read directly by the owner.
    bool m_running = false;

private:
    friend class TestCaptureTestGraph;
    void configureResampler();

    std::string m_captureCardId;
    std::string m_playbackCardId;
    VsmFilter *m_soundWriter = nullptr;
    VsmFilter *m_soundReader = nullptr;
    VsmFilter *m_inputVolumeFilter = nullptr;
    VsmFilter *m_outputVolumeFilter = nullptr;
    VsmFilter *m_resampler = nullptr;
    VsmTicker *m_ticker = nullptr;
    VsmSndCard *m_playbackCard = nullptr;
    VsmSndCard *m_captureCard = nullptr;
    VsmFactory *m_vsmFactory = nullptr;
};
