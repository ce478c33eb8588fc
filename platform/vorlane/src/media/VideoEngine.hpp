#pragma once

#include <memory>
#include <optional>
#include <string>

#include "vorlane/Clock.hpp"

namespace vorlane {

class CameraCapture;
class Call;
class CorePrivate;
struct VideoFrame;
class VideoSink;

// The video of one core: hands out renderers of the installed factory and, on each iterate(), gives the
// attached ones their next frame (the camera preview, the remote video of running calls, the players' video).
class VideoEngine {
public:
    explicit VideoEngine(CorePrivate &core);
    ~VideoEngine();

    // A renderer of the installed factory, or null (no factory, or it can make none).
    [[nodiscard]] static void *createRenderer();
    // The hand-over of a live renderer; null for a null, unknown or destroyed one.
    [[nodiscard]] static std::shared_ptr<VideoSink> sinkOf(void *windowId);

    void setPreviewWindow(void *windowId);
    [[nodiscard]] void *previewWindow() const { return m_previewWindow; }

    // Inside iterate(): at most one frame per renderer every 33 ms of the core's clock.
    void tick();
    // Whether the last frame time drew anything: the core then wants its iterations at the frame rate.
    [[nodiscard]] bool drawing() const { return m_drawing; }

    // Whether a call's remote video runs now, so that its renderer gets frames.
    [[nodiscard]] static bool remoteVideoRuns(const Call &call);
    // Whether a call sends the camera's pictures now.
    [[nodiscard]] static bool localVideoRuns(const Call &call);

private:
    // The chosen system camera's newest picture, the camera started on first use; none for the test pattern
    // or before the camera's first picture.
    std::optional<VideoFrame> capturedPicture(const std::string &device);

    CorePrivate &m_core;
    std::unique_ptr<CameraCapture> m_capture;
    std::string m_captureDevice;
    void *m_previewWindow = nullptr;
    std::shared_ptr<VideoSink> m_preview;
    Clock::TimePoint m_started;
    std::optional<Clock::TimePoint> m_lastFrame;
    bool m_drawing = false;
};

} // namespace vorlane
