// Processor time of call video: two video streams in one process send each other 640×480 pictures at 30 a
// second over 127.0.0.1 (VP8 encoding, packets, decoding). The pictures are drawn beforehand (a camera delivers
// them ready), so the figure is the stream's own work; it is split between the two ends.
// Run: build/tests/bench_call_video [seconds]; not part of ctest.
//
// Measured on the 8-core development machine (AMD EPYC, virtual), 10 s windows: RelWithDebInfo 10.3 to 11.2 % of
// one core per end, Debug 12.0 % (the codec and the colour conversions are optimised libraries in both). Before
// the conversions went to libyuv, hand-written loops took half of it (21.5 % in RelWithDebInfo).
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <vector>

#include "BenchClock.hpp"
#include "media/VideoPattern.hpp"
#include "network/media/RtpVideoSession.hpp"

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    // One sweep of the camera pattern, 2 s at 30 pictures a second.
    std::vector<vorlane::VideoFrame> pictures;
    for (int ms = 0; ms < 2000; ms += 33)
        pictures.push_back(vorlane::VideoPattern::camera("Test pattern", ms));
    vorlane::RtpVideoSession a(QHostAddress::LocalHost), b(QHostAddress::LocalHost);
    if (!a.open() || !b.open()) {
        std::fprintf(stderr, "no free ports\n");
        return 1;
    }
    a.setRemote(QHostAddress::LocalHost, b.localPort());
    b.setRemote(QHostAddress::LocalHost, a.localPort());
    size_t next = 0;
    QTimer camera;
    camera.setTimerType(Qt::PreciseTimer);
    QObject::connect(&camera, &QTimer::timeout, [&] {
        const auto &picture = pictures[next++ % pictures.size()];
        a.submit(picture);
        b.submit(picture);
        (void)a.takeFrame();
        (void)b.takeFrame();
    });
    camera.start(33);
    // Two seconds to settle (the first key frames), then the window measured.
    double start = 0;
    QTimer::singleShot(2000, [&] { start = processSeconds(); });
    QTimer::singleShot(2000 + seconds * 1000, [&] {
        const double used = processSeconds() - start;
        const auto sent = a.counters(), received = b.counters();
        std::printf("one end of a 640x480 30 fps call: %.1f %% of one core (%llu pictures decoded, %.0f kbit/s)\n",
                    used / seconds / 2 * 100, static_cast<unsigned long long>(received.framesDecoded),
                    double(sent.bytesSent) * 8 / 1000 / (seconds + 2));
        app.quit();
    });
    return app.exec();
}
