// The messaging socket and chat API on their own, against the local fake servers: the bootstrap that opens the
// socket with the chat user it names, a refused bootstrap, the growing reconnection delay, and the chat API's token
// fetched for this chat user only and renewed once after a refusal, and the cap on what the server may send.
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocketProtocol>

#include "service/account/BusinessRoad.hpp"
#include "service/messaging/socket/ChatSocket.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
const QString kApp = QStringLiteral("app.zarnith.example");
const QString kBootstrap = QStringLiteral("/app/api/v2/mobile/chat/bootstrap");

// The status starts at -1 so that a request still open differs from one that ended without being
// sent, which reports 0.
struct Reply {
    int runs = 0;
    int status = -1;
    QByteArray body;
};
} // namespace

// BusinessRoad supplies the fake servers, the configuration and the signed-in session, and each
// test puts a new ChatSocket on top. A test either runs bootstrap() and waits for the signals, or
// sets the chat user by hand and uses the chat API without opening the socket. Requests recorded
// by the fake show what was really sent.
class TestChatSocket : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bootstrapOpensAsItsChatUser();
    void refusedBootstrapRetries_data();
    void refusedBootstrapRetries();
    void reconnectDelayGrowsToItsCeiling();
    void chatApiTokenOfThisUserOnly_data();
    void chatApiTokenOfThisUserOnly();
    void refusedTokenRenewedOnce();
    void settingsPrefixOfTheAccount();
    void oversizedMessageRefusedAtTheCap_data();
    void oversizedMessageRefusedAtTheCap();

private:
    std::shared_ptr<Reply> chatGet(const QString &path);

    BusinessRoad m_road;
    std::unique_ptr<ChatSocket> m_chat;
    // Read through a callback each time ChatSocket asks, so a test can sign out while a request is
    // under way.
    bool m_signedIn = true;
};

void TestChatSocket::initTestCase() {
    QVERIFY(m_road.start());
}

// The order counts: the fakes are cleared first, then the road is opened and signed in, and
// ChatSocket comes last because it takes references to the road's configuration and clients.
void TestChatSocket::init() {
    m_road.fake.server().clearOverrides();
    m_road.fake.server().clearRequests();
    m_road.fake.messaging().reset();
    m_road.fake.chatApi().reset();
    m_signedIn = true;
    m_road.open();
    // settingsPrefixOfTheAccount() spells out these same sections as text, so a change here has to
    // be made there too.
    m_road.signIn({{"crm", QJsonObject{{"api_base_url", "https://app.zarnith.example/app/api/v2/"}}},
                   {"services", QJsonObject{{"sms_chat_api", "https://chat.zarnith.example/api"}}}});
    m_chat = std::make_unique<ChatSocket>(
        m_road.config, *m_road.http, *m_road.crm,
        ChatSocket::Access{[this] { return m_signedIn; }, [] { return QStringLiteral("device-1"); }});
}

// ChatSocket goes before the road closes, since it refers to the road's objects.
void TestChatSocket::cleanup() {
    m_chat.reset();
    m_road.close();
}

// The reply is shared with the callback, which runs after this method has returned. Both hold it,
// so it stays valid whichever lets go first.
std::shared_ptr<Reply> TestChatSocket::chatGet(const QString &path) {
    auto reply = std::make_shared<Reply>();
    m_chat->chatHttp(
        path, {}, QByteArrayLiteral("GET"),
        [reply](int status, const QByteArray &body) {
            ++reply->runs;
            reply->status = status;
            reply->body = body;
        },
        true);
    return reply;
}

void TestChatSocket::bootstrapOpensAsItsChatUser() {
    QSignalSpy opening(m_chat.get(), &ChatSocket::opening);
    QSignalSpy connected(m_chat.get(), &ChatSocket::connected);
    QSignalSpy handshakes(&m_road.fake.messaging(), &BusinessFakeMessaging::handshakeReceived);
    m_chat->bootstrap();
    // Being connected takes an HTTP answer and then a handshake, so the test waits for the last of
    // the signals and counts the earlier ones afterwards.
    QVERIFY(TestWait::until([&] { return connected.count() == 1; }, 10000));
    QCOMPARE(opening.count(), 1);
    QVERIFY(m_chat->isConnected());
    QCOMPARE(m_chat->userId(), QStringLiteral("17"));
    // The token travels as the one subprotocol, with the device.
    QCOMPARE(handshakes.count(), 1);
    QCOMPARE(handshakes.first().first().toString(), QStringLiteral("demo-messaging-token#device-1"));
    // Connected, a further bootstrap asks nothing.
    m_chat->bootstrap();
    // Still the one request from the start; a second would mean that the open connection was not
    // noticed.
    QCOMPARE(m_road.fake.server().requests(kBootstrap).size(), 1);
    m_chat->stop();
    QVERIFY(!m_chat->isConnected());
}

// The first three answers report success and are each wrong in one point: the host, the ws scheme
// or the missing token. The last row reuses the answer without a token, so the sign-out alone
// accounts for there being no retry.
void TestChatSocket::refusedBootstrapRetries_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("retried");
    const QByteArray foreign = R"({"success":true,"data":{"websocket_url":"wss://chat.evil.example/ws","token":"t"}})";
    const QByteArray plain = R"({"success":true,"data":{"websocket_url":"ws://chat.zarnith.example/ws","token":"t"}})";
    const QByteArray noToken = R"({"success":true,"data":{"websocket_url":"wss://chat.zarnith.example/ws"}})";
    QTest::newRow("foreign host") << foreign << true << true;
    QTest::newRow("not encrypted") << plain << true << true;
    QTest::newRow("no token") << noToken << true << true;
    QTest::newRow("signed out meanwhile") << noToken << false << false;
}

void TestChatSocket::refusedBootstrapRetries() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, signedIn);
    QFETCH(bool, retried);
    m_road.fake.server().setOverride(kApp, kBootstrap, ServiceBench::json(200, answer));
    QSignalSpy unavailable(m_chat.get(), &ChatSocket::unavailable);
    QSignalSpy opening(m_chat.get(), &ChatSocket::opening);
    m_chat->bootstrap();
    // Set after bootstrap() has returned and before the event loop runs again, so the answer
    // arrives in a session that has already ended.
    m_signedIn = signedIn;
    QVERIFY(TestWait::until([&] { return unavailable.count() == 1; }, 10000));
    QCOMPARE(opening.count(), 0);
    QCOMPARE(m_chat->isReconnectScheduled(), retried);
    // A refused answer must leave no chat user behind, or later chat API requests would be made in
    // its name.
    QVERIFY(m_chat->userId().isEmpty());
}

// The event loop does not run between the calls, so no scheduled attempt can fire and change the
// delay. Twelve doublings would multiply the first delay by 4096, which leaves room to reach the
// ceiling and stay there.
void TestChatSocket::reconnectDelayGrowsToItsCeiling() {
    const int first = m_chat->reconnectDelay();
    QList<int> delays;
    for (int i = 0; i < 12; ++i) {
        m_chat->scheduleReconnect();
        delays.append(m_chat->reconnectDelay());
    }
    QVERIFY(m_chat->isReconnectScheduled());
    // The minimum covers a configuration whose ceiling is less than twice the first delay.
    QCOMPARE(delays.first(), std::min(first * 2, m_road.config.timing.reconnectDelayMax));
    QCOMPARE(delays.last(), m_road.config.timing.reconnectDelayMax);
    // Equal neighbours count as sorted, so the repeated ceiling at the end passes while a delay
    // that shrinks does not.
    QVERIFY(std::is_sorted(delays.cbegin(), delays.cend()));
    m_chat->stop();
    QVERIFY(!m_chat->isReconnectScheduled());
}

// The fake's bootstrap names chat user 17. With 17 set the token fits and the request goes out;
// with 18, or with no user, it must be held back.
void TestChatSocket::chatApiTokenOfThisUserOnly_data() {
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("sent");
    QTest::newRow("token of this chat user") << "17" << true;
    QTest::newRow("token of another chat user") << "18" << false;
    QTest::newRow("no chat user yet") << "" << false;
}

void TestChatSocket::chatApiTokenOfThisUserOnly() {
    QFETCH(QString, userId);
    QFETCH(bool, sent);
    m_chat->setUserId(userId);
    const auto reply = chatGet(QStringLiteral("rooms/1"));
    QVERIFY(TestWait::until([&] { return reply->runs == 1; }, 10000));
    // A request that was held back still completes, with status 0, so its caller is not left
    // waiting.
    QCOMPARE(reply->status, sent ? 200 : 0);
    QCOMPARE(m_road.fake.server().requests(QStringLiteral("/api/rooms/1")).size(), sent ? 1 : 0);
    // The fake chat API repeats the authorization header in its body, which shows the token that
    // was sent.
    if (sent)
        QCOMPARE(QJsonDocument::fromJson(reply->body)["authorization"].toString(),
                 QStringLiteral("Bearer demo-messaging-token"));
}

void TestChatSocket::refusedTokenRenewedOnce() {
    m_chat->setUserId(QStringLiteral("17"));
    // One refusal more than the two tries need. A third try would meet a 401 as well and show up
    // in the request count below.
    m_road.fake.chatApi().answerWith({401, 401, 401});
    const auto reply = chatGet(QStringLiteral("rooms/1"));
    QVERIFY(TestWait::until([&] { return reply->runs == 1; }, 10000));
    // The second refusal is handed to the caller and not hidden behind further renewals.
    QCOMPARE(reply->status, 401);
    // The first token, then one renewal: two bootstraps and two tries of the request.
    QCOMPARE(m_road.fake.server().requests(kBootstrap).size(), 2);
    QCOMPARE(m_road.fake.server().requests(QStringLiteral("/api/rooms/1")).size(), 2);
}

// The prefix is the digest of the compact JSON of the line, the chat user and the session's sections, keys sorted: the
// settings saved under it stay found from one version to the next.
void TestChatSocket::settingsPrefixOfTheAccount() {
    m_chat->setUserId(QStringLiteral("17"));
    // Written out by hand, byte for byte: sorted keys, no spaces, and the two literals joined
    // without a break. One differing byte gives another digest and so another prefix.
    const QByteArray account =
        R"({"crm":{"api_base_url":"https://app.zarnith.example/app/api/v2/"},"identity":"sip:demo@example",)"
        R"("services":{"sms_chat_api":"https://chat.zarnith.example/api"},"user":"17"})";
    const QString expected =
        QStringLiteral("tolvar/chat/%1/")
            .arg(QString::fromLatin1(QCryptographicHash::hash(account, QCryptographicHash::Sha256).toHex()));
    QCOMPARE(m_chat->settingsPrefix(QStringLiteral("sip:demo@example")), expected);
    // The line and the chat user each change the prefix on their own, so two accounts do not share
    // settings.
    QVERIFY(m_chat->settingsPrefix(QStringLiteral("sip:other@example")) != expected);
    m_chat->setUserId(QStringLiteral("18"));
    QVERIFY(m_chat->settingsPrefix(QStringLiteral("sip:demo@example")) != expected);
}

// The size counts characters, and the text is plain ASCII, so it equals the bytes sent. The second
// row makes 32 frames of 512 KiB, each far smaller than the whole message.
void TestChatSocket::oversizedMessageRefusedAtTheCap_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("oneFrame");
    // A frame that announces more than the cap is refused from its header; a message of smaller frames once the
    // frames together pass it.
    QTest::newRow("100 MB in one frame") << 100 * 1000 * 1000 << true;
    QTest::newRow("16 MiB in frames of 512 KiB") << 16 * 1024 * 1024 << false;
}

void TestChatSocket::oversizedMessageRefusedAtTheCap() {
    QFETCH(int, size);
    QFETCH(bool, oneFrame);
    QSignalSpy connected(m_chat.get(), &ChatSocket::connected);
    QSignalSpy disconnected(m_chat.get(), &ChatSocket::disconnected);
    QSignalSpy notifications(m_chat.get(), &ChatSocket::notification);
    m_chat->bootstrap();
    QVERIFY(TestWait::until([&] { return connected.count() == 1; }, 10000));
    {
        // A notification, were it taken.
        const QString head = QStringLiteral(R"({"jsonrpc":"2.0","method":"updateChatUnreads","params":[{"pad":")");
        const QString tail = QStringLiteral(R"("}]})");
        // Filled to the full size first, with both ends then overwritten in place, so the length
        // stays exact and the text is valid JSON: the head opens the pad string and the tail
        // closes it.
        QString text(size, QLatin1Char('x'));
        text.replace(0, head.size(), head);
        text.replace(text.size() - tail.size(), tail.size(), tail);
        if (oneFrame)
            m_road.fake.messaging().sendOneFrame(text);
        else
            m_road.fake.messaging().send(text);
    }
    QVERIFY(TestWait::until([&] { return disconnected.count() == 1; }, 20000));
    // The close code shows that the size ended the connection and not some other loss of the
    // socket.
    QCOMPARE(m_chat->socket()->closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    QCOMPARE(notifications.count(), 0);
    m_chat->stop();
}

TOLVAR_TEST_MAIN(TestChatSocket)
#include "tst_ChatSocket.moc"
