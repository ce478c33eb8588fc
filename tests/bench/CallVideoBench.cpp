// Processor time of call video: two video streams in one process send each other 640×480 pictures at 30 a
// second over 127.0.0.1 (VP8 encoding, packets, decoding). The pictures are drawn beforehand (a camera delivers
// them ready), so the figure is the stream's own work; it is split between the two ends.
// Run: build/tests/bench_call_video [seconds]; not part of ctest.
//
// Measured on the 8-core development machine (AMD EPYC, virtual), 10 s windows: RelWithDebInfo 10.3 to 11.2 % of
// one core per end, Debug 12.0 % (the codec and the colour conversions are optimised libraries in both). Before
// the conversions went to libyuv, hand-written loops took half of it (21.5 % in RelWithDebInfo). From a picture
// given to the stream to the peer's decoded picture: median 8 ms, at most 51 ms (the engine hands pictures on at
// most every 33 ms on top of it).
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "media/VideoPattern.hpp"
#include "network/media/RtpVideoSession.hpp"

namespace {
constexpr int kBlock = 30;
} // namespace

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
    // Each picture carries its number in its top row (16 blocks, black or white) for the delay from capture to
    // the decoded picture; the receiver looks for new pictures every 5 ms.
    QElapsedTimer clock;
    clock.start();
    std::map<int, qint64> sentAt;
    std::vector<qint64> delays;
    int next = 0;
    QTimer camera;
    camera.setTimerType(Qt::PreciseTimer);
    QObject::connect(&camera, &QTimer::timeout, [&] {
        auto picture = pictures[size_t(next) % pictures.size()];
        const int number = next++ & 0xffff;
        for (int bit = 0; bit < 16; ++bit)
            for (int y = 0; y < kBlock; ++y)
                std::fill_n(picture.pixels.data() + size_t(y * picture.width + bit * 40), 40,
                            (number >> bit) & 1 ? 0xffffffffu : 0xff000000u);
        sentAt[number] = clock.elapsed();
        a.submit(picture);
        b.submit(picture);
    });
    QTimer receiver;
    QObject::connect(&receiver, &QTimer::timeout, [&] {
        (void)a.takeFrame();
        if (const auto picture = b.takeFrame()) {
            int number = 0;
            for (int bit = 0; bit < 16; ++bit) {
                const std::uint32_t pixel = picture->pixels[size_t((kBlock / 2) * picture->width + bit * 40 + 20)];
                number |= ((pixel >> 8) & 0xff) > 128 ? 1 << bit : 0;
            }
            if (const auto it = sentAt.find(number); it != sentAt.end())
                delays.push_back(clock.elapsed() - it->second);
        }
    });
    camera.start(33);
    receiver.start(5);
    // Two seconds to settle (the first key frames), then the window measured.
    double start = 0;
    QTimer::singleShot(2000, [&] { start = processSeconds(); });
    QTimer::singleShot(2000 + seconds * 1000, [&] {
        const double used = processSeconds() - start;
        const auto sent = a.counters(), received = b.counters();
        std::printf("one end of a 640x480 30 fps call: %.1f %% of one core (%llu pictures decoded, %.0f kbit/s)\n",
                    used / seconds / 2 * 100, static_cast<unsigned long long>(received.framesDecoded),
                    double(sent.bytesSent) * 8 / 1000 / (seconds + 2));
        benchNote("call_video", "one end of a 640x480 30 fps VP8 call", used / seconds / 2 * 100, "% of a core");
        std::sort(delays.begin(), delays.end());
        if (!delays.empty())
            std::printf("capture to decoded picture: median %lld ms, at most %lld ms\n",
                        static_cast<long long>(delays[delays.size() / 2]), static_cast<long long>(delays.back()));
        benchNote("call_video", "capture to decoded picture, median", double(delays[delays.size() / 2]), "ms");
        app.quit();
    });
    return app.exec();
}
