#include <QStandardPaths>
#include <QTest>
#include <QUdpSocket>

#include "support/KamailioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/TestRunner.hpp"

class TestSippPeer : public QObject {
    Q_OBJECT
private slots:
    void freeRunOfPorts();
    void takenPortIsNamed();
    void servesOnFreePorts();
};

void TestSippPeer::freeRunOfPorts() {
    const quint16 first = KamailioServer::freeUdpPorts(4);
    QVERIFY(first != 0);
    QUdpSocket sockets[4];
    for (int offset = 0; offset < 4; ++offset)
        QVERIFY2(sockets[offset].bind(QHostAddress::LocalHost, quint16(first + offset)),
                 qPrintable(QString::number(first + offset)));
    QVERIFY(KamailioServer::udpPortTaken(first));
}

// A port someone else holds: the peer does not claim to be up, and says which port.
void TestSippPeer::takenPortIsNamed() {
    if (QStandardPaths::findExecutable(QStringLiteral("sipp")).isEmpty())
        QSKIP("sipp is not installed");
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::LocalHost, 0));
    SippPeer peer;
    peer.usePort(holder.localPort());
    QVERIFY(!peer.serve(QStringLiteral("answer"), QStringLiteral("echo"), true));
    QVERIFY2(peer.error().contains(QString::number(holder.localPort())), qPrintable(peer.error()));
}

void TestSippPeer::servesOnFreePorts() {
    if (QStandardPaths::findExecutable(QStringLiteral("sipp")).isEmpty())
        QSKIP("sipp is not installed");
    SippPeer peer;
    QVERIFY2(peer.serve(QStringLiteral("answer"), QStringLiteral("echo"), true), qPrintable(peer.error()));
    QVERIFY(KamailioServer::udpPortTaken(peer.port()));
    QVERIFY(!peer.hasFinished());
}

TOLVAR_TEST_GUILESS_MAIN(TestSippPeer)
#include "tst_SippPeer.moc"
