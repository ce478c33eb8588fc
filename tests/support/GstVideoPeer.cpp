#include "support/GstVideoPeer.hpp"

#include <QImage>
#include <QStandardPaths>
#include <QUdpSocket>

#include "support/TestWait.hpp"

namespace {
QString launcher() {
    return QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
}

QString caps(int payloadType) {
    return QStringLiteral("caps=application/x-rtp,media=video,clock-rate=90000,encoding-name=VP8,payload=%1")
        .arg(payloadType);
}

bool portTaken(quint16 port) {
    return !QUdpSocket().bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress);
}
} // namespace

GstVideoPeer::GstVideoPeer() {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

GstVideoPeer::~GstVideoPeer() {
    stop();
}

bool GstVideoPeer::available() {
    return !launcher().isEmpty();
}

quint16 GstVideoPeer::freePort() {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0))
        return 0;
    return probe.localPort();
}

bool GstVideoPeer::launch(const QStringList &pipeline) {
    m_process.start(launcher(), QStringList{QStringLiteral("-q")} + pipeline);
    return m_process.waitForStarted();
}

bool GstVideoPeer::receive(quint16 port, int payloadType) {
    const QString picture = m_dir.filePath(QStringLiteral("received.png"));
    const QString link = QStringLiteral("!");
    return launch({QStringLiteral("udpsrc"), QStringLiteral("address=127.0.0.1"), QStringLiteral("port=%1").arg(port),
                   caps(payloadType), link, QStringLiteral("rtpvp8depay"), link, QStringLiteral("vp8dec"), link,
                   QStringLiteral("videoconvert"), link, QStringLiteral("pngenc"), QStringLiteral("snapshot=true"),
                   link, QStringLiteral("filesink"), QStringLiteral("location=") + picture}) &&
           TestWait::until([&] { return portTaken(port) || hasFinished(); }, 30000) && !hasFinished();
}

bool GstVideoPeer::send(quint16 fromPort, quint16 toPort, int payloadType) {
    const QString link = QStringLiteral("!");
    return launch({QStringLiteral("videotestsrc"), QStringLiteral("pattern=smpte75"), QStringLiteral("is-live=true"),
                   link, QStringLiteral("video/x-raw,width=320,height=240,framerate=30/1"), link,
                   QStringLiteral("vp8enc"), QStringLiteral("deadline=1"), QStringLiteral("keyframe-max-dist=30"), link,
                   QStringLiteral("rtpvp8pay"), QStringLiteral("pt=%1").arg(payloadType), link,
                   QStringLiteral("udpsink"), QStringLiteral("host=127.0.0.1"), QStringLiteral("port=%1").arg(toPort),
                   QStringLiteral("bind-address=127.0.0.1"), QStringLiteral("bind-port=%1").arg(fromPort)});
}

bool GstVideoPeer::hasFinished() {
    // Polled: a test iterating its core may not run the event loop that would notice the end.
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(0);
    return m_process.state() == QProcess::NotRunning;
}

bool GstVideoPeer::succeeded() {
    return hasFinished() && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void GstVideoPeer::stop() {
    if (hasFinished())
        return;
    m_process.kill();
    m_process.waitForFinished();
}

QString GstVideoPeer::output() {
    return QString::fromLocal8Bit(m_process.readAll());
}

bool GstVideoPeer::showsBars(const vorlane::VideoFrame &picture, QString *why) {
    if (picture.width != 320 || picture.height != 240 || picture.pixels.size() != 320u * 240u) {
        if (why)
            *why = QStringLiteral("a picture of %1×%2").arg(picture.width).arg(picture.height);
        return false;
    }
    // SMPTE 75 % bars, left to right: grey, yellow, cyan, green, magenta, red, blue; sampled mid-bar, half-way down.
    const std::uint32_t bars[] = {0xbfbfbf, 0xbfbf00, 0x00bfbf, 0x00bf00, 0xbf00bf, 0xbf0000, 0x0000bf};
    for (int bar = 0; bar < 7; ++bar) {
        const int x = (2 * bar + 1) * 320 / 14;
        const std::uint32_t pixel = picture.pixels[size_t(120 * 320 + x)];
        for (int shift : {0, 8, 16}) {
            const int got = int((pixel >> shift) & 0xff), wanted = int((bars[bar] >> shift) & 0xff);
            if (std::abs(got - wanted) > 24) {
                if (why)
                    *why = QStringLiteral("bar %1: %2").arg(bar).arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'));
                return false;
            }
        }
    }
    return true;
}

vorlane::VideoFrame GstVideoPeer::received() const {
    const QImage argb = QImage(m_dir.filePath(QStringLiteral("received.png"))).convertToFormat(QImage::Format_ARGB32);
    vorlane::VideoFrame frame;
    if (argb.isNull())
        return frame;
    frame.width = argb.width();
    frame.height = argb.height();
    frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
    for (int y = 0; y < frame.height; ++y)
        std::copy_n(reinterpret_cast<const std::uint32_t *>(argb.constScanLine(y)), frame.width,
                    frame.pixels.data() + size_t(y) * size_t(frame.width));
    return frame;
}
