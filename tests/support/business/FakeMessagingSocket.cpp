/*
 * Connects a test's own WebSocket to the fake messaging host and waits for the handshake to
 * finish.
 */
#include "support/business/FakeMessagingSocket.hpp"

#include <QNetworkRequest>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

#include "service/TolvarServiceConfig.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"

bool openFakeMessagingSocket(QWebSocket &socket, const BusinessFake &fake) {
    const TolvarServiceConfig config = fake.config();
    socket.setProxy(config.proxy);
    socket.setSslConfiguration(config.sslConfiguration());
    QWebSocketHandshakeOptions options;
    // The token travels as the WebSocket subprotocol, with "#device" appended.
    options.setSubprotocols({QLatin1String(BusinessFakeMessaging::kToken) + QStringLiteral("#device")});
    socket.open(QNetworkRequest(QUrl(QStringLiteral("wss://chat.zarnith.example/ws"))), options);
    // open() returns at once, so the state is polled for up to 20 seconds; false means it never
    // connected.
    return TestWait::until([&socket] { return socket.state() == QAbstractSocket::ConnectedState; }, 20000);
}
