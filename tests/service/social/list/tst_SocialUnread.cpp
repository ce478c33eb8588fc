// The unread total of the Social tab: summed over every page without hidden or deleted conversations, and
// not published when something made the counts stale while the snapshot ran.
#include <QSignalSpy>
#include <QTest>

#include "service/social/list/SocialUnread.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SocialPartsBench.hpp"

using Script = BusinessFakeSocial::Script;

class TestSocialUnread : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sumsEveryPage();
    void staleSnapshotStaysUnpublished();
    void forgetAndReset();

private:
    std::unique_ptr<SocialPartsBench> m_parts;
};

void TestSocialUnread::initTestCase() {
    m_parts = std::make_unique<SocialPartsBench>();
    QVERIFY(m_parts->isReady());
}

void TestSocialUnread::init() {
    QVERIFY(m_parts->start());
}

void TestSocialUnread::cleanup() {
    m_parts->stop();
}

void TestSocialUnread::sumsEveryPage() {
    SocialUnread unread(m_parts->channel());
    QSignalSpy changed(&unread, &SocialUnread::countsChanged);
    m_parts->fake().clearReceived();
    unread.snapshot(QString());
    // A second start while one runs starts nothing.
    unread.snapshot(QString());
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, SocialServiceBench::kWait);
    // t1 3, t2 true; the fraction, the negative count, the deleted and the hidden conversation count nothing.
    QCOMPARE(unread.total(), 4);
    QCOMPARE(m_parts->fake().received("inbox").size(), 3);
}

void TestSocialUnread::staleSnapshotStaysUnpublished() {
    SocialUnread unread(m_parts->channel());
    QSignalSpy changed(&unread, &SocialUnread::countsChanged);
    Script slow;
    slow.delayMs = 200;
    m_parts->fake().script("inbox", slow);
    unread.snapshot(QString());
    unread.invalidate();
    QTRY_VERIFY_WITH_TIMEOUT(m_parts->settled(), SocialServiceBench::kWait);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(unread.total(), 0);
    unread.snapshot(QString());
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, SocialServiceBench::kWait);
    QCOMPARE(unread.total(), 4);
}

void TestSocialUnread::forgetAndReset() {
    SocialUnread unread(m_parts->channel());
    QSignalSpy changed(&unread, &SocialUnread::countsChanged);
    unread.snapshot(QString());
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, SocialServiceBench::kWait);
    unread.forget("t1");
    QCOMPARE(unread.total(), 1);
    unread.start();
    QVERIFY(unread.timer().isActive());
    unread.reset();
    QVERIFY(!unread.timer().isActive());
    QCOMPARE(unread.total(), 0);
}

TOLVAR_TEST_MAIN(TestSocialUnread)
#include "tst_SocialUnread.moc"
