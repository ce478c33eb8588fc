// The operator's reaction on a message of the open thread: offered where both capability records allow it,
// saved before it leaves, pending until the server's answer, and removed when the server confirms it.
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/social/thread/SocialReactions.hpp"
#include "service/social/thread/SocialThread.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SocialPartsBench.hpp"

using Script = BusinessFakeSocial::Script;

// Puts a reaction on a message of f1 and compares a confirmed answer with an unclear one. react()
// marks the thread busy and the message pending before the request is answered. Confirmation ends
// both, whereas an unclear failure ends only the busy state and keeps the saved command, which
// retryReaction() sends again. The saved commands live in QSettings, so init() clears them first.
class TestSocialReactions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void confirmedReaction();
    void unconfirmedStaysPending();

private:
    std::unique_ptr<SocialPartsBench> m_parts;
};

void TestSocialReactions::initTestCase() {
    m_parts = std::make_unique<SocialPartsBench>();
    QVERIFY(m_parts->isReady());
}

void TestSocialReactions::init() {
    // A reaction saved by an earlier test or run would otherwise show up as pending here.
    QSettings().remove(QStringLiteral("tolvar/social"));
    QVERIFY(m_parts->start());
    // Chosen before a test opens its thread, so that the thread is read from this data set.
    QVERIFY(m_parts->fake().useDataSet("moderation"));
}

void TestSocialReactions::cleanup() {
    m_parts->stop();
}

void TestSocialReactions::confirmedReaction() {
    SocialThread thread(m_parts->channel(), m_parts->page());
    SocialReactions reactions(m_parts->channel(), m_parts->page(), thread);
    QVERIFY(m_parts->open(thread, "f1"));
    QVERIFY(reactions.canReact(thread.messageById("101")));
    reactions.react("101", "👍");
    QVERIFY(thread.isActionBusy());
    QVERIFY(reactions.reactionPending("101"));
    // One at a time.
    reactions.react("102", "👍");
    // The second reaction is dropped, not queued: later only one request has reached the fake.
    QVERIFY(!reactions.reactionPending("102"));
    QTRY_VERIFY_WITH_TIMEOUT(!thread.isActionBusy() && m_parts->settled(), SocialServiceBench::kWait);
    QVERIFY(!reactions.reactionPending("101"));
    QCOMPARE(m_parts->fake().received("inbox-moderate").size(), 1);
    QCOMPARE(m_parts->page().error(), QString());
    // Not an emoji of the catalog: nothing leaves.
    reactions.react("102", "x");
    // The count is unchanged from the check above, so the refused text caused no request.
    QCOMPARE(m_parts->fake().received("inbox-moderate").size(), 1);
}

void TestSocialReactions::unconfirmedStaysPending() {
    SocialThread thread(m_parts->channel(), m_parts->page());
    SocialReactions reactions(m_parts->channel(), m_parts->page(), thread);
    QVERIFY(m_parts->open(thread, "f1"));
    Script lost;
    // A 503 does not tell whether the reaction was applied, so it stays pending where a definite
    // refusal would end it.
    lost.status = 503;
    // The script serves a single request; the retry below gets the fake's normal answer.
    m_parts->fake().script("inbox-moderate", lost);
    reactions.react("101", "👍");
    QTRY_VERIFY_WITH_TIMEOUT(!thread.isActionBusy() && m_parts->settled(), SocialServiceBench::kWait);
    QVERIFY(reactions.reactionPending("101"));
    QCOMPARE(m_parts->page().error(),
             QStringLiteral("Reaction is unconfirmed. Use Check saved reaction to check the same request."));
    // Read before the retry, because a confirmed reaction no longer has a saved command to compare
    // with.
    const QJsonObject saved = thread.saved().value("reaction", "101");
    reactions.retryReaction("101");
    QTRY_VERIFY_WITH_TIMEOUT(!thread.isActionBusy() && m_parts->settled(), SocialServiceBench::kWait);
    QVERIFY(!reactions.reactionPending("101"));
    const auto moderated = m_parts->fake().received("inbox-moderate");
    QCOMPARE(moderated.size(), 2);
    // Both requests carry the same id, by which the server can tell a repeat from a second
    // reaction.
    QCOMPARE(moderated.at(1).body.value("requestId"), saved.value("requestId"));
}

TOLVAR_TEST_MAIN(TestSocialReactions)
#include "tst_SocialReactions.moc"
