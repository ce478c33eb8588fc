#pragma once

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

#include "vorlane/VideoRenderer.hpp"

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

namespace vorlane {

// A camera of the system through Qt Multimedia, taking pictures while the object lives; the newest one is kept at
// the size calls send (the middle of the picture, scaled to fill it). Made and destroyed on one thread with an
// event loop; pictures may arrive on the camera's own thread.
class CameraCapture {
public:
    // Starts the camera with that description; null when the system has no such camera.
    [[nodiscard]] static std::unique_ptr<CameraCapture> open(const QString &description);
    // Without a camera: pictures come only from what is shown to sink().
    CameraCapture();
    ~CameraCapture();
    CameraCapture(const CameraCapture &) = delete;
    CameraCapture &operator=(const CameraCapture &) = delete;

    // Where the camera's pictures go.
    [[nodiscard]] QVideoSink *sink() const { return m_sink.get(); }
    // The newest picture; none before the first.
    [[nodiscard]] std::optional<VideoFrame> latest() const;

private:
    void take(const QVideoFrame &frame);

    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QMediaCaptureSession> m_session;
    mutable std::mutex m_mutex;
    std::optional<VideoFrame> m_latest;
};

} // namespace vorlane
