// Sending through the supervisor's outbox against the local fake: saved before it leaves, one delivery
// at a time confirmed by its request id, rejections paused for a retry, lost deliveries confirmed by a
// read or given back after the time-out, and the limits of messages, queue and drafts.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <fcntl.h>

#include "service/TolvarService.hpp"
#include "service/ZarnithKeychain.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"

namespace {
// Generous: eight builds and test runs share the machine.
constexpr int kWait = 20000;
// The failure tests open this conversation by its fixed id instead of using the one enter() leaves
// open.
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
// The texts below are compared whole with getError(), so changing one word in the supervisor's
// message breaks the tests here.
const QString kNotSent = QStringLiteral("Message was not sent. It is saved here; use Retry unsent in the chat menu.");
const QString kNotConfirmed = QStringLiteral(
    "Delivery is not confirmed yet. Your messages are saved; checking automatically without sending duplicates.");
const QString kTooLong = QStringLiteral("Write a message of up to 8,000 bytes.");
const QString kQueueFull =
    QStringLiteral("Your outgoing queue is full. Let a message finish sending before adding more.");
const QString kNotSaved = QStringLiteral("Assistant could not save securely. Your draft has been kept.");

// A conversation id made from a number.
QString conversation(int number) {
    // The number is padded with zeros to eight decimal digits, so conversation(7) starts with
    // "00000007". Because of the padding, text order equals number order, and
    // eleventhDraftEvicts() relies on that.
    return QStringLiteral("%1-0000-4000-8000-000000000000").arg(number, 8, 10, QLatin1Char('0'));
}

// An entry that is missing or is no object gives an empty string, so a comparison with a real id
// fails instead of crashing.
QString requestOf(const QJsonValue &entry) {
    return entry.toObject().value("requestId").toString();
}

// Reads just the first part of the message. A missing key on the way down yields an empty value at
// each step, and in the end an empty text.
QString textOf(const QJsonValue &entry) {
    return entry.toObject()
        .value("message")
        .toObject()
        .value("parts")
        .toArray()
        .first()
        .toObject()
        .value("text")
        .toString();
}

// The delivery state shown on the row of a message, or "none" when the row is missing.
QString deliveryStateOf(ZarnithSupervisor *supervisor, const QJsonObject &entry) {
    // The row is looked up by the id of the message inside the entry, not by the entry's request
    // id. This works alike for the pending request and for an entry of the outbox.
    const QString id = entry.value("message").toObject().value("id").toString();
    for (const QVariant &row : supervisor->messageModel().rows())
        if (row.toMap().value("id").toString() == id)
            return row.toMap().value("deliveryState").toString();
    // A word the supervisor's states in these tests do not use, so a missing row fails the
    // comparison visibly.
    return QStringLiteral("none");
}

// True once the model has an assistant row with exactly the text the fake composes for this
// question. Tests wait on it as proof that the message went out, was answered and is shown.
bool hasReplyTo(ZarnithSupervisor *supervisor, const QString &text) {
    const auto &rows = supervisor->messageModel().rows();
    return std::any_of(rows.begin(), rows.end(), [&text](const QVariant &row) {
        return row.toMap().value("role") == "assistant" &&
               row.toMap().value("text").toString() == BusinessFakeAssistant::replyText(text);
    });
}

// Keeps the order of the calls and any repeats, so one comparison checks order, number and text of
// the deliveries together.
QStringList chatTexts(const QList<BusinessFakeAssistant::Call> &calls) {
    QStringList texts;
    for (const auto &call : calls)
        texts.append(textOf(call.body));
    return texts;
}
// Swaps what the two paths name in one step (a folder and a file): the store's writes, which run on a thread of
// their own and create the folder when it is missing, never find neither of them there.
bool swapPaths(const QString &first, const QString &second) {
    // RENAME_EXCHANGE needs both names to exist already and to lie on one file system. The caller
    // therefore creates the blocking file first, right beside the folder.
    return ::renameat2(AT_FDCWD, QFile::encodeName(first).constData(), AT_FDCWD, QFile::encodeName(second).constData(),
                       RENAME_EXCHANGE) == 0;
}

} // namespace

class TestZarnithSupervisorOutbox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void savedBeforeItLeaves();
    void unwritableStoreGivesTheTextBack_data();
    void unwritableStoreGivesTheTextBack();
    void messageLength_data();
    void messageLength();
    void queueLimitOverAllConversations();
    void deliveryFailures_data();
    void deliveryFailures();
    void unreceivedFailsAfterTheTimeOut();
    void chatReplyAfterSwitchChangesNothing();
    void eleventhDraftEvicts();

private:
    bool enter(const std::function<void(TolvarServiceConfig &)> &tune = {});
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_bench->assistant(); }

    // One bench serves all tests: initTestCase() makes it, enter() starts it for a test and
    // cleanup() stops it again.
    std::unique_ptr<SupervisorBench> m_bench;
};

// Qt Test runs this once before the first test. If the check fails here, the tests are skipped and
// not run against a bench that is not ready.
void TestZarnithSupervisorOutbox::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

// Runs after each test and each data row, also after a failed one. A test that ended early may
// have left calls held, so they are released before the bench stops.
void TestZarnithSupervisorOutbox::cleanup() {
    assistant().release();
    m_bench->stop();
}

// Tuning is handed over at the start, before the supervisor is entered. Sending is allowed only
// when entering succeeded; a false result ends the calling test at its QVERIFY.
bool TestZarnithSupervisorOutbox::enter(const std::function<void(TolvarServiceConfig &)> &tune) {
    m_bench->start(tune);
    return m_bench->enter() && m_bench->allowSending();
}

void TestZarnithSupervisorOutbox::savedBeforeItLeaves() {
    QVERIFY(enter());
    // The server's handler finds each message already saved as the delivery under way.
    QStringList storedPending;
    // The connection ends with this object. It is declared after the list the lambda writes to and
    // so destroyed before it; without it, a later call could write to a list that is gone.
    QObject watching;
    connect(&assistant(), &BusinessFakeAssistant::called, &watching, [this, &storedPending](const QString &route) {
        // Read while the call is being handled, so the list shows what was on disk at that moment
        // and not what was written later.
        if (route == "chat")
            storedPending.append(requestOf(m_bench->savedDocument().value("pending")));
    });
    QSignalSpy sent(supervisor(), &ZarnithSupervisor::sent);
    // Held before anything is queued, so the first delivery is sure to stay in flight while the
    // second message is added.
    assistant().hold("chat");
    QVERIFY(m_bench->queue("  First question \n"));
    // The draft is emptied as soon as the message is taken, long before the delivery is confirmed.
    QCOMPARE(supervisor()->getDraft(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(assistant().heldCount("chat"), 1, kWait);
    QVERIFY(supervisor()->property("textSending").toBool());
    QCOMPARE(deliveryStateOf(supervisor(), supervisor()->pendingRequest()), QStringLiteral("Sending…"));
    // A second message may be queued while the first is in flight; it leaves after the first is confirmed.
    QVERIFY(m_bench->queue("Second question"));
    // The number leaves out the delivery under way: two messages are unconfirmed here, but one
    // waits in the outbox.
    QCOMPARE(supervisor()->getQueuedMessages(), 1);
    QCOMPARE(deliveryStateOf(supervisor(), supervisor()->outbox().first().toObject()), QStringLiteral("Queued"));
    // Still one call, so the second message did not overtake or join the held one.
    QCOMPARE(assistant().calls("chat").size(), 1);
    assistant().release("chat");
    QTRY_VERIFY_WITH_TIMEOUT(hasReplyTo(supervisor(), "Second question"), kWait);
    // The reply row alone does not prove the end of the work; the pending entry must be gone too
    // before the calls are counted.
    QTRY_VERIFY_WITH_TIMEOUT(!supervisor()->getBusy() && supervisor()->pendingRequest().isEmpty(), kWait);
    QVERIFY(hasReplyTo(supervisor(), "First question"));
    // The white space around the first text was removed before sending.
    QCOMPARE(chatTexts(assistant().calls("chat")), QStringList({"First question", "Second question"}));
    const auto calls = assistant().calls("chat");
    // Two calls, and at each the saved pending entry had the request id of that very call. A store
    // written after sending would give an empty or older id here.
    QCOMPARE(storedPending, QStringList({requestOf(calls[0].body), requestOf(calls[1].body)}));
    for (const auto &call : calls) {
        // One arrival per request id means that nothing was delivered twice.
        QCOMPARE(assistant().chatCount(requestOf(call.body)), 1);
        QVERIFY(!call.body.contains("queuedAt"));
        QCOMPARE(call.body.value("conversationId").toString(), supervisor()->getConversationId());
    }
    // A lower bound, so additional signals do not fail the test.
    QVERIFY(sent.count() >= 4);
    QCOMPARE(supervisor()->getError(), QString());
    // The store writes on a thread of its own, so the emptied pending entry reaches the file some
    // time after the supervisor's own state has changed.
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->savedDocument().value("pending").toObject().isEmpty(), kWait);
}

void TestZarnithSupervisorOutbox::unwritableStoreGivesTheTextBack_data() {
    QTest::addColumn<QString>("typed");
    // Tells whether the unsaved message and the typed text fit into one draft again.
    QTest::addColumn<bool>("joinedFits");
    QTest::newRow("text typed meanwhile") << "typed meanwhile" << true;
    QTest::newRow("nothing typed") << "" << true;
    // "Old question" has 12 bytes and the blank line between the texts 2, so the joined draft
    // would have 12 + 2 + 7990 = 8004 bytes, 4 over the limit.
    QTest::newRow("joined text over 8000 bytes") << QString(7990, 'x') << false;
}

void TestZarnithSupervisorOutbox::unwritableStoreGivesTheTextBack() {
    QFETCH(QString, typed);
    QFETCH(bool, joinedFits);
    QVERIFY(enter());
    // A file where the store's folder should be: nothing can be written.
    const QString folder = ZarnithKeychain::storageFolder();
    QFile blocker(folder + ".kept");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // From here the folder's path names the empty file, and the real folder with its contents
    // waits under the ".kept" name.
    QVERIFY(swapPaths(folder, folder + ".kept"));

    supervisor()->setDraft("Old question");
    supervisor()->send();
    // Set before the test waits for the outcome of the save, which makes it text typed while the
    // message is still being accepted.
    supervisor()->setDraft(typed);
    QTRY_VERIFY_WITH_TIMEOUT(!supervisor()->property("acceptingMessage").toBool(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled(), kWait);
    // A message that could not be saved must not be sent either.
    QCOMPARE(assistant().calls("chat").size(), 0);
    QCOMPARE(supervisor()->getError(), kNotSaved);
    if (joinedFits) {
        // The older text comes first, then a blank line, then the typed text. With nothing typed,
        // the old text returns alone, without the separator.
        QCOMPARE(supervisor()->getDraft(),
                 typed.isEmpty() ? QStringLiteral("Old question") : "Old question\n\n" + typed);
        QCOMPARE(supervisor()->getQueuedMessages(), 0);
        // The message is back in the draft, so its row must leave the chat; otherwise the user
        // would see the text twice.
        QCOMPARE(supervisor()->messageModel().rowCount(), 0);
    } else {
        // Too long to join: the message waits, paused, at the head of the outbox and the typed text stays.
        QCOMPARE(supervisor()->getDraft(), typed);
        QCOMPARE(supervisor()->getQueuedMessages(), 1);
        QVERIFY(supervisor()->getOutboxPaused());
        QCOMPARE(textOf(supervisor()->outbox().first()), QStringLiteral("Old question"));
        QCOMPARE(deliveryStateOf(supervisor(), supervisor()->outbox().first().toObject()), QStringLiteral("Not sent"));
    }
    // The swap has to come before the removal: until then the ".kept" name belongs to the real
    // folder, and afterwards to the empty file.
    QVERIFY(swapPaths(folder + ".kept", folder));
    QVERIFY(QFile::remove(folder + ".kept"));
}

void TestZarnithSupervisorOutbox::messageLength_data() {
    QTest::addColumn<QString>("draft");
    QTest::addColumn<bool>("accepted");
    // Each of these characters takes two bytes in UTF-8, so 4000 of them make exactly 8000 bytes.
    // Adding one "a" gives 8001 bytes but just 4001 characters, which a limit counted in
    // characters would let through.
    const QString umlauts(4000, QChar(0xe4));
    QTest::newRow("8000 bytes") << umlauts << true;
    // White space around the text does not count towards the limit, since it is removed before
    // sending.
    QTest::newRow("8000 bytes inside white space") << "  \n" + umlauts + "\t " << true;
    QTest::newRow("8001 bytes") << umlauts + "a" << false;
    // Nothing is left after trimming, and the refusal uses the same text as for a message that is
    // too long.
    QTest::newRow("white space only") << " \n\t " << false;
}

void TestZarnithSupervisorOutbox::messageLength() {
    QFETCH(QString, draft);
    QFETCH(bool, accepted);
    QVERIFY(enter());
    // A true result does not mean that the message was accepted: the refused rows pass this check
    // too, and the error shows the refusal.
    QVERIFY(m_bench->queue(draft));
    if (!accepted) {
        QCOMPARE(supervisor()->getError(), kTooLong);
        // The refused draft stays exactly as typed, including its white space.
        QCOMPARE(supervisor()->getDraft(), draft);
        QCOMPARE(supervisor()->queuedTotal(), 0);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(hasReplyTo(supervisor(), draft.trimmed()), kWait);
    QCOMPARE(chatTexts(assistant().calls("chat")), QStringList({draft.trimmed()}));
}

void TestZarnithSupervisorOutbox::queueLimitOverAllConversations() {
    QVERIFY(enter());
    // Ten messages wait paused in one conversation, parked when another opens.
    assistant().script("chat", 409, {{"error", "support_pilot_busy"}});
    // Taken before another conversation opens, because it is the key under which the waiting
    // messages are found among the parked ones.
    const QString parkedId = supervisor()->getConversationId();
    QString label = supervisor()->getReplyLabel();
    for (int index = 1; index <= 10; ++index) {
        QVERIFY(m_bench->queue(QStringLiteral("Parked %1").arg(index)));
        // The reply label has to change with each message queued, whether the queue is paused or a
        // delivery is under way.
        QVERIFY(supervisor()->getReplyLabel() != label);
        label = supervisor()->getReplyLabel();
        // Lets the refusal of the first message arrive before the next one is added. The scripted
        // answer serves one call, and the nine later messages are never sent because the outbox is
        // paused by then.
        QTRY_VERIFY_WITH_TIMEOUT(!supervisor()->getBusy(), kWait);
    }
    QVERIFY(supervisor()->getOutboxPaused());
    // Opening another conversation moves the ten waiting messages out of outbox() and into
    // parked().
    QVERIFY(m_bench->open(conversation(1)));
    QCOMPARE(supervisor()->parked().value(parkedId).toObject().value("outbox").toArray().size(), 10);
    // Here the first message is in flight and the others wait behind it.
    assistant().hold("chat");
    for (int index = 11; index <= 20; ++index) {
        QVERIFY(m_bench->queue(QStringLiteral("Open %1").arg(index)));
        QCOMPARE(supervisor()->getError(), QString());
        QVERIFY(supervisor()->getReplyLabel() != label);
        label = supervisor()->getReplyLabel();
    }
    // Unlike getQueuedMessages(), this total covers parked messages and the delivery under way: 10
    // parked, 1 in flight and 9 behind it.
    QCOMPARE(supervisor()->queuedTotal(), 20);
    // The twenty-first message is refused although this conversation holds only ten, so the limit
    // of 20 spans conversations.
    QVERIFY(m_bench->queue(QStringLiteral("One too many")));
    QCOMPARE(supervisor()->getError(), kQueueFull);
    QCOMPARE(supervisor()->getDraft(), QStringLiteral("One too many"));
    QCOMPARE(supervisor()->queuedTotal(), 20);
    // The server counts a call when the request reaches it: the one in flight may still be on its way.
    QTRY_COMPARE_WITH_TIMEOUT(assistant().heldCount("chat"), 1, kWait);
    // The two calls are the refused "Parked 1" and the held "Open 11".
    QCOMPARE(assistant().calls("chat").size(), 2);
}

void TestZarnithSupervisorOutbox::deliveryFailures_data() {
    // Status -1: the connection drops after the server took the message; -2: the reply names another
    // conversation.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("serverError");
    // A rejection is a definite refusal: the message goes back to the outbox and may be sent
    // again. Without one, the server may have taken it, and it stays pending.
    QTest::addColumn<bool>("rejected");
    // Decides whether a later read can confirm the delivery.
    QTest::addColumn<bool>("serverHasIt");
    // A 409 counts as a rejection just with this error name; the next row has the same status with
    // another name and stays unconfirmed.
    QTest::newRow("409 support_pilot_busy") << 409 << "support_pilot_busy" << true << false;
    QTest::newRow("409 another error") << 409 << "conflict" << false << false;
    QTest::newRow("429") << 429 << "rate_limited" << true << false;
    QTest::newRow("413") << 413 << "too_large" << true << false;
    // A server error does not tell whether the message was stored before it happened, so it is
    // treated as unconfirmed.
    QTest::newRow("500") << 500 << "internal" << false << false;
    QTest::newRow("dropped connection") << -1 << "" << false << true;
    QTest::newRow("reply naming another conversation") << -2 << "" << false << true;
}

void TestZarnithSupervisorOutbox::deliveryFailures() {
    QFETCH(int, status);
    QFETCH(QString, serverError);
    QFETCH(bool, rejected);
    QFETCH(bool, serverHasIt);
    QVERIFY(enter());
    QVERIFY(m_bench->open(kFirst));
    if (status == -1)
        assistant().drop("chat");
    else if (status == -2)
        assistant().setReplyConversation(conversation(7));
    else
        assistant().script("chat", status, {{"error", serverError}});
    QVERIFY(m_bench->queue("Alpha"));
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled() && !supervisor()->getBusy(), kWait);
    // The network layer may repeat a request whose connection closed; the server knows its request id.
    const qsizetype failedCalls = assistant().calls("chat").size();
    const QString alpha = requestOf(assistant().calls("chat").first().body);
    // Every call so far must carry the same request id. If a dropped connection made the network
    // layer send twice, both numbers are 2 and the check still holds.
    QCOMPARE(assistant().chatCount(alpha), int(failedCalls));
    QCOMPARE(supervisor()->errorKind(), int(ZarnithSupervisor::DeliveryError));
    if (rejected) {
        QCOMPARE(supervisor()->getError(), kNotSent);
        QVERIFY(supervisor()->getOutboxPaused());
        // The message has moved from pending back to the head of the outbox, with its request id
        // unchanged.
        QVERIFY(supervisor()->pendingRequest().isEmpty());
        QCOMPARE(requestOf(supervisor()->outbox().first()), alpha);
        QCOMPARE(deliveryStateOf(supervisor(), supervisor()->outbox().first().toObject()), QStringLiteral("Not sent"));
        // The pause is saved as well, so it is part of the stored document and not just of the
        // running supervisor.
        QTRY_COMPARE_WITH_TIMEOUT(m_bench->savedDocument().value("outboxPaused").toBool(), true, kWait);
        // Queued behind the paused one, it waits too; the retry sends both in order.
        QVERIFY(m_bench->queue("Beta"));
        QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled() && !supervisor()->getBusy(), kWait);
        // The number of calls has not grown, so adding "Beta" did not restart the paused outbox.
        QCOMPARE(assistant().calls("chat").size(), failedCalls);
        supervisor()->retryQueuedMessages();
        QTRY_VERIFY_WITH_TIMEOUT(hasReplyTo(supervisor(), "Beta"), kWait);
        // "Alpha" appears twice because the refused call is recorded too; the scripted answer was
        // used up by it, so the retry gets a normal reply.
        QCOMPARE(chatTexts(assistant().calls("chat")), QStringList({"Alpha", "Alpha", "Beta"}));
        // The retry keeps the first request id, by which the server can recognise a message it has
        // seen before.
        QCOMPARE(requestOf(assistant().calls("chat").at(1).body), alpha);
        QVERIFY(hasReplyTo(supervisor(), "Alpha"));
        QTRY_COMPARE_WITH_TIMEOUT(supervisor()->getError(), QString(), kWait);
        return;
    }
    QCOMPARE(supervisor()->getError(), kNotConfirmed);
    // Unlike a rejected message, this one stays pending, and "Beta" has to wait behind it.
    QCOMPARE(requestOf(supervisor()->pendingRequest()), alpha);
    QCOMPARE(deliveryStateOf(supervisor(), supervisor()->pendingRequest()), QStringLiteral("Checking delivery…"));
    QVERIFY(m_bench->queue("Beta"));
    // Nothing sends an unconfirmed message again: neither a retry nor a read.
    supervisor()->retryQueuedMessages();
    // The fake answers normally from here on. A message sent again by mistake would thus succeed
    // and show up in the number of calls.
    assistant().clear("chat");
    assistant().setReplyConversation(QString());
    supervisor()->refresh(false);
    QTRY_VERIFY_WITH_TIMEOUT(
        assistant().calls("history:read").size() >= 2 && m_bench->settled() && !supervisor()->getBusy(), kWait);
    // The read names the request in doubt, so its answer can settle that delivery.
    QCOMPARE(assistant().calls("history:read").last().body.value("requestId").toString(), alpha);
    if (!serverHasIt) {
        // The read found no trace of the message, which is no proof of failure yet: "Alpha" stays
        // pending, is not repeated and still blocks "Beta".
        QCOMPARE(requestOf(supervisor()->pendingRequest()), alpha);
        QCOMPARE(assistant().calls("chat").size(), failedCalls);
        QCOMPARE(supervisor()->getQueuedMessages(), 1);
        return;
    }
    // A read confirms it; the queue goes on in order.
    QTRY_VERIFY_WITH_TIMEOUT(hasReplyTo(supervisor(), "Beta"), kWait);
    // Exactly one call more, the one for "Beta"; "Alpha" was confirmed without being sent again.
    QCOMPARE(assistant().calls("chat").size(), failedCalls + 1);
    QCOMPARE(chatTexts(assistant().calls("chat")).last(), QStringLiteral("Beta"));
    QVERIFY(hasReplyTo(supervisor(), "Alpha"));
    const auto &rows = supervisor()->messageModel().rows();
    // The row shown since sending and the message found by the read must end up as one row, not
    // two.
    QCOMPARE(std::count_if(rows.begin(), rows.end(),
                           [](const QVariant &row) { return row.toMap().value("text") == "Alpha"; }),
             1);
    QTRY_COMPARE_WITH_TIMEOUT(supervisor()->getError(), QString(), kWait);
}

void TestZarnithSupervisorOutbox::unreceivedFailsAfterTheTimeOut() {
    // Shortened so that the time-out is reached within the test's own waiting time.
    QVERIFY(enter([](TolvarServiceConfig &config) { config.timing.supervisorUnconfirmed = 750; }));
    QVERIFY(m_bench->open(kFirst));
    // Unlike a dropped connection, a lost call never reaches the server, so the fake records none
    // until clear() below.
    assistant().lose("chat");
    QVERIFY(m_bench->queue("Lost on the way"));
    QTRY_COMPARE_WITH_TIMEOUT(supervisor()->getError(), kNotConfirmed, kWait);
    QVERIFY(m_bench->queue("Waiting behind"));
    // Noted while the delivery is still pending, to recognise the message once the time-out has
    // put it back into the outbox.
    const QString lost = requestOf(supervisor()->pendingRequest());
    // Reads do not confirm what the server never received.
    supervisor()->refresh(false);
    // The error changes from "not confirmed" to "not sent" when the time-out gives the message up
    // as undelivered.
    QTRY_COMPARE_WITH_TIMEOUT(supervisor()->getError(), kNotSent, kWait);
    QVERIFY(supervisor()->pendingRequest().isEmpty());
    QVERIFY(supervisor()->getOutboxPaused());
    QCOMPARE(requestOf(supervisor()->outbox().first()), lost);
    // The lost message now counts as queued again, ahead of the one that was waiting behind it.
    QCOMPARE(supervisor()->getQueuedMessages(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(requestOf(m_bench->savedDocument().value("outbox").toArray().first()), lost, kWait);
    QCOMPARE(assistant().calls("chat").size(), 0);

    // Needed before the retry, which would otherwise be lost in the same way.
    assistant().clear("chat");
    supervisor()->retryQueuedMessages();
    QTRY_VERIFY_WITH_TIMEOUT(hasReplyTo(supervisor(), "Waiting behind"), kWait);
    QCOMPARE(chatTexts(assistant().calls("chat")), QStringList({"Lost on the way", "Waiting behind"}));
    // The retry used the old request id, and the server has seen that id once.
    QCOMPARE(assistant().chatCount(lost), 1);
    QVERIFY(hasReplyTo(supervisor(), "Lost on the way"));
}

void TestZarnithSupervisorOutbox::chatReplyAfterSwitchChangesNothing() {
    QVERIFY(enter());
    const QString first = supervisor()->getConversationId();
    assistant().hold("chat");
    QVERIFY(m_bench->queue("Asked before switching"));
    // The request must have reached the server before the switch; otherwise the test would not
    // cover a reply that arrives late.
    QTRY_COMPARE_WITH_TIMEOUT(assistant().heldCount("chat"), 1, kWait);
    QVERIFY(m_bench->open(conversation(2)));
    assistant().release("chat");
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled(), kWait);
    QCOMPARE(supervisor()->getConversationId(), conversation(2));
    // No row of the other conversation slipped into the one now open.
    QCOMPARE(supervisor()->messageModel().rowCount(), 0);
    QVERIFY(supervisor()->pendingRequest().isEmpty());
    // The delivery stays with its own conversation, and a read there confirms it.
    QCOMPARE(requestOf(supervisor()->parked().value(first).toObject().value("pending")),
             requestOf(assistant().calls("chat").first().body));
    QVERIFY(m_bench->open(first));
    QTRY_VERIFY_WITH_TIMEOUT(supervisor()->pendingRequest().isEmpty(), kWait);
    QVERIFY(hasReplyTo(supervisor(), "Asked before switching"));
    // Still the one call from before the switch: the return confirmed the message by reading, not
    // by sending it again.
    QCOMPARE(assistant().calls("chat").size(), 1);
}

void TestZarnithSupervisorOutbox::eleventhDraftEvicts() {
    QVERIFY(enter());
    // Conversations 2 to 11 fill the ten places. Number 1 is left out so that it can come later as
    // the first in sorted order.
    for (int number = 2; number <= 11; ++number) {
        QVERIFY(m_bench->open(conversation(number)));
        supervisor()->setDraft(QStringLiteral("Draft %1").arg(number));
    }
    // All ten are still there, so nothing is evicted until an eleventh draft arrives.
    QCOMPARE(supervisor()->drafts().size(), 10);
    // The open conversation sorts first: the last one goes instead.
    QVERIFY(m_bench->open(conversation(1)));
    supervisor()->setDraft("Draft 1");
    QCOMPARE(supervisor()->drafts().size(), 10);
    QVERIFY(supervisor()->drafts().contains(conversation(1)));
    QVERIFY(!supervisor()->drafts().contains(conversation(11)));
    // Otherwise the first in sorted order goes.
    QVERIFY(m_bench->open(conversation(12)));
    supervisor()->setDraft("Draft 12");
    QVERIFY(!supervisor()->drafts().contains(conversation(1)));
    // One draft makes room for one: number 1 goes and number 2, the next in order, stays.
    QVERIFY(supervisor()->drafts().contains(conversation(2)));
    QCOMPARE(supervisor()->drafts().size(), 10);
    // Saving lags behind, so the stored drafts are awaited; they must match the ones in memory
    // after both evictions.
    QTRY_COMPARE_WITH_TIMEOUT(m_bench->savedDocument().value("drafts").toObject(), supervisor()->drafts(), kWait);
}

// The moc file is included at the end because the class with Q_OBJECT is declared in this source
// file and not in a header.
TOLVAR_TEST_MAIN(TestZarnithSupervisorOutbox)
#include "tst_ZarnithSupervisorOutbox.moc"
