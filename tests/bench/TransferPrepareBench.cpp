// Preparing a 500 MB attachment (private copy, SHA-256 and part MD5s) while the UI thread keeps a 1 ms
// timer going; prints the longest gap between its ticks. Run: build/tests/bench_transfer_prepare;
// not part of ctest.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "BenchReport.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"

namespace {
// Equal to the maxBytes answered by the transport below, so the file sits exactly at the limit.
constexpr qint64 kSize = 500000000;
const QString kConversation = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    QFile source(folder.filePath(QStringLiteral("recording.pdf")));
    if (!source.open(QIODevice::WriteOnly))
        return 1;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < kSize; written += block.size()) {
        // The byte depends on the offset in the file, so the pattern runs on across block borders:
        // offsets 0, 1 and 2 give 0, 131 and 11. The sum is 64-bit, since the product grows far
        // beyond 32 bits.
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char((written + i) * 131 % 251);
        // The size is no multiple of the block: after 476 full blocks the last write is cut to
        // 877,824 bytes.
        if (source.write(block.constData(), qMin<qint64>(block.size(), kSize - written)) < 0)
            return 1;
    }
    source.close();

    // The server and the secure store answer on the next turn of the event loop, as the real ones do.
    ZarnithSupervisorTransfer transfer;
    // Gives the same answer to whatever is requested. With this partSize the file comes to 60
    // parts, the last one shorter. The completion is captured by value because it runs after this
    // call has returned.
    const SupervisorTransport transport = [](const QString &, const QJsonObject &, bool, JsonCompletion done) {
        QTimer::singleShot(0, [done] {
            done(200, {{"version", 1},
                       {"enabled", true},
                       {"mode", "transport"},
                       {"maxBytes", 500000000},
                       {"partSize", 8388608},
                       {"types", QJsonArray{"application/pdf"}}});
        });
    };
    // Reads succeed with no bytes and writes succeed without storing anything, so no state carries
    // over between runs.
    const SecureReadFunction read = [](const QString &, std::function<void(bool, const QByteArray &)> done) {
        QTimer::singleShot(0, [done] { done(true, {}); });
    };
    const SecureWriteFunction write = [](const QString &, const QByteArray &, std::function<void(bool)> done) {
        QTimer::singleShot(0, [done] { done(true); });
    };
    transfer.context(QStringLiteral("bench-transport-") + kConversation, QUrl(QStringLiteral("https://crm.example/")),
                     kConversation, folder.filePath(QStringLiteral("copies")), transport, read, write);
    // Sleeps between events instead of spinning until the transfer is enabled. Only then is the
    // clock started.
    while (!transfer.isEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    // Keeps the longest distance between two ticks, the normal interval included: ticks at 10 ms
    // and 37 ms count as 27 ms.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    // Both end states leave the event loop, so a failed preparation also finishes the run. Other
    // changes are passed over.
    QObject::connect(&transfer, &ZarnithSupervisorTransfer::changed, &application, [&] {
        if (transfer.state() == QLatin1String("selected") || transfer.state() == QLatin1String("error"))
            application.quit();
    });
    // The same loop idle for 3 s first: what the machine alone costs.
    clock.start();
    tick.start();
    QTimer::singleShot(3000, &application, &QCoreApplication::quit);
    application.exec();
    const qint64 idle = longest;
    // Both values start afresh for the second phase. Without moving last, the time between the two
    // loops would count as a gap.
    longest = 0;
    last = clock.nsecsElapsed();
    const qint64 started = clock.elapsed();
    transfer.selectFiles({QUrl::fromLocalFile(source.fileName())});
    application.exec();
    std::printf("prepared 500 MB in %.2f s (%s); longest UI event-loop gap %.2f ms (idle loop: %.2f ms)\n",
                (clock.elapsed() - started) / 1000.0, qPrintable(transfer.state()), longest / 1e6, idle / 1e6);
    benchNote("transfer_prepare", "preparing 500 MB", (clock.elapsed() - started) / 1000.0, "s");
    benchNote("transfer_prepare", "longest UI event-loop gap while preparing", longest / 1e6, "ms");
    // The exit code tells only whether the file was prepared. The gap is reported, not judged.
    return transfer.state() == QLatin1String("selected") ? 0 : 1;
}
