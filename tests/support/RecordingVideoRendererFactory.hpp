#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <vorlane/VideoRenderer.hpp>

// A renderer's hand-over that keeps the frames it is given and counts those that reach it after it was closed.
class RecordingVideoSink : public vorlane::VideoSink {
public:
    [[nodiscard]] bool isOpen() const override { return m_open; }
    void present(vorlane::VideoFrame frame) override;
    void close() { m_open = false; }
    [[nodiscard]] int count() const;
    [[nodiscard]] vorlane::VideoFrame last() const;
    [[nodiscard]] int afterClose() const;

private:
    mutable std::mutex m_mutex;
    std::atomic<bool> m_open{true};
    std::vector<vorlane::VideoFrame> m_frames;
    int m_afterClose = 0;
};

// Renderers as distinct addresses (not drawable) with recording hand-overs, for tests without OpenGL; `destroy`
// plays Qt Quick freeing one. Thread-safe.
class RecordingVideoRendererFactory : public vorlane::VideoRendererFactory {
public:
    std::atomic<bool> canRender{true};

    void *createRenderer() override;
    std::shared_ptr<vorlane::VideoSink> sinkOf(void *windowId) override { return sink(windowId); }

    [[nodiscard]] std::shared_ptr<RecordingVideoSink> sink(void *windowId) const;
    // The renderer is gone: its hand-over is closed and no longer found.
    std::shared_ptr<RecordingVideoSink> destroy(void *windowId);

private:
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<char>> m_ids;
    std::map<void *, std::shared_ptr<RecordingVideoSink>> m_sinks;
};
