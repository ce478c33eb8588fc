// The contexts and callables that the business service hands the services it owns, against the local
// fake of the maker's servers.
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include "service/SessionFile.hpp"
#include "service/TolvarService.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "service/supervisor/SupervisorIdentity.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
const QString kApp = QStringLiteral("app.zarnith.example");
// The live chat refuses this portal host while the social inbox accepts it;
// liveChatRefusesHostOffTheList() uses that difference.
const QString kOffList = QString::fromLatin1(BusinessFakeServices::kOffListPortal);
const QString kProvisioning = QStringLiteral("provisioning.zarnith.example");
const QString kLogin = QStringLiteral("/v1/mobile/login");
// Ends in a slash, so "assistant/" and an operation name can be appended directly.
const QString kApi = QStringLiteral("/app/api/v2/");
const QString kLiveChat = QString::fromLatin1(BusinessFakeServices::kLiveChatPrefix);
const QString kSocial = QString::fromLatin1(BusinessFakeServices::kSocialPrefix);
const QString kProfile = QStringLiteral("/app/api/v2/profile");
const QString kVoiceTicket = QStringLiteral("/app/api/v2/assistant/voice/ticket");
// Two kinds of request go to this path: asking for a pass and the listener heartbeat. Their bodies
// differ, as the heartbeat carries an "action" member, so a request count here covers both.
const QString kPass = QStringLiteral("/app/api/v2/mobile/assistant/pass");
const QString kPassEnd = QStringLiteral("/app/api/v2/mobile/assistant/pass/end");
const QString kRefresh = QStringLiteral("/app/api/v2/auth/refresh");
// 36 characters long: 32 hexadecimal digits and 4 hyphens. supervisorPaths_data() shortens and
// lengthens it by one to test the length rule.
const QString kActionId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

// Collects what a callback delivers. It is captured by reference, so it has to outlive the
// request; the tests wait on calls before they read the rest.
struct Answer {
    // Counted, not just flagged, so a callback that runs twice fails the comparison with 1.
    int calls = 0;
    // Starts at -1 because 0 is a real result: it is what a timed-out request and a signed-out
    // pass request report.
    int status = -1;
    QJsonObject reply;
    QString text;
    QString token;
    // Holds the lifetime of a pass in the pass tests and the elapsed milliseconds in
    // channelTimeouts().
    int number = -1;
    QString code;

    void got(int answered, const QJsonObject &object = {}) {
        ++calls;
        status = answered;
        reply = object;
    }
    // Takes the arguments in the order in which requestAssistantPass() delivers them. got() is
    // called with no object, so reply is empty afterwards.
    void gotPass(int answered, const QString &url, const QString &passToken, int expires, const QString &error) {
        got(answered);
        text = url;
        token = passToken;
        number = expires;
        code = error;
    }
};

// The demo sign-in answer with the changes a test makes to it.
QJsonObject loginAnswer() {
    // Parsed afresh on each call, so the changes one test makes do not reach the next.
    const HttpResponse stored = BusinessFakeServer::fixture(kProvisioning, kLogin, "POST");
    return QJsonDocument::fromJson(stored.body).object();
}

// Changes one key inside a nested object. QJsonObject::value() returns a copy, so the inner object
// has to be put back under its member or the change would be lost. A missing member starts as an
// empty object.
QJsonObject edited(QJsonObject object, const QString &member, const QString &key, const QJsonValue &value) {
    QJsonObject inner = object.value(member).toObject();
    // Undefined takes the key out, while Null leaves it in place with a null value. withoutRoles()
    // uses both forms.
    if (value.isUndefined())
        inner.remove(key);
    else
        inner.insert(key, value);
    object.insert(member, inner);
    return object;
}

// The demo account as the client's owner.
QJsonObject ownerAnswer() {
    return edited(loginAnswer(), QStringLiteral("crm"), QStringLiteral("role"), QStringLiteral("client"));
}

// Clears all three places where a role may stand: crm.role, user.role and user.category. One of
// them left filled would count as a known role, and the service would not ask for the profile.
QJsonObject withoutRoles() {
    QJsonObject answer = edited(loginAnswer(), QStringLiteral("crm"), QStringLiteral("role"), QJsonValue::Undefined);
    answer = edited(answer, QStringLiteral("user"), QStringLiteral("role"), QJsonValue::Undefined);
    return edited(answer, QStringLiteral("user"), QStringLiteral("category"), QJsonValue::Null);
}

// QJsonObject keeps its keys sorted, so equal objects give the same bytes whatever order they were
// built in. The scope hash depends on this.
QByteArray compact(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A body that is empty or not JSON gives an empty object, so a comparison with the expected
// members fails instead of crashing.
QJsonObject bodyOf(const BusinessFakeServer::Request &request) {
    return QJsonDocument::fromJson(request.body).object();
}

// The requests the fake received below a path prefix.
QList<BusinessFakeServer::Request> requestsBelow(const BusinessFakeServer &server, const QString &prefix) {
    // Keeps the order of the server's own list, so an index into the result follows that order.
    QList<BusinessFakeServer::Request> found;
    for (const auto &request : server.requests())
        if (request.path.startsWith(prefix))
            found.append(request);
    return found;
}

// No request of the service is under way: every completion due has run.
bool settled(TolvarService &service) {
    // The network manager is the parent of its replies, so they can be found as its children.
    // Finished replies may wait there for deletion and are passed over by isRunning().
    const auto replies = service.networkAccessManager()->findChildren<QNetworkReply *>();
    return std::none_of(replies.begin(), replies.end(), [](QNetworkReply *reply) { return reply->isRunning(); });
}
} // namespace

// Most tests follow one path: signIn() plants a login answer on the fake server and waits for the
// line, the test calls a channel or a callable of the service, and the fake's recorded requests
// are compared with what should have been sent. The bench is shared by all tests, while each test
// gets its own service.
class TestTolvarServiceContexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void identity_data();
    void identity();
    void signedInAndOutContexts();
    void portalFallsBackToApiBase();
    void liveChatRefusesHostOffTheList();
    void channelTimeouts_data();
    void channelTimeouts();
    void supervisorPaths_data();
    void supervisorPaths();
    void supervisorReplies_data();
    void supervisorReplies();
    void secureStore();
    void profile_data();
    void profile();
    void profileOncePerSignIn();
    void voiceTicket_data();
    void voiceTicket();
    void voiceTicketRefreshFails();
    void passRequest();
    void passRefusedAfterRetry();
    void heartbeatAndPassEnd();
    void passEndSurvivesSignOut();

private:
    // Returns false instead of failing the test itself, so callers must wrap it in QVERIFY;
    // otherwise a failed sign-in would surface later as an unrelated error.
    bool signIn(const QJsonObject &answer, bool remember = false);
    [[nodiscard]] TolvarLiveChatService *liveChat() const;
    [[nodiscard]] TolvarSocialService *social() const;
    [[nodiscard]] ZarnithSupervisor *supervisor() const;

    // Declared before the service, so it is destroyed after it: the service does not outlive the
    // fake server it talks to.
    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
};

void TestTolvarServiceContexts::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    // A failure here makes QtTest skip all the tests, as none of them can do without the fake.
    QVERIFY(m_bench->isReady());
}

void TestTolvarServiceContexts::init() {
    // Identities are read by functions of their arguments alone: no service.
    if (qstrcmp(QTest::currentTestFunction(), "identity") == 0)
        return;
    // The bench is reset first, so the service starts against the restored fake and nothing it
    // does on creation is undone.
    m_bench->reset();
    m_service = m_bench->makeService();
}

void TestTolvarServiceContexts::cleanup() {
    // There is no service after the identity rows, for which init() returned early.
    if (!m_service)
        return;
    // A remembered sign-in is not restored by the next test's service.
    m_service->signOut();
    // Destroyed here, before the next init() resets the bench, so an old service and a new one do
    // not share the fake.
    m_service.reset();
}

// Signs in with the given answer and returns once the service has its line. With remember set, the
// sign-in is also saved to disk.
bool TestTolvarServiceContexts::signIn(const QJsonObject &answer, bool remember) {
    // The override has to stand before the sign-in starts, because the login answer decides role,
    // user id and addresses for the whole session.
    m_bench->server().setOverride(kProvisioning, kLogin, ServiceBench::json(200, compact(answer)));
    if (!ServiceBench::signInDemo(*m_service, remember))
        return false;
    // The line number the sign-in asks for is in.
    if (!TestWait::until([this] { return !m_service->property("activeNumber").toString().isEmpty(); }, 20000))
        return false;
    // Request counts in the tests start from zero here. Requests that the owned services send on
    // their own can still arrive later, which is why several tests filter by path or query.
    m_bench->server().clearRequests();
    return true;
}

// Asked of the service on each use instead of being kept, so the helpers follow the service that
// init() made for the current test.
TolvarLiveChatService *TestTolvarServiceContexts::liveChat() const {
    return qobject_cast<TolvarLiveChatService *>(m_service->getLiveChat());
}

TolvarSocialService *TestTolvarServiceContexts::social() const {
    return qobject_cast<TolvarSocialService *>(m_service->getSocial());
}

ZarnithSupervisor *TestTolvarServiceContexts::supervisor() const {
    return qobject_cast<ZarnithSupervisor *>(m_service->getSupervisor());
}

// An id is a positive whole number up to 2^53 - 1, given as a JSON number or as its plain decimal
// text. Anything else gives empty text, which callers read as no id.
void TestTolvarServiceContexts::identity_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("id");
    QTest::newRow("number") << QJsonValue(4711) << "4711";
    QTest::newRow("text") << QJsonValue("4711") << "4711";
    QTest::newRow("largest") << QJsonValue(9007199254740991.0) << "9007199254740991";
    // From 2^53 on, a double no longer tells neighbouring whole numbers apart: 9007199254740993
    // would be read as 9007199254740992. Two users could then share an id, so the limit is one
    // below.
    QTest::newRow("beyond 2^53 - 1") << QJsonValue(9007199254740992.0) << "";
    QTest::newRow("text beyond 2^53 - 1") << QJsonValue("9007199254740992") << "";
    QTest::newRow("zero") << QJsonValue(0) << "";
    QTest::newRow("negative") << QJsonValue(-3) << "";
    QTest::newRow("fraction") << QJsonValue(1.5) << "";
    // Text has to be in the one form the number itself would print as. Accepting "0471", "+4711"
    // or " 4711" would give one user several spellings.
    QTest::newRow("leading zero") << QJsonValue("0471") << "";
    QTest::newRow("sign") << QJsonValue("+4711") << "";
    QTest::newRow("spaces") << QJsonValue(" 4711") << "";
    QTest::newRow("bool") << QJsonValue(true) << "";
    QTest::newRow("null") << QJsonValue() << "";
}

void TestTolvarServiceContexts::identity() {
    QFETCH(QJsonValue, value);
    QFETCH(QString, id);
    QCOMPARE(canonicalId(value), id);
    // The role has capitals and spaces around it and still counts as client, so in this session
    // the id alone decides the result.
    const QJsonObject session{{"crm", QJsonObject{{"user_id", value}, {"role", " Client "}}}};
    QCOMPARE(isClientOwner(session), !id.isEmpty());
}

void TestTolvarServiceContexts::signedInAndOutContexts() {
    QVERIFY(signIn(loginAnswer()));
    const QJsonObject session = m_service->session();
    const QString line = m_service->property("lineIdentity").toString();
    QVERIFY(!line.isEmpty());
    // Rebuilds the text that the service hashes: crm, line identity and user as compact JSON. The
    // keys come out sorted, so a change of member names or of the order of hashing would give
    // other scopes.
    const QByteArray scopeText =
        compact(QJsonObject{{"crm", session.value("crm")}, {"identity", line}, {"user", session.value("user")}});
    // Guards the form of the text before it is hashed, as a difference in the digest alone would
    // not show what went wrong.
    QVERIFY(scopeText.startsWith(R"({"crm":{"api_base_url":)"));
    const QString scope = QString::fromLatin1(QCryptographicHash::hash(scopeText, QCryptographicHash::Sha256).toHex());

    // Waits, because the context may reach the live chat after signIn() has returned. By then the
    // other contexts are in place too and are compared without waiting.
    QTRY_COMPARE(liveChat()->scope(), scope);
    QCOMPARE(social()->scope(), scope);
    // Only scheme and authority of the portal are kept.
    QCOMPARE(liveChat()->portal(), QUrl("https://app.zarnith.example"));
    QCOMPARE(liveChat()->deviceId(), m_service->deviceId());
    QVERIFY(liveChat()->dataFolder().endsWith(QLatin1String("/livechat")));
    QVERIFY(social()->dataFolder().endsWith(QLatin1String("/social-media")));
    // The supervisor keeps the path of the API base, unlike the portal, which is cut down to
    // scheme and host.
    QCOMPARE(supervisor()->apiBase(), QUrl("https://app.zarnith.example/app/api/v2"));
    QCOMPARE(supervisor()->identity(), QStringLiteral("4711"));
    QVERIFY(!supervisor()->isOwner());
    // A staff member's context is not the client owner's: the assistant stays closed.
    QVERIFY(!supervisor()->isAvailable());

    // Another line gives another scope.
    m_service->setProperty("lineIdentity", QStringLiteral("sip:other@zarnith.example"));
    // No waiting here: a change of line has to reach the owned services before setProperty()
    // returns, or they would go on working under the old scope.
    QVERIFY(liveChat()->scope() != scope);
    // SHA-256 gives 32 bytes, written as 64 hexadecimal digits.
    QCOMPARE(liveChat()->scope().size(), 64);
    QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(liveChat()->scope()).hasMatch());
    QCOMPARE(social()->scope(), liveChat()->scope());
    m_service->setProperty("lineIdentity", line);
    // Going back to the first line gives the first scope again: it depends on the values alone,
    // not on how often they changed.
    QCOMPARE(liveChat()->scope(), scope);

    m_service->signOut();
    // All contexts are empty as soon as signOut() returns. A late clearing would let an owned
    // service start a request with the data of the account that has just left.
    QCOMPARE(liveChat()->scope(), QString());
    QCOMPARE(liveChat()->portal(), QUrl());
    QCOMPARE(liveChat()->deviceId(), QString());
    QCOMPARE(liveChat()->dataFolder(), QString());
    QCOMPARE(social()->scope(), QString());
    QCOMPARE(social()->dataFolder(), QString());
    QCOMPARE(supervisor()->apiBase(), QUrl());
    QCOMPARE(supervisor()->identity(), QString());
    QVERIFY(!supervisor()->isAvailable());

    // Signed out, the owned services' calls answer at once and send nothing.
    Answer ticket;
    // Each callable has its own answer for the signed-out state: 403 for the voice ticket, 0 for
    // the pass and 401 for the live chat channel.
    supervisor()->voiceTicket(QJsonObject{{"mode", "talk"}},
                              [&ticket](int status, const QJsonObject &session, const QString &token) {
                                  ++ticket.calls;
                                  ticket.status = status;
                                  ticket.reply = session;
                                  ticket.token = token;
                              });
    // Compared without waiting, so the callback has to run before voiceTicket() returns.
    QCOMPARE(ticket.calls, 1);
    QCOMPARE(ticket.status, 403);
    QCOMPARE(ticket.reply, QJsonObject());
    QCOMPARE(ticket.token, QString());
    Answer pass;
    m_service->requestAssistantPass(
        [&pass](int status, const QString &url, const QString &token, int expires, const QString &code) {
            ++pass.calls;
            pass.status = status;
            pass.text = url;
            pass.token = token;
            pass.number = expires;
            pass.code = code;
        });
    QCOMPARE(pass.calls, 1);
    QCOMPARE(pass.status, 0);
    QCOMPARE(pass.text + pass.token + pass.code, QString());
    QCOMPARE(pass.number, 0);
    // These two calls have no callback, so the request counts at the end are the way to see that
    // they sent nothing.
    m_service->endAssistantPass();
    m_service->sendListenerHeartbeat(QStringLiteral("listener-1"), true);
    Answer channel;
    liveChat()->request(QStringLiteral("capabilities"), {}, {}, false, [&channel](int status, const QJsonObject &) {
        ++channel.calls;
        channel.status = status;
    });
    QCOMPARE(channel.status, 401);
    // Nothing was sent: once the live chat's last presence of the sign-out is answered, no request is under
    // way, and none arrives.
    QTRY_VERIFY(settled(*m_service));
    // This path also takes the heartbeat, so one count covers requestAssistantPass() and
    // sendListenerHeartbeat().
    QCOMPARE(m_bench->server().requests(kPass).size(), 0);
    QCOMPARE(m_bench->server().requests(kPassEnd).size(), 0);
    QCOMPARE(m_bench->server().requests(kVoiceTicket).size(), 0);
}

void TestTolvarServiceContexts::portalFallsBackToApiBase() {
    QVERIFY(signIn(edited(loginAnswer(), "crm", "base_url", "")));
    QTRY_COMPARE(liveChat()->portal(), QUrl("https://app.zarnith.example"));
    // Sized before the callbacks capture it and not resized afterwards, so each callback writes to
    // its own element.
    QList<Answer> answers(2);
    QUrlQuery query;
    // The space checks the encoding, as it has to go out as %20 and not as a plus sign. The same
    // query also marks the two requests of this test among the services' own.
    query.addQueryItem("cursor", "a b");
    liveChat()->request("capabilities", query, {}, false,
                        [&answers](int status, const QJsonObject &reply) { answers[0].got(status, reply); });
    social()->request("inbox", query, {}, false,
                      [&answers](int status, const QJsonObject &reply) { answers[1].got(status, reply); });
    // Waits for both, since the two channels are independent and either may answer first.
    QTRY_VERIFY(answers[0].calls && answers[1].calls);
    QCOMPARE(answers[0].status, 200);
    QCOMPARE(answers[0].reply.value("data").toObject().value("operations").toArray().size(), 11);
    QCOMPARE(answers[1].status, 200);
    // The live chat's own handshake and list requests, and the social inbox's unread count of the sign-in,
    // carry no such query.
    auto requests = requestsBelow(m_bench->server(), kLiveChat) + requestsBelow(m_bench->server(), kSocial);
    requests.removeIf([](const BusinessFakeServer::Request &request) { return request.query != "cursor=a%20b"; });
    QCOMPARE(requests.size(), 2);
    for (const auto &request : requests) {
        QCOMPARE(request.host, kApp);
        QCOMPARE(request.query, QStringLiteral("cursor=a%20b"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + BusinessFakeAccount::kAccessToken);
    }
    // The live chat's requests were put first when the lists were joined, so the indexes hold
    // whichever request arrived first.
    QCOMPARE(requests[0].path, kLiveChat + "capabilities");
    QCOMPARE(requests[1].path, kSocial + "inbox");
}

void TestTolvarServiceContexts::liveChatRefusesHostOffTheList() {
    QVERIFY(signIn(edited(loginAnswer(), "crm", "base_url", "https://" + kOffList + "/")));
    // The portal is set to the refused host all the same. The list is consulted when a request is
    // made, not when the context is handed over.
    QTRY_COMPARE(liveChat()->portal().host(), kOffList);
    Answer refused;
    liveChat()->request("send", {}, {{"text", "hello"}}, true,
                        [&refused](int status, const QJsonObject &reply) { refused.got(status, reply); });
    // Refused before the call returns.
    QCOMPARE(refused.calls, 1);
    // The same status as a server's refusal, so callers need no separate case for it; the empty
    // request list further down shows that it was decided locally.
    QCOMPARE(refused.status, 403);
    QCOMPARE(refused.reply, QJsonObject());

    // The social inbox has no host list: its request reaches that host.
    Answer sent;
    social()->request("inbox", {}, {}, false, [&sent](int status, const QJsonObject &) { sent.got(status); });
    QTRY_COMPARE(sent.calls, 1);
    QCOMPARE(sent.status, 200);
    // Covers the live chat's own handshake and presence as well as the send above: nothing of that
    // channel reached the fake.
    QCOMPARE(requestsBelow(m_bench->server(), kLiveChat).size(), 0);
    // Besides the social inbox's own unread count of the sign-in: pages asked with a query, and their checks.
    auto requests = requestsBelow(m_bench->server(), kSocial);
    // Keeps the plain inbox request of this test and drops those that the social service sends for
    // itself.
    requests.removeIf([](const BusinessFakeServer::Request &request) {
        return request.path != kSocial + "inbox" || !request.query.isEmpty();
    });
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].host, kOffList);
    QCOMPARE(requests[0].path, kSocial + "inbox");
}

// Each channel has one operation with the longer limit: send for the live chat, media-complete for
// the social inbox and chat for the supervisor. The names are matched with their case, and the
// long operation of one channel is an ordinary one in another.
void TestTolvarServiceContexts::channelTimeouts_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("waitsLonger");
    const QString supervisor = kApi + "assistant/";
    QTest::newRow("live chat send waits longer") << kLiveChat << "send" << true;
    QTest::newRow("live chat Send does not") << kLiveChat << "Send" << false;
    QTest::newRow("live chat media-complete does not") << kLiveChat << "media-complete" << false;
    QTest::newRow("social media-complete waits longer") << kSocial << "media-complete" << true;
    QTest::newRow("social Media-Complete does not") << kSocial << "Media-Complete" << false;
    QTest::newRow("social send does not") << kSocial << "send" << false;
    QTest::newRow("supervisor chat waits longer") << supervisor << "chat" << true;
    QTest::newRow("supervisor history does not") << supervisor << "history" << false;
}

void TestTolvarServiceContexts::channelTimeouts() {
    QFETCH(QString, prefix);
    QFETCH(QString, operation);
    QFETCH(bool, waitsLonger);
    // Scaled once signed in: 160 ms for every request, 400 ms for the long operations (a ratio of 2.5, so a short
    // time-out still ends well before the long bound). The sign-in keeps the product's time-outs: on a busy machine its
    // handshakes took longer than 400 ms.
    constexpr int kShort = 160;
    constexpr int kLong = 400;
    QVERIFY(signIn(loginAnswer()));
    TolvarServiceConfig::Timing timing;
    timing.request = kShort;
    timing.supervisor = kShort;
    timing.liveChatSend = kLong;
    timing.socialMediaComplete = kLong;
    timing.supervisorChat = kLong;
    m_service->setChannelTimeouts(timing);
    HttpResponse silent;
    // The fake takes the request and does not answer, so the time-out is what ends it and the
    // measured time shows which limit applied.
    silent.silent = true;
    m_bench->server().setOverride(kApp, prefix + operation, silent);

    Answer answer;
    QElapsedTimer clock;
    clock.start();
    const auto done = [&answer, &clock](int status, const QJsonObject &) {
        // Read before got() raises the counter, so the time is already in place when the wait
        // below sees the call.
        answer.number = int(clock.elapsed());
        answer.got(status);
    };
    // The supervisor has no request() of its own in this test; its operations go through the
    // transport function that the service hands it.
    if (prefix == kLiveChat)
        liveChat()->request(operation, {}, {}, true, done);
    else if (prefix == kSocial)
        social()->request(operation, {}, {}, true, done);
    else
        m_service->supervisorTransport()(operation, {}, true, done);
    QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, 20000);
    // 0 stands for no HTTP answer at all, which tells a time-out from a status that the server
    // sent.
    QCOMPARE(answer.status, 0);
    // A timed-out request is not repeated. A second try could send the same chat message twice.
    QCOMPARE(m_bench->server().requests(prefix + operation).size(), 1);
    // The transfer timer is a coarse one: it may fire up to 5 % early.
    constexpr int kLongAtLeast = kLong * 9 / 10;
    // The dividing line is 400 * 9 / 10 = 360 ms. A long request that fires 5 % early ends at 380
    // ms and passes, while a short one has 200 ms to spare above its 160.
    if (waitsLonger)
        QVERIFY2(answer.number >= kLongAtLeast, qPrintable(QString::number(answer.number)));
    else
        QVERIFY2(answer.number < kLongAtLeast, qPrintable(QString::number(answer.number)));
}

// A path is sent when it is one of eight fixed names, or "actions/" with a 36-character id and
// optionally "/decision" after it. The whole path has to match, so a trailing slash or a further
// segment is refused.
void TestTolvarServiceContexts::supervisorPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("sent");
    for (const char *path :
         {"identity", "supervisor", "history", "chat", "voice/ticket", "reports", "transport", "notifications"})
        QTest::newRow(path) << QString::fromLatin1(path) << true;
    QTest::newRow("action") << "actions/" + kActionId << true;
    QTest::newRow("action decision") << "actions/" + kActionId + "/decision" << true;
    // Hexadecimal digits may be upper-case in an id, while the fixed names are matched with their
    // case.
    QTest::newRow("upper-case action") << "actions/" + kActionId.toUpper() << true;
    QTest::newRow("35-character action") << "actions/" + kActionId.chopped(1) << false;
    QTest::newRow("37-character action") << "actions/" + kActionId + "0" << false;
    QTest::newRow("slash after decision") << "actions/" + kActionId + "/decision/" << false;
    QTest::newRow("more after decision") << "actions/" + kActionId + "/decision/x" << false;
    QTest::newRow("other case") << "Chat" << false;
    // Resolved against the assistant folder, this would be /app/api/v2/profile, a route outside
    // the ones the supervisor may use.
    QTest::newRow("climbing out") << "../profile" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTolvarServiceContexts::supervisorPaths() {
    QFETCH(QString, path);
    QFETCH(bool, sent);
    QVERIFY(signIn(loginAnswer()));
    // The supervisor's context has to be in place first, since its identity may arrive after the
    // line that signIn() waits for.
    QTRY_COMPARE(supervisor()->identity(), QStringLiteral("4711"));
    Answer answer;
    // With true as the third argument the object goes out as the body of a POST;
    // supervisorReplies() passes false and gets a GET.
    m_service->supervisorTransport()(path, {{"text", "hi"}}, true,
                                     [&answer](int status, const QJsonObject &reply) { answer.got(status, reply); });
    // The fake answers some paths with 400 too, so the status alone does not prove a local
    // refusal. The immediate callback and the empty request list do.
    if (!sent) {
        QCOMPARE(answer.calls, 1);
        QCOMPARE(answer.status, 400);
        QCOMPARE(answer.reply, QJsonObject());
        QTRY_VERIFY(settled(*m_service));
        QCOMPARE(requestsBelow(m_bench->server(), kApi + "assistant/").size(), 0);
        return;
    }
    QTRY_COMPARE(answer.calls, 1);
    // The fake's assistant answers its own routes; it refuses a history or notifications body without a
    // known action, a chat body without a message, a report without its fields, a transport body without a
    // conversation, and an unknown action.
    const QStringList assistantRoutes{"identity",      "supervisor",   "history", "chat",
                                      "notifications", "voice/ticket", "reports", "transport"};
    const QStringList refused{"history", "chat", "notifications", "reports", "transport"};
    const bool action = path.startsWith(QLatin1String("actions/"));
    // The body holds just a text member, so the routes that need other members answer 400. An
    // action id unknown to the fake gives 404, and identity, supervisor and voice/ticket give 200.
    QCOMPARE(answer.status, action ? 404 : refused.contains(path) ? 400 : 200);
    const auto requests = requestsBelow(m_bench->server(), kApi + "assistant/");
    // Exactly one request, so neither a 404 nor a 400 is tried again.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    QCOMPARE(requests[0].path, kApi + "assistant/" + path);
    QCOMPARE(bodyOf(requests[0]), QJsonObject({{"text", "hi"}}));
    if (!assistantRoutes.contains(path) && !action)
        QCOMPARE(answer.reply, QJsonObject({{"path", path}}));
}

// A 2xx answer counts when its success member is the boolean true, and the caller then gets the
// data object alone. Otherwise the status becomes 502 with an empty reply. Error statuses are
// passed on unchanged, with a short error code where the body has one.
void TestTolvarServiceContexts::supervisorReplies_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QJsonObject>("reply");
    QTest::newRow("2xx without success") << 200 << QByteArray(R"({"data":{"a":1}})") << 502 << QJsonObject();
    QTest::newRow("2xx with success false")
        << 201 << QByteArray(R"({"success":false,"data":{"a":1}})") << 502 << QJsonObject();
    // The text "true" is not the boolean true, so this answer fails like one without the member.
    QTest::newRow("2xx with success text")
        << 200 << QByteArray(R"({"success":"true","data":{}})") << 502 << QJsonObject();
    QTest::newRow("2xx not JSON") << 200 << QByteArray("<html>") << 502 << QJsonObject();
    QTest::newRow("ok") << 200 << QByteArray(R"({"success":true,"data":{"a":1}})") << 200 << QJsonObject{{"a", 1}};
    // Missing data is no failure: the status stays 200 and the reply is empty.
    QTest::newRow("ok without data") << 200 << QByteArray(R"({"success":true})") << 200 << QJsonObject();
    // The code inside the error object becomes the plain text under "error"; the message is left
    // out.
    QTest::newRow("404 with an error object")
        << 404 << QByteArray(R"({"success":false,"error":{"code":"gone","message":"x"}})") << 404
        << QJsonObject{{"error", "gone"}};
    // On an error the data members are kept and the code is added to them, so the caller can still
    // read retry.
    QTest::newRow("409 with an error text and data") << 409 << QByteArray(R"({"error":"busy","data":{"retry":2}})")
                                                     << 409 << QJsonObject{{"retry", 2}, {"error", "busy"}};
    // Without an error member, a code at the top level is used. The next row shows that a message
    // does not take its place.
    QTest::newRow("500 with a code") << 500 << QByteArray(R"({"code":"down"})") << 500
                                     << QJsonObject{{"error", "down"}};
    QTest::newRow("500 without a code") << 500 << QByteArray(R"({"message":"down"})") << 500 << QJsonObject();
}

void TestTolvarServiceContexts::supervisorReplies() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, expected);
    QFETCH(QJsonObject, reply);
    QVERIFY(signIn(loginAnswer()));
    QTRY_COMPARE(supervisor()->identity(), QStringLiteral("4711"));
    // Set after the sign-in, so it governs the history request made below.
    m_bench->server().setOverride(kApp, kApi + "assistant/history", ServiceBench::json(status, body));
    Answer answer;
    m_service->supervisorTransport()("history", {}, false,
                                     [&answer](int status, const QJsonObject &reply) { answer.got(status, reply); });
    QTRY_COMPARE(answer.calls, 1);
    QCOMPARE(answer.status, expected);
    QCOMPARE(answer.reply, reply);
    QCOMPARE(m_bench->server().requests(kApi + "assistant/history").first().method, QByteArray("GET"));
}

// Takes the two store functions that the service hands to others and uses them from outside: read
// a missing key, write it, read it back. Each step waits for its callback, so the second read
// cannot overtake the write.
void TestTolvarServiceContexts::secureStore() {
    const SecureReadFunction read = m_service->secureReadFunction();
    const SecureWriteFunction write = m_service->secureWriteFunction();
    struct Result {
        int calls = 0;
        bool ok = false;
        QByteArray data;
    };
    Result missing;
    // A missing key is reported as success with empty data. A first start therefore does not look
    // like a broken store.
    read("supervisor/state", [&missing](bool ok, const QByteArray &data) { missing = {missing.calls + 1, ok, data}; });
    QTRY_COMPARE(missing.calls, 1);
    QVERIFY(missing.ok);
    QCOMPARE(missing.data, QByteArray());

    Result written;
    write("supervisor/state", "secret state", [&written](bool ok) { written = {written.calls + 1, ok, {}}; });
    QTRY_COMPARE(written.calls, 1);
    QVERIFY(written.ok);
    Result back;
    read("supervisor/state", [&back](bool ok, const QByteArray &data) { back = {back.calls + 1, ok, data}; });
    QTRY_COMPARE(back.calls, 1);
    QVERIFY(back.ok);
    QCOMPARE(back.data, QByteArray("secret state"));

    // A key the store cannot take fails the write.
    Result failed;
    // The failure is reported through the callback as well, so a writer that waits for it is not
    // left hanging.
    write(QString(1025, QLatin1Char('k')), "x", [&failed](bool ok) { failed = {failed.calls + 1, ok, {}}; });
    QTRY_COMPARE(failed.calls, 1);
    QVERIFY(!failed.ok);
}

// "asked" says whether the profile is requested at all, "merged" whether its answer changes the
// session. The service asks when the sign-in named no role and merges when the profile belongs to
// the same user.
void TestTolvarServiceContexts::profile_data() {
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("merged");
    const QByteArray client = R"({"success":true,"data":{"user_id":4711,"category":"client"}})";
    QTest::newRow("matching profile fills the role") << withoutRoles() << 200 << client << true << true;
    QTest::newRow("text id matches") << withoutRoles() << 200
                                     << QByteArray(R"({"success":true,"data":{"user_id":"4711","category":"client"}})")
                                     << true << true;
    // 4712 is not the signed-in 4711. Merging it would make the user an owner on the strength of
    // someone else's category.
    QTest::newRow("another user's profile changes nothing")
        << withoutRoles() << 200 << QByteArray(R"({"success":true,"data":{"user_id":4712,"category":"client"}})")
        << true << false;
    // With no id in the sign-in there is nothing to contradict the profile, so its id is taken
    // over along with the role.
    QTest::newRow("unknown id takes the profile's")
        << edited(withoutRoles(), "crm", "user_id", QJsonValue::Null) << 200 << client << true << true;
    // The body would match, but the status is 403: a refused answer is not merged whatever it
    // holds.
    QTest::newRow("refused profile changes nothing") << withoutRoles() << 403 << client << true << false;
    QTest::newRow("profile without id changes nothing")
        << withoutRoles() << 200 << QByteArray(R"({"success":true,"data":{"category":"client"}})") << true << false;
    QTest::newRow("known role asks nothing") << loginAnswer() << 200 << client << false << false;
    // A category in the user object is enough, even with both role members missing.
    QTest::newRow("a user category is a known role")
        << edited(withoutRoles(), "user", "category", "staff") << 200 << client << false << false;
}

void TestTolvarServiceContexts::profile() {
    QFETCH(QJsonObject, answer);
    QFETCH(int, status);
    QFETCH(QByteArray, profile);
    QFETCH(bool, asked);
    QFETCH(bool, merged);
    m_bench->server().setOverride(kApp, kProfile, ServiceBench::json(status, profile));
    m_bench->server().setOverride(kProvisioning, kLogin, ServiceBench::json(200, compact(answer)));
    // Signs in without the signIn() helper, because that one clears the request list after the
    // line is in and could drop a profile request sent earlier. Remembering is on so that there is
    // a saved session file to read.
    QVERIFY(ServiceBench::signInDemo(*m_service, true));
    QTRY_VERIFY(!m_service->property("activeNumber").toString().isEmpty());

    // Serves the rows that must not merge: their crm object has to be the same once everything has
    // been answered.
    const QJsonObject before = m_service->session();
    if (asked)
        QTRY_COMPARE(m_bench->server().requests(kProfile).size(), 1);
    if (merged) {
        QTRY_COMPARE(m_service->session().value("crm").toObject().value("role").toString(), QStringLiteral("client"));
        // The id ends up as text, although most of the merging rows deliver it as a number.
        QCOMPARE(m_service->session().value("crm").toObject().value("user_id"), QJsonValue("4711"));
        QVERIFY(supervisor()->isOwner());
        // The merge has to reach the supervisor's context too, not just the stored session.
        QCOMPARE(supervisor()->identity(), QStringLiteral("4711"));
        // The saved sign-in holds the merged profile.
        const QJsonObject saved = QJsonDocument::fromJson(readProtectedFile(sessionFilePath())).object();
        QCOMPARE(saved.value("crm").toObject().value("role").toString(), QStringLiteral("client"));
    } else {
        // Waits until nothing is under way, so a merge that came late would still be caught by the
        // comparison.
        QTRY_VERIFY(settled(*m_service));
        QCOMPARE(m_service->session().value("crm"), before.value("crm"));
        QVERIFY(!supervisor()->isOwner());
    }
    // Checked once more at the end, as the wait above was over as soon as the first request had
    // arrived and would not see a second.
    QCOMPARE(m_bench->server().requests(kProfile).size(), asked ? 1 : 0);
    for (const auto &request : m_bench->server().requests(kProfile)) {
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + BusinessFakeAccount::kAccessToken);
    }
}

void TestTolvarServiceContexts::profileOncePerSignIn() {
    // The profile belongs to another user, so the role stays unknown after it is answered. Nothing
    // but the rule of one request per sign-in keeps the service from asking again.
    m_bench->server().setOverride(kApp, kProfile,
                                  ServiceBench::json(200, R"({"success":true,"data":{"user_id":4712}})"));
    // Counted from the start of the sign-in: the profile may be asked for before the line is in.
    m_bench->server().setOverride(kProvisioning, kLogin, ServiceBench::json(200, compact(withoutRoles())));
    QVERIFY(ServiceBench::signInDemo(*m_service));
    QTRY_COMPARE(m_bench->server().requests(kProfile).size(), 1);
    // Further changes ask nothing more.
    m_service->refresh();
    // Together with the refresh, this gives the service two occasions to look at the role again.
    m_service->setProperty("lineIdentity", QStringLiteral("sip:other@zarnith.example"));
    QTRY_VERIFY(settled(*m_service));
    QCOMPARE(m_bench->server().requests(kProfile).size(), 1);

    // A new sign-in asks again.
    m_service->signOut();
    QVERIFY(ServiceBench::signInDemo(*m_service));
    // The list has not been cleared since the first sign-in, so 2 means one request for each
    // sign-in.
    QTRY_COMPARE(m_bench->server().requests(kProfile).size(), 2);
}

// An empty reply leaves the fake's own answer in place; "tickets" is the number of requests the
// fake should have seen.
void TestTolvarServiceContexts::voiceTicket_data() {
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("revoke");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("tickets");
    const QString used = QString::fromLatin1(BusinessFakeAccount::kAccessToken);
    QTest::newRow("owner gets the session and the bearer")
        << ownerAnswer() << false << QByteArray() << 200 << used << 1;
    // The status turns into 502, yet the bearer is still handed over, since the request itself was
    // accepted with it.
    QTest::newRow("2xx without success") << ownerAnswer() << false << QByteArray(R"({"data":{"x":1}})") << 502 << used
                                         << 1;
    // The first request is refused, the token is renewed and the request is sent again: two ticket
    // requests, and the caller gets the new token with its "-2" ending.
    QTest::newRow("refused token is refreshed once")
        << ownerAnswer() << true << QByteArray() << 200 << used + QStringLiteral("-2") << 2;
    // Refused by the service itself: no request goes out and no token is handed over.
    QTest::newRow("not the owner") << loginAnswer() << false << QByteArray() << 403 << QString() << 0;
}

void TestTolvarServiceContexts::voiceTicket() {
    QFETCH(QJsonObject, answer);
    QFETCH(bool, revoke);
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QString, token);
    QFETCH(int, tickets);
    QVERIFY(signIn(answer));
    // Revoked after the sign-in, so the service still holds the token and learns of the refusal
    // from its first request.
    if (revoke)
        m_bench->fake().account().revokeAccessToken(QString::fromLatin1(BusinessFakeAccount::kAccessToken));
    if (!reply.isEmpty())
        m_bench->server().setOverride(kApp, kVoiceTicket, ServiceBench::json(200, reply));
    Answer ticket;
    supervisor()->voiceTicket(QJsonObject{{"mode", "talk"}},
                              [&ticket](int status, const QJsonObject &session, const QString &accessToken) {
                                  ticket.got(status, session);
                                  ticket.token = accessToken;
                              });
    QTRY_COMPARE(ticket.calls, 1);
    QCOMPARE(ticket.status, status);
    QCOMPARE(ticket.token, token);
    // A 2xx answer without success is still passed to the caller with its body, unlike in the
    // supervisor's transport, where the reply is emptied. A local refusal comes with an empty
    // reply.
    if (status == 200)
        QCOMPARE(ticket.reply.value("session_id").toString(), QStringLiteral("voice-session-1"));
    else
        QCOMPARE(ticket.reply.isEmpty(), reply.isEmpty());
    const auto requests = m_bench->server().requests(kVoiceTicket);
    QCOMPARE(requests.size(), tickets);
    for (const auto &request : requests) {
        QCOMPARE(request.method, QByteArray("POST"));
        // The repeated request has to carry the same body as the first, not an empty one.
        QCOMPARE(bodyOf(request), QJsonObject({{"mode", "talk"}}));
    }
    // The token given to the caller is the one the accepted request was sent with. An old token
    // here would not open the voice session.
    if (tickets)
        QCOMPARE(requests.last().header("Authorization"), "Bearer " + token.toUtf8());
}

void TestTolvarServiceContexts::voiceTicketRefreshFails() {
    QVERIFY(signIn(ownerAnswer()));
    // The sign-in's own requests (the live chat's handshake and presence) are answered before the token goes:
    // a late one would ask for a renewal of its own.
    QTRY_VERIFY(settled(*m_service));
    // The place in the list from which requests are looked at below, so those of the sign-in are
    // not counted as others.
    const qsizetype before = m_bench->server().requests().size();
    m_bench->fake().account().revokeAccessToken(QString::fromLatin1(BusinessFakeAccount::kAccessToken));
    m_bench->server().setOverride(kApp, kRefresh, ServiceBench::json(503, R"({"success":false})"));
    Answer ticket;
    supervisor()->voiceTicket({}, [&ticket](int status, const QJsonObject &session, const QString &accessToken) {
        ticket.got(status, session);
        ticket.token = accessToken;
    });
    QTRY_COMPARE(ticket.calls, 1);
    // The caller gets the status of the failed renewal, and no token, as the one at hand has been
    // refused.
    QCOMPARE(ticket.status, 503);
    QCOMPARE(ticket.reply, QJsonObject());
    QCOMPARE(ticket.token, QString());
    // Nothing follows.
    QTRY_VERIFY(settled(*m_service));
    QCOMPARE(ticket.calls, 1);
    // Without a new token the ticket request is not sent a second time.
    QCOMPARE(m_bench->server().requests(kVoiceTicket).size(), 1);
    // One renewal for the ticket, and at most one for each other request the revoked token was refused on (the
    // signed-in service may send one meanwhile): a failed renewal is not tried again.
    const QList<BusinessFakeServer::Request> since = m_bench->server().requests().mid(before);
    // Counts the requests that are neither tickets nor renewals; each of them may have been
    // refused and have asked for a renewal of its own.
    const auto others = std::count_if(since.begin(), since.end(), [](const BusinessFakeServer::Request &request) {
        return request.path != kVoiceTicket && request.path != kRefresh;
    });
    const qsizetype renewals = m_bench->server().requests(kRefresh).size();
    // With no other requests the count has to be exactly 1; with two others, up to 3 are accepted.
    QVERIFY2(renewals >= 1 && renewals <= 1 + others, qPrintable(QString::number(renewals)));
}

void TestTolvarServiceContexts::passRequest() {
    QVERIFY(signIn(ownerAnswer()));
    Answer pass;
    m_service->requestAssistantPass([&pass](int status, const QString &url, const QString &token, int expires,
                                            const QString &code) { pass.gotPass(status, url, token, expires, code); });
    QTRY_COMPARE(pass.calls, 1);
    QCOMPARE(pass.status, 200);
    QCOMPARE(pass.text, QStringLiteral("https://mcp.zarnith.example/mcp"));
    // Compares the whole list, so it also shows that the tool server issued exactly one pass and
    // that it is the one delivered.
    QCOMPARE(m_bench->fake().toolServer().issuedPasses(), QStringList{pass.token});
    QVERIFY(pass.token.startsWith(QStringLiteral("k7mcp_")));
    // The prefix takes 6 characters, which leaves 43 for the rest of the token.
    QCOMPARE(pass.token.size(), 49);
    QCOMPARE(pass.number, 3600);
    QCOMPARE(pass.code, QString());
    const auto requests = m_bench->server().requests(kPass);
    QCOMPARE(requests.size(), 1);
    // Compared as a whole, so an "action" member would fail here. Its absence is what sets a pass
    // request apart from a heartbeat on the same path.
    QCOMPARE(bodyOf(requests[0]), QJsonObject({{"device", m_service->deviceId()}, {"access", "all"}}));
}

void TestTolvarServiceContexts::passRefusedAfterRetry() {
    QVERIFY(signIn(ownerAnswer()));
    // The override stays in force for the repeated request, so the renewal succeeds and the pass
    // is refused all the same.
    m_bench->server().setOverride(
        kApp, kPass,
        ServiceBench::json(401,
                           R"({"success":false,"data":{"url":"https://x.example/","token":"t","expiresInSeconds":9},)"
                           R"("error":{"code":"expired_pass"}})"));
    Answer pass;
    m_service->requestAssistantPass([&pass](int status, const QString &url, const QString &token, int expires,
                                            const QString &code) { pass.gotPass(status, url, token, expires, code); });
    QTRY_COMPARE(pass.calls, 1);
    QCOMPARE(pass.status, 401);
    // What a refused answer holds is passed on as it stands: address, token and lifetime from
    // data, the code from the error object. Callers have to look at the status before they use the
    // pass.
    QCOMPARE(pass.text, QStringLiteral("https://x.example/"));
    QCOMPARE(pass.token, QStringLiteral("t"));
    QCOMPARE(pass.number, 9);
    QCOMPARE(pass.code, QStringLiteral("expired_pass"));
    // Sent, refreshed, sent once more with the new bearer.
    const auto requests = m_bench->server().requests(kPass);
    // Two and no more: a second 401 is final, or a lasting refusal would send the service round in
    // a loop.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(m_bench->server().requests(kRefresh).size(), 1);
    QCOMPARE(requests[1].header("Authorization"), QByteArray("Bearer ") + BusinessFakeAccount::kAccessToken + "-2");
}

void TestTolvarServiceContexts::heartbeatAndPassEnd() {
    QVERIFY(signIn(ownerAnswer()));
    // Without a listener id nothing is sent. The first heartbeat recorded below has "listener-1",
    // which it could not have if this one had gone out before it.
    m_service->sendListenerHeartbeat(QString(), true);
    m_service->sendListenerHeartbeat(QStringLiteral("listener-1"), true);
    m_service->endAssistantPass();
    QTRY_COMPARE(m_bench->server().requests(kPassEnd).size(), 1);
    QTRY_COMPARE(m_bench->server().requests(kPass).size(), 1);
    // Compared as a whole body: the device id is added by the service, the caller gives just the
    // listener and its state.
    QCOMPARE(bodyOf(m_bench->server().requests(kPass).first()), QJsonObject({{"device", m_service->deviceId()},
                                                                             {"action", "heartbeat"},
                                                                             {"listenerId", "listener-1"},
                                                                             {"active", true}}));
    QCOMPARE(bodyOf(m_bench->server().requests(kPassEnd).first()), QJsonObject({{"device", m_service->deviceId()}}));
}

void TestTolvarServiceContexts::passEndSurvivesSignOut() {
    QVERIFY(signIn(ownerAnswer()));
    // What the runner sends while the sign-out stops it still leaves, though every other request is aborted.
    m_service->sendListenerHeartbeat(QStringLiteral("listener-1"), false);
    // Neither call waits for its answer, so both requests are still open when signOut() runs on
    // the next line.
    m_service->endAssistantPass();
    m_service->signOut();
    // Each request has to arrive once. If the sign-out aborted them, the server would go on
    // treating the pass and its listener as live.
    QTRY_COMPARE(m_bench->server().requests(kPassEnd).size(), 1);
    QTRY_COMPARE(m_bench->server().requests(kPass).size(), 1);
    // Compared with a JSON false, because a missing member would be undefined and toBool() would
    // turn that into false as well.
    QCOMPARE(bodyOf(m_bench->server().requests(kPass).first()).value("active"), QJsonValue(false));
}

TOLVAR_TEST_MAIN(TestTolvarServiceContexts)
#include "tst_TolvarServiceContexts.moc"
