// The open thread: its newest page checked for hidden messages and ordered, the preview line it finds, the
// announcements of opening and closing, and replies of a thread left meanwhile dropped.
#include <QSignalSpy>
#include <QTest>

#include "service/social/thread/SocialThread.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SocialPartsBench.hpp"

using Script = BusinessFakeSocial::Script;

// Opens conversations on the fake server and watches the signals and the history of SocialThread.
// Opening asks for the detail and the newest messages, filters these against the hidden ones and
// announces what it found. The other tests step in while an answer is delayed by 200 ms, by
// closing the thread or by overtaking the hidden messages, and the last lets the detail fail.
class TestSocialThread : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithItsNewestPage();
    void closingAnnouncesDraftAndDropsReplies();
    void hidingMeanwhileStartsOver();
    void failedDetailReports();

private:
    std::unique_ptr<SocialPartsBench> m_parts;
};

void TestSocialThread::initTestCase() {
    m_parts = std::make_unique<SocialPartsBench>();
    QVERIFY(m_parts->isReady());
}

void TestSocialThread::init() {
    QVERIFY(m_parts->start());
    // Requests are counted below, so those made while the bench started must not be among them.
    m_parts->fake().clearReceived();
}

void TestSocialThread::cleanup() {
    m_parts->stop();
}

void TestSocialThread::opensWithItsNewestPage() {
    SocialThread thread(m_parts->channel(), m_parts->page());
    QSignalSpy opened(&thread, &SocialThread::opened);
    QSignalSpy preview(&thread, &SocialThread::previewFound);
    thread.open({});
    // An empty row opens nothing and announces nothing.
    QCOMPARE(opened.size(), 0);
    const int generation = thread.generation();
    QVERIFY(m_parts->open(thread, "t2"));
    QCOMPARE(opened.size(), 1);
    QVERIFY(thread.generation() > generation);
    QCOMPARE(thread.id(), QStringLiteral("t2"));
    // Opening alone does not make muting available; the setting has to be asked for separately.
    QCOMPARE(m_parts->page().value("muteAvailable"), QVariant(false));
    // 6 is hidden for the user and 7 deleted; 9 and 10 have the same time and go by their number.
    QCOMPARE(thread.messageIds(), QStringList({"5", "8", "9", "10", "11"}));
    // The store takes in the deleted message 7 as well as the hidden 6, so both stay out of later
    // loads.
    QVERIFY(thread.hidden().of("t2").contains("6"));
    QVERIFY(thread.hidden().of("t2").contains("7"));
    // One preview for the whole page, not one for each message.
    QCOMPARE(preview.size(), 1);
    QCOMPARE(preview.at(0).at(0).toString(), QStringLiteral("t2"));
    QVERIFY(thread.canReply());
    QVERIFY(thread.isShown("8"));
    QVERIFY(!thread.isShown("6"));
    QCOMPARE(thread.messageById("9").value("text").toString(), QStringLiteral("nine"));
}

void TestSocialThread::closingAnnouncesDraftAndDropsReplies() {
    SocialThread thread(m_parts->channel(), m_parts->page());
    QSignalSpy closing(&thread, &SocialThread::closing);
    QSignalSpy changed(&thread, &SocialThread::threadChanged);
    // The delay keeps the detail request under way until after close().
    Script slow;
    slow.delayMs = 200;
    m_parts->fake().script("inbox-detail", slow);
    thread.open(m_parts->row("t1"));
    // Closing has to end the sending state too, or isIdle() below would be false.
    thread.setSending(true);
    thread.close(true);
    QCOMPARE(closing.size(), 1);
    // The signal carries the id because the thread itself no longer has one after closing.
    QCOMPARE(closing.at(0).at(0).toString(), QStringLiteral("t1"));
    QCOMPARE(closing.at(0).at(1).toBool(), true);
    QVERIFY(thread.id().isEmpty());
    QVERIFY(thread.isIdle());
    // Counted after close(), which may announce changes of its own; from here on the late reply
    // must add none.
    const int changes = changed.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_parts->settled(), SocialServiceBench::kWait);
    QCOMPARE(changed.size(), changes);
    QVERIFY(!thread.isHistoryReady());
}

void TestSocialThread::hidingMeanwhileStartsOver() {
    SocialThread thread(m_parts->channel(), m_parts->page());
    Script slow;
    slow.delayMs = 200;
    m_parts->fake().script("inbox-messages", slow);
    thread.open(m_parts->row("t2"));
    // Raises the generation while the load is running, so its result no longer counts and the
    // messages are asked for a second time.
    thread.hidden().overtake();
    QTRY_VERIFY_WITH_TIMEOUT(thread.isHistoryReady() && m_parts->settled(), SocialServiceBench::kWait);
    // The first answer was discarded and the second one used; had the first been accepted, only
    // one request would be seen.
    QCOMPARE(m_parts->fake().received("inbox-messages").size(), 2);
}

void TestSocialThread::failedDetailReports() {
    SocialThread thread(m_parts->channel(), m_parts->page());
    QSignalSpy failed(&thread, &SocialThread::failed);
    Script gone;
    gone.status = 404;
    m_parts->fake().script("inbox-detail", gone);
    thread.open(m_parts->row("t2"));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, SocialServiceBench::kWait);
    QCOMPARE(failed.at(0).at(0).toInt(), 404);
    // The failure ends the busy state without marking the history as ready, so an empty thread is
    // not taken for a loaded one.
    QVERIFY(!thread.isHistoryBusy());
    QVERIFY(!thread.isHistoryReady());
}

TOLVAR_TEST_MAIN(TestSocialThread)
#include "tst_SocialThread.moc"
