/*
 * Moves PCM from an audio input to the receiver across two threads. start() creates a thread whose
 * function owns a CaptureReader; what that reads goes through the deliver callback, which counts
 * the chunk in m_pending and posts it to the VoiceCapture object, where the count drops and
 * captured is emitted. A failure is queued the same way, so it arrives behind the chunks posted
 * before it. The destructor joins the thread before the members it uses are gone.
 */
#include "desktop/VoiceCapture.hpp"

#include <QAudioFormat>
#include <QAudioSource>
#include <QEventLoop>
#include <QMediaDevices>
#include <QThread>
#include <functional>

namespace desktop {

namespace {

// Reads the source on the capture thread and hands on what it reads; reports the first failure only.
class CaptureReader : public QObject {
public:
    using Deliver = std::function<bool(const QByteArray &chunk)>;
    using Fail = std::function<void()>;

    CaptureReader(const QAudioDevice &device, const std::atomic<bool> &stopping, Deliver deliver, Fail fail)
        : m_device(device)
        , m_stopping(stopping)
        , m_deliver(std::move(deliver))
        , m_fail(std::move(fail)) {}

    ~CaptureReader() override {
        if (m_source)
            m_source->stop();
    }

    // False when the capture could not start (the failure is reported).
    bool begin() {
        QAudioFormat format;
        format.setSampleRate(VoiceCapture::kSampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (m_device.isNull() || !m_device.isFormatSupported(format)) {
            fail();
            return false;
        }
        m_source = new QAudioSource(m_device, format, this);
        // 3,200 bytes are 1,600 samples of two bytes, or 100 ms at 16 kHz.
        m_source->setBufferSize(VoiceCapture::kChunkBytes);
        // Connected before start() so that an error raised while starting is seen too; m_failed
        // keeps it from being reported twice.
        connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && m_source->error() != QAudio::NoError)
                fail();
        });
        m_input = m_source->start();
        if (!m_input || m_source->error() != QAudio::NoError) {
            fail();
            return false;
        }
        connect(m_input, &QIODevice::readyRead, this, &CaptureReader::read);
        return true;
    }

private:
    void read() {
        if (m_failed || m_stopping.load())
            return;
        const QByteArray data = m_input->readAll();
        // Each read is split on its own: 8,000 bytes go out as 3,200, 3,200 and 1,600, and the
        // short rest does not wait for the next read.
        for (qsizetype offset = 0; offset < data.size(); offset += VoiceCapture::kChunkBytes) {
            if (!m_deliver(data.mid(offset, VoiceCapture::kChunkBytes))) {
                fail();
                return;
            }
        }
    }

    void fail() {
        if (m_failed || m_stopping.load())
            return;
        // Set before stop(), whose state change can call back into fail().
        m_failed = true;
        if (m_source)
            m_source->stop();
        m_fail();
    }

    QAudioDevice m_device;
    const std::atomic<bool> &m_stopping;
    Deliver m_deliver;
    Fail m_fail;
    QAudioSource *m_source = nullptr;
    QIODevice *m_input = nullptr;
    bool m_failed = false;
};

} // namespace

VoiceCapture::VoiceCapture(QObject *parent)
    : QObject(parent) {}

VoiceCapture::~VoiceCapture() {
    if (!m_thread)
        return;
    // Set before quit() so that a read or failure beginning during the shutdown does nothing.
    m_stopping = true;
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

namespace {
// PulseAudio's echo canceller names its source and sink after their masters with this suffix.
QAudioDevice echoCancelled(const QList<QAudioDevice> &devices, const QAudioDevice &fallback) {
    for (const QAudioDevice &device : devices)
        if (device.id().endsWith(".echo-cancel"))
            return device;
    return fallback;
}
} // namespace

QAudioDevice VoiceCapture::inputDevice() {
    return echoCancelled(QMediaDevices::audioInputs(), QMediaDevices::defaultAudioInput());
}

QAudioDevice VoiceCapture::outputDevice() {
    // Without a cancelled input the default output is taken, even if a cancelled sink exists.
    if (!inputDevice().id().endsWith(".echo-cancel"))
        return QMediaDevices::defaultAudioOutput();
    return echoCancelled(QMediaDevices::audioOutputs(), QMediaDevices::defaultAudioOutput());
}

bool VoiceCapture::start(const QAudioDevice &device, qint64 generation) {
    // m_thread stays set after a failure, so an object captures at most once; another attempt
    // needs a new VoiceCapture.
    if (m_thread)
        return false;
    // Both run on the capture thread; what they post is dropped with this object.
    auto deliver = [this, generation](const QByteArray &chunk) {
        // fetch_add returns the count before this chunk: at 50 the chunk still goes through, at 51
        // it is taken back and the refusal makes the reader fail.
        if (m_pending.fetch_add(1) > kMaxPending) {
            m_pending.fetch_sub(1);
            return false;
        }
        QMetaObject::invokeMethod(
            this,
            [this, chunk, generation] {
                m_pending.fetch_sub(1);
                emit captured(chunk, generation);
            },
            Qt::QueuedConnection);
        return true;
    };
    auto fail = [this, generation] {
        QMetaObject::invokeMethod(
            this, [this, generation] { emit failed(generation); }, Qt::QueuedConnection);
    };
    m_thread = QThread::create([this, device, deliver, fail] {
        // Built here and not in start(), so that the reader and its audio source belong to the
        // capture thread and the loop below delivers their signals.
        CaptureReader reader(device, m_stopping, deliver, fail);
        if (!reader.begin())
            return;
        // Runs until the destructor quits this thread.
        QEventLoop loop;
        loop.exec();
    });
    m_thread->setObjectName(QStringLiteral("voice capture"));
    m_thread->start();
    return true;
}

} // namespace desktop
