/*
 * Runs a real InstanceServer on a local socket in a temporary folder and checks how it treats
 * complete, split, oversized, unfinished and idle connections. On the wire a frame is a 4-byte
 * big-endian length followed by its payload; the server emits received with the payload as second
 * argument and answers with one kAck byte per frame. Each test makes its own server, listens at
 * the path that init() sets and connects plain QLocalSocket clients. The checks wait through the
 * QTRY_ macros and qWaitFor because these run the event loop that delivers socket and timer
 * events.
 */
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <singleapplication/InstanceServer.hpp>

#include "support/TestRunner.hpp"

// The primary's instance socket against clients of the same user that misbehave.
class TestInstanceServer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void framesAreDeliveredAndAcknowledged();
    void oversizedFrameDropsTheClient();
    void unfinishedFrameTimesOut();
    void connectionsAreLimited();
    void idleAfterAFrameTimesOut();
    void listensAgainWhenTheSocketIsGone();
    void bigStreamDoesNotCopyWithoutEnd();

private:
    // frame("show") gives 00 00 00 04 followed by the four letters, 8 bytes. The length becomes a
    // QByteArray with an explicit size of 4, since its zero bytes would otherwise end the string
    // at once.
    static QByteArray frame(const QByteArray &payload) {
        char length[4];
        qToBigEndian<quint32>(quint32(payload.size()), length);
        return QByteArray(length, 4) + payload;
    }
    bool connectClient(QLocalSocket &socket) {
        socket.connectToServer(m_path);
        return socket.waitForConnected(5000);
    }
    // Waits until the server has dropped the client.
    static bool dropped(QLocalSocket &socket) {
        return QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 10000);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

void TestInstanceServer::init() {
    m_path = m_dir.filePath(QStringLiteral("instance.socket"));
}

void TestInstanceServer::framesAreDeliveredAndAcknowledged() {
    InstanceServer server;
    QVERIFY(server.listen(m_path));
    QSignalSpy received(&server, &InstanceServer::received);
    QLocalSocket client;
    QVERIFY(connectClient(client));
    // Two frames in one write and one split over two writes.
    client.write(frame("show") + frame("call sip:alice@example.test"));
    const QByteArray third = frame(QByteArray(1000, 'x'));
    // The cut falls inside the 4-byte length, so the server cannot know the frame's size yet and
    // has to keep these 3 bytes until the rest comes.
    client.write(third.left(3));
    client.flush();
    QTRY_COMPARE(received.size(), 2);
    // Sent only once the first two frames have been received, so the start of the third travels
    // ahead of its rest.
    client.write(third.mid(3));
    QTRY_COMPARE(received.size(), 3);
    QCOMPARE(received.at(0).at(1).toByteArray(), QByteArray("show"));
    QCOMPARE(received.at(1).at(1).toByteArray(), QByteArray("call sip:alice@example.test"));
    QCOMPARE(received.at(2).at(1).toByteArray(), QByteArray(1000, 'x'));
    QTRY_COMPARE(client.bytesAvailable(), 3);
    QCOMPARE(client.readAll(), QByteArray(3, InstanceServer::kAck));
    // A frame of the largest size still passes.
    client.write(frame(QByteArray(int(InstanceServer::kMaxFrame), 'y')));
    QTRY_COMPARE(received.size(), 4);
    QCOMPARE(client.state(), QLocalSocket::ConnectedState);
}

void TestInstanceServer::oversizedFrameDropsTheClient() {
    InstanceServer server;
    QVERIFY(server.listen(m_path));
    QSignalSpy received(&server, &InstanceServer::received);
    QSignalSpy refused(&server, &InstanceServer::refused);
    QLocalSocket client;
    QVERIFY(connectClient(client));
    // Declares 4 GiB: refused on its header, nothing buffered for it.
    client.write(QByteArray("\xff\xff\xff\xff", 4) + QByteArray(100, 'z'));
    QVERIFY(dropped(client));
    QCOMPARE(refused.size(), 1);
    QCOMPARE(received.size(), 0);
    QCOMPARE(server.clientCount(), 0);
}

void TestInstanceServer::unfinishedFrameTimesOut() {
    InstanceServer server;
    server.setFrameTimeout(200);
    QVERIFY(server.listen(m_path));
    QSignalSpy refused(&server, &InstanceServer::refused);
    // One says nothing, one starts a frame and stops.
    QLocalSocket silent, halfway;
    QVERIFY(connectClient(silent));
    QVERIFY(connectClient(halfway));
    // Six of the 8 bytes: the whole length and "sh", so two payload bytes stay owing.
    halfway.write(frame("show").left(6));
    halfway.flush();
    QVERIFY(dropped(silent));
    QVERIFY(dropped(halfway));
    QCOMPARE(refused.size(), 2);
    QCOMPARE(server.clientCount(), 0);
}

void TestInstanceServer::connectionsAreLimited() {
    InstanceServer server;
    QVERIFY(server.listen(m_path));
    QSignalSpy received(&server, &InstanceServer::received);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < InstanceServer::kMaxClients; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        QVERIFY(connectClient(*idle.back()));
    }
    // A client counts as connected before the server has accepted it, so the test waits for all of
    // them; only then is the server full.
    QTRY_COMPARE(server.clientCount(), InstanceServer::kMaxClients);
    // A seventeenth takes the place of the one idle the longest, and is served.
    QLocalSocket extra;
    QVERIFY(connectClient(extra));
    // The place is given up on the newcomer's connection alone: extra has sent nothing yet. The
    // first in the list connected first, so it has been idle the longest.
    QVERIFY(dropped(*idle.front()));
    extra.write(frame("show"));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(server.clientCount(), InstanceServer::kMaxClients);
    for (std::size_t i = 1; i < idle.size(); ++i)
        QCOMPARE(idle.at(i)->state(), QLocalSocket::ConnectedState);
}

void TestInstanceServer::idleAfterAFrameTimesOut() {
    InstanceServer server;
    server.setFrameTimeout(200);
    QVERIFY(server.listen(m_path));
    QSignalSpy received(&server, &InstanceServer::received);
    QLocalSocket client;
    QVERIFY(connectClient(client));
    client.write(frame("show"));
    QTRY_COMPARE(received.size(), 1);
    // Silent after its frame: dropped after the frame time like one that never spoke.
    QVERIFY(dropped(client));
    QCOMPARE(server.clientCount(), 0);
}

void TestInstanceServer::listensAgainWhenTheSocketIsGone() {
    InstanceServer server;
    server.setListenCheckInterval(50);
    QVERIFY(server.listen(m_path));
    QSignalSpy received(&server, &InstanceServer::received);
    // Removing the file leaves the listening socket open but without a name, so no new client can
    // reach it until the server listens at the path again.
    QVERIFY(QFile::remove(m_path));
    QTRY_VERIFY(QFileInfo::exists(m_path));
    QLocalSocket client;
    QVERIFY(connectClient(client));
    client.write(frame("show"));
    QTRY_COMPARE(received.size(), 1);
}

void TestInstanceServer::bigStreamDoesNotCopyWithoutEnd() {
    InstanceServer server;
    QVERIFY(server.listen(m_path));
    QSignalSpy received(&server, &InstanceServer::received);
    QLocalSocket client;
    QVERIFY(connectClient(client));
    // 2000 frames of 32 KiB (64 MB) streamed at once arrive whole and in order.
    const int frames = 2000;
    QByteArray all;
    for (int i = 0; i < 4; ++i)
        all += frame(QByteArray(32 * 1024, char('a' + i)));
    // 500 batches of a, b, c and d make the 2000 frames, so the last payload to arrive must be all
    // d.
    for (int i = 0; i < frames / 4; ++i)
        client.write(all);
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), frames, 60000);
    QCOMPARE(received.last().at(1).toByteArray(), QByteArray(32 * 1024, 'd'));
}

TOLVAR_TEST_GUILESS_MAIN(TestInstanceServer)
#include "tst_InstanceServer.moc"
