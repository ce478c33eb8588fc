#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vorlane/VideoRenderer.hpp>

// An independent VP8 peer on 127.0.0.1: GStreamer's launcher with its own RTP payloader, depayloader and codec.
// It either receives (decodes the first picture of a stream into a PNG file and ends) or sends its SMPTE 75 %
// colour bars, 320×240 at 30 pictures a second, until stopped.
class GstVideoPeer {
public:
    GstVideoPeer();
    ~GstVideoPeer();
    GstVideoPeer(const GstVideoPeer &) = delete;
    GstVideoPeer &operator=(const GstVideoPeer &) = delete;

    // Whether GStreamer's launcher is installed.
    [[nodiscard]] static bool available();
    // A UDP port of 127.0.0.1 free right now.
    [[nodiscard]] static quint16 freePort();

    // Decodes the VP8 stream (payload type `payloadType`) arriving on `port` until its first picture, then ends;
    // true once the launcher holds the port, so the first picture sent is not lost.
    bool receive(quint16 port, int payloadType = 96);
    // The picture a receiver decoded, once it ended; empty before.
    [[nodiscard]] vorlane::VideoFrame received() const;
    // Sends the bars from `fromPort` to `toPort`.
    bool send(quint16 fromPort, quint16 toPort, int payloadType = 96);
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
