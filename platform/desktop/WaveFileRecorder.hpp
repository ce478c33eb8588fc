#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QUrl>

namespace desktop {

class AudioCapture;

// Records one input device into an uncompressed WAV file: 48 kHz, one channel, 16-bit PCM. Its interface is the
// part of Qt's media recorder the voice recorder dialog uses; Qt 6.4's own recorder cannot write such a file here
// (GStreamer fixes its own rate and channels, FFmpeg writes no samples of a PCM codec). Like Qt's recorder, it
// answers record() and stop() at once and reports the state change afterwards, from the event loop. The samples come
// from an AudioCapture and are written on this object's thread. The device is an input's id (a QML MediaDevices
// device's `id`); an empty one records the default input.
class WaveFileRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QByteArray device READ getDevice WRITE setDevice NOTIFY deviceChanged)
    Q_PROPERTY(QUrl outputLocation READ getOutputLocation WRITE setOutputLocation NOTIFY outputLocationChanged)
    Q_PROPERTY(QUrl actualLocation READ getActualLocation NOTIFY actualLocationChanged)
    Q_PROPERTY(RecorderState recorderState READ getRecorderState NOTIFY recorderStateChanged)
    // Milliseconds recorded.
    Q_PROPERTY(int duration READ getDuration NOTIFY durationChanged)
    Q_PROPERTY(Error error READ getError NOTIFY errorChanged)
    Q_PROPERTY(QString errorString READ getErrorString NOTIFY errorChanged)
public:
    enum RecorderState { StoppedState, RecordingState };
    Q_ENUM(RecorderState)
    enum Error { NoError, ResourceError, LocationNotWritable };
    Q_ENUM(Error)

    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 1;
    static constexpr int kBytesPerSample = 2;

    explicit WaveFileRecorder(QObject *parent = nullptr);
    ~WaveFileRecorder() override;

    [[nodiscard]] QByteArray getDevice() const { return m_device; }
    void setDevice(const QByteArray &device);
    [[nodiscard]] QUrl getOutputLocation() const { return m_outputLocation; }
    void setOutputLocation(const QUrl &location);
    [[nodiscard]] QUrl getActualLocation() const { return m_actualLocation; }
    [[nodiscard]] RecorderState getRecorderState() const { return m_reportedState; }
    [[nodiscard]] int getDuration() const { return m_duration; }
    [[nodiscard]] Error getError() const { return m_error; }
    [[nodiscard]] QString getErrorString() const { return m_errorString; }

    // Starts writing the output location (a local file, replaced); refused while a recording runs.
    Q_INVOKABLE void record();
    // Ends the recording and completes the file's header.
    Q_INVOKABLE void stop();

signals:
    void deviceChanged();
    void outputLocationChanged();
    void actualLocationChanged();
    void recorderStateChanged(desktop::WaveFileRecorder::RecorderState state);
    void durationChanged(int duration);
    void errorChanged();
    void errorOccurred(desktop::WaveFileRecorder::Error error, const QString &errorString);

private:
    void writeSamples(const QByteArray &bytes);
    // Stops the capture, writes the sizes into the header and closes the file.
    void finish();
    void fail(Error error, const QString &text);
    // Queues the report of a state, delivered in the order asked.
    void report(RecorderState state);
    void setError(Error error, const QString &text);

    QByteArray m_device;
    QUrl m_outputLocation;
    QUrl m_actualLocation;
    AudioCapture *m_capture = nullptr;
    QFile m_file;
    QByteArray m_partialSample;
    qint64 m_dataBytes = 0;
    int m_duration = 0;
    bool m_active = false;
    RecorderState m_reportedState = StoppedState;
    Error m_error = NoError;
    QString m_errorString;
};

} // namespace desktop
