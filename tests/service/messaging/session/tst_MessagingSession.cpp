// The session of the business service on its own, against the local fake servers: the sign-out reset and the one
// before every sign-in, the order in which it hands the messaging parts their steps, and the requests it drops.
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "service/messaging/session/MessagingSession.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"

namespace {
const QString kApp = QStringLiteral("app.zarnith.example");
const QString kSlow = QStringLiteral("/app/api/v2/mobile/slow");

QJsonObject signedInSession() {
    return {{"tokens", QJsonObject{{"access_token", BusinessFakeAccount::kAccessToken}}},
            {"crm", QJsonObject{{"api_base_url", "https://app.zarnith.example/app/api/v2/"}}}};
}
} // namespace

class TestMessagingSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void resetHandsThePartsTheirSteps_data();
    void resetHandsThePartsTheirSteps();
    void signInResetsFirst();
    void answersUnderWayAreDropped();

private:
    // One step of the reset as a part saw it: its name and whether the account was still signed in and the CRM
    // session still held.
    struct Step {
        QString name;
        bool signedIn = false;
        bool session = false;
        bool operator==(const Step &) const = default;
    };
    void record(const QString &name);
    // Sends a request to the fake's app host whose answer comes late; the count of its completions.
    std::shared_ptr<int> sendSlow();

    std::unique_ptr<TestEnvironment> m_env;
    BusinessFake m_fake;
    TolvarServiceConfig m_config;
    std::unique_ptr<MessagingSession> m_session;
    QList<Step> m_steps;
};

void TestMessagingSession::initTestCase() {
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_fake.start());
    m_config = m_fake.config();
}

void TestMessagingSession::init() {
    m_fake.server().clearOverrides();
    m_fake.server().clearRequests();
    m_steps.clear();
    m_session = std::make_unique<MessagingSession>(
        m_config,
        MessagingSession::Access{
            [this] { record(QStringLiteral("sends")); },
            [this](bool beforeSignIn) { record(beforeSignIn ? QStringLiteral("parts before sign-in") : "parts"); },
            [this] { record(QStringLiteral("replies")); }, [this] { record(QStringLiteral("clear")); }},
        nullptr);
}

void TestMessagingSession::cleanup() {
    m_session.reset();
}

void TestMessagingSession::record(const QString &name) {
    m_steps.append({name, m_session->account().isSignedIn(), !m_session->crm().session().isEmpty()});
}

std::shared_ptr<int> TestMessagingSession::sendSlow() {
    HttpResponse slow;
    slow.status = 200;
    slow.body = R"({"success":true})";
    slow.delayMs = 300;
    m_fake.server().setOverride(kApp, kSlow, slow);
    auto runs = std::make_shared<int>(0);
    m_session->http().request(
        QUrl(QStringLiteral("https://") + kApp + kSlow), {}, false, QString(),
        [runs](int, const QByteArray &) { ++*runs; }, QByteArray(), m_config.timing.request);
    return runs;
}

void TestMessagingSession::resetHandsThePartsTheirSteps_data() {
    QTest::addColumn<bool>("beforeSignIn");
    QTest::newRow("sign-out") << false;
    QTest::newRow("before a sign-in") << true;
}

void TestMessagingSession::resetHandsThePartsTheirSteps() {
    QFETCH(bool, beforeSignIn);
    m_session->crm().setSession(signedInSession());
    m_session->account().setSignedIn(true);
    m_session->account().setBusy(true);
    m_session->account().setError(QStringLiteral("Messaging disconnected. Reconnecting…"));
    QSignalSpy signedOut(m_session.get(), &MessagingSession::signedOut);
    const quint32 generation = m_session->http().generation();

    m_session->signOut(beforeSignIn);
    // The parts forget their state while the account is still the signed-in one; the open conversation and the
    // lists go last, once the session is forgotten.
    const QList<Step> expected{
        {QStringLiteral("sends"), true, true},
        {beforeSignIn ? QStringLiteral("parts before sign-in") : QStringLiteral("parts"), true, true},
        {QStringLiteral("replies"), false, true},
        {QStringLiteral("clear"), false, false}};
    QCOMPARE(m_steps, expected);
    QCOMPARE(signedOut.count(), 1);
    QVERIFY(m_session->http().generation() != generation);
    QVERIFY(!m_session->account().isSignedIn());
    QVERIFY(!m_session->account().isBusy());
    QVERIFY(m_session->account().error().isEmpty());
    QVERIFY(m_session->crm().session().isEmpty());
    QVERIFY(!m_session->chat().isConnected());
}

void TestMessagingSession::signInResetsFirst() {
    QSignalSpy signedOut(m_session.get(), &MessagingSession::signedOut);
    m_session->account().signIn(QStringLiteral("demo@zarnith.example"), QStringLiteral("demo-password"), false);
    QCOMPARE(signedOut.count(), 1);
    QCOMPARE(m_steps.size(), 4);
    QCOMPARE(m_steps.at(1).name, QStringLiteral("parts before sign-in"));
    // The sign-in goes on after the reset.
    QVERIFY(m_session->account().isBusy());
    QVERIFY(TestWait::until([&] { return !m_session->crm().session().isEmpty(); }, 10000));
}

void TestMessagingSession::answersUnderWayAreDropped() {
    const auto early = sendSlow();
    QVERIFY(TestWait::until([&] { return m_fake.server().requests(kSlow).size() == 1; }));
    m_session->signOut(false);
    // A request sent afterwards completes: by then the dropped one had every chance to.
    const auto late = sendSlow();
    QVERIFY(TestWait::until([&] { return *late == 1; }, 10000));
    QCOMPARE(*early, 0);
}

TOLVAR_TEST_MAIN(TestMessagingSession)
#include "tst_MessagingSession.moc"
