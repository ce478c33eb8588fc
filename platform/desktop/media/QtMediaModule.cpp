// Qt Multimedia behind desktop::MediaBackend (MediaBackend.hpp): the one part of the program that links it.
#include "desktop/MediaBackend.hpp"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QCamera>
#include <QCameraDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

using desktop::AudioDeviceInfo;
using desktop::MediaStream;
using desktop::PcmFormat;

constexpr int kPicturePollMs = 10;

QAudioFormat audioFormat(const PcmFormat &pcm) {
    QAudioFormat format;
    format.setSampleRate(pcm.sampleRate);
    format.setChannelCount(pcm.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

QAudioDevice listed(bool input, const QByteArray &id) {
    if (id.isEmpty())
        return {};
    for (const QAudioDevice &device : input ? QMediaDevices::audioInputs() : QMediaDevices::audioOutputs())
        if (device.id() == id)
            return device;
    return {};
}

QList<AudioDeviceInfo> infoOf(const QList<QAudioDevice> &devices) {
    QList<AudioDeviceInfo> infos;
    infos.reserve(devices.size());
    for (const QAudioDevice &device : devices)
        infos.append({device.id(), device.description()});
    return infos;
}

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

class CaptureStream : public MediaStream {
public:
    CaptureStream(const QAudioDevice &device, const QAudioFormat &format, int bufferBytes, std::function<void()> failed)
        : m_source(device, format) {
        // Without a buffer size the sound server hands samples over in blocks of about two seconds.
        m_source.setBufferSize(bufferBytes);
        QObject::connect(&m_source, &QAudioSource::stateChanged, &m_source,
                         [this, failed = std::move(failed)](QAudio::State state) {
                             if (state == QAudio::StoppedState && m_source.error() != QAudio::NoError)
                                 failed();
                         });
    }
    ~CaptureStream() override { m_source.stop(); }

    // Null when the device did not start.
    QIODevice *start() {
        QIODevice *input = m_source.start();
        return m_source.error() == QAudio::NoError ? input : nullptr;
    }
    void stop() override { m_source.stop(); }

private:
    QAudioSource m_source;
};

class PlaybackStream : public MediaStream {
public:
    PlaybackStream(const QAudioDevice &device, const QAudioFormat &format, int bufferBytes)
        : m_sink(device, format) {
        m_sink.setBufferSize(bufferBytes);
    }
    ~PlaybackStream() override { m_sink.stop(); }

    bool start(QIODevice *source, std::function<void()> stopped) {
        m_sink.start(source);
        if (m_sink.error() != QAudio::NoError)
            return false;
        QObject::connect(&m_sink, &QAudioSink::stateChanged, &m_sink,
                         [stopped = std::move(stopped)](QAudio::State state) {
                             if (state == QAudio::StoppedState)
                                 stopped();
                         });
        return true;
    }
    void stop() override { m_sink.stop(); }

private:
    QAudioSink m_sink;
};

class CameraStream : public MediaStream {
public:
    CameraStream(const QCameraDevice &device, std::function<void(const QImage &)> picture,
                 std::function<void(const QString &)> error)
        : m_camera(device) {
        // Converted where the picture arrives: the camera's thread.
        QObject::connect(
            &m_sink, &QVideoSink::videoFrameChanged, &m_sink,
            [picture = std::move(picture)](const QVideoFrame &frame) {
                const QImage image = imageOf(frame);
                if (!image.isNull())
                    picture(image);
            },
            Qt::DirectConnection);
        QObject::connect(&m_camera, &QCamera::errorOccurred, &m_camera,
                         [error = std::move(error)](QCamera::Error, const QString &text) { error(text); });
        m_session.setCamera(&m_camera);
        m_session.setVideoSink(&m_sink);
        m_camera.start();
    }
    // The session, destroyed first, lets go of the camera and the sink before they go.
    ~CameraStream() override { m_camera.stop(); }
    void stop() override { m_camera.stop(); }

private:
    QVideoSink m_sink;
    QCamera m_camera;
    QMediaCaptureSession m_session;
};

class QtMediaBackend : public desktop::MediaBackend {
public:
    QList<AudioDeviceInfo> audioInputs() const override { return infoOf(QMediaDevices::audioInputs()); }
    QList<AudioDeviceInfo> audioOutputs() const override { return infoOf(QMediaDevices::audioOutputs()); }
    QByteArray defaultAudioInput() const override { return QMediaDevices::defaultAudioInput().id(); }
    QByteArray defaultAudioOutput() const override { return QMediaDevices::defaultAudioOutput().id(); }

    bool isFormatSupported(bool input, const QByteArray &id, const PcmFormat &format) const override {
        const QAudioDevice device = listed(input, id);
        return !device.isNull() && device.isFormatSupported(audioFormat(format));
    }

    std::unique_ptr<QObject> watchAudioDevices(std::function<void()> changed) const override {
        auto devices = std::make_unique<QMediaDevices>();
        QObject::connect(devices.get(), &QMediaDevices::audioInputsChanged, devices.get(), changed);
        QObject::connect(devices.get(), &QMediaDevices::audioOutputsChanged, devices.get(), changed);
        return devices;
    }

    std::unique_ptr<MediaStream> startCapture(const QByteArray &id, const PcmFormat &format, int bufferBytes,
                                              std::function<void()> failed, QIODevice **input) const override {
        *input = nullptr;
        const QAudioDevice device = listed(true, id);
        if (device.isNull())
            return nullptr;
        auto stream = std::make_unique<CaptureStream>(device, audioFormat(format), bufferBytes, std::move(failed));
        *input = stream->start();
        return stream;
    }

    std::unique_ptr<MediaStream> startPlayback(const QByteArray &id, const PcmFormat &format, int bufferBytes,
                                               QIODevice *source, std::function<void()> stopped) const override {
        const QAudioDevice device = listed(false, id);
        if (device.isNull())
            return nullptr;
        auto stream = std::make_unique<PlaybackStream>(device, audioFormat(format), bufferBytes);
        if (!stream->start(source, std::move(stopped)))
            return nullptr;
        return stream;
    }

    QStringList cameras() const override {
        QStringList descriptions;
        for (const QCameraDevice &camera : QMediaDevices::videoInputs())
            descriptions.append(camera.description());
        return descriptions;
    }

    std::unique_ptr<MediaStream> startCamera(const QString &description, std::function<void(const QImage &)> picture,
                                             std::function<void(const QString &)> error) const override {
        for (const QCameraDevice &camera : QMediaDevices::videoInputs())
            if (camera.description() == description)
                return std::make_unique<CameraStream>(camera, std::move(picture), std::move(error));
        return nullptr;
    }

    QImage firstPicture(const QString &file, int maxSide, int waitMs) const override {
        QMediaPlayer player;
        QVideoSink sink;
        QImage picture;
        bool failed = false;
        QObject::connect(&player, &QMediaPlayer::errorOccurred, [&failed] { failed = true; });
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, [&](const QVideoFrame &frame) {
            if (picture.isNull() && frame.isValid() && frame.width() <= maxSide && frame.height() <= maxSide)
                picture = frame.toImage();
        });
        player.setVideoSink(&sink);
        player.setSource(QUrl::fromLocalFile(file));
        player.play();
        // Polled rather than waited for in an event loop: the wait ends at the deadline, and at once when the
        // application closes down, whose end waits for the caller.
        const QDeadlineTimer deadline(waitMs);
        while (picture.isNull() && !failed && !deadline.hasExpired() && !QCoreApplication::closingDown()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, kPicturePollMs);
            QThread::msleep(kPicturePollMs);
        }
        // The pipeline goes down at once (its streaming threads joined) rather than through stop(), whose flushing
        // seek could still be travelling through the decoder while the player is destroyed.
        player.setSource(QUrl());
        return picture;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) const desktop::MediaBackend *tolvarDesktopMedia() {
    static const QtMediaBackend backend;
    return &backend;
}
