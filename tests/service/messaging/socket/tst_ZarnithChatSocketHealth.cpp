// The keep-alive of the messaging socket over a real socket to the fake's messaging endpoint.
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

#include "service/messaging/socket/ZarnithChatSocketHealth.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"

class TestZarnithChatSocketHealth : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stalePongsLeaveTheOutstandingPing();

private:
    BusinessFake m_fake;
};

void TestZarnithChatSocketHealth::initTestCase() {
    QVERIFY(m_fake.start());
}

void TestZarnithChatSocketHealth::stalePongsLeaveTheOutstandingPing() {
    const TolvarServiceConfig config = m_fake.config();
    QWebSocket socket;
    socket.setProxy(config.proxy);
    socket.setSslConfiguration(config.sslConfiguration());
    ZarnithChatSocketHealth health(&socket, nullptr, 60000, 60000);
    QSignalSpy pongs(&socket, &QWebSocket::pong);
    QSignalSpy pings(&health, &ZarnithChatSocketHealth::pingSent);

    QWebSocketHandshakeOptions options;
    options.setSubprotocols({QLatin1String(BusinessFakeMessaging::kToken) + QStringLiteral("#device")});
    socket.open(QNetworkRequest(QUrl(QStringLiteral("wss://chat.zarnith.example/ws"))), options);
    // Connected, it pings at once; the answer clears the ping.
    QTRY_COMPARE_WITH_TIMEOUT(pongs.count(), 1, 20000);
    QCOMPARE(pings.count(), 1);
    QVERIFY(!health.isPingOutstanding());
    const QByteArray first = pongs.first().at(1).toByteArray();
    QCOMPARE(first.size(), 16);

    health.ping();
    QCOMPARE(pings.count(), 2);
    // A repeated answer to the first ping, or one with another payload, answers nothing.
    emit socket.pong(0, first);
    emit socket.pong(0, QByteArray(16, 'x'));
    QVERIFY(health.isPingOutstanding());
    QTRY_VERIFY(!health.isPingOutstanding());
    QVERIFY(pongs.last().at(1).toByteArray() != first);

    // Stopped, it forgets the ping and pings no more.
    health.ping();
    health.stop();
    QVERIFY(!health.isPingOutstanding());
    socket.abort();
}

TOLVAR_TEST_MAIN(TestZarnithChatSocketHealth)
#include "tst_ZarnithChatSocketHealth.moc"
