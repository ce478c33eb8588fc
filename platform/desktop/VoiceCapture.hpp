#pragma once

#include <QAudioDevice>
#include <QObject>
#include <atomic>

class QThread;

namespace desktop {

// Microphone capture for a live voice conversation: 16 kHz mono signed 16-bit PCM from one input device,
// read by a QAudioSource on a thread of its own and handed to this object's thread in chunks of at most
// 3,200 bytes, each tagged with the generation given to `start`. Chunks not yet taken by this object's
// thread are counted; more than kMaxPending of them end the capture as a failure, so a stalled receiver
// ends the capture instead of growing a backlog. Destroying the object stops the thread and waits for it;
// chunks and failures still on their way are then dropped.
class VoiceCapture : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPending = 50;
    static constexpr int kChunkBytes = 3200;
    static constexpr int kSampleRate = 16000;

    explicit VoiceCapture(QObject *parent = nullptr);
    ~VoiceCapture() override;

    // The input to talk into: a PulseAudio echo-cancelled source where one is configured, else the default
    // input; null without any.
    [[nodiscard]] static QAudioDevice inputDevice();
    // The output to play the other side on: the echo canceller's sink beside such a source, whose sound it
    // takes out of the input, else the default output; null without any.
    [[nodiscard]] static QAudioDevice outputDevice();
    // Starts reading the device on the capture thread; false when already started.
    bool start(const QAudioDevice &device, qint64 generation);
    [[nodiscard]] int pendingChunks() const { return m_pending.load(); }

signals:
    void captured(const QByteArray &pcm, qint64 generation);
    // The device could not open or stopped, or the receiver stalled; nothing follows.
    void failed(qint64 generation);

private:
    QThread *m_thread = nullptr;
    std::atomic<int> m_pending{0};
    std::atomic<bool> m_stopping{false};
};

} // namespace desktop
