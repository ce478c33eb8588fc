// A local daemon counts as started once it listens on its ports itself: a port another process took between its
// choice and the daemon's bind is chosen again, never taken for the daemon's.
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "support/LocalDaemon.hpp"
#include "support/TestRunner.hpp"

class TestLocalDaemon : public QObject {
    Q_OBJECT
private slots:
    void aPortTakenBeforeTheDaemonBindsIsChosenAgain();
    void aDaemonThatCannotListenFails();
};

namespace {

// A small HTTP server from Debian's Python: answers with a listing of its folder.
QStringList httpServer(quint16 port) {
    return {QStringLiteral("-m"),        QStringLiteral("http.server"), QString::number(port), QStringLiteral("--bind"),
            QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), QStringLiteral("/")};
}

QByteArray get(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET / HTTP/1.0\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer;
}

} // namespace

void TestLocalDaemon::aPortTakenBeforeTheDaemonBindsIsChosenAgain() {
    // Another test's server takes the first port chosen, before the daemon binds it; it accepts connections too.
    QTcpServer other;
    QList<quint16> offered;
    const auto arguments = [&](const QList<quint16> &ports) {
        offered << ports.first();
        if (offered.size() == 1)
            other.listen(QHostAddress::LocalHost, ports.first());
        return httpServer(ports.first());
    };
    QProcess daemon;
    QList<quint16> ports;
    QString error;
    QVERIFY2(LocalDaemon::start(daemon, QStringLiteral("python3"), 1, arguments, ports, 30000, error),
             qPrintable(error));
    QVERIFY(other.isListening());
    QCOMPARE(offered.size(), 2);
    QCOMPARE(ports, QList<quint16>{offered.last()});
    QVERIFY(ports.first() != other.serverPort());
    QVERIFY(get(ports.first()).startsWith("HTTP/1.0 200"));
    LocalDaemon::stop(daemon);
}

void TestLocalDaemon::aDaemonThatCannotListenFails() {
    // Every port chosen is taken first: after three starts the daemon is given up, with its output.
    QList<QTcpServer *> others;
    const auto arguments = [&](const QList<quint16> &ports) {
        others << new QTcpServer(this);
        others.last()->listen(QHostAddress::LocalHost, ports.first());
        return httpServer(ports.first());
    };
    QProcess daemon;
    QList<quint16> ports;
    QString error;
    QVERIFY(!LocalDaemon::start(daemon, QStringLiteral("python3"), 1, arguments, ports, 30000, error));
    QCOMPARE(others.size(), 3);
    QVERIFY2(error.startsWith(QLatin1String("python3 stopped: ")), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("Address already in use")), qPrintable(error));
    QCOMPARE(daemon.state(), QProcess::NotRunning);
    qDeleteAll(others);
}

TOLVAR_TEST_GUILESS_MAIN(TestLocalDaemon)
#include "tst_LocalDaemon.moc"
