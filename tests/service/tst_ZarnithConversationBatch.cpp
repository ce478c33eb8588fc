// The conversation batch: refused starts, the parallel limit, the end at the first failure, late and
// repeated completions, the item time-out and cancel.
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "service/ZarnithConversationBatch.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
using Completion = std::function<void(bool, const QString &)>;

// A runner whose calls the test answers: it records every call with its completion.
struct HeldRunner {
    // Ids in the order of the runner calls. Answering doesn't remove them, so the tests can also
    // prove that an item was not called.
    QStringList called;
    // The completions still to be answered, one per id. A second call for the same id would
    // replace the first completion.
    QHash<QString, Completion> pending;
    int outstanding = 0;
    // The high-water mark of outstanding, which shows whether the parallel limit was ever passed,
    // even if only for a moment.
    int mostOutstanding = 0;

    // Builds the function handed to start(). It captures this, so the HeldRunner has to stay in
    // place for as long as the runner or a stored completion can be called.
    ConversationActionRunner runner() {
        return [this](const QString &id, const QString &, Completion done) {
            called.append(id);
            // The count drops before done runs, because done may let the batch make its next call.
            // In the other order an answered item would still count and mostOutstanding could read
            // 5 under a limit of 4.
            pending.insert(id, [this, done](bool ok, const QString &text) {
                --outstanding;
                done(ok, text);
            });
            mostOutstanding = qMax(mostOutstanding, ++outstanding);
        };
    }
    // take() removes the entry before its completion runs, so a nested runner call can insert into
    // pending. Each call can be answered once here: a second answer would invoke an empty
    // std::function, which throws.
    void answer(const QString &id, bool ok, const QString &text = {}) { pending.take(id)(ok, text); }
};

// Makes ids numbered from zero: idList(3) gives c0, c1 and c2.
QVariantList idList(int count, const QString &prefix = QStringLiteral("c")) {
    QVariantList ids;
    for (int i = 0; i < count; ++i)
        ids.append(prefix + QString::number(i));
    return ids;
}

// Completes inside the call itself, before the runner returns to the batch.
ConversationActionRunner succeedAtOnce() {
    return [](const QString &, const QString &, Completion done) { done(true, {}); };
}
} // namespace

// Each test drives a fresh batch through a runner it controls and reads the outcome from
// getState(), epoch() and the two signals. HeldRunner keeps items open until the test answers
// them, which makes the order of completions exact. Checks that depend on the batch moving on use
// QTRY_COMPARE, so the event loop can run in between.
class TestZarnithConversationBatch : public QObject {
    Q_OBJECT
private slots:
    void start_data();
    void start();
    void startWhileBusyChangesNothing();
    void parallelLimitAndFirstFailure();
    void completionBeforeReturnAndTwice();
    void itemTimeOut();
    void cancel();
    void resetDropsLateCompletions();
};

// The columns total and limit hold what the batch reports after start(). A refused start leaves
// total at 0 and limit at 1.
void TestZarnithConversationBatch::start_data() {
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("parallel");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("limit");
    QTest::newRow("5000 ids") << idList(5000) << "delete" << 1 << true << 5000 << 1;
    QTest::newRow("5001 ids") << idList(5001) << "delete" << 1 << false << 0 << 1;
    QTest::newRow("no ids") << QVariantList{} << "read" << 1 << false << 0 << 1;
    // One bad id refuses the whole list; the good "a" beside it is not started alone.
    QTest::newRow("empty id") << QVariantList{"a", ""} << "read" << 1 << false << 0 << 1;
    QTest::newRow("id of 200") << QVariantList{QString(200, 'x')} << "read" << 1 << true << 1 << 1;
    QTest::newRow("id of 201") << QVariantList{"a", QString(201, 'x')} << "read" << 1 << false << 0 << 1;
    QTest::newRow("capitalised action") << QVariantList{"a"} << "Read" << 1 << false << 0 << 1;
    QTest::newRow("unknown action") << QVariantList{"a"} << "archive" << 1 << false << 0 << 1;
    // Three ids with "a" twice leave a total of 2, so total counts distinct ids.
    QTest::newRow("duplicates dropped") << QVariantList{"a", "b", "a"} << "read" << 1 << true << 2 << 1;
    // A parallel value out of range is clamped, not refused: 0 becomes 1 here, and 9 becomes 4 in
    // the next row.
    QTest::newRow("parallel 0") << QVariantList{"a"} << "read" << 0 << true << 1 << 1;
    QTest::newRow("parallel 9") << QVariantList{"a"} << "read" << 9 << true << 1 << 4;
    // Ids given as integers are accepted as well, since values from a QVariantList need not be
    // strings.
    QTest::newRow("numbers as ids") << QVariantList{7, 8} << "delete" << 2 << true << 2 << 2;
}

void TestZarnithConversationBatch::start() {
    QFETCH(QVariantList, ids);
    QFETCH(QString, action);
    QFETCH(int, parallel);
    QFETCH(bool, started);
    QFETCH(int, total);
    QFETCH(int, limit);
    ZarnithConversationBatch batch;
    QSignalSpy changed(&batch, &ZarnithConversationBatch::changed);
    HeldRunner held;
    QCOMPARE(batch.start(ids, action, held.runner(), parallel), started);
    QCOMPARE(batch.isBusy(), started);
    // The epoch counts accepted starts here: 1 after a start, still 0 after a refusal.
    QCOMPARE(batch.epoch(), quint64(started ? 1 : 0));
    QCOMPARE(changed.isEmpty(), !started);
    const QVariantMap state = batch.getState();
    QCOMPARE(state.value("total").toInt(), total);
    QCOMPARE(state.value("action").toString(), started ? action : QString());
    QCOMPARE(batch.limit(), limit);
    // The first calls are made inside start(), without the event loop. With a limit of 4 and a
    // single id, min(4, 1) gives one call.
    QCOMPARE(held.called.size(), started ? qMin(limit, total) : 0);
}

void TestZarnithConversationBatch::startWhileBusyChangesNothing() {
    ZarnithConversationBatch batch;
    HeldRunner held;
    QVERIFY(batch.start({"a", "b"}, "read", held.runner(), 1));
    const QVariantMap before = batch.getState();
    // The spy is created after the first start, so it sees only signals caused by the refused one.
    QSignalSpy changed(&batch, &ZarnithConversationBatch::changed);
    // This runner would complete "x" at once, so a start that was wrongly accepted would show up
    // in the state compared next.
    QVERIFY(!batch.start({"x"}, "delete", succeedAtOnce(), 4));
    QCOMPARE(batch.getState(), before);
    QCOMPARE(batch.epoch(), quint64(1));
    QVERIFY(changed.isEmpty());
}

void TestZarnithConversationBatch::parallelLimitAndFirstFailure() {
    ZarnithConversationBatch batch;
    QSignalSpy finished(&batch, &ZarnithConversationBatch::finished);
    HeldRunner held;
    QVERIFY(batch.start(idList(10), "delete", held.runner(), 4));
    QCOMPARE(held.called, (QStringList{"c0", "c1", "c2", "c3"}));

    // Two successes free two of the four slots, so c4 and c5 follow and six items have been called
    // in all.
    held.answer("c0", true);
    held.answer("c1", true);
    QTRY_COMPARE(held.called.size(), 6);
    QCOMPARE(held.mostOutstanding, 4);
    QCOMPARE(batch.getState().value("completed").toInt(), 2);

    // A failure without text gets the default message. The error shows at once, while c3, c4 and
    // c5 are still open.
    held.answer("c2", false);
    QCOMPARE(batch.getState().value("error").toString(),
             QStringLiteral("The action was not confirmed. Retry the remaining selection."));
    // The later failure has its own text, but the first error stays, as the last check of this
    // test confirms.
    held.answer("c3", false, "Second failure");
    held.answer("c4", true);
    // After a failure the batch calls nothing new, yet it waits for the open items before it emits
    // finished. Only the answer to c5 closes the last one.
    QVERIFY(finished.isEmpty());
    held.answer("c5", true);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(held.called.size(), 6);
    QCOMPARE(held.mostOutstanding, 4);

    QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("delete"));
    QCOMPARE(finished.at(0).at(1).toList(), (QVariantList{"c0", "c1", "c4", "c5"}));
    // The remaining list holds the failed c2 and c3 and the uncalled c6 to c9 in their original
    // order. With the four confirmed ids it adds up to the total of 10.
    QCOMPARE(finished.at(0).at(2).toList(), (QVariantList{"c2", "c3", "c6", "c7", "c8", "c9"}));
    const QVariantMap state = batch.getState();
    QCOMPARE(state.value("busy").toBool(), false);
    QCOMPARE(state.value("completed").toInt(), 4);
    QCOMPARE(state.value("total").toInt(), 10);
    QCOMPARE(state.value("error").toString(),
             QStringLiteral("The action was not confirmed. Retry the remaining selection."));
}

// The runner answers three times within each call. Only the first answer counts: the second
// success must not raise completed past 3, and the late failure must not set an error.
void TestZarnithConversationBatch::completionBeforeReturnAndTwice() {
    ZarnithConversationBatch batch;
    QSignalSpy finished(&batch, &ZarnithConversationBatch::finished);
    int calls = 0;
    QVERIFY(batch.start(
        {"a", "b", "c"}, "read",
        [&calls](const QString &, const QString &, Completion done) {
            ++calls;
            done(true, {});
            done(true, {});
            done(false, QStringLiteral("late"));
        },
        1));
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(calls, 3);
    QCOMPARE(finished.at(0).at(1).toList(), (QVariantList{"a", "b", "c"}));
    QVERIFY(finished.at(0).at(2).toList().isEmpty());
    QCOMPARE(batch.getState().value("error").toString(), QString());
    QCOMPARE(batch.getState().value("completed").toInt(), 3);
}

void TestZarnithConversationBatch::itemTimeOut() {
    ZarnithConversationBatch batch;
    batch.setItemTimeout(50);
    QSignalSpy finished(&batch, &ZarnithConversationBatch::finished);
    HeldRunner held;
    QVERIFY(batch.start({"a", "b"}, "delete", held.runner(), 1));
    // The item is left unanswered, so only the 50 ms time-out can end the batch.
    QVERIFY(finished.wait());
    QCOMPARE(batch.getState().value("error").toString(),
             QStringLiteral("The action timed out. Retry the remaining selection."));
    QCOMPARE(held.called, QStringList{"a"});
    // The timed-out "a" is unconfirmed and therefore remains, together with "b", which was not
    // called.
    QCOMPARE(finished.at(0).at(2).toList(), (QVariantList{"a", "b"}));
    // The answer after the time-out is dropped.
    held.answer("a", true);
    QCOMPARE(batch.getState().value("completed").toInt(), 0);
}

void TestZarnithConversationBatch::cancel() {
    ZarnithConversationBatch batch;
    QSignalSpy changed(&batch, &ZarnithConversationBatch::changed);
    QSignalSpy finished(&batch, &ZarnithConversationBatch::finished);
    // Cancelling an idle batch changes nothing: no signal and no error text.
    batch.cancel();
    QVERIFY(changed.isEmpty());
    QCOMPARE(batch.getState().value("error").toString(), QString());

    HeldRunner held;
    QVERIFY(batch.start({"a", "b", "c"}, "read", held.runner(), 2));
    // The failure sets an error first, so the next check shows that the cancel text replaces it.
    held.answer("a", false, "Refused");
    batch.cancel();
    QCOMPARE(batch.getState().value("error").toString(),
             QStringLiteral("Cancelled. Unconfirmed items remain selected."));
    QVERIFY(finished.isEmpty());
    // "b" was already running when the batch was cancelled. Its success still counts as confirmed,
    // while "c" is not called.
    held.answer("b", true);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(held.called, (QStringList{"a", "b"}));
    QCOMPARE(finished.at(0).at(1).toList(), QVariantList{"b"});
    QCOMPARE(finished.at(0).at(2).toList(), (QVariantList{"a", "c"}));
}

void TestZarnithConversationBatch::resetDropsLateCompletions() {
    ZarnithConversationBatch batch;
    QSignalSpy finished(&batch, &ZarnithConversationBatch::finished);
    HeldRunner held;
    QVERIFY(batch.start({"a"}, "read", held.runner(), 1));
    batch.reset();
    // The start raised the epoch to 1 and the reset to 2, so an answer from before the reset can
    // be told from the present run.
    QCOMPARE(batch.epoch(), quint64(2));
    QVERIFY(batch.start({"b"}, "read", held.runner(), 1));
    // This answer belongs to the run that was reset. It must not count towards "b", which is still
    // open.
    held.answer("a", true);
    QCOMPARE(batch.getState().value("completed").toInt(), 0);
    held.answer("b", true);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(1).toList(), QVariantList{"b"});
}

TOLVAR_TEST_GUILESS_MAIN(TestZarnithConversationBatch)
#include "tst_ZarnithConversationBatch.moc"
