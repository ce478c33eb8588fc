#pragma once

#include <memory>
#include <string>

#include "vesmira/vsm.h"

namespace vesmira {
class FactoryState;
class PlayerSource;
struct MediaFile;
} // namespace vesmira

// A media file player. Without a card it only probes files (duration, video track); with a playback card it plays
// the file's sound in real time through the card's writer, on a ticker of its own: source, resampler to the card's
// format, writer.
struct VsmMediaPlayer {
    VsmMediaPlayer(std::shared_ptr<vesmira::FactoryState> factory, VsmSndCard *card);
    ~VsmMediaPlayer();
    VsmMediaPlayer(const VsmMediaPlayer &) = delete;
    VsmMediaPlayer &operator=(const VsmMediaPlayer &) = delete;

    bool open(const std::string &path);
    void close();
    [[nodiscard]] bool isOpen() const { return m_file != nullptr; }
    [[nodiscard]] int durationMs() const;
    [[nodiscard]] bool hasVideo() const;

    // 0 or -1 (no open file, no card, or the graph cannot be made).
    int start();
    int pause();
    [[nodiscard]] bool isRunning() const { return m_running; }
    int seek(int ms);
    [[nodiscard]] int positionMs() const;
    [[nodiscard]] unsigned long long tickCount() const { return vsm_ticker_get_tick_count(m_ticker); }
    void setEofCallback(VsmMediaPlayerEofFunc func, void *userData);

private:
    bool buildGraph();
    void destroyGraph();
    void configureOutput();
    static void onSourceEvent(void *userData, VsmFilter *filter, unsigned int eventId, void *arg);
    static void onWriterEvent(void *userData, VsmFilter *filter, unsigned int eventId, void *arg);

    std::shared_ptr<vesmira::FactoryState> m_factory;
    VsmSndCard *const m_card;
    std::shared_ptr<const vesmira::MediaFile> m_file;
    vesmira::PlayerSource *m_source = nullptr;
    VsmFilter *m_resampler = nullptr;
    VsmFilter *m_writer = nullptr;
    VsmTicker *m_ticker = nullptr;
    bool m_running = false;
    VsmMediaPlayerEofFunc m_eofFunc = nullptr;
    void *m_eofUserData = nullptr;
};
