/*
 * Records an audio input into a WAV file. Recording starts with a header that gives a length of
 * zero; the device signal and a timer then both drain the input, and whole sample blocks are
 * appended and counted. Ending the recording returns to the start of the file to write the real
 * length. The active flag guards every step, so late signals do nothing. State changes and
 * failures are announced through queued calls, so listeners run after the recorder has finished
 * its own work.
 */
#include "service/messaging/WaveFileRecorder.hpp"

#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QTimer>
#include <QtEndian>

namespace {
constexpr qint64 kHeaderSize = 44;
// Pull-mode sources do not always signal new data; the recorder also reads on this interval.
constexpr int kReadIntervalMs = 20;
// Without a buffer size the sound server hands samples over in blocks of about two seconds: the clock would jump
// and a short recording could not be told from a long one.
constexpr int kBufferMs = 50;

// WAV numbers are little-endian whatever the machine uses: 48000 becomes the bytes 80 BB 00 00.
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

// Builds the 44-byte header for PCM samples (format 1). The RIFF size leaves out its own first 8
// bytes, so 96000 bytes of samples give 96036 there and 96000 in the data chunk.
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

// Closes a running recording so that its header gets the real length. No state is reported from
// here.
WaveFileRecorder::~WaveFileRecorder() {
    if (m_active)
        finish();
}

void WaveFileRecorder::setDevice(const QAudioDevice &device) {
    if (m_device == device)
        return;
    m_device = device;
    emit deviceChanged();
}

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
    const QAudioDevice device = m_device.isNull() ? QMediaDevices::defaultAudioInput() : m_device;
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format)) {
        fail(ResourceError, QStringLiteral("The audio input cannot record 48 kHz mono."));
        return;
    }
    m_file.setFileName(m_outputLocation.toLocalFile());
    // The zero-length header reserves the first 44 bytes, so samples can be appended directly
    // behind it; finish() overwrites it later.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) || m_file.write(waveHeader(0)) != kHeaderSize) {
        m_file.close();
        fail(LocationNotWritable, QStringLiteral("The recording file cannot be written."));
        return;
    }
    m_source = new QAudioSource(device, format, this);
    // The duration is given in microseconds, so 50 ms is passed as 50000. At 48 kHz mono with
    // 16-bit samples that makes 4800 bytes.
    m_source->setBufferSize(format.bytesForDuration(kBufferMs * 1000));
    m_input = m_source->start();
    if (!m_input || m_source->error() != QAudio::NoError) {
        // Raised only so that fail() goes through finish(), which releases the source and closes
        // the file already opened above.
        m_active = true;
        fail(ResourceError, QStringLiteral("The audio input cannot be opened."));
        return;
    }
    connect(m_input, &QIODevice::readyRead, this, &WaveFileRecorder::readAvailable);
    connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (m_active && state == QAudio::StoppedState && m_source->error() != QAudio::NoError)
            fail(ResourceError, QStringLiteral("The audio input stopped."));
    });
    // The timer is a child of the source and is deleted with it, so finish() doesn't have to stop
    // it.
    auto *poll = new QTimer(m_source);
    connect(poll, &QTimer::timeout, this, &WaveFileRecorder::readAvailable);
    poll->start(kReadIntervalMs);
    m_active = true;
    if (m_actualLocation != m_outputLocation) {
        m_actualLocation = m_outputLocation;
        emit actualLocationChanged();
    }
    report(RecordingState);
}

void WaveFileRecorder::stop() {
    if (!m_active)
        return;
    // Fetches the samples still waiting in the input; after finish() they would be lost. If this
    // read fails and already ends the recording, the second finish() finds nothing left to close.
    readAvailable();
    finish();
    report(StoppedState);
}

void WaveFileRecorder::readAvailable() {
    if (m_active && m_input)
        writeSamples(m_input->readAll());
}

void WaveFileRecorder::writeSamples(const QByteArray &bytes) {
    if (bytes.isEmpty())
        return;
    // Only whole blocks reach the file, so the data chunk always holds a whole number of them.
    QByteArray samples = m_partialSample + bytes;
    constexpr int blockAlign = kChannels * kBytesPerSample;
    // With two-byte blocks, 5 bytes are split into 4 to write and 1 that is put in front of the
    // next delivery.
    const qsizetype whole = samples.size() - samples.size() % blockAlign;
    m_partialSample = samples.mid(whole);
    samples.truncate(whole);
    if (m_file.write(samples) != samples.size()) {
        fail(ResourceError, QStringLiteral("The recording file cannot be written."));
        return;
    }
    m_dataBytes += samples.size();
    // Milliseconds follow from the bytes written, not from a clock: 4800 bytes at 96000 bytes a
    // second are 50 ms. The count is 64-bit, so the multiplication doesn't overflow in long
    // recordings.
    const int duration = int(m_dataBytes * 1000 / (qint64(kSampleRate) * blockAlign));
    if (duration != m_duration) {
        m_duration = duration;
        emit durationChanged(duration);
    }
}

// Lowers the flag and disconnects before stopping the source, so the stop isn't taken for a device
// failure. The source is deleted later because this may run inside one of its own signals.
void WaveFileRecorder::finish() {
    m_active = false;
    if (m_source) {
        m_source->disconnect(this);
        m_source->stop();
        m_source->deleteLater();
        m_source = nullptr;
    }
    m_input = nullptr;
    m_partialSample.clear();
    if (m_file.isOpen()) {
        if (m_file.seek(0))
            m_file.write(waveHeader(m_dataBytes));
        m_file.close();
    }
}

// Ends a running recording before anyone hears of the error, so the file is already closed when
// errorOccurred arrives. The error is queued ahead of the stopped state, and listeners receive
// them in that order.
void WaveFileRecorder::fail(Error error, const QString &text) {
    const bool wasActive = m_active;
    if (wasActive)
        finish();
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
            // Compared at delivery and not when queued, so two stop reports in a row, as after a
            // failure during stop(), give one signal.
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
