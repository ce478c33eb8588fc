#pragma once

#include <QByteArrayList>
#include <QMutex>
#include <QObject>
#include <atomic>

#include "desktop/MediaBackend.hpp"

class QThread;

namespace desktop {

// Microphone capture: mono signed 16-bit PCM at one sample rate from one input device (named by its id), read by the
// media module (MediaBackend) on a thread of its own and handed to this object's thread in chunks of at most
// `chunkBytes`. Chunks not yet taken by this object's thread are counted; more than `maxPending` of them end the
// capture as a failure, so a stalled receiver ends the capture instead of growing a backlog. Destroying the object
// stops the thread and waits for it; chunks and failures still on their way are then dropped.
class AudioCapture : public QObject {
    Q_OBJECT
public:
    enum class Start {
        Started,
        // A capture of this object already runs or ran.
        AlreadyStarted,
        // No input device, or the device cannot capture this format.
        Unsupported,
        // The device did not open.
        NotOpened,
    };

    AudioCapture(int sampleRate, int chunkBytes, int maxPending, QObject *parent = nullptr);
    ~AudioCapture() override;

    // The id of the input to talk into: a PulseAudio echo-cancelled source where one is configured, else the default
    // input; empty without any (or without the media module).
    [[nodiscard]] static QByteArray echoCancelledInput();
    // The id of the output to play the other side on: the echo canceller's sink beside such a source, whose sound it
    // takes out of the input, else the default output; empty without any.
    [[nodiscard]] static QByteArray echoCancelledOutput();

    [[nodiscard]] PcmFormat format() const;
    // The device a capture of `device` reads: the default input for an empty id.
    [[nodiscard]] static QByteArray resolve(const QByteArray &device);
    [[nodiscard]] bool canCapture(const QByteArray &device) const;
    // Opens the device (the default input for an empty id) on the capture thread and returns once it is open or has
    // failed, or after 5 s when it did neither (the device's open is then left to end by itself); a failure to
    // start is also reported by `failed`.
    Start start(const QByteArray &device);
    // Ends the capture: what the device still holds is read, and every chunk not yet delivered is emitted before
    // this returns. Nothing follows.
    void stop();
    [[nodiscard]] int pendingChunks() const;

signals:
    void captured(const QByteArray &pcm);
    // The device could not open or stopped, or the receiver stalled; nothing follows.
    void failed();

private:
    struct Opening;
    // Called on the capture thread; false when the receiver has stalled (the chunk is still delivered).
    bool deliver(const QByteArray &chunk);
    void fail();
    void deliverPending();
    // Quits the capture thread and waits for it.
    void join();

    const int m_sampleRate;
    const int m_chunkBytes;
    const int m_maxPending;
    QThread *m_thread = nullptr;
    mutable QMutex m_mutex;
    QByteArrayList m_pending;
    std::atomic<bool> m_stopping{false};
    bool m_ended = false;
};

} // namespace desktop
