#include "desktop/AudioCapture.hpp"

#include <QEventLoop>
#include <QIODevice>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

namespace desktop {

namespace {

// Pull-mode sources do not always signal new data; the reader also reads on this interval.
constexpr int kReadIntervalMs = 20;
// The longest start() waits for the device to open or fail. Qt's PulseAudio source waits for ever for a stream the
// server failed (a device gone since it was listed); the caller, often the GUI thread, must not.
constexpr int kOpenTimeoutMs = 5000;

// Reads the source on the capture thread and hands on what it reads; reports the first failure only.
class CaptureReader : public QObject {
public:
    using Deliver = std::function<bool(const QByteArray &chunk)>;
    using Fail = std::function<void()>;

    CaptureReader(const MediaBackend *media, const QByteArray &device, const PcmFormat &format, int chunkBytes,
                  Deliver deliver, Fail fail)
        : m_media(media)
        , m_device(device)
        , m_format(format)
        , m_chunkBytes(chunkBytes)
        , m_deliver(std::move(deliver))
        , m_fail(std::move(fail)) {}

    // Qt's source runs events while it is destroyed: the poll then finds no input to read, and a failure the stream
    // reports meanwhile no stream to stop.
    ~CaptureReader() override {
        m_poll.stop();
        m_input = nullptr;
        m_stream.reset();
    }

    // False when the capture could not start (the failure is reported).
    bool begin() {
        m_stream = m_media->startCapture(
            m_device, m_format, m_chunkBytes, [this] { fail(); }, &m_input);
        if (!m_input) {
            fail();
            return false;
        }
        connect(m_input, &QIODevice::readyRead, this, &CaptureReader::read);
        connect(&m_poll, &QTimer::timeout, this, &CaptureReader::read);
        m_poll.start(kReadIntervalMs);
        return true;
    }

    void read() {
        if (m_failed || !m_input)
            return;
        const QByteArray data = m_input->readAll();
        for (qsizetype offset = 0; offset < data.size(); offset += m_chunkBytes) {
            if (!m_deliver(data.mid(offset, m_chunkBytes))) {
                fail();
                return;
            }
        }
    }

private:
    void fail() {
        if (m_failed)
            return;
        m_failed = true;
        m_poll.stop();
        if (m_stream)
            m_stream->stop();
        m_fail();
    }

    const MediaBackend *m_media;
    QByteArray m_device;
    PcmFormat m_format;
    int m_chunkBytes;
    Deliver m_deliver;
    Fail m_fail;
    std::unique_ptr<MediaStream> m_stream;
    QIODevice *m_input = nullptr;
    QTimer m_poll;
    bool m_failed = false;
};

// PulseAudio's echo canceller names its source and sink after their masters with this suffix.
bool isEchoCancelled(const QByteArray &id) {
    return id.endsWith(".echo-cancel");
}

QByteArray echoCancelled(const QList<AudioDeviceInfo> &devices, const QByteArray &fallback) {
    for (const AudioDeviceInfo &device : devices)
        if (isEchoCancelled(device.id))
            return device.id;
    return fallback;
}

} // namespace

// What start() and the capture thread share. A thread still opening its device when start() gave up on it outlives
// the capture: from then on it reaches no capture object, and ends once (if ever) the device's open returns.
struct AudioCapture::Opening {
    QSemaphore opened;
    std::atomic<bool> open{false};
    QMutex lock;
    AudioCapture *owner = nullptr;
};

AudioCapture::AudioCapture(int sampleRate, int chunkBytes, int maxPending, QObject *parent)
    : QObject(parent)
    , m_sampleRate(sampleRate)
    , m_chunkBytes(chunkBytes)
    , m_maxPending(maxPending) {}

AudioCapture::~AudioCapture() {
    m_stopping = true;
    join();
}

QByteArray AudioCapture::echoCancelledInput() {
    const MediaBackend *media = mediaBackend();
    return media ? echoCancelled(media->audioInputs(), media->defaultAudioInput()) : QByteArray();
}

QByteArray AudioCapture::echoCancelledOutput() {
    const MediaBackend *media = mediaBackend();
    if (!media)
        return {};
    if (!isEchoCancelled(echoCancelledInput()))
        return media->defaultAudioOutput();
    return echoCancelled(media->audioOutputs(), media->defaultAudioOutput());
}

PcmFormat AudioCapture::format() const {
    return {m_sampleRate, 1};
}

QByteArray AudioCapture::resolve(const QByteArray &device) {
    if (!device.isEmpty())
        return device;
    const MediaBackend *media = mediaBackend();
    return media ? media->defaultAudioInput() : QByteArray();
}

bool AudioCapture::canCapture(const QByteArray &device) const {
    const MediaBackend *media = mediaBackend();
    const QByteArray input = resolve(device);
    return media && !input.isEmpty() && media->isFormatSupported(true, input, format());
}

AudioCapture::Start AudioCapture::start(const QByteArray &device) {
    if (m_thread || m_ended)
        return Start::AlreadyStarted;
    m_ended = true;
    const MediaBackend *media = mediaBackend();
    const QByteArray input = resolve(device);
    if (!media || input.isEmpty()) {
        fail();
        return Start::Unsupported;
    }
    // A device gone since it was listed: the sound server would refuse its stream.
    const QList<AudioDeviceInfo> inputs = media->audioInputs();
    if (std::none_of(inputs.begin(), inputs.end(), [&](const AudioDeviceInfo &info) { return info.id == input; })) {
        fail();
        return Start::NotOpened;
    }
    if (!canCapture(input)) {
        fail();
        return Start::Unsupported;
    }
    auto opening = std::make_shared<Opening>();
    opening->owner = this;
    m_thread = QThread::create([opening, media, input, format = format(), chunkBytes = m_chunkBytes] {
        CaptureReader reader(
            media, input, format, chunkBytes,
            [opening](const QByteArray &chunk) {
                QMutexLocker lock(&opening->lock);
                return opening->owner && opening->owner->deliver(chunk);
            },
            [opening] {
                QMutexLocker lock(&opening->lock);
                if (opening->owner)
                    opening->owner->fail();
            });
        const bool began = reader.begin();
        opening->open = began;
        opening->opened.release();
        {
            QMutexLocker lock(&opening->lock);
            if (!began || !opening->owner)
                return;
        }
        // Runs until the owner quits this thread; what the device then still holds is read.
        QEventLoop loop;
        loop.exec();
        reader.read();
    });
    m_thread->setObjectName(QStringLiteral("audio capture"));
    m_thread->start();
    if (!opening->opened.tryAcquire(1, kOpenTimeoutMs)) {
        {
            QMutexLocker lock(&opening->lock);
            opening->owner = nullptr;
        }
        if (opening->opened.tryAcquire()) {
            // It opened meanwhile, and ends at once.
            join();
        } else {
            // Still inside the device's open: left to end by itself. Qt's source never returns from a refused
            // stream, and its sound engine then aborts as the process exits; the window stays usable till then.
            connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
            m_thread = nullptr;
        }
        fail();
        return Start::NotOpened;
    }
    if (!opening->open) {
        join();
        return Start::NotOpened;
    }
    return Start::Started;
}

void AudioCapture::stop() {
    if (!m_thread || m_stopping)
        return;
    m_stopping = true;
    join();
    deliverPending();
}

int AudioCapture::pendingChunks() const {
    QMutexLocker lock(&m_mutex);
    return int(m_pending.size());
}

bool AudioCapture::deliver(const QByteArray &chunk) {
    QMutexLocker lock(&m_mutex);
    m_pending.append(chunk);
    if (m_pending.size() == 1)
        QMetaObject::invokeMethod(this, &AudioCapture::deliverPending, Qt::QueuedConnection);
    // The last read after stop() is taken whole.
    return m_pending.size() <= m_maxPending || m_stopping;
}

void AudioCapture::fail() {
    // What is posted is dropped with this object.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_stopping)
                emit failed();
        },
        Qt::QueuedConnection);
}

void AudioCapture::deliverPending() {
    // A receiver may destroy this object from its slot.
    const QPointer<AudioCapture> self(this);
    while (self) {
        QByteArray chunk;
        {
            QMutexLocker lock(&m_mutex);
            if (m_pending.isEmpty())
                return;
            chunk = m_pending.takeFirst();
        }
        emit captured(chunk);
    }
}

void AudioCapture::join() {
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

} // namespace desktop
