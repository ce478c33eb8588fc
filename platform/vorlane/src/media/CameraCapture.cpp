#include "media/CameraCapture.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QImage>

#include <desktop/MediaBackend.hpp>

#include "media/VideoImage.hpp"
#include "media/VideoPattern.hpp"

namespace vorlane {

CameraCapture::CameraCapture() = default;

CameraCapture::~CameraCapture() {
    // Stopped before the pictures' receiver goes.
    m_camera.reset();
}

std::unique_ptr<CameraCapture> CameraCapture::open(const QString &description) {
    if (!QCoreApplication::instance() || description.isEmpty())
        return nullptr;
    const desktop::MediaBackend *media = desktop::mediaBackend();
    if (!media)
        return nullptr;
    auto capture = std::make_unique<CameraCapture>();
    // The picture stays the test pattern when the camera fails; the log says why.
    capture->m_camera = media->startCamera(
        description, [target = capture.get()](const QImage &image) { target->take(image); },
        [description](const QString &text) {
            qWarning().noquote() << QStringLiteral("Camera %1: %2").arg(description, text);
        });
    if (!capture->m_camera)
        return nullptr;
    return capture;
}

std::optional<VideoFrame> CameraCapture::latest() const {
    std::lock_guard lock(m_mutex);
    return m_latest;
}

void CameraCapture::take(const QImage &image) {
    if (image.isNull())
        return;
    // Scaled until it fills the picture, then its middle.
    constexpr int kWidth = VideoPattern::kWidth, kHeight = VideoPattern::kHeight;
    const QImage filled = image.scaled(kWidth, kHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    VideoFrame picture =
        videoFrameOf(filled.copy((filled.width() - kWidth) / 2, (filled.height() - kHeight) / 2, kWidth, kHeight));
    std::lock_guard lock(m_mutex);
    m_latest = std::move(picture);
}

} // namespace vorlane
