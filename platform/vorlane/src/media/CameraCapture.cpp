#include "media/CameraCapture.hpp"

#include <QCamera>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include "media/VideoImage.hpp"
#include "media/VideoPattern.hpp"

namespace vorlane {

CameraCapture::CameraCapture()
    : m_sink(std::make_unique<QVideoSink>()) {
    // Converted where the picture arrives: the camera's thread, not the one that iterates the core.
    QObject::connect(
        m_sink.get(), &QVideoSink::videoFrameChanged, m_sink.get(), [this](const QVideoFrame &frame) { take(frame); },
        Qt::DirectConnection);
}

CameraCapture::~CameraCapture() {
    if (m_camera)
        m_camera->stop();
    // The session lets go of the camera and the sink before they go.
    m_session.reset();
    m_camera.reset();
}

std::unique_ptr<CameraCapture> CameraCapture::open(const QString &description) {
    if (!QCoreApplication::instance() || description.isEmpty())
        return nullptr;
    const auto cameras = QMediaDevices::videoInputs();
    const auto found = std::find_if(cameras.begin(), cameras.end(),
                                    [&](const QCameraDevice &camera) { return camera.description() == description; });
    if (found == cameras.end())
        return nullptr;
    auto capture = std::make_unique<CameraCapture>();
    capture->m_camera = std::make_unique<QCamera>(*found);
    capture->m_session = std::make_unique<QMediaCaptureSession>();
    // The picture stays the test pattern when the camera fails; the log says why.
    QObject::connect(capture->m_camera.get(), &QCamera::errorOccurred, capture->m_camera.get(),
                     [description](QCamera::Error, const QString &text) {
                         qWarning().noquote() << QStringLiteral("Camera %1: %2").arg(description, text);
                     });
    capture->m_session->setCamera(capture->m_camera.get());
    capture->m_session->setVideoSink(capture->m_sink.get());
    capture->m_camera->start();
    return capture;
}

std::optional<VideoFrame> CameraCapture::latest() const {
    std::lock_guard lock(m_mutex);
    return m_latest;
}

namespace {

// The frame as an image: a copy of its bytes when they are an image format already, else Qt's conversion (which
// needs a GUI application: without one such frames are left out).
QImage imageOf(const QVideoFrame &frame) {
    const QImage::Format format = QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat());
    if (format != QImage::Format_Invalid) {
        QVideoFrame mapped = frame;
        if (!mapped.map(QVideoFrame::ReadOnly))
            return {};
        QImage image = QImage(mapped.bits(0), mapped.width(), mapped.height(), mapped.bytesPerLine(0), format).copy();
        mapped.unmap();
        return image;
    }
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    return frame.toImage();
}

} // namespace

void CameraCapture::take(const QVideoFrame &frame) {
    const QImage image = imageOf(frame);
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
