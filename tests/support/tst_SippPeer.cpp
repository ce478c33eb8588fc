#include <QStandardPaths>
#include <QTest>
#include <QUdpSocket>

#include "support/KamailioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

class TestSippPeer : public QObject {
    Q_OBJECT
private slots:
    void freeRunOfPorts();
    void takenPortIsNamed_data();
    void takenPortIsNamed();
    void servesOnFreePorts();
    void answersARequestSentOnceListening();
    void callerStartsAgainOnTakenMediaPorts();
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

void TestSippPeer::takenPortIsNamed_data() {
    QTest::addColumn<bool>("serving");
    QTest::newRow("serving") << true;
    QTest::newRow("answering one call") << false;
}

// A port someone else holds: the peer does not claim to be up, and says which port; the other socket on it is no
// sign of SIPp listening.
void TestSippPeer::takenPortIsNamed() {
    QFETCH(bool, serving);
    if (QStandardPaths::findExecutable(QStringLiteral("sipp")).isEmpty())
        QSKIP("sipp is not installed");
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::LocalHost, 0));
    SippPeer peer;
    peer.usePort(holder.localPort());
    QVERIFY(serving ? !peer.serve(QStringLiteral("answer"), QStringLiteral("echo"), true)
                    : !peer.startListening(QStringLiteral("answer")));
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

// One datagram, no retransmission: sent before SIPp listened, it would be lost.
void TestSippPeer::answersARequestSentOnceListening() {
    if (QStandardPaths::findExecutable(QStringLiteral("sipp")).isEmpty())
        QSKIP("sipp is not installed");
    SippPeer peer;
    QVERIFY2(peer.startListening(QStringLiteral("messageanswer"), QStringLiteral("bob")), qPrintable(peer.error()));
    QUdpSocket client;
    QVERIFY(client.bind(QHostAddress::LocalHost, 0));
    const QByteArray body("hello");
    const QByteArray request = QStringLiteral("MESSAGE sip:bob@127.0.0.1:%1 SIP/2.0\r\n"
                                              "Via: SIP/2.0/UDP 127.0.0.1:%2;branch=z9hG4bK-listening\r\n"
                                              "Max-Forwards: 70\r\n"
                                              "From: <sip:alice@127.0.0.1>;tag=a1\r\n"
                                              "To: <sip:bob@127.0.0.1>\r\n"
                                              "Call-ID: listening@127.0.0.1\r\n"
                                              "CSeq: 1 MESSAGE\r\n"
                                              "Content-Type: text/plain\r\n"
                                              "Content-Length: %3\r\n\r\n")
                                   .arg(peer.port())
                                   .arg(client.localPort())
                                   .arg(body.size())
                                   .toLatin1() +
                               body;
    QCOMPARE(client.writeDatagram(request, QHostAddress::LocalHost, peer.port()), qint64(request.size()));
    QVERIFY2(client.waitForReadyRead(10000), qPrintable(peer.output()));
    QByteArray answer(int(client.pendingDatagramSize()), '\0');
    client.readDatagram(answer.data(), answer.size());
    QVERIFY2(answer.startsWith("SIP/2.0 200 OK"), answer.constData());
}

// Ports found free may be taken by another process before SIPp binds them; SIPp then ends before its first request.
// A calling peer starts again on other ports and plays its call.
void TestSippPeer::callerStartsAgainOnTakenMediaPorts() {
    if (QStandardPaths::findExecutable(QStringLiteral("sipp")).isEmpty())
        QSKIP("sipp is not installed");
    SippPeer callee;
    QVERIFY2(callee.serve(QStringLiteral("answer"), QStringLiteral("echo"), true), qPrintable(callee.error()));
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::LocalHost, 0));
    SippPeer caller;
    caller.setHold(100);
    caller.useMediaPortsFirst(holder.localPort());
    QVERIFY2(
        caller.start(QStringLiteral("call"), QStringLiteral("127.0.0.1:%1").arg(callee.port()), QStringLiteral("echo")),
        qPrintable(caller.error()));
    QVERIFY(caller.mediaPort() != holder.localPort());
    QVERIFY(TestWait::until([&] { return caller.hasFinished(); }, 20000));
    QVERIFY2(caller.passed(), qPrintable(caller.output().right(1500)));
}

TOLVAR_TEST_GUILESS_MAIN(TestSippPeer)
#include "tst_SippPeer.moc"
