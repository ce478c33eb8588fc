#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <sys/resource.h>

#include <singleapplication/InstanceServer.hpp>
#include <vorlane/LoggingService.hpp>

#include "network/transport/SipTransport.hpp"
#include "support/ConnectionFloodPaths.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneRealNetwork.hpp"

using namespace real_sip;

namespace {

// Sockets among this process's descriptors.
int socketDescriptors() {
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int sockets = 0;
    for (const QString &name : fds.entryList(QDir::NoDotAndDotDot | QDir::System))
        if (QFileInfo(fds.filePath(name)).symLinkTarget().contains(QLatin1String("socket:")))
            ++sockets;
    return sockets;
}

int descriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Counts the SIP transport's warning lines while it lives.
class TransportWarnings {
public:
    TransportWarnings() { vorlane::LoggingService::get()->addListener(m_listener); }
    ~TransportWarnings() { vorlane::LoggingService::get()->removeListener(m_listener); }
    [[nodiscard]] int count() const { return m_listener->count; }

private:
    struct Listener : vorlane::LoggingServiceListener {
        void onLogMessageWritten(const std::shared_ptr<vorlane::LoggingService> &, const std::string &,
                                 vorlane::LogLevel level, const std::string &line) override {
            if (level == vorlane::LogLevel::Warning && line.rfind("sip: ", 0) == 0)
                ++count;
        }
        std::atomic<int> count{0};
    };
    std::shared_ptr<Listener> m_listener = std::make_shared<Listener>();
};

} // namespace

// Connection attempts by the thousand on a client's SIP port, from many addresses, as a public address receives
// them: calls through the proxy are still set up and answered, meanwhile and after, and the process keeps
// descriptors for the rest of the application (its instance socket) and gives back what the connections took.
class TestVorlaneSipConnectionFlood : public QObject {
    Q_OBJECT
private slots:
    void callsAreAnsweredThroughAConnectionFlood_data();
    void callsAreAnsweredThroughAConnectionFlood();
};

void TestVorlaneSipConnectionFlood::callsAreAnsweredThroughAConnectionFlood_data() {
    QTest::addColumn<int>("descriptorLimit");
    // What a desktop session gives a process unless it asks for more, and a limit far above the connection cap.
    QTest::newRow("1 024 descriptors") << 1024;
    QTest::newRow("20 000 descriptors") << 20000;
}

void TestVorlaneSipConnectionFlood::callsAreAnsweredThroughAConnectionFlood() {
    QFETCH(int, descriptorLimit);
    constexpr int kAttempts = 20000;
    constexpr int kSources = 2000;
    // This process's soft limit for the row (the cores read it when they open), the former one back at the end.
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < rlim_t(descriptorLimit))
        QSKIP("the hard limit of descriptors is below the row's");
    const rlimit former = limit;
    const auto restoreLimit = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &former); });
    limit.rlim_cur = rlim_t(descriptorLimit);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    const quint16 bobPort = KamailioServer::freeUdpPort();
    QVERIFY(bobPort != 0);
    TwoPeers peers(bobPort);
    QVERIFY(peers.start());
    QTemporaryDir instanceDir;
    InstanceServer instance;
    QVERIFY(instance.listen(instanceDir.filePath(QStringLiteral("i"))));

    int baseSockets = 0;
    int peakHeld = 0;
    int peakDescriptors = 0;
    double peakMiB = 0;
    const auto sample = [&] {
        peakHeld = std::max(peakHeld, socketDescriptors() - baseSockets);
        peakDescriptors = std::max(peakDescriptors, descriptors());
        peakMiB = std::max(peakMiB, residentMiB());
    };
    const auto both = [&](const std::function<bool()> &done, int timeoutMs = 10000) {
        return TestWait::until(
            [&] {
                peers.alice.peer->iterate();
                peers.bob.peer->iterate();
                sample();
                return done();
            },
            timeoutMs);
    };
    // Alice calls Bob through the proxy and Bob answers; the milliseconds until both streams run, -1 when the call
    // failed. Then Alice hangs up and both calls end.
    const auto callAnswered = [&]() -> qint64 {
        peers.bob.watch->incoming.reset();
        QElapsedTimer setUp;
        setUp.start();
        auto call = peers.alice.core()->inviteAddressWithParams(
            vorlane::Address::parse("sip:bob@" + std::string(kDomain)), nullptr);
        if (!call || !both([&] { return peers.bob.watch->incoming != nullptr; }) ||
            peers.bob.watch->incoming->accept() != 0 || !both([&] {
                return call->getState() == CallState::StreamsRunning &&
                       peers.bob.watch->incoming->getState() == CallState::StreamsRunning;
            }))
            return -1;
        const qint64 ms = setUp.elapsed();
        call->terminate();
        if (!both([&] { return peers.alice.core()->getCallsNb() == 0 && peers.bob.core()->getCallsNb() == 0; }))
            return -1;
        return ms;
    };
    // A frame on the instance socket, acknowledged.
    const auto instanceAnswers = [&] {
        QLocalSocket client;
        client.connectToServer(instanceDir.filePath(QStringLiteral("i")));
        char length[4];
        qToBigEndian<quint32>(4, length);
        client.write(QByteArray(length, 4) + "show");
        QByteArray ack;
        both([&] {
            ack += client.readAll();
            return !ack.isEmpty() || client.state() == QLocalSocket::UnconnectedState;
        });
        return ack == QByteArray(1, InstanceServer::kAck);
    };

    // A first call sets up what every call uses, before the figures start.
    const qint64 beforeMs = callAnswered();
    QVERIFY(beforeMs >= 0);
    QVERIFY(instanceAnswers());
    baseSockets = socketDescriptors();
    const int baseDescriptors = descriptors();
    const double baseMiB = residentMiB();
    peakDescriptors = baseDescriptors;
    peakMiB = baseMiB;

    const TransportWarnings warnings;
    QElapsedTimer flooding;
    flooding.start();
    QProcess flood;
    flood.start(QStringLiteral(TOLVAR_CONNECTION_FLOOD),
                {QString::number(bobPort), QString::number(kAttempts), QString::number(kSources)});
    QVERIFY(flood.waitForStarted());
    const auto floodSays = [&](const char *start) {
        return both([&] {
            while (flood.canReadLine())
                if (flood.readLine().startsWith(start))
                    return true;
            return false;
        });
    };
    QVERIFY(floodSays("flooding"));
    // The connections fill what the transport takes from all sources together.
    const int cap =
        int(std::min<rlim_t>(vorlane::SipTransport::StreamLimits{}.total, std::max<rlim_t>(16, limit.rlim_cur / 4)));
    QVERIFY2(both([&] { return peakHeld >= cap * 9 / 10; }), qPrintable(QString::number(peakHeld)));
    const bool stillAttempting = !flood.canReadLine();
    const qint64 duringMs = callAnswered();
    QVERIFY(duringMs >= 0);
    QVERIFY(instanceAnswers());
    QVERIFY(floodSays("attempted"));
    const qint64 attemptsMs = flooding.elapsed();
    // Every attempt made, the last thousands still held by the other side.
    const qint64 heldMs = callAnswered();
    QVERIFY(heldMs >= 0);
    QVERIFY(instanceAnswers());

    // They close: the transport lets go of its descriptors and memory, and calls go on.
    flood.closeWriteChannel();
    QVERIFY(flood.waitForFinished(10000));
    // Connections the kernel completed for peers already gone wait for the time-out of a connection sending nothing.
    QVERIFY2(both([&] { return socketDescriptors() <= baseSockets; },
                  vorlane::SipTransport::StreamLimits{}.messageTimeoutMs + 5000),
             qPrintable(QStringLiteral("%1 sockets, %2 before").arg(socketDescriptors()).arg(baseSockets)));
    const qint64 afterMs = callAnswered();
    QVERIFY(afterMs >= 0);
    QVERIFY(instanceAnswers());
    // The memory of closed connections goes back to the system about a second after they close: waited for up to a
    // few seconds, for the figure; what counts is the bound below.
    both([&] { return residentMiB() <= baseMiB + 2; }, 5000);
    const double endMiB = residentMiB();
    const double seconds = double(flooding.elapsed()) / 1000.0;
    qInfo("%d connection attempts from %d addresses in %lld ms (%s); held at most %d (cap %d); descriptors %d -> at "
          "most %d -> %d; resident %.1f -> at most %.1f -> %.1f MiB; call set-up %lld ms before, %lld ms while the "
          "cap was full, %lld ms with every attempt made, %lld ms after; %d warning lines in %.1f s",
          kAttempts, kSources, attemptsMs,
          stillAttempting ? "the second call began before the last" : "the second call began after the last", peakHeld,
          cap, baseDescriptors, peakDescriptors, descriptors(), baseMiB, peakMiB, endMiB, beforeMs, duringMs, heldMs,
          afterMs, warnings.count(), seconds);
    // Connections past the cap are closed at once or wait in the kernel's queue: a few beyond it at most.
    QVERIFY2(peakHeld <= cap + 16, qPrintable(QString::number(peakHeld)));
    QVERIFY2(peakDescriptors <= baseDescriptors + cap + 64, qPrintable(QString::number(peakDescriptors)));
    QVERIFY2(endMiB <= baseMiB + 10, qPrintable(QStringLiteral("%1 MiB, %2 before").arg(endMiB).arg(baseMiB)));
    // A few lines a second (five in each second of the warning budget), not one per connection.
    QVERIFY2(warnings.count() <= 5 * (int(seconds) + 2), qPrintable(QString::number(warnings.count())));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneSipConnectionFlood)
#include "tst_VorlaneSipConnectionFlood.moc"
