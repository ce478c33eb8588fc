#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;
class QObject;

namespace desktop {

// Signed 16-bit PCM at one rate: the one sample format the program's sound streams use.
struct PcmFormat {
    int sampleRate = 0;
    int channels = 1;
};

// A sound card as the system lists it.
struct AudioDeviceInfo {
    QByteArray id;
    QString description;
};

// A stream of the media module: capture, playback or a camera. Destroying it stops it.
class MediaStream {
public:
    virtual ~MediaStream() = default;
    // Stops it; it may be called from the stream's own callbacks.
    virtual void stop() = 0;
};

// Qt Multimedia's sound cards, sound streams, cameras and player, reached through a module that links it, loaded on
// first use: a start that records, plays and films nothing maps none of Qt Multimedia, the sound server's client
// library or the sound file libraries. Devices are named by the system's ids; an empty id is none. Callable from any
// thread; a stream's callbacks run on the thread that started it, which needs an event loop, a camera's pictures on
// the camera's own thread.
class MediaBackend {
public:
    virtual ~MediaBackend() = default;

    [[nodiscard]] virtual QList<AudioDeviceInfo> audioInputs() const = 0;
    [[nodiscard]] virtual QList<AudioDeviceInfo> audioOutputs() const = 0;
    // Empty without a default device.
    [[nodiscard]] virtual QByteArray defaultAudioInput() const = 0;
    [[nodiscard]] virtual QByteArray defaultAudioOutput() const = 0;
    // Whether the listed input (or output) with that id takes the format; false for one not listed.
    [[nodiscard]] virtual bool isFormatSupported(bool input, const QByteArray &id, const PcmFormat &format) const = 0;
    // Calls `changed` each time the system announces the list of inputs or of outputs (also for a device's state,
    // the list unchanged), until the result is destroyed.
    [[nodiscard]] virtual std::unique_ptr<QObject> watchAudioDevices(std::function<void()> changed) const = 0;
    // Starts capturing the listed input with that id, in blocks of `bufferBytes`; `*input` is what to read, null when
    // the capture did not start. `failed` is called when the stream stops with an error, also during this call.
    [[nodiscard]] virtual std::unique_ptr<MediaStream> startCapture(const QByteArray &id, const PcmFormat &format,
                                                                    int bufferBytes, std::function<void()> failed,
                                                                    QIODevice **input) const = 0;
    // Plays what `source` gives on the output with that id; null when it did not start. `stopped` is called each time
    // the stream stops once started, by an error or by stop().
    [[nodiscard]] virtual std::unique_ptr<MediaStream> startPlayback(const QByteArray &id, const PcmFormat &format,
                                                                     int bufferBytes, QIODevice *source,
                                                                     std::function<void()> stopped) const = 0;
    // The cameras' descriptions.
    [[nodiscard]] virtual QStringList cameras() const = 0;
    // Starts the camera with that description; null when there is none. Its pictures go to `picture` (those that
    // need Qt's conversion only in a GUI application), its errors to `error`.
    [[nodiscard]] virtual std::unique_ptr<MediaStream>
    startCamera(const QString &description, std::function<void(const QImage &)> picture,
                std::function<void(const QString &)> error) const = 0;
    // Plays the video file until its first picture no side of which exceeds `maxSide`; a null image when it fails,
    // after `waitMs` or as the application closes down. Blocks its thread, running its events meanwhile.
    [[nodiscard]] virtual QImage firstPicture(const QString &file, int maxSide, int waitMs) const = 0;
};

// The module's backend, loaded on the first call and kept; null when the module does not load (logged once).
const MediaBackend *mediaBackend();

} // namespace desktop
