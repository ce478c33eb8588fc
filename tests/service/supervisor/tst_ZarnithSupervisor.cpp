// The supervisor's context, entry checks, request road and consent, against the business service signed
// in to the local fake of the maker's servers.
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/supervisor/SupervisorIdentity.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"

#include <algorithm>

namespace {
const QString kOpenAssistant = QStringLiteral("Assistant is available only to the client account owner.");
const QString kNoConnection = QStringLiteral("Assistant could not connect. Check your connection and try again.");
const QString kNotEnabled = QStringLiteral("Assistant is not enabled for this account.");
const QString kUnread = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");

// The supervisor's own routes; the attachment transfer's exchange of each open conversation is left out.
QStringList routesOf(const QList<BusinessFakeAssistant::Call> &calls) {
    QStringList routes;
    for (const auto &call : calls)
        if (!call.route.startsWith(QLatin1String("transport:")))
            routes.append(call.route);
    return routes;
}

QJsonObject validIdentity() {
    return {{"enabled", true},  {"ownerOnly", true}, {"supervisorAuth", "mobile_owner"},
            {"userId", "4711"}, {"tenantId", 4711},  {"operatorId", QJsonValue::Null}};
}
} // namespace

class TestZarnithSupervisor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void entersAsOwner();
    void availability_data();
    void availability();
    void unavailableRequestAnswersAtOnce();
    void identityAccepted_data();
    void identityAccepted();
    void entryRefused_data();
    void entryRefused();
    void unauthorizedReplyLeavesAndEntersAgain();
    void signOutDropsHeldIdentity();
    void consentLastCallWins_data();
    void consentLastCallWins();

private:
    std::unique_ptr<SupervisorBench> m_bench;
};

void TestZarnithSupervisor::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

void TestZarnithSupervisor::cleanup() {
    m_bench->stop();
}

void TestZarnithSupervisor::entersAsOwner() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    ZarnithSupervisor *supervisor = m_bench->supervisor();
    QVERIFY(supervisor->isAvailable());
    QVERIFY(supervisor->getAuthorized());
    QVERIFY(supervisor->getLoaded());
    QVERIFY(!supervisor->getBusy());
    QCOMPARE(supervisor->getError(), QString());
    // Identity, enablement, then the restored state goes on with the list, the open conversation and the
    // notification status: sent together, they reach the server in any order.
    QTRY_COMPARE(routesOf(m_bench->assistant().calls()).size(), 5);
    const QStringList routes = routesOf(m_bench->assistant().calls());
    QCOMPARE(routes.mid(0, 2), QStringList({"identity", "supervisor"}));
    QStringList restored = routes.mid(2);
    restored.sort();
    QCOMPARE(restored, QStringList({"history:list", "history:read", "notifications:status"}));
    const auto calls = m_bench->assistant().calls();
    QCOMPARE(calls[0].method, QByteArray("GET"));
    QCOMPARE(calls[1].method, QByteArray("GET"));
    const auto list = std::find_if(calls.begin(), calls.end(),
                                   [](const auto &call) { return call.route == QLatin1String("history:list"); });
    QVERIFY(list != calls.end());
    QCOMPARE(list->body, QJsonObject({{"action", "list"}, {"query", ""}, {"channel", "all"}}));
    QStringList ids;
    for (const QVariant &row : supervisor->getConversations())
        ids.append(row.toMap().value("id").toString());
    QCOMPARE(ids, m_bench->assistant().conversationIds());
    QCOMPARE(supervisor->getConversations().first().toMap().value("channel").toString(), QStringLiteral("text"));
    // A conversation started here is not on the server yet: it opens empty.
    QVERIFY(supervisor->getConversationReady());
    QCOMPARE(supervisor->getMessages()->rowCount(), 0);

    // The same context again resets nothing and sends nothing: the next request is the one asked for.
    QSignalSpy changed(supervisor, &ZarnithSupervisor::changed);
    m_bench->service().syncSupervisorContext();
    QCOMPARE(changed.count(), 0);
    supervisor->history(QStringLiteral("plan"));
    QTRY_COMPARE(routesOf(m_bench->assistant().calls()).size(), 6);
    QCOMPARE(routesOf(m_bench->assistant().calls()).last(), QStringLiteral("history:list"));
    QVERIFY(supervisor->getAuthorized());
}

void TestZarnithSupervisor::availability_data() {
    QTest::addColumn<QString>("apiBase");
    QTest::addColumn<QJsonObject>("session");
    QTest::addColumn<bool>("available");
    const QJsonObject owner{{"crm", QJsonObject{{"user_id", 4711}, {"role", "client"}}}};
    const auto session = [](const QJsonValue &role, const QJsonValue &userId) {
        return QJsonObject{{"crm", QJsonObject{{"user_id", userId}, {"role", role}}}};
    };
    const QString base = QStringLiteral("https://app.zarnith.example/app/api/v2");
    QTest::newRow("app path") << base << owner << true;
    QTest::newRow("short path on the other host") << "https://crm.zarnith.example/api/v2" << owner << true;
    QTest::newRow("trailing slashes") << base + "//" << owner << true;
    QTest::newRow("explicit 443") << "https://app.zarnith.example:443/app/api/v2" << owner << true;
    QTest::newRow("http") << "http://app.zarnith.example/app/api/v2" << owner << false;
    QTest::newRow("port 8443") << "https://app.zarnith.example:8443/app/api/v2" << owner << false;
    QTest::newRow("user info") << "https://demo:secret@app.zarnith.example/app/api/v2" << owner << false;
    QTest::newRow("query") << base + "?tenant=1" << owner << false;
    QTest::newRow("fragment") << base + "#top" << owner << false;
    QTest::newRow("another host") << "https://portal.zarnith.example/app/api/v2" << owner << false;
    QTest::newRow("host below a portal host") << "https://eu.app.zarnith.example/app/api/v2" << owner << false;
    QTest::newRow("another path") << "https://app.zarnith.example/app/api/v3" << owner << false;
    QTest::newRow("a path below") << base + "/assistant" << owner << false;
    QTest::newRow("not the owner") << base << session("agent", 4711) << false;
    QTest::newRow("role Client with spaces") << base << session(" Client ", 4711) << true;
    QTest::newRow("user id 007") << base << session("client", "007") << false;
    QTest::newRow("user id the number 42") << base << session("client", 42) << true;
    QTest::newRow("no user id") << base << session("client", QJsonValue()) << false;
}

void TestZarnithSupervisor::availability() {
    QFETCH(QString, apiBase);
    QFETCH(QJsonObject, session);
    QFETCH(bool, available);
    ZarnithSupervisor supervisor;
    supervisor.portalHosts = TolvarServiceConfig().portalHosts;
    const QString identity = canonicalId(session.value("crm").toObject().value("user_id"));
    QSignalSpy changed(&supervisor, &ZarnithSupervisor::changed);
    supervisor.context(QUrl(apiBase), identity, isClientOwner(session), {}, {}, {});
    QCOMPARE(supervisor.isAvailable(), available);
    QVERIFY(!supervisor.apiBase().path().endsWith('/'));

    // The same API base written with or without trailing slashes is the same context.
    const int before = changed.count();
    QUrl other(apiBase);
    other.setPath(other.path().endsWith('/') ? supervisor.apiBase().path() : other.path() + "/");
    supervisor.context(other, identity, isClientOwner(session), {}, {}, {});
    QCOMPARE(changed.count(), before);
}

void TestZarnithSupervisor::unavailableRequestAnswersAtOnce() {
    m_bench->start();
    QVERIFY(m_bench->signIn(SupervisorBench::loginAnswer()));
    ZarnithSupervisor *supervisor = m_bench->supervisor();
    QTRY_COMPARE(supervisor->identity(), QStringLiteral("4711"));
    QVERIFY(!supervisor->isAvailable());
    QSignalSpy changed(supervisor, &ZarnithSupervisor::changed);
    int status = -1;
    supervisor->request("history", {{"action", "list"}}, true,
                        [&status](int answered, const QJsonObject &) { status = answered; });
    QCOMPARE(status, 403);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!supervisor->getAuthorized());
    QTRY_VERIFY(m_bench->settled());
    QCOMPARE(m_bench->assistant().calls().size(), 0);
}

void TestZarnithSupervisor::identityAccepted_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("accepted");
    const QJsonValue missing(QJsonValue::Undefined);
    QTest::newRow("as sent") << "" << QJsonValue() << true;
    QTest::newRow("operator null") << "operatorId" << QJsonValue(QJsonValue::Null) << true;
    QTest::newRow("operator missing") << "operatorId" << missing << true;
    QTest::newRow("operator 0") << "operatorId" << QJsonValue(0) << false;
    QTest::newRow("operator empty text") << "operatorId" << QJsonValue("") << false;
    QTest::newRow("another user") << "userId" << QJsonValue(4712) << false;
    QTest::newRow("another tenant") << "tenantId" << QJsonValue("4712") << false;
    QTest::newRow("tenant 04711") << "tenantId" << QJsonValue("04711") << false;
    QTest::newRow("enabled as text") << "enabled" << QJsonValue("true") << false;
    QTest::newRow("not owner-only") << "ownerOnly" << missing << false;
    QTest::newRow("another kind of sign-in") << "supervisorAuth" << QJsonValue("web_owner") << false;
}

void TestZarnithSupervisor::identityAccepted() {
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(bool, accepted);
    QJsonObject reply = validIdentity();
    if (value.isUndefined())
        reply.remove(key);
    else if (!key.isEmpty())
        reply.insert(key, value);
    QCOMPARE(::identityAccepted(reply, QStringLiteral("4711")), accepted);
    QVERIFY(!::identityAccepted(validIdentity(), QString()));
}

void TestZarnithSupervisor::entryRefused_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QString>("error");
    QJsonObject operatorAnswer = validIdentity();
    operatorAnswer.insert("operatorId", 12);
    QTest::newRow("identity of an operator") << "identity" << 200 << operatorAnswer << kOpenAssistant;
    QTest::newRow("identity 404") << "identity" << 404 << QJsonObject() << kOpenAssistant;
    QTest::newRow("identity 500") << "identity" << 500 << QJsonObject() << kNoConnection;
    QTest::newRow("identity without an answer") << "identity" << 0 << QJsonObject() << kNoConnection;
    QTest::newRow("supervisor disabled") << "supervisor" << 200 << QJsonObject{{"enabled", false}} << kNotEnabled;
    QTest::newRow("supervisor 500") << "supervisor" << 500 << QJsonObject{{"enabled", true}} << kNotEnabled;
}

void TestZarnithSupervisor::entryRefused() {
    QFETCH(QString, route);
    QFETCH(int, status);
    QFETCH(QJsonObject, data);
    QFETCH(QString, error);
    m_bench->start();
    if (status == 0)
        m_bench->assistant().drop(route);
    else
        m_bench->assistant().script(route, status, data);
    QVERIFY(m_bench->signIn());
    ZarnithSupervisor *supervisor = m_bench->supervisor();
    QTRY_COMPARE_WITH_TIMEOUT(supervisor->getError(), error, 20000);
    QVERIFY(!supervisor->getBusy());
    QVERIFY(!supervisor->getAuthorized());
    QVERIFY(!supervisor->getLoaded());
    QCOMPARE(supervisor->errorKind(), 0);
    QVERIFY(!routesOf(m_bench->assistant().calls()).contains("history:list"));
}

void TestZarnithSupervisor::unauthorizedReplyLeavesAndEntersAgain() {
    m_bench->start([](TolvarServiceConfig &config) { config.timing.supervisorStatus = 300; });
    m_bench->assistant().setUnread({{kUnread, 2}});
    QVERIFY(m_bench->enter());
    ZarnithSupervisor *supervisor = m_bench->supervisor();
    QTRY_COMPARE(supervisor->property("unread").toInt(), 1);

    // Refused twice: before and after the access token's refresh.
    m_bench->assistant().script("history:list", 401, {{"error", "unauthorized"}});
    m_bench->assistant().script("history:list", 401, {{"error", "unauthorized"}});
    m_bench->assistant().clearCalls();
    // The state at the moment the authorization is withdrawn; the status timer soon enters again.
    struct Left {
        bool seen = false;
        int unread = -1;
        bool unreadEmpty = false;
        bool notificationsReady = true;
        bool available = false;
    } left;
    QObject watch;
    connect(supervisor, &ZarnithSupervisor::changed, &watch, [&left, supervisor] {
        if (left.seen || supervisor->getAuthorized())
            return;
        left = {true, supervisor->property("unread").toInt(),
                supervisor->property("unreadConversations").toMap().isEmpty(),
                supervisor->property("notificationsReady").toBool(), supervisor->isAvailable()};
    });
    supervisor->history();
    QTRY_VERIFY_WITH_TIMEOUT(left.seen, 20000);
    QCOMPARE(left.unread, 0);
    QVERIFY(left.unreadEmpty);
    QVERIFY(!left.notificationsReady);
    QVERIFY(left.available);

    // The status timer enters again and restores the state.
    QTRY_VERIFY_WITH_TIMEOUT(supervisor->getAuthorized() && supervisor->getLoaded(), 20000);
    QStringList routes = routesOf(m_bench->assistant().calls());
    routes.removeAll("notifications:status");
    QCOMPARE(routes.mid(0, 4), QStringList({"history:list", "history:list", "identity", "supervisor"}));
}

void TestZarnithSupervisor::signOutDropsHeldIdentity() {
    m_bench->start();
    m_bench->assistant().hold("identity");
    QVERIFY(m_bench->signIn());
    ZarnithSupervisor *supervisor = m_bench->supervisor();
    QTRY_COMPARE(m_bench->assistant().heldCount("identity"), 1);
    QVERIFY(supervisor->getBusy());

    m_bench->service().signOut();
    QVERIFY(!supervisor->isAvailable());
    QVERIFY(!supervisor->getBusy());
    m_bench->assistant().release();
    QTRY_VERIFY(m_bench->settled());
    QVERIFY(!supervisor->getAuthorized());
    QVERIFY(!supervisor->getBusy());
    QCOMPARE(supervisor->getError(), QString());
    // From the held identity on, only identity requests reached the server (a loaded machine may send one
    // again); none went on. Requests before it are late ones of the previous sign-in on a loaded machine.
    const QStringList all = routesOf(m_bench->assistant().calls());
    const QStringList routes = all.mid(all.indexOf("identity"));
    QVERIFY2(all.contains("identity"), qPrintable(all.join(u' ')));
    QVERIFY2(routes.count("identity") == routes.size(), qPrintable(all.join(u' ')));
}

void TestZarnithSupervisor::consentLastCallWins_data() {
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::newRow("allowed, then withdrawn") << true << false;
    QTest::newRow("withdrawn, then allowed") << false << true;
}

void TestZarnithSupervisor::consentLastCallWins() {
    QFETCH(bool, first);
    QFETCH(bool, second);
    m_bench->start();
    QVERIFY(m_bench->enter());
    ZarnithSupervisor *supervisor = m_bench->supervisor();
    // Every time the saving ends, as the page would see it.
    int savingEnded = 0;
    bool saving = false;
    QObject watch;
    connect(supervisor, &ZarnithSupervisor::changed, &watch, [&] {
        if (saving && !supervisor->isConsentSaving())
            ++savingEnded;
        saving = supervisor->isConsentSaving();
    });
    supervisor->allowAI(first);
    supervisor->allowAI(second);
    QVERIFY(supervisor->isConsentSaving());
    QTRY_VERIFY(!supervisor->isConsentSaving());
    QCOMPARE(supervisor->getConsent(), second);

    // The saved state carries the consent of the second call.
    QByteArray stored;
    bool read = false;
    m_bench->service().secureReadFunction()(supervisor->stateKey(), [&](bool ok, const QByteArray &data) {
        read = ok;
        stored = data;
    });
    QTRY_VERIFY(read);
    const QJsonObject document = QJsonDocument::fromJson(stored).object();
    QCOMPARE(document.value("consent").toString(), second ? QStringLiteral("zarnith-supervisor-1") : QString());
    QCOMPARE(document.value("conversationId").toString(), supervisor->getConversationId());
    QCOMPARE(document.value("version").toInt(), 2);
    QCOMPARE(savingEnded, 1);
}

TOLVAR_TEST_MAIN(TestZarnithSupervisor)
#include "tst_ZarnithSupervisor.moc"
