#include <QElapsedTimer>
#include <QHostAddress>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>

#include "network/transport/SipTransport.hpp"
#include "support/TestRunner.hpp"

#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using vorlane::SipTransport;

// The connections peers open to the SIP port: capped per source and in all, closed when they stall, counted back
// when they close, so that no peer can take the process's descriptors or memory.
class TestVorlaneSipStreams : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void connectionsAreCappedPerSourceAndInAll();
    void anyPortIsOneFreeForUdpAndTcp();
    void stalledConnectionsAreClosed_data();
    void stalledConnectionsAreClosed();

private:
    // A client connection from `local` (any address of 127/8) to the transport.
    std::unique_ptr<QTcpSocket> connectFrom(const QString &local) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(QHostAddress(local), 0);
        socket->connectToHost(QHostAddress::LocalHost, m_transport->localPort());
        return socket->waitForConnected(5000) ? std::move(socket) : nullptr;
    }
    // Whether the transport closed the connection within `ms`.
    static bool closed(QTcpSocket &socket, int ms = 10000) {
        return QTest::qWaitFor(
            [&] {
                socket.waitForReadyRead(10);
                socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            ms);
    }

    std::unique_ptr<SipTransport> m_transport;
};

void TestVorlaneSipStreams::init() {
    m_transport = std::make_unique<SipTransport>(QHostAddress(QHostAddress::LocalHost), 0);
    QVERIFY(m_transport->open());
}

void TestVorlaneSipStreams::cleanup() {
    m_transport.reset();
}

void TestVorlaneSipStreams::connectionsAreCappedPerSourceAndInAll() {
    SipTransport::StreamLimits limits;
    limits.perSource = 3;
    limits.total = 5;
    m_transport->setStreamLimits(limits);
    // Counts the connections the transport closed; those it holds stay open until the idle time, far away.
    const auto closedOf = [](std::vector<std::unique_ptr<QTcpSocket>> &sockets) {
        int count = 0;
        for (auto &socket : sockets) {
            socket->waitForReadyRead(0);
            socket->readAll();
            if (socket->state() == QAbstractSocket::UnconnectedState)
                ++count;
        }
        return count;
    };
    // Six from one source: three are held, the others closed.
    std::vector<std::unique_ptr<QTcpSocket>> first;
    for (int n = 0; n < 6; ++n) {
        first.push_back(connectFrom(QStringLiteral("127.0.0.1")));
        QVERIFY(first.back());
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_transport->incomingStreams(), std::size_t(3), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(closedOf(first), 3, 10000);
    QCOMPARE(m_transport->incomingStreams(), std::size_t(3));
    // Others fill the total; beyond it nothing more is taken, whatever the source.
    std::vector<std::unique_ptr<QTcpSocket>> second;
    for (const char *source : {"127.0.0.2", "127.0.0.2", "127.0.0.3"}) {
        second.push_back(connectFrom(QString::fromLatin1(source)));
        QVERIFY(second.back());
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_transport->incomingStreams(), std::size_t(5), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(closedOf(second), 1, 10000);
    QVERIFY(second.back()->state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(closedOf(first), 3);
    QCOMPARE(m_transport->incomingStreams(), std::size_t(5));
    // Once they close, connections are taken again.
    first.clear();
    second.clear();
    QTRY_COMPARE_WITH_TIMEOUT(m_transport->incomingStreams(), std::size_t(0), 10000);
    auto later = connectFrom(QStringLiteral("127.0.0.4"));
    QVERIFY(later);
    QTRY_COMPARE_WITH_TIMEOUT(m_transport->incomingStreams(), std::size_t(1), 10000);
}

// The system picks a port for UDP that a TCP socket of another program may hold (the local end of a connection it
// opened, also for a minute after it closed: thousands while a test run opens and closes connections): a transport
// asked for any port gets one free for both.
void TestVorlaneSipStreams::anyPortIsOneFreeForUdpAndTcp() {
    // TCP ports held without listening, as the local ends of connections are: about a tenth of the range.
    std::vector<int> held;
    const auto release = qScopeGuard([&] {
        for (int fd : held)
            ::close(fd);
    });
    for (int n = 0; n < 3000; ++n) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        held.push_back(fd);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    }
    m_transport.reset();
    for (int n = 0; n < 100; ++n) {
        SipTransport transport(QHostAddress(QHostAddress::LocalHost), 0);
        QVERIFY(transport.open());
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, transport.localPort());
        QVERIFY2(client.waitForConnected(5000), qPrintable(QString::number(transport.localPort())));
    }
}

void TestVorlaneSipStreams::stalledConnectionsAreClosed_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("limitMs");
    QTest::newRow("silent") << QByteArray() << 300;
    QTest::newRow("a message begun and never ended")
        << QByteArray("OPTIONS sip:x@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/TCP 127.0.0.1:5;branch=z9hG4bK1\r\n") << 300;
    QTest::newRow("a TLS handshake on the plain port")
        << QByteArray::fromHex("16030100a5010000a10303") + QByteArray(40, '\x11') << 300;
    // A whole message, then silence: closed after the idle time.
    QTest::newRow("idle after a message")
        << QByteArray("OPTIONS sip:x@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/TCP 127.0.0.1:5;branch=z9hG4bK2\r\n"
                      "From: <sip:a@127.0.0.1>;tag=1\r\nTo: <sip:x@127.0.0.1>\r\nCall-ID: c1\r\nCSeq: 1 OPTIONS\r\n"
                      "Max-Forwards: 70\r\nContent-Length: 0\r\n\r\n")
        << 1000;
}

void TestVorlaneSipStreams::stalledConnectionsAreClosed() {
    QFETCH(QByteArray, sent);
    QFETCH(int, limitMs);
    SipTransport::StreamLimits limits;
    limits.messageTimeoutMs = 300;
    limits.idleTimeoutMs = 1000;
    m_transport->setStreamLimits(limits);
    auto socket = connectFrom(QStringLiteral("127.0.0.1"));
    QVERIFY(socket);
    if (!sent.isEmpty()) {
        socket->write(sent);
        QVERIFY(socket->waitForBytesWritten(5000));
    }
    QTRY_COMPARE(m_transport->incomingStreams(), std::size_t(1));
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(closed(*socket));
    // Not before its time, and soon after it.
    QVERIFY2(elapsed.elapsed() >= limitMs / 2, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY2(elapsed.elapsed() < limitMs + 3000, qPrintable(QString::number(elapsed.elapsed())));
    QTRY_COMPARE(m_transport->incomingStreams(), std::size_t(0));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneSipStreams)
#include "tst_VorlaneSipStreams.moc"
