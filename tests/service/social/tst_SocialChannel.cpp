// The social inbox's road to the server: what it answers itself signed out and under the read-only
// validation, and the replies of an earlier scope it drops.
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "service/social/SocialChannel.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SocialPartsBench.hpp"

using Script = BusinessFakeSocial::Script;

// Drives a channel of its own and the bench's channel, and watches the status given to the reply
// callback, the scopeChanged signal and the generation number. The bench is built once, then
// started and stopped around each test. The callbacks write into locals by reference, so a test
// has to see its replies arrive or be dropped before it returns.
class TestSocialChannel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signedOutAnswersAtOnce();
    void sameScopeKeepsGoing();
    void newScopeDropsLateReplies();
    void readOnlyRefusesPosts();

private:
    std::unique_ptr<SocialPartsBench> m_parts;
};

void TestSocialChannel::initTestCase() {
    m_parts = std::make_unique<SocialPartsBench>();
    QVERIFY(m_parts->isReady());
}

void TestSocialChannel::init() {
    QVERIFY(m_parts->start());
}

void TestSocialChannel::cleanup() {
    m_parts->stop();
    // A failed comparison leaves a test early, so the variable is cleared here. Left set, it would
    // turn posts of later tests into 405 answers.
    qunsetenv(SocialChannel::kReadOnlyVariable);
}

// A channel without a context calls back before request returns, so the status is compared without
// waiting.
void TestSocialChannel::signedOutAnswersAtOnce() {
    SocialChannel channel;
    int status = -1;
    channel.request("inbox", {}, {}, false, [&status](int answer, const QJsonObject &) { status = answer; });
    QCOMPARE(status, 401);
    QVERIFY(!channel.isSignedIn());
}

void TestSocialChannel::sameScopeKeepsGoing() {
    SocialChannel &channel = m_parts->channel();
    QSignalSpy changed(&channel, &SocialChannel::scopeChanged);
    const int generation = channel.generation();
    int status = -1;
    channel.request("accounts", {}, {}, false, [&status](int answer, const QJsonObject &) { status = answer; });
    // The same scope again only replaces the transport: the reply under way still arrives.
    channel.setContext(channel.scope(), channel.dataFolder(), m_parts->bench().counted(m_parts->bench().wire()));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(channel.generation(), generation);
    QTRY_COMPARE_WITH_TIMEOUT(status, 200, SocialServiceBench::kWait);
}

// The reply is held back 300 ms so that the change of scope comes first. Waiting for the bench to
// settle gives the late reply its chance; the count still at 0 shows that it was dropped.
void TestSocialChannel::newScopeDropsLateReplies() {
    SocialChannel &channel = m_parts->channel();
    QSignalSpy changed(&channel, &SocialChannel::scopeChanged);
    Script slow;
    slow.delayMs = 300;
    m_parts->fake().script("accounts", slow);
    int answers = 0;
    channel.request("accounts", {}, {}, false, [&answers](int, const QJsonObject &) { ++answers; });
    const QString scope = channel.scope();
    channel.setContext(QString("f").repeated(64), channel.dataFolder(),
                       m_parts->bench().counted(m_parts->bench().wire()));
    QCOMPARE(changed.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_parts->settled(), SocialServiceBench::kWait);
    QCOMPARE(answers, 0);
    // Going back to the first scope is a change as well, so the count goes from 1 to 2.
    channel.setContext(scope, channel.dataFolder(), m_parts->bench().counted(m_parts->bench().wire()));
    QCOMPARE(changed.size(), 2);
}

// The variable is set on a channel that is already started and still applies to its next request.
// The refusal comes back before request returns, while the permitted check travels to the server
// and is awaited.
void TestSocialChannel::readOnlyRefusesPosts() {
    qputenv(SocialChannel::kReadOnlyVariable, "1");
    SocialChannel &channel = m_parts->channel();
    int refused = -1;
    channel.request("inbox-read", {}, {{"id", "t1"}}, true,
                    [&refused](int answer, const QJsonObject &) { refused = answer; });
    QCOMPARE(refused, 405);
    // A check that hides nothing may pass.
    int check = -1;
    channel.request("inbox-conversation-visibility", {}, {{"conversationIds", QJsonArray{"t1"}}, {"hide", false}}, true,
                    [&check](int answer, const QJsonObject &) { check = answer; });
    QTRY_COMPARE_WITH_TIMEOUT(check, 200, SocialServiceBench::kWait);
}

TOLVAR_TEST_MAIN(TestSocialChannel)
#include "tst_SocialChannel.moc"
