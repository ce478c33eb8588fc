// The SMS outbox's hold on its receipt wait, without a network: a dropped wait marks its message unconfirmed in the
// cache and in the open rows, unless a status already settled it, and only when asked to.
#include <QTest>

#include "service/messaging/composer/SendProgress.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/sms/SmsMessageCache.hpp"
#include "service/messaging/sms/SmsOutbox.hpp"
#include "service/messaging/sms/SmsReceiptWait.hpp"
#include "support/TestRunner.hpp"

namespace {
// The open conversation, the cached message and the wait all use this one number, so the dropped
// message belongs to the conversation that is open.
const QString kPhone = QStringLiteral("15550100001");
const QString kNotConfirmed = QStringLiteral("The message was not confirmed. Your draft and attachments have been "
                                             "kept. Check the conversation before retrying.");
} // namespace

// Each test builds an outbox over its own conversation, cache and receipt wait, and fills in just
// the OutboxAccess callback it needs. Nothing is shared between tests, so they can run in any
// order.
class TestSmsOutbox : public QObject {
    Q_OBJECT
private slots:
    void droppedWait_data();
    void droppedWait();
    void approvedSenders();
};

// Status 0 leaves the message unsettled, so the request to mark decides the outcome. Status 2 has
// settled it: the last row asks for the mark and still expects none.
void TestSmsOutbox::droppedWait_data() {
    QTest::addColumn<bool>("mark");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("unconfirmed");
    QTest::newRow("marked") << true << 0 << true;
    QTest::newRow("not asked to mark") << false << 0 << false;
    QTest::newRow("already delivered") << true << 2 << false;
}

void TestSmsOutbox::droppedWait() {
    QFETCH(bool, mark);
    QFETCH(int, status);
    QFETCH(bool, unconfirmed);
    OpenConversation open;
    open.sms = true;
    open.target = kPhone;
    SendProgress progress;
    SmsMessageCache cache;
    // The message starts as pending, so the marked case can show that the drop clears this flag as
    // well as setting the other.
    cache.merge({{"id", "m1"}, {"phone", kPhone}, {"msg", "hi"}, {"dir", "o"}, {"status", status}, {"pending", true}});
    // A minute is far longer than the test takes, so the drop ends the wait and not its time-out.
    SmsReceiptWait receipt(60000);
    QString error;
    OutboxAccess access;
    access.setError = [&error](const QString &text) { error = text; };
    SmsOutbox outbox(open, progress, cache, receipt, access, {}, 5000);
    bool completed = false;
    receipt.await(
        "m1", kPhone, [] { return true; }, [&completed](bool) { completed = true; });
    // The result tells whether the message was marked, not whether a wait was dropped: the two
    // unmarked rows return false although their wait is gone too.
    QCOMPARE(outbox.dropAwaited(mark), unconfirmed);
    QVERIFY(!completed);
    QVERIFY(receipt.awaitedId().isEmpty());
    QCOMPARE(error, unconfirmed ? kNotConfirmed : QString());
    if (unconfirmed) {
        // The rows were empty before the drop, so this one was put there from the cache by the
        // marking.
        QCOMPARE(open.rows.size(), 1);
        const QVariantMap row = open.rows.first().toMap();
        QCOMPARE(row.value("unconfirmed").toBool(), true);
        QCOMPARE(row.value("pending").toBool(), false);
    } else {
        QVERIFY(open.rows.isEmpty());
    }
    // Nothing is awaited any more: a second drop changes nothing.
    QVERIFY(!outbox.dropAwaited(true));
}

void TestSmsOutbox::approvedSenders() {
    OpenConversation open;
    SendProgress progress;
    SmsMessageCache cache;
    SmsReceiptWait receipt(60000);
    OutboxAccess access;
    // Each sender is a map whose number is under senderId. With two entries, the second check
    // shows that the search goes past the first.
    access.senders = [] {
        return QVariantList{QVariantMap{{"senderId", "15550109999"}}, QVariantMap{{"senderId", "15550108888"}}};
    };
    SmsOutbox outbox(open, progress, cache, receipt, access, {}, 5000);
    QVERIFY(outbox.isApprovedSender(QStringLiteral("15550109999")));
    QVERIFY(outbox.isApprovedSender(QStringLiteral("15550108888")));
    QVERIFY(!outbox.isApprovedSender(QStringLiteral("15550107777")));
}

TOLVAR_TEST_MAIN(TestSmsOutbox)
#include "tst_SmsOutbox.moc"
