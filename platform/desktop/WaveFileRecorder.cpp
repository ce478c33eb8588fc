#include "desktop/WaveFileRecorder.hpp"

#include "desktop/AudioCapture.hpp"

#include <QtEndian>

namespace desktop {

namespace {
// 12 bytes of RIFF preamble, 24 of the fmt chunk and 8 that open the data chunk.
constexpr qint64 kHeaderSize = 44;
// Samples arrive in chunks of this length: longer ones would make the clock jump, and a short recording could not be
// told from a long one.
constexpr int kChunkMs = 50;
// Chunks waiting for this object's thread, about ten seconds of them, before the recording fails.
constexpr int kMaxPendingChunks = 500;

QByteArray le32(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le16(quint16 value) {
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The RIFF size leaves out its own first 8 bytes: for 96,000 data bytes (one second) it is 96,036,
// and the data chunk's size is 96,000.
QByteArray waveHeader(qint64 dataBytes) {
    constexpr int blockAlign = WaveFileRecorder::kChannels * WaveFileRecorder::kBytesPerSample;
    QByteArray header;
    header.reserve(kHeaderSize);
    header += "RIFF" + le32(quint32(kHeaderSize - 8 + dataBytes)) + "WAVE";
    header += "fmt " + le32(16) + le16(1) + le16(WaveFileRecorder::kChannels) + le32(WaveFileRecorder::kSampleRate) +
              le32(WaveFileRecorder::kSampleRate * blockAlign) + le16(blockAlign) +
              le16(WaveFileRecorder::kBytesPerSample * 8);
    header += "data" + le32(quint32(dataBytes));
    return header;
}
} // namespace

WaveFileRecorder::WaveFileRecorder(QObject *parent)
    : QObject(parent) {}

WaveFileRecorder::~WaveFileRecorder() {
    if (m_active)
        finish();
}

void WaveFileRecorder::setDevice(const QByteArray &device) {
    if (m_device == device)
        return;
    m_device = device;
    emit deviceChanged();
}

// A running recording keeps its file; the new location counts from the next record().
void WaveFileRecorder::setOutputLocation(const QUrl &location) {
    if (m_outputLocation == location)
        return;
    m_outputLocation = location;
    emit outputLocationChanged();
}

void WaveFileRecorder::record() {
    if (m_active)
        return;
    setError(NoError, QString());
    m_dataBytes = 0;
    m_partialSample.clear();
    if (m_duration != 0) {
        m_duration = 0;
        emit durationChanged(0);
    }
    if (!m_outputLocation.isLocalFile()) {
        fail(LocationNotWritable, QStringLiteral("The output location is not a local file."));
        return;
    }
    // The chunk size comes to 48000 * 1 * 2 * 50 / 1000 = 4,800 bytes.
    auto *capture = new AudioCapture(kSampleRate, kSampleRate * kChannels * kBytesPerSample * kChunkMs / 1000,
                                     kMaxPendingChunks, this);
    // Asked before the file is opened, so an unsuitable device does not truncate an existing
    // recording.
    if (!capture->canCapture(m_device)) {
        delete capture;
        fail(ResourceError, QStringLiteral("The audio input cannot record 48 kHz mono."));
        return;
    }
    m_file.setFileName(m_outputLocation.toLocalFile());
    // The empty header reserves the first 44 bytes, so samples can be appended before their total
    // is known.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) || m_file.write(waveHeader(0)) != kHeaderSize) {
        delete capture;
        m_file.close();
        fail(LocationNotWritable, QStringLiteral("The recording file cannot be written."));
        return;
    }
    m_capture = capture;
    // Set before the capture starts, so that a failure while starting goes through finish() and
    // closes the file. The StoppedState queued then matches the state last reported and emits
    // nothing.
    m_active = true;
    connect(capture, &AudioCapture::captured, this, &WaveFileRecorder::writeSamples);
    connect(capture, &AudioCapture::failed, this, [this] {
        if (m_active)
            fail(ResourceError, QStringLiteral("The audio input stopped."));
    });
    if (capture->start(m_device) != AudioCapture::Start::Started) {
        fail(ResourceError, QStringLiteral("The audio input cannot be opened."));
        return;
    }
    if (m_actualLocation != m_outputLocation) {
        m_actualLocation = m_outputLocation;
        emit actualLocationChanged();
    }
    report(RecordingState);
}

void WaveFileRecorder::stop() {
    if (!m_active)
        return;
    // Writes what the device still holds before the header is completed.
    m_capture->stop();
    // If a write failed during that last delivery, fail() has already finished the recording; this
    // call then finds no capture and no open file, and the repeated StoppedState is dropped.
    finish();
    report(StoppedState);
}

void WaveFileRecorder::writeSamples(const QByteArray &bytes) {
    if (!m_active || bytes.isEmpty())
        return;
    // Only whole blocks reach the file, so the data chunk always holds a whole number of them.
    QByteArray samples = m_partialSample + bytes;
    constexpr int blockAlign = kChannels * kBytesPerSample;
    // With two-byte blocks, 4,801 bytes give 4,800 to write and one that is put in front of the
    // next chunk.
    const qsizetype whole = samples.size() - samples.size() % blockAlign;
    m_partialSample = samples.mid(whole);
    samples.truncate(whole);
    if (m_file.write(samples) != samples.size()) {
        fail(ResourceError, QStringLiteral("The recording file cannot be written."));
        return;
    }
    // Counted only after a complete write, so the header does not include a chunk that failed.
    m_dataBytes += samples.size();
    // 4,800 bytes * 1000 / 96,000 bytes per second are 50 ms.
    const int duration = int(m_dataBytes * 1000 / (qint64(kSampleRate) * blockAlign));
    if (duration != m_duration) {
        m_duration = duration;
        emit durationChanged(duration);
    }
}

void WaveFileRecorder::finish() {
    m_active = false;
    if (m_capture) {
        // Called from the capture's own signals too.
        m_capture->disconnect(this);
        m_capture->deleteLater();
        m_capture = nullptr;
    }
    m_partialSample.clear();
    if (m_file.isOpen()) {
        if (m_file.seek(0))
            m_file.write(waveHeader(m_dataBytes));
        m_file.close();
    }
}

void WaveFileRecorder::fail(Error error, const QString &text) {
    const bool wasActive = m_active;
    if (wasActive)
        finish();
    // Queued ahead of the state report below, so a handler of StoppedState already finds the error
    // set.
    QMetaObject::invokeMethod(
        this,
        [this, error, text] {
            setError(error, text);
            emit errorOccurred(error, text);
        },
        Qt::QueuedConnection);
    if (wasActive)
        report(StoppedState);
}

void WaveFileRecorder::report(RecorderState state) {
    QMetaObject::invokeMethod(
        this,
        [this, state] {
            // Compared on delivery, not when queued: record() and stop() called in a row still
            // report RecordingState and then StoppedState.
            if (m_reportedState == state)
                return;
            m_reportedState = state;
            emit recorderStateChanged(state);
        },
        Qt::QueuedConnection);
}

void WaveFileRecorder::setError(Error error, const QString &text) {
    if (m_error == error && m_errorString == text)
        return;
    m_error = error;
    m_errorString = text;
    emit errorChanged();
}

} // namespace desktop
