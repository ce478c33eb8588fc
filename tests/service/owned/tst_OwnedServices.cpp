// The owned services' contexts on their own, against the local fake servers: what a signed-out account refuses
// without a request, the supervisor's paths, and the profile asked for once per sign-in.
#include <QJsonDocument>
#include <QTest>

#include "service/ZarnithSessionStore.hpp"
#include "service/account/BusinessRoad.hpp"
#include "service/owned/OwnedServices.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
const QString kApp = QStringLiteral("app.zarnith.example");
const QString kProfile = QStringLiteral("/app/api/v2/profile");
} // namespace

// Runs the owned services on a BusinessRoad with fake servers. The test controls the sign-in state
// through m_signedIn and counts reported session changes in m_sessionChanges, both reached through
// the callbacks given in init().
class TestOwnedServices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signedOutRefusesWithoutRequest();
    void supervisorPaths_data();
    void supervisorPaths();
    void profileOncePerSignIn();

private:
    // Declared first and so destroyed last: the services are built on its configuration, HTTP
    // client and session data.
    BusinessRoad m_road;
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<OwnedServices> m_owned;
    bool m_signedIn = true;
    int m_sessionChanges = 0;
};

void TestOwnedServices::initTestCase() {
    QVERIFY(m_road.start());
}

// Overrides and recorded requests are cleared first, so that each test counts only its own. The
// road must be open and signed in before the services are built, because its http and crm pointers
// are dereferenced for them.
void TestOwnedServices::init() {
    m_road.fake.server().clearOverrides();
    m_road.fake.server().clearRequests();
    m_signedIn = true;
    m_sessionChanges = 0;
    m_owner = std::make_unique<QObject>();
    m_road.open();
    // The session names a user but no role, which is what makes profileOncePerSignIn() need the
    // profile.
    m_road.signIn(
        {{"crm", QJsonObject{{"api_base_url", "https://app.zarnith.example/app/api/v2/"}, {"user_id", "4711"}}}});
    auto *store = new ZarnithSessionStore(m_owner.get());
    // The callbacks read the members when they are called, so a test can sign the account out
    // after the services exist. The store is captured as a plain pointer and belongs to m_owner.
    m_owned = std::make_unique<OwnedServices>(
        m_road.config, *m_road.http, *m_road.crm,
        OwnedServices::Access{[this] { return m_signedIn; }, [] { return QStringLiteral("sip:demo@zarnith.example"); },
                              [] { return QStringLiteral("device-1"); }, [store] { return store; },
                              [this] { ++m_sessionChanges; }});
    m_owned->create(m_owner.get());
}

void TestOwnedServices::cleanup() {
    // Taken down in the reverse order of init(): the services go before the owner that holds their
    // store, and the road they send through closes last.
    m_owned->endAssistant();
    m_owned.reset();
    m_owner.reset();
    m_road.close();
}

void TestOwnedServices::signedOutRefusesWithoutRequest() {
    m_signedIn = false;
    // -1 stands for a callback that has not run. The results are compared straight after the calls
    // with no waiting, so a refusal must be reported before the call returns.
    int passStatus = -1;
    m_owned->requestAssistantPass(
        [&](int status, const QString &, const QString &, int, const QString &) { passStatus = status; });
    QCOMPARE(passStatus, 0);
    int ticketStatus = -1;
    m_owned->supervisorVoiceTicket(
        {}, [&](int status, const QJsonObject &, const QString &) { ticketStatus = status; }, true);
    QCOMPARE(ticketStatus, 403);
    // These two calls take no callback, so the request count at the end is their only check.
    m_owned->endAssistantPass();
    m_owned->sendListenerHeartbeat(QStringLiteral("listener"), false);
    // A request sent afterwards is the first the server sees.
    int status = -1;
    m_road.http->request(
        QUrl("https://app.zarnith.example/app/api/v2/mobile/status"), {}, false, QString(),
        [&](int code, const QByteArray &) { status = code; }, QByteArray(), m_road.config.timing.request);
    QVERIFY(TestWait::until([&] { return status != -1; }, 10000));
    // Four calls were made while signed out. If one of them had sent something, it would be
    // counted here beside the status request.
    QCOMPARE(m_road.fake.server().requests().size(), 1);
}

// Only the listed forms may reach the server. "../profile" would climb from the assistant's path
// to the profile, and "actions/decision" lacks the id between its two parts.
void TestOwnedServices::supervisorPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("sent");
    QTest::newRow("identity") << "identity" << true;
    QTest::newRow("chat") << "chat" << true;
    QTest::newRow("an action's decision") << "actions/0f8fad5b-d9cb-469f-a165-70867728950e/decision" << true;
    QTest::newRow("an action without its id") << "actions/decision" << false;
    QTest::newRow("climbing out") << "../profile" << false;
}

void TestOwnedServices::supervisorPaths() {
    QFETCH(QString, path);
    QFETCH(bool, sent);
    int status = -1;
    // supervisorTransport() returns a function, called here at once. A refused path answers 400
    // before returning, while an accepted one answers after the server's reply and has to be
    // waited for.
    m_owned->supervisorTransport()(path, {}, false, [&](int code, const QJsonObject &) { status = code; });
    if (!sent) {
        QCOMPARE(status, 400);
        QVERIFY(m_road.fake.server().requests(QStringLiteral("/app/api/v2/assistant/") + path).isEmpty());
        return;
    }
    QVERIFY(TestWait::until([&] { return status != -1; }, 10000));
    QCOMPARE(m_road.fake.server().requests(QStringLiteral("/app/api/v2/assistant/") + path).size(), 1);
}

void TestOwnedServices::profileOncePerSignIn() {
    // The reply gives the user id as a number where the session holds the text "4711", and its
    // category "client" is expected to end up as the session's role.
    m_road.fake.server().setOverride(
        kApp, kProfile, ServiceBench::json(200, R"({"success":true,"data":{"user_id":4711,"category":"client"}})"));
    // The second call comes before events are processed, so the first request is still unanswered.
    // The count of one further down shows that it starts no request of its own.
    m_owned->syncSupervisorContext();
    m_owned->syncSupervisorContext();
    QVERIFY(TestWait::until([&] { return m_sessionChanges == 1; }, 10000));
    QCOMPARE(m_road.crm->section(QStringLiteral("crm")).value("role").toString(), QStringLiteral("client"));
    // The merged role names one now: a further sync asks nothing more.
    m_owned->syncSupervisorContext();
    QCOMPARE(m_road.fake.server().requests(kProfile).size(), 1);

    // A new sign-in with a session naming no role asks again.
    m_owned->signOut();
    // The object is a copy, so it has to be inserted again once the role is removed. With the role
    // left in place, the sync would find it and ask nothing.
    QJsonObject crm = m_road.crm->section(QStringLiteral("crm"));
    crm.remove(QStringLiteral("role"));
    m_road.crm->insert(QStringLiteral("crm"), crm);
    m_owned->syncSupervisorContext();
    QVERIFY(TestWait::until([&] { return m_sessionChanges == 2; }, 10000));
    QCOMPARE(m_road.fake.server().requests(kProfile).size(), 2);
}

TOLVAR_TEST_MAIN(TestOwnedServices)
#include "tst_OwnedServices.moc"
