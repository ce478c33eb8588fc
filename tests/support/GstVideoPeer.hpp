#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vorlane/VideoRenderer.hpp>

// An independent video peer on 127.0.0.1: GStreamer's launcher with its own RTP payloader, depayloader and codec
// (VP8 with libvpx; H.264 sent with x264 and its parameter sets aggregated in STAP-A, received with libav's decoder).
// It either receives (decodes a stream's first pictures into PNG files and ends) or sends its SMPTE 75 % colour
// bars, 320×240 at 30 pictures a second, until stopped.
class GstVideoPeer {
public:
    enum class Codec { VP8, H264 };

    GstVideoPeer();
    ~GstVideoPeer();
    GstVideoPeer(const GstVideoPeer &) = delete;
    GstVideoPeer &operator=(const GstVideoPeer &) = delete;

    // Whether GStreamer's launcher is installed, with the elements of the codec.
    [[nodiscard]] static bool available(Codec codec = Codec::VP8);
    // A UDP port of 127.0.0.1 free right now.
    [[nodiscard]] static quint16 freePort();

    // Decodes the stream (payload type `payloadType`) arriving on `port` until `pictures` pictures, then ends;
    // true once the launcher holds the port, so the first picture sent is not lost.
    bool receive(quint16 port, int payloadType = 96, Codec codec = Codec::VP8, int pictures = 1);
    // The same on a free port it picks: another process may take a probed port before the launcher binds it, so a
    // launcher that could not bind tries another. The port, or 0 when none held.
    [[nodiscard]] quint16 receiveOnFreePort(int payloadType = 96, Codec codec = Codec::VP8, int pictures = 1);
    // The last picture a receiver decoded, once it ended; empty before.
    [[nodiscard]] vorlane::VideoFrame received() const;
    // The pictures a receiver decoded.
    [[nodiscard]] int decodedCount() const;
    // Sends the bars from `fromPort` to `toPort`.
    bool send(quint16 fromPort, quint16 toPort, int payloadType = 96, Codec codec = Codec::VP8);
    // Whether the launcher ended (a receiver after its picture), without waiting.
    [[nodiscard]] bool hasFinished();
    // Whether it ended well.
    [[nodiscard]] bool succeeded();
    void stop();
    // The launcher's output, for a failure message.
    [[nodiscard]] QString output();

    // Whether the picture shows the bars the sender sends; `why` names the first bar that differs.
    [[nodiscard]] static bool showsBars(const vorlane::VideoFrame &picture, QString *why = nullptr);

private:
    bool launch(const QStringList &pipeline);

    QProcess m_process;
    QTemporaryDir m_dir;
};
