/*
 * Runs gst-launch-1.0 with a pipeline built as an argument list, either to decode an RTP stream
 * into numbered PNG files or to send a test pattern. Both roles share one QProcess, so an object
 * does one at a time. A receiver leaves its pictures in m_dir, where decodedCount() and received()
 * find them; the folder is not emptied between runs, so a second run would mix with the first. The
 * end of the process is noticed through hasFinished(), on which stop() and succeeded() rest.
 */
#include "support/GstVideoPeer.hpp"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QUdpSocket>

#include "support/TestWait.hpp"

namespace {
QString launcher() {
    return QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
}

// RTP packets don't describe their own codec, so udpsrc has to be told: payload type 96 with VP8
// ends in "encoding-name=VP8,payload=96".
QString caps(int payloadType, GstVideoPeer::Codec codec) {
    return QStringLiteral("caps=application/x-rtp,media=video,clock-rate=90000,encoding-name=%1,payload=%2")
        .arg(codec == GstVideoPeer::Codec::H264 ? QStringLiteral("H264") : QStringLiteral("VP8"))
        .arg(payloadType);
}

bool hasElements(const QStringList &elements) {
    const QString inspector = QStandardPaths::findExecutable(QStringLiteral("gst-inspect-1.0"));
    if (inspector.isEmpty())
        return false;
    for (const QString &element : elements) {
        QProcess inspect;
        inspect.start(inspector, {QStringLiteral("--exists"), element});
        // gst-inspect-1.0 --exists reports through its exit code, 0 meaning the element is there.
        if (!inspect.waitForFinished() || inspect.exitCode() != 0)
            return false;
    }
    return true;
}

// The decoded pictures, in their order.
QStringList pictures(const QTemporaryDir &dir) {
    // Sorting by name gives picture order because the numbers are padded to five digits:
    // received-00009 comes before received-00010.
    return QDir(dir.path()).entryList({QStringLiteral("received-*.png")}, QDir::Files, QDir::Name);
}

bool portTaken(quint16 port) {
    // An exclusive bind fails while another socket holds the port. The temporary socket is closed
    // again at the end of the statement.
    return !QUdpSocket().bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress);
}
} // namespace

GstVideoPeer::GstVideoPeer() {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

GstVideoPeer::~GstVideoPeer() {
    stop();
}

bool GstVideoPeer::available(Codec codec) {
    if (launcher().isEmpty())
        return false;
    if (codec == Codec::VP8)
        return true;
    // Asked once per test process, since each element costs a run of the inspector.
    static const bool h264 = hasElements({QStringLiteral("x264enc"), QStringLiteral("rtph264pay"),
                                          QStringLiteral("rtph264depay"), QStringLiteral("avdec_h264")});
    return h264;
}

quint16 GstVideoPeer::freePort() {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0))
        return 0;
    // The probe closes on return, so nothing reserves the port for the caller.
    return probe.localPort();
}

bool GstVideoPeer::launch(const QStringList &pipeline) {
    // Each word of the pipeline is an argument of its own and no shell is involved, so "!" needs
    // no quoting.
    m_process.start(launcher(), QStringList{QStringLiteral("-q")} + pipeline);
    return m_process.waitForStarted();
}

// A count below 1 is taken as 1, which gives eos-after=2: the first picture passes and the second
// ends the stream.
bool GstVideoPeer::receive(quint16 port, int payloadType, Codec codec, int pictures) {
    const QString files = m_dir.filePath(QStringLiteral("received-%05d.png"));
    const QString link = QStringLiteral("!");
    QStringList pipeline{QStringLiteral("udpsrc"), QStringLiteral("address=127.0.0.1"),
                         QStringLiteral("port=%1").arg(port), caps(payloadType, codec), link};
    if (codec == Codec::H264)
        pipeline << QStringLiteral("rtph264depay") << link << QStringLiteral("avdec_h264");
    else
        pipeline << QStringLiteral("rtpvp8depay") << link << QStringLiteral("vp8dec");
    // The identity ends the stream in place of the picture after the last.
    pipeline << link << QStringLiteral("identity") << QStringLiteral("eos-after=%1").arg(std::max(pictures, 1) + 1)
             << link << QStringLiteral("videoconvert") << link << QStringLiteral("pngenc") << link
             << QStringLiteral("multifilesink") << QStringLiteral("location=") + files;
    // The wait also stops when the launcher ends, for instance because it could not bind. The last
    // test tells that case from a port that is now held.
    return launch(pipeline) && TestWait::until([&] { return portTaken(port) || hasFinished(); }, 30000) &&
           !hasFinished();
}

quint16 GstVideoPeer::receiveOnFreePort(int payloadType, Codec codec, int pictures) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const quint16 port = freePort();
        if (port != 0 && receive(port, payloadType, codec, pictures))
            return port;
    }
    return 0;
}

// The size must match what showsBars() expects. is-live paces the pictures in real time, and a key
// frame at least every 30 pictures, with H.264 parameter sets repeated before it, lets a receiver
// that joins late start within about a second. True means that the launcher started, not that
// packets have arrived.
bool GstVideoPeer::send(quint16 fromPort, quint16 toPort, int payloadType, Codec codec) {
    const QString link = QStringLiteral("!");
    QStringList pipeline{QStringLiteral("videotestsrc"),
                         QStringLiteral("pattern=smpte75"),
                         QStringLiteral("is-live=true"),
                         link,
                         QStringLiteral("video/x-raw,width=320,height=240,framerate=30/1"),
                         link};
    if (codec == Codec::H264)
        pipeline << QStringLiteral("x264enc") << QStringLiteral("tune=zerolatency")
                 << QStringLiteral("speed-preset=ultrafast") << QStringLiteral("key-int-max=30") << link
                 << QStringLiteral("video/x-h264,profile=constrained-baseline") << link << QStringLiteral("rtph264pay")
                 << QStringLiteral("config-interval=-1") << QStringLiteral("aggregate-mode=zero-latency");
    else
        pipeline << QStringLiteral("vp8enc") << QStringLiteral("deadline=1") << QStringLiteral("keyframe-max-dist=30")
                 << link << QStringLiteral("rtpvp8pay");
    pipeline << QStringLiteral("pt=%1").arg(payloadType) << link << QStringLiteral("udpsink")
             << QStringLiteral("host=127.0.0.1") << QStringLiteral("port=%1").arg(toPort)
             << QStringLiteral("bind-address=127.0.0.1") << QStringLiteral("bind-port=%1").arg(fromPort);
    return launch(pipeline);
}

bool GstVideoPeer::hasFinished() {
    // Polled: a test iterating its core may not run the event loop that would notice the end.
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(0);
    return m_process.state() == QProcess::NotRunning;
}

bool GstVideoPeer::succeeded() {
    // Exit status and code count only after the end, so hasFinished() comes first. A process
    // killed by stop() did not exit normally and gives false.
    return hasFinished() && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void GstVideoPeer::stop() {
    if (hasFinished())
        return;
    m_process.kill();
    m_process.waitForFinished();
}

QString GstVideoPeer::output() {
    // Drains the buffer: a second call returns only what was written since the first.
    return QString::fromLocal8Bit(m_process.readAll());
}

bool GstVideoPeer::showsBars(const vorlane::VideoFrame &picture, QString *why) {
    // Besides judging the size, this keeps the pixel index below within the buffer.
    if (picture.width != 320 || picture.height != 240 || picture.pixels.size() != 320u * 240u) {
        if (why)
            *why = QStringLiteral("a picture of %1×%2").arg(picture.width).arg(picture.height);
        return false;
    }
    // SMPTE 75 % bars, left to right: grey, yellow, cyan, green, magenta, red, blue; sampled mid-bar, half-way down.
    const std::uint32_t bars[] = {0xbfbfbf, 0xbfbf00, 0x00bfbf, 0x00bf00, 0xbf00bf, 0xbf0000, 0x0000bf};
    for (int bar = 0; bar < 7; ++bar) {
        // The middle of a bar that is 320/7 wide: bar 0 gives 22, bar 3 gives 160, bar 6 gives
        // 297. Multiplying before dividing keeps the rounding to the last step.
        const int x = (2 * bar + 1) * 320 / 14;
        const std::uint32_t pixel = picture.pixels[size_t(120 * 320 + x)];
        for (int shift : {0, 8, 16}) {
            const int got = int((pixel >> shift) & 0xff), wanted = int((bars[bar] >> shift) & 0xff);
            // Leaves room for lossy coding and colour conversion: a wanted 0xbf (191) accepts 167
            // to 215 and a wanted 0 accepts up to 24, so the bars can't be confused.
            if (std::abs(got - wanted) > 24) {
                if (why)
                    *why = QStringLiteral("bar %1: %2").arg(bar).arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'));
                return false;
            }
        }
    }
    return true;
}

int GstVideoPeer::decodedCount() const {
    return int(pictures(m_dir).size());
}

vorlane::VideoFrame GstVideoPeer::received() const {
    const QStringList decoded = pictures(m_dir);
    vorlane::VideoFrame frame;
    if (decoded.isEmpty())
        return frame;
    // ARGB32 puts red, green and blue at shifts 16, 8 and 0, the layout showsBars() reads. A file
    // that can't be loaded stays a null image and yields an empty frame.
    const QImage argb = QImage(m_dir.filePath(decoded.last())).convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return frame;
    frame.width = argb.width();
    frame.height = argb.height();
    frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
    // Copied by rows, as QImage hands out its pixels by scan line while the frame is packed: at
    // width 320, row 1 starts at index 320.
    for (int y = 0; y < frame.height; ++y)
        std::copy_n(reinterpret_cast<const std::uint32_t *>(argb.constScanLine(y)), frame.width,
                    frame.pixels.data() + size_t(y) * size_t(frame.width));
    return frame;
}
