// Chat API calls against the fake: the messaging token fetched when missing and renewed once after a
// 401, the joined address and body, and the keys of per-account chat settings and of messages.
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
// The host of the bases set in the tests; trail() uses it to pick the chat API's requests from the
// common log.
const QString kChatHost = QStringLiteral("chat.zarnith.example");
const QString kBootstrapPath = QStringLiteral("/app/api/v2/mobile/chat/bootstrap");

// What a chatHttp() callback delivered. The status starts at -1, because 0 is a real outcome here:
// it is what the tests expect when no HTTP answer can be handed over.
struct Result {
    bool called = false;
    int calls = 0;
    int status = -1;
    QByteArray body;
};
} // namespace

class TestTolvarChatApi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void joinsPathAndSendsBody_data();
    void joinsPathAndSendsBody();
    void renewsTokenOnceAfter401();
    void tokenOfAnotherUserRefused();
    void noChatApiBase();
    void settingsPrefixPerAccount();
    void messageKeys_data();
    void messageKeys();

private:
    [[nodiscard]] std::unique_ptr<TolvarService> signedInService();
    // Chat API requests and CRM bootstraps in the order the fake received them.
    [[nodiscard]] QStringList trail() const;
    [[nodiscard]] static std::function<void(int, const QByteArray &)> into(Result &result);
    // The chat API answers with these statuses in turn, then 200.
    void answerWith(const QList<int> &statuses);

    std::unique_ptr<ServiceBench> m_bench;
};

void TestTolvarChatApi::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarChatApi::init() {
    m_bench->reset();
    m_bench->fake().messaging().reset();
}

// Clearing the log after the sign-in matters to trail(): a bootstrap found there later was caused
// by the call under test. Returns null when the sign-in or the directory wait fails.
std::unique_ptr<TolvarService> TestTolvarChatApi::signedInService() {
    auto service = m_bench->makeService();
    if (!ServiceBench::signInDemo(*service) || !ServiceBench::waitDirectory(*service))
        return nullptr;
    m_bench->server().clearRequests();
    return service;
}

// Entries have the form "GET /api/echo/rooms/301", without host or query, and keep the order of
// arrival. The bootstrap is matched by its path alone, as it is served by a portal host and not by
// the chat host.
QStringList TestTolvarChatApi::trail() const {
    QStringList entries;
    // The visibility walk that follows the sign-in's list loads is not this test's.
    for (const auto &request : m_bench->server().requests())
        if (request.path == kBootstrapPath ||
            (request.host == kChatHost &&
             !request.path.startsWith(QLatin1String(BusinessFakeConversationVisibility::kPath))))
            entries.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    return entries;
}

// The callback writes to the result by reference, so the result must be alive until the call has
// answered. The flag ends a test's wait, while the counter goes on and shows a second delivery.
std::function<void(int, const QByteArray &)> TestTolvarChatApi::into(Result &result) {
    return [&result](int status, const QByteArray &body) {
        result.called = true;
        ++result.calls;
        result.status = status;
        result.body = body;
    };
}

void TestTolvarChatApi::answerWith(const QList<int> &statuses) {
    m_bench->fake().chatApi().answerWith(statuses);
}

// The base comes once without and once with a closing slash, and both must lead to
// /api/echo/rooms/17, with neither a missing nor a doubled slash. The same empty payload is
// expected as no body with GET and as "{}" with POST.
void TestTolvarChatApi::joinsPathAndSendsBody_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("sentBody");
    QTest::newRow("GET below /api") << "https://chat.zarnith.example/api" << QByteArray("GET") << "";
    QTest::newRow("POST below /api/") << "https://chat.zarnith.example/api/" << QByteArray("POST") << "{}";
}

void TestTolvarChatApi::joinsPathAndSendsBody() {
    QFETCH(QString, base);
    QFETCH(QByteArray, method);
    QFETCH(QString, sentBody);
    auto service = signedInService();
    QVERIFY(service);
    QJsonObject session = service->session();
    // Replaces the "services" object as a whole, so the row's base is the one entry left in it.
    session.insert("services", QJsonObject{{"sms_chat_api", base}});
    service->setSession(session);

    Result result;
    service->chatHttp(QStringLiteral("echo/rooms/17"), QJsonObject(), method, into(result), true);
    QTRY_VERIFY(result.called);
    QCOMPARE(result.status, 200);
    // The trail has a single entry, so the token from the sign-in was used and no bootstrap was
    // needed.
    QCOMPARE(trail(), QStringList{QString::fromLatin1(method) + " /api/echo/rooms/17"});
    // The echo address answers with the body and Authorization header it received, so the checks
    // read what was really sent.
    const QJsonObject echo = QJsonDocument::fromJson(result.body).object();
    QCOMPARE(echo.value("body").toString(), sentBody);
    QCOMPARE(echo.value("authorization").toString(), QStringLiteral("Bearer demo-messaging-token"));
}

void TestTolvarChatApi::renewsTokenOnceAfter401() {
    auto service = signedInService();
    QVERIFY(service);
    // From here on the bootstrap names the signed-in chat user 17 and hands out another token,
    // which tells the repeat from the first attempt.
    m_bench->server().setOverride(m_bench->fake().config().portalHosts.first(), kBootstrapPath,
                                  ServiceBench::json(200, BusinessFakeChatApi::bootstrapFor(17)));
    const QString path = QStringLiteral("echo/rooms/301");
    const QString sent = QStringLiteral("GET /api/echo/rooms/301");

    // One renewal: a fresh bootstrap, then the repeat with the new token.
    answerWith({401});
    Result renewed;
    service->chatHttp(path, QJsonObject(), "GET", into(renewed), true);
    QTRY_VERIFY(renewed.called);
    QCOMPARE(renewed.status, 200);
    // The order is the point here: the refused request, the bootstrap, then the same request
    // again.
    QCOMPARE(trail(), (QStringList{sent, "GET " + kBootstrapPath, sent}));
    QCOMPARE(QJsonDocument::fromJson(renewed.body).object().value("authorization").toString(),
             QStringLiteral("Bearer renewed-token"));

    // A second 401 reaches the caller, once.
    m_bench->server().clearRequests();
    // A third request would be answered with 200. If the service renewed twice, the test would see
    // it in the status as well as in the longer trail.
    answerWith({401, 401});
    Result refused;
    service->chatHttp(path, QJsonObject(), "GET", into(refused), true);
    QTRY_VERIFY(refused.called);
    QCOMPARE(refused.status, 401);
    QCOMPARE(trail(), (QStringList{sent, "GET " + kBootstrapPath, sent}));

    // Without the retry flag a 401 is handed over at once.
    m_bench->server().clearRequests();
    answerWith({401});
    Result plain;
    service->chatHttp(path, QJsonObject(), "GET", into(plain), false);
    QTRY_VERIFY(plain.called);
    QCOMPARE(plain.status, 401);
    QCOMPARE(trail(), QStringList{sent});
    // Summed up at the end, so that a late second callback of an earlier call is counted too; one
    // for each of the three calls gives 3.
    QCOMPARE(refused.calls + renewed.calls + plain.calls, 3);
}

void TestTolvarChatApi::tokenOfAnotherUserRefused() {
    auto service = signedInService();
    QVERIFY(service);
    const QString portal = m_bench->fake().config().portalHosts.first();
    // User 99 is not the signed-in chat user 17, so this bootstrap's token must not be used.
    m_bench->server().setOverride(portal, kBootstrapPath,
                                  ServiceBench::json(200, BusinessFakeChatApi::bootstrapFor("99")));
    const QString sent = QStringLiteral("POST /api/echo/rooms/302");

    // The refused token drops the old one: no chat API request follows the foreign bootstrap.
    answerWith({401});
    Result foreign;
    service->chatHttp(QStringLiteral("echo/rooms/302"), QJsonObject(), "POST", into(foreign), true);
    QTRY_VERIFY(foreign.called);
    // The caller gets status 0 and no body, not the 401 that started the renewal.
    QCOMPARE(foreign.status, 0);
    QVERIFY(foreign.body.isEmpty());
    QCOMPARE(trail(), (QStringList{sent, "GET " + kBootstrapPath}));

    // With no token, the bootstrap comes first; a token for this user ("17" as a number) is taken.
    m_bench->server().clearRequests();
    m_bench->server().setOverride(portal, kBootstrapPath,
                                  ServiceBench::json(200, BusinessFakeChatApi::bootstrapFor(17)));
    Result fetched;
    service->chatHttp(QStringLiteral("echo/rooms/302"), QJsonObject(), "POST", into(fetched), true);
    QTRY_VERIFY(fetched.called);
    QCOMPARE(fetched.status, 200);
    // The reversed order shows that the old token is gone: the bootstrap goes out before any chat
    // API request, without a 401 to cause it.
    QCOMPARE(trail(), (QStringList{"GET " + kBootstrapPath, sent}));
}

// Without a base address the call still has to answer its callback, with status 0. The empty trail
// shows that no bootstrap is tried either.
void TestTolvarChatApi::noChatApiBase() {
    auto service = signedInService();
    QVERIFY(service);
    QJsonObject session = service->session();
    session.remove("services");
    service->setSession(session);
    Result result;
    service->chatHttp(QStringLiteral("echo/rooms/301"), QJsonObject(), "GET", into(result), true);
    QTRY_VERIFY(result.called);
    QCOMPARE(result.status, 0);
    QVERIFY(trail().isEmpty());
}

// The prefix has to change with the parts that make up an account: the CRM user, the services, the
// line identity and the chat user id. Otherwise two accounts on one computer would share their
// chat settings.
void TestTolvarChatApi::settingsPrefixPerAccount() {
    auto service = signedInService();
    QVERIFY(service);
    const QString prefix = service->chatSettingsPrefix();
    // 64 lowercase hex digits are 32 bytes, so the key holds a digest and none of the account's
    // values in readable form.
    QVERIFY(QRegularExpression("^tolvar/chat/[0-9a-f]{64}/$").match(prefix).hasMatch());

    const QJsonObject original = service->session();
    // A set keeps equal prefixes once, so any two accounts with the same prefix would leave it
    // smaller than the number of inserts.
    QSet<QString> prefixes{prefix};
    QJsonObject otherCrm = original;
    otherCrm.insert("crm", QJsonObject{{"user_id", 18}});
    service->setSession(otherCrm);
    prefixes.insert(service->chatSettingsPrefix());
    // Starts from the original session again, so the services are the one difference and the CRM
    // user is back to its first value.
    QJsonObject otherServices = original;
    otherServices.insert("services", QJsonObject{{"sms_chat_api", "https://chat.zarnith.example/v2/"}});
    service->setSession(otherServices);
    prefixes.insert(service->chatSettingsPrefix());
    service->setSession(original);
    // Putting the session back gives the first prefix again, so it follows from the account's data
    // and not from a counter or a random value.
    QCOMPARE(service->chatSettingsPrefix(), prefix);
    service->setProperty("lineIdentity", QStringLiteral("sip:other@sip.zarnith.example"));
    prefixes.insert(service->chatSettingsPrefix());
    // The line identity set above stays changed, so this prefix differs from the original in two
    // parts and from the one before it in one.
    service->setProperty("currentUserId", QStringLiteral("18"));
    prefixes.insert(service->chatSettingsPrefix());
    // The original, the other CRM user, the other services, the other line and the other chat user
    // make five.
    QCOMPARE(prefixes.size(), 5);
}

// A key is the channel, the length of the target, the target and the message id, joined with
// colons: target "555" gives 3 and target "42" gives 2.
void TestTolvarChatApi::messageKeys_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("sms");
    QTest::addColumn<QString>("key");
    QTest::newRow("sms") << "9"
                         << "555" << true << "sms:3:555:9";
    QTest::newRow("team") << "9"
                          << "555" << false << "team:3:555:9";
    QTest::newRow("room") << "m1"
                          << "42" << false << "team:2:42:m1";
    // The length keeps such keys apart. Without it, target "a:b" with id "c" and target "a" with
    // id "b:c" would both end in a:b:c; with it they begin with team:3 and team:1.
    QTest::newRow("colon in target") << "c"
                                     << "a:b" << false << "team:3:a:b:c";
}

void TestTolvarChatApi::messageKeys() {
    QFETCH(QString, id);
    QFETCH(QString, target);
    QFETCH(bool, sms);
    QFETCH(QString, key);
    QCOMPARE(TolvarService::messageKey(id, target, sms), key);
}

TOLVAR_TEST_MAIN(TestTolvarChatApi)
#include "tst_TolvarChatApi.moc"
