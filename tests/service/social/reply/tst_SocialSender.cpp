// Sending the open thread's draft: saved as a command before it leaves, resolved by the server's send
// record, and a refusal that leaves the draft for the operator to review.
#include <QSignalSpy>
#include <QTest>

#include "service/social/reply/SocialComposer.hpp"
#include "service/social/reply/SocialMedia.hpp"
#include "service/social/reply/SocialSender.hpp"
#include "service/social/thread/SocialThread.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SocialPartsBench.hpp"

using Script = BusinessFakeSocial::Script;

// Sends the draft of a conversation opened on the fake server and looks at what remains once the
// answer is in. A test opens t2, writes a draft and calls send(); from then on the thread counts
// as sending until the outcome is known. Both a confirmed send and a definite refusal remove the
// saved command, but only the first takes the draft's text.
class TestSocialSender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sentRecordClearsTheDraft();
    void refusedSendKeepsTheDraft();

private:
    // Members are built in the order of declaration, and each takes references to those above it;
    // another order would pass on objects that do not exist yet. Being local to a test, they are
    // gone before cleanup() stops the bench.
    struct Parts {
        explicit Parts(SocialPartsBench &bench)
            : thread(bench.channel(), bench.page())
            , composer(thread, bench.page())
            , media(bench.channel(), bench.page(), thread, composer)
            , sender(bench.channel(), bench.page(), thread, composer, media) {}
        SocialThread thread;
        SocialComposer composer;
        SocialMedia media;
        SocialSender sender;
    };
    // Waits for the end of the send and for the bench to settle; false means the time ran out.
    bool idle(Parts &parts) {
        return TestWait::until([&] { return !parts.thread.isSending() && m_parts->settled(); },
                               SocialServiceBench::kWait);
    }

    std::unique_ptr<SocialPartsBench> m_parts;
};

void TestSocialSender::initTestCase() {
    m_parts = std::make_unique<SocialPartsBench>();
    QVERIFY(m_parts->isReady());
}

void TestSocialSender::init() {
    QVERIFY(m_parts->start());
}

void TestSocialSender::cleanup() {
    m_parts->stop();
}

void TestSocialSender::sentRecordClearsTheDraft() {
    Parts parts(*m_parts);
    QVERIFY(m_parts->open(parts.thread, "t2"));
    parts.composer.draft("Thanks!");
    QSignalSpy changed(&parts.sender, &SocialSender::sendChanged);
    parts.sender.send();
    // The sending state is set before send() returns, so idle() cannot succeed too early.
    QVERIFY(parts.thread.isSending());
    QVERIFY(idle(parts));
    const QList<QJsonObject> sends = m_parts->fake().sends("t2");
    QCOMPARE(sends.size(), 1);
    QVERIFY(!parts.thread.saved().contains("send", QString()));
    QVERIFY(parts.composer.current().value("text").toString().isEmpty());
    // Success leaves no notice behind; the page shows one only when there is something to review.
    QCOMPARE(m_parts->page().value("sendNotice").toString(), QString());
    QVERIFY(!changed.isEmpty());
    // The thread's sends were loaded again and carry the record.
    QTRY_VERIFY_WITH_TIMEOUT(!parts.thread.sends().isEmpty(), SocialServiceBench::kWait);
}

void TestSocialSender::refusedSendKeepsTheDraft() {
    Parts parts(*m_parts);
    QVERIFY(m_parts->open(parts.thread, "t2"));
    parts.composer.draft("Thanks!");
    Script refused;
    refused.status = 409;
    // Status 409 together with this mark makes the refusal definite: nothing was processed, so no
    // command has to be kept for a later check.
    refused.unprocessed = true;
    m_parts->fake().script("inbox-send", refused);
    parts.sender.send();
    QVERIFY(idle(parts));
    QVERIFY(!parts.thread.saved().contains("send", QString()));
    QCOMPARE(parts.composer.current().value("text").toString(), QStringLiteral("Thanks!"));
    // The refusal is told beside the draft as a notice, not as the page's error.
    QCOMPARE(m_parts->page().value("sendNotice").toString(),
             QStringLiteral("Message was not sent. Refresh the conversation and review your draft."));
    // The scripted answer stands in for the fake's own handling, so no send was recorded.
    QCOMPARE(m_parts->fake().sends("t2").size(), 0);
}

TOLVAR_TEST_MAIN(TestSocialSender)
#include "tst_SocialSender.moc"
