// The wait of an SMS send for its receipt: the receipt, the time-out, a send that is over, a new wait and a drop.
#include <QTest>

#include "service/messaging/sms/SmsReceiptWait.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
// Records how often a completion ran and with what last value. The callback keeps a pointer to
// this object, so an Outcome must stay where it is for as long as its wait can still complete.
struct Outcome {
    int runs = 0;
    bool delivered = false;
    std::function<void(bool)> completion() {
        return [this](bool value) {
            ++runs;
            delivered = value;
        };
    }
};
} // namespace

// A wait can end by its receipt, its time-out, a new wait or a drop, and the tests check that the
// completion runs once for the first two and not at all for the others. Waits of 60000 ms rule the
// time-out out, while those of 50 ms are meant to reach it.
class TestSmsReceiptWait : public QObject {
    Q_OBJECT
private slots:
    void receiptEndsTheWait_data();
    void receiptEndsTheWait();
    void timeOutFailsOnce();
    void timeOutOfAnEndedSendDoesNothing();
    void newWaitReplacesTheOld();
    void dropEndsWithoutTheCompletion();
};

void TestSmsReceiptWait::receiptEndsTheWait_data() {
    QTest::addColumn<bool>("delivered");
    QTest::newRow("delivered") << true;
    QTest::newRow("failed") << false;
}

// Both outcomes end the wait in the same way; the receipt's value is passed on to the completion
// unchanged.
void TestSmsReceiptWait::receiptEndsTheWait() {
    QFETCH(bool, delivered);
    SmsReceiptWait wait(60000);
    Outcome outcome;
    wait.await(
        "m1", "15550100", [] { return true; }, outcome.completion());
    QCOMPARE(wait.awaitedId(), QString("m1"));
    QVERIFY(!wait.receive("other", true));
    // A receipt without an id must not match, or it would settle a message it does not name.
    QVERIFY(!wait.receive(QString(), true));
    QCOMPARE(outcome.runs, 0);
    QVERIFY(wait.receive("m1", delivered));
    QCOMPARE(outcome.runs, 1);
    QCOMPARE(outcome.delivered, delivered);
    QCOMPARE(wait.awaitedId(), QString());
    // Once only, and nothing is left to drop.
    QVERIFY(!wait.receive("m1", true));
    QCOMPARE(outcome.runs, 1);
    // A drop with nothing awaited is allowed and returns an empty id, which is how a caller can
    // tell.
    QCOMPARE(wait.drop().id, QString());
}

void TestSmsReceiptWait::timeOutFailsOnce() {
    SmsReceiptWait wait(50);
    Outcome outcome;
    wait.await(
        "m1", "15550100", [] { return true; }, outcome.completion());
    // The 20000 ms are only the ceiling for a slow machine; the check goes on as soon as the
    // completion has run.
    QVERIFY(TestWait::until([&] { return outcome.runs > 0; }, 20000));
    QVERIFY(!outcome.delivered);
    QCOMPARE(wait.awaitedId(), QString());
    QVERIFY(!wait.receive("m1", true));
    QCOMPARE(outcome.runs, 1);
}

void TestSmsReceiptWait::timeOutOfAnEndedSendDoesNothing() {
    SmsReceiptWait wait(50);
    Outcome outcome;
    // The predicate reads this variable by reference, so the send can end after the wait has
    // begun. The time-out must ask again when it fires and not rely on the answer at the start.
    bool current = true;
    wait.await(
        "m1", "15550100", [&current] { return current; }, outcome.completion());
    current = false;
    // A longer second wait outlasts the first one's time-out.
    SmsReceiptWait other(150);
    Outcome last;
    other.await(
        "m2", "15550101", [] { return true; }, last.completion());
    QVERIFY(TestWait::until([&] { return last.runs > 0; }, 20000));
    QCOMPARE(outcome.runs, 0);
    // The wait is kept for its receipt.
    QCOMPARE(wait.awaitedId(), QString("m1"));
}

// The first message's receipt is refused once the second wait begins, and the time-out then
// completes the second alone. A timer left over from the first wait would show up as a run of its
// completion.
void TestSmsReceiptWait::newWaitReplacesTheOld() {
    SmsReceiptWait wait(50);
    Outcome first;
    Outcome second;
    wait.await(
        "m1", "15550100", [] { return true; }, first.completion());
    wait.await(
        "m2", "15550100", [] { return true; }, second.completion());
    QVERIFY(!wait.receive("m1", true));
    QVERIFY(TestWait::until([&] { return second.runs > 0; }, 20000));
    QCOMPARE(first.runs, 0);
    QCOMPARE(second.runs, 1);
}

void TestSmsReceiptWait::dropEndsWithoutTheCompletion() {
    SmsReceiptWait wait(50);
    Outcome outcome;
    wait.await(
        "m1", "15550100", [] { return true; }, outcome.completion());
    // The drop hands back the id and phone it forgets, so the caller can still find the message
    // that was left without a receipt.
    const SmsReceiptWait::Dropped dropped = wait.drop();
    QCOMPARE(dropped.id, QString("m1"));
    QCOMPARE(dropped.phone, QString("15550100"));
    QCOMPARE(wait.awaitedId(), QString());
    QVERIFY(!wait.receive("m1", true));
    // Its time-out is void too.
    SmsReceiptWait other(150);
    Outcome last;
    other.await(
        "m2", "15550101", [] { return true; }, last.completion());
    QVERIFY(TestWait::until([&] { return last.runs > 0; }, 20000));
    QCOMPARE(outcome.runs, 0);
}

TOLVAR_TEST_GUILESS_MAIN(TestSmsReceiptWait)
#include "tst_SmsReceiptWait.moc"
