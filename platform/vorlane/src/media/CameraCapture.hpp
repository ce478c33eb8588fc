#pragma once

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

#include "vorlane/VideoRenderer.hpp"

class QImage;

namespace desktop {
class MediaStream;
}

namespace vorlane {

// A camera of the system through the desktop layer's media module, taking pictures while the object lives; the newest
// one is kept at the size calls send (the middle of the picture, scaled to fill it). Made and destroyed on one thread
// with an event loop; pictures may arrive on the camera's own thread.
class CameraCapture {
public:
    // Starts the camera with that description; null when the system has no such camera.
    [[nodiscard]] static std::unique_ptr<CameraCapture> open(const QString &description);
    // Without a camera: pictures come only from what is given to take().
    CameraCapture();
    ~CameraCapture();
    CameraCapture(const CameraCapture &) = delete;
    CameraCapture &operator=(const CameraCapture &) = delete;

    // Keeps a picture of the camera as the newest one; any thread.
    void take(const QImage &image);
    // The newest picture; none before the first.
    [[nodiscard]] std::optional<VideoFrame> latest() const;

private:
    std::unique_ptr<desktop::MediaStream> m_camera;
    mutable std::mutex m_mutex;
    std::optional<VideoFrame> m_latest;
};

} // namespace vorlane
