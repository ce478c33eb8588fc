// Preview lines of listed threads: the newest visible message, at most three loads at a time, no second
// try within the minute, and a load overtaken by hidden messages forgotten so the next call tries at once.
#include <QSignalSpy>
#include <QTest>

#include "service/social/list/SocialPreviews.hpp"
#include "service/social/thread/SocialHiddenMessages.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SocialPartsBench.hpp"

using Script = BusinessFakeSocial::Script;

// Each test makes its own SocialPreviews, so threads tried in one test are not held back for a
// minute in the next. The bench is shared, and its received requests are cleared before each test
// to make the counts exact.
class TestSocialPreviews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newestVisibleMessage();
    void limitsLoads();
    void overtakenLoadIsForgotten();

private:
    std::unique_ptr<SocialPartsBench> m_parts;
};

void TestSocialPreviews::initTestCase() {
    m_parts = std::make_unique<SocialPartsBench>();
    QVERIFY(m_parts->isReady());
}

void TestSocialPreviews::init() {
    QVERIFY(m_parts->start());
    m_parts->fake().clearReceived();
}

void TestSocialPreviews::cleanup() {
    m_parts->stop();
}

void TestSocialPreviews::newestVisibleMessage() {
    SocialHiddenMessages hidden(m_parts->channel());
    SocialPreviews previews(m_parts->channel(), hidden);
    QSignalSpy changed(&previews, &SocialPreviews::previewsChanged);
    previews.load("t2", false);
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, SocialServiceBench::kWait);
    // line() returns its second argument when it has no preview for the thread, so a result other
    // than "none" proves that one was stored.
    const QString line = previews.line("t2", "none");
    QVERIFY(line != QLatin1String("none"));
    QVERIFY(!line.isEmpty());
    // What the server reports hidden is stored for the thread.
    QVERIFY(hidden.of("t2").contains("6"));
    // Refused, or tried within the minute: nothing is asked.
    previews.load("t2", false);
    previews.load("t3", true);
    // Still the one request of the first load: t2 was tried moments ago, and t3 is turned away by
    // its second argument.
    QCOMPARE(m_parts->fake().received("inbox-messages").size(), 1);
}

void TestSocialPreviews::limitsLoads() {
    SocialHiddenMessages hidden(m_parts->channel());
    SocialPreviews previews(m_parts->channel(), hidden);
    // The delay keeps the first loads unanswered while the loop asks for the rest. With quick
    // replies a place might be free again by the fourth, and the limit would not be reached.
    Script slow;
    slow.delayMs = 200;
    slow.times = -1;
    m_parts->fake().script("inbox-messages", slow);
    for (const QString &id : QStringList{"t1", "t2", "t3", "t4"})
        previews.load(id, false);
    QTRY_VERIFY_WITH_TIMEOUT(m_parts->settled(), SocialServiceBench::kWait);
    // Counted after everything has settled, so the fourth thread was dropped and not queued for
    // later. Its line therefore still gives the fallback.
    QCOMPARE(m_parts->fake().received("inbox-messages").size(), SocialPreviews::kAtOnce);
    QCOMPARE(previews.line("t4", "none"), QStringLiteral("none"));
}

void TestSocialPreviews::overtakenLoadIsForgotten() {
    SocialHiddenMessages hidden(m_parts->channel());
    SocialPreviews previews(m_parts->channel(), hidden);
    QSignalSpy changed(&previews, &SocialPreviews::previewsChanged);
    // A slow reply leaves time for overtake() to run while the load is on its way.
    Script slow;
    slow.delayMs = 200;
    m_parts->fake().script("inbox-messages", slow);
    previews.load("t2", false);
    hidden.overtake();
    QTRY_VERIFY_WITH_TIMEOUT(m_parts->settled(), SocialServiceBench::kWait);
    // The reply has arrived by now but may be based on outdated hidden messages, so it must
    // neither store a line nor emit a change.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(previews.line("t2", "none"), QStringLiteral("none"));
    // Comes well within the minute, so it would be turned away if the first try were still
    // remembered. The second request below shows that it was forgotten.
    previews.load("t2", false);
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, SocialServiceBench::kWait);
    QCOMPARE(m_parts->fake().received("inbox-messages").size(), 2);
}

TOLVAR_TEST_MAIN(TestSocialPreviews)
#include "tst_SocialPreviews.moc"
