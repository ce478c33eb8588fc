#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include "support/KamailioServer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

#include <csignal>

// The proxy the SIP tests run: restarts on the ports its clients reconnect to.
class TestKamailioServer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void restartsOnItsPorts_data();
    void restartsOnItsPorts();
    void aTakenPortIsNamed_data();
    void aTakenPortIsNamed();
    void endsWhatItsMainProcessLeft();

private:
    // A server listening over that transport ("udp", "tcp" or "tls").
    static bool startServer(KamailioServer &server, const QString &transport);
};

void TestKamailioServer::init() {
    if (QStandardPaths::findExecutable(QStringLiteral("kamailio")).isEmpty())
        QSKIP("kamailio is not installed");
}

bool TestKamailioServer::startServer(KamailioServer &server, const QString &transport) {
    if (transport == QLatin1String("tcp"))
        server.enableTcp();
    if (transport == QLatin1String("tls") && !server.enableTls())
        return false;
    if (!server.start()) {
        qWarning("%s", qPrintable(server.error()));
        return false;
    }
    return true;
}

void TestKamailioServer::restartsOnItsPorts_data() {
    QTest::addColumn<QString>("transport");
    QTest::newRow("udp") << "udp";
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("tls") << "tls";
}

// Again and again, with the connections of a client that has not noticed yet left open: each restart listens on
// the same ports, which take new connections.
void TestKamailioServer::restartsOnItsPorts() {
    QFETCH(QString, transport);
    KamailioServer server;
    QVERIFY(startServer(server, transport));
    const quint16 port = server.port();
    const quint16 connectionPort = transport == QLatin1String("tls") ? server.tlsPort() : port;
    // Below the ports the system hands out by itself (to sockets bound to port 0, and to outgoing connections):
    // while the server is down, no socket of another test running beside it is given one of its ports.
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    QVERIFY(range.open(QIODevice::ReadOnly));
    const int ephemeral = range.readAll().simplified().split(' ').value(0).toInt();
    QVERIFY2(port < ephemeral && connectionPort < ephemeral, qPrintable(QString::number(connectionPort)));
    std::vector<std::unique_ptr<QTcpSocket>> connections;
    for (int restart = 0; restart < 5; ++restart) {
        if (transport != QLatin1String("udp")) {
            connections.push_back(std::make_unique<QTcpSocket>());
            connections.back()->connectToHost(QHostAddress::LocalHost, connectionPort);
            QVERIFY2(connections.back()->waitForConnected(5000), qPrintable(connections.back()->errorString()));
        }
        QVERIFY2(server.restart(), qPrintable(server.error()));
        QCOMPARE(server.port(), port);
        if (transport == QLatin1String("tls"))
            QCOMPARE(server.tlsPort(), connectionPort);
    }
}

void TestKamailioServer::aTakenPortIsNamed_data() {
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("state");
    QTest::newRow("udp") << "udp"
                         << "bound";
    QTest::newRow("tcp") << "tcp"
                         << "listening";
    QTest::newRow("tls") << "tls"
                         << "listening";
}

// A port another process took while the server was down: the restart fails, and says what holds the port.
void TestKamailioServer::aTakenPortIsNamed() {
    QFETCH(QString, transport);
    QFETCH(QString, state);
    KamailioServer server;
    QVERIFY(startServer(server, transport));
    server.stop();
    QUdpSocket udp;
    QTcpServer tcp;
    const quint16 port = transport == QLatin1String("tls") ? server.tlsPort() : server.port();
    if (transport == QLatin1String("udp"))
        QVERIFY(udp.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress));
    else
        QVERIFY2(tcp.listen(QHostAddress::LocalHost, port), qPrintable(tcp.errorString()));
    QVERIFY(!server.restart());
    QVERIFY2(server.error().contains(QStringLiteral("Address already in use")), qPrintable(server.error()));
    const QString holder = QStringLiteral("%1 127.0.0.1:%2 %3, held by process %4 (")
                               .arg(transport == QLatin1String("udp") ? "udp" : "tcp")
                               .arg(port)
                               .arg(state)
                               .arg(QCoreApplication::applicationPid());
    QVERIFY2(server.error().contains(holder), qPrintable(server.error()));
}

// The processes a main process left running, as one told to end while it was still forking them does: they hold
// the ports, and stopping the server ends them too.
void TestKamailioServer::endsWhatItsMainProcessLeft() {
    KamailioServer server;
    QVERIFY(startServer(server, QStringLiteral("tls")));
    QCOMPARE(::kill(pid_t(server.processId()), SIGKILL), 0);
    QVERIFY(TestWait::until([&] { return server.processId() == 0; }, 10000));
    QVERIFY2(server.restart(), qPrintable(server.error()));
    server.stop();
    QTcpServer tls;
    QVERIFY2(tls.listen(QHostAddress::LocalHost, server.tlsPort()), qPrintable(tls.errorString()));
}

TOLVAR_TEST_GUILESS_MAIN(TestKamailioServer)
#include "tst_KamailioServer.moc"
