// The supervisor's saved state across restarts (a new service over the same secure store): what comes
// back, the documents that need recovery and send nothing, the write at quit, and the move of a deleted
// conversation's queue to a new one.
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"

namespace {
// Generous: eight builds and test runs share the machine.
constexpr int kWait = 20000;
// The conversation that document() names as the open one; the tests also open it, mark it deleted
// or park queues under it. kThird is only ever deleted.
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
const QString kThird = QStringLiteral("5b4d0e3a-8c6f-4b9d-9e4a-3f7c9d1a2e53");
// Compared whole with getError(): the notice of a successful move arrives through the same
// property as the failures.
const QString kMoved =
    QStringLiteral("Your unsent messages are saved in this new chat. Use Retry unsent in the chat menu when ready.");

// An id made from a number, valid as a conversation, request or message id.
QString uuid(int number) {
    // The number is padded with zeros to eight decimal digits, so uuid(77) is
    // 00000077-0000-4000-8000-000000000000. The 4 and the 8 stand where a version 4 UUID has its
    // version and variant digits.
    return QStringLiteral("%1-0000-4000-8000-000000000000").arg(number, 8, 10, QLatin1Char('0'));
}

// A saved outbox entry of the conversation; its request id and message id are made from the number.
QJsonObject entry(const QString &conversationId, int number, const QString &text = QStringLiteral("Saved question")) {
    // The ids depend on the number alone, not on the conversation: entry(a, 1) and entry(b, 1)
    // share request id uuid(1001) and message id uuid(2001). Use different numbers unless a clash
    // is wanted. Other messages in this file start at 3000 and 4000 to stay clear of these.
    return {{"conversationId", conversationId},
            {"requestId", uuid(1000 + number)},
            {"message", QJsonObject{{"id", uuid(2000 + number)},
                                    {"role", "user"},
                                    {"parts", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}}}},
            {"queuedAt", "2026-12-14T07:00:00.000Z"}};
}

// Numbers run from first to first + count - 1, so entries(id, 10, 7) takes 10 to 16. Lists in one
// document must not overlap, or their ids repeat.
QJsonArray entries(const QString &conversationId, int first, int count) {
    QJsonArray list;
    for (int number = first; number < first + count; ++number)
        list.append(entry(conversationId, number));
    return list;
}

// A complete version 2 document with empty lists and a paused outbox. Each test row passes only
// the keys it changes.
QJsonObject document(const QJsonObject &changes = {}) {
    QJsonObject saved{{"version", 2},
                      {"conversationId", kFirst},
                      {"messages", QJsonArray()},
                      {"drafts", QJsonObject()},
                      {"pending", QJsonObject()},
                      {"outbox", QJsonArray()},
                      {"parked", QJsonObject()},
                      {"outboxPaused", true},
                      {"consent", "zarnith-supervisor-1"},
                      {"deleted", QJsonArray()},
                      {"recovery", QJsonObject()}};
    // insert() replaces the value of an existing key, so a change swaps the whole top-level value
    // and merges nothing: a given "parked" object is all that is parked.
    for (auto change = changes.begin(); change != changes.end(); ++change)
        saved.insert(change.key(), change.value());
    return saved;
}

// Gives an empty string when the value is no object or has no requestId, so a missing pending
// entry can be compared with QString().
QString requestOf(const QJsonValue &value) {
    return value.toObject().value("requestId").toString();
}

// Compares whole row texts with the reply the fake assistant makes for this question. A match
// therefore shows both that the question was delivered and that its answer reached the transcript.
bool hasReplyTo(ZarnithSupervisor *supervisor, const QString &text) {
    const auto &rows = supervisor->messageModel().rows();
    return std::any_of(rows.begin(), rows.end(), [&text](const QVariant &row) {
        return row.toMap().value("text").toString() == BusinessFakeAssistant::replyText(text);
    });
}
} // namespace

// One bench serves the whole class. Each test starts it, directly or through restartWith(), and
// cleanup() stops it, so a test must not count on a service being up when it begins.
class TestZarnithSupervisorSavedState : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the tests; if a check in it fails, no test function runs.
    void initTestCase();
    // Runs after each test function and after each row of a data table, also when a check failed
    // halfway.
    void cleanup();

    void restartBringsEverythingBack();
    void heldReplyIsConfirmedAfterRestart();
    void draftTypedBeforeQuitIsKept();
    void savedTranscript_data();
    void savedTranscript();
    void documentsNeedingRecovery_data();
    void documentsNeedingRecovery();
    void acceptedDocuments_data();
    void acceptedDocuments();
    void deletedConversationMovesTheQueue_data();
    void deletedConversationMovesTheQueue();
    void restartResumesAnUnfinishedRecovery();

private:
    // Asks the bench each time, because a restart brings a new service. A pointer taken before
    // restart() must not be used after it.
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    // The fake server side outlives a restart: its recorded calls and holds carry over to the new
    // service, which lets the tests count requests across both.
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_bench->assistant(); }
    // A new service over the same store, signed in and restored; `entered` waits for the open
    // conversation's read too.
    bool restart(bool entered = true);
    // Writes the document into the store and restarts over it; `holdRead` holds the read of the open
    // conversation.
    bool restartWith(const QJsonObject &saved, bool holdRead = false);

    std::unique_ptr<SupervisorBench> m_bench;
};

void TestZarnithSupervisorSavedState::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

// Held requests are let go before the stop, since a test that returned early on a failed check has
// not released its own.
void TestZarnithSupervisorSavedState::cleanup() {
    assistant().release();
    m_bench->stop();
}

// With entered false, the wait ends on a restored state or on an error, and both give true. The
// caller has to check getLoaded() and getError() to learn which it was. This form is needed when
// the history read is held, as enter() waits for that read.
bool TestZarnithSupervisorSavedState::restart(bool entered) {
    m_bench->restart();
    if (entered)
        return m_bench->enter();
    if (!m_bench->signIn())
        return false;
    // This local is the supervisor and hides the assistant() accessor here. It is taken after the
    // bench restarted, so the wait below polls the new object.
    ZarnithSupervisor *assistant = supervisor();
    return TestWait::until(
        [assistant] { return !assistant->getBusy() && (assistant->getLoaded() || !assistant->getError().isEmpty()); },
        kWait);
}

// Runs a first session only to have a signed-in store to write into, replaces its document, and
// then restarts. True means that the restore finished, not that the document was accepted.
bool TestZarnithSupervisorSavedState::restartWith(const QJsonObject &saved, bool holdRead) {
    m_bench->start();
    if (!m_bench->enter())
        return false;
    // The first service must have settled before the write; a save still under way could replace
    // the document just put there.
    if (!TestWait::until([this] { return m_bench->settled(); }, kWait) || !m_bench->writeDocument(saved))
        return false;
    m_bench->service().signOut();
    // Drops the calls of the first session, so the counts checked by the tests cover the restarted
    // service only.
    assistant().clearCalls();
    // Set before the restart, so that the first read of the new session is already caught.
    if (holdRead)
        assistant().hold("history:read");
    return restart(false);
}

void TestZarnithSupervisorSavedState::restartBringsEverythingBack() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    QVERIFY(m_bench->allowSending());
    // A paused queue of two, parked when another conversation opens; a draft there; a deleted conversation.
    const QString paused = supervisor()->getConversationId();
    // The 409 pauses the outbox with the refused message still in it. It answers a single call:
    // the retry further down gets normal replies.
    assistant().script("chat", 409, {{"error", "support_pilot_busy"}});
    QVERIFY(m_bench->queue("Paused first"));
    QTRY_VERIFY_WITH_TIMEOUT(supervisor()->getOutboxPaused() && !supervisor()->getBusy(), kWait);
    // Queued while the outbox is paused, so it waits behind the first message and makes no call of
    // its own.
    QVERIFY(m_bench->queue("Paused second"));
    supervisor()->openConversation(kFirst);
    QTRY_VERIFY_WITH_TIMEOUT(supervisor()->getConversationReady() && !supervisor()->getBusy(), kWait);
    supervisor()->setDraft("Unsent draft");
    supervisor()->deleteConversation(kThird);
    QTRY_VERIFY_WITH_TIMEOUT(supervisor()->deletedConversations().contains(kThird) && !supervisor()->getBusy(), kWait);
    // The draft reaches the store some time after setDraft(). Restarting before that would test a
    // document without it.
    QTRY_COMPARE_WITH_TIMEOUT(m_bench->savedDocument().value("drafts").toObject().value(kFirst).toString(),
                              QStringLiteral("Unsent draft"), kWait);

    QVERIFY(restart());
    QCOMPARE(supervisor()->getConversationId(), kFirst);
    QCOMPARE(supervisor()->getDraft(), QStringLiteral("Unsent draft"));
    QVERIFY(supervisor()->getConsent());
    QVERIFY(supervisor()->deletedConversations().contains(kThird));
    // Parked queues are keyed by conversation id. Both messages are in the parked outbox, the
    // refused one included.
    const QJsonObject parked = supervisor()->parked().value(paused).toObject();
    QVERIFY(parked.value("paused").toBool());
    QCOMPARE(parked.value("outbox").toArray().size(), 2);
    // Only the call that got the 409: neither the switch of conversation nor the restart sent
    // anything.
    QCOMPARE(assistant().calls("chat").size(), 1);

    // Back in the paused conversation the queue waits for the retry, then goes in order.
    supervisor()->openConversation(paused);
    QTRY_VERIFY_WITH_TIMEOUT(supervisor()->getConversationReady() && !supervisor()->getBusy(), kWait);
    QVERIFY(supervisor()->getOutboxPaused());
    QCOMPARE(supervisor()->getQueuedMessages(), 2);
    supervisor()->retryQueuedMessages();
    QTRY_VERIFY_WITH_TIMEOUT(hasReplyTo(supervisor(), "Paused second"), kWait);
    QVERIFY(hasReplyTo(supervisor(), "Paused first"));
    // One refused call before the restart plus one for each of the two messages on retry.
    QCOMPARE(assistant().calls("chat").size(), 3);

    // Consent withdrawn is saved too: after a restart sending waits for it again.
    supervisor()->allowAI(false);
    // The withdrawal is saved asynchronously; a restart before the save ends could bring the old
    // consent back.
    QTRY_VERIFY_WITH_TIMEOUT(!supervisor()->isConsentSaving(), kWait);
    QVERIFY(restart());
    QVERIFY(!supervisor()->getConsent());
    supervisor()->setDraft("Needs consent");
    supervisor()->send();
    QCOMPARE(supervisor()->getError(), QStringLiteral("Allow AI sharing before sending a message or starting voice."));
    // The message is refused before it is queued, so it cannot go out later once consent is given.
    QCOMPARE(supervisor()->getQueuedMessages(), 0);
}

// Quits while a chat request is unanswered. The new service finds the request in its saved state
// and asks the history about it by request id instead of sending it again.
void TestZarnithSupervisorSavedState::heldReplyIsConfirmedAfterRestart() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    QVERIFY(m_bench->allowSending());
    assistant().hold("chat");
    QVERIFY(m_bench->queue("Answer held"));
    // Makes sure the request has reached the server before the restart; otherwise there would be
    // no reply to find.
    QTRY_COMPARE_WITH_TIMEOUT(assistant().heldCount("chat"), 1, kWait);
    const QString requestId = requestOf(supervisor()->pendingRequest());
    const QString messageId = supervisor()->pendingRequest().value("message").toObject().value("id").toString();

    // Holds the confirming read as well, so that the state between restore and confirmation can be
    // looked at.
    assistant().hold("history:read");
    QVERIFY(restart(false));
    QVERIFY(supervisor()->getLoaded());
    QCOMPARE(requestOf(supervisor()->pendingRequest()), requestId);
    QTRY_COMPARE_WITH_TIMEOUT(assistant().heldCount("history:read"), 1, kWait);
    const auto rows = supervisor()->messageModel().rows();
    // The only row is the user's own message, restored under its old message id, so no second copy
    // appears.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().toMap().value("id").toString(), messageId);
    QCOMPARE(rows.first().toMap().value("deliveryState").toString(), QStringLiteral("Checking delivery…"));
    QCOMPARE(assistant().calls("history:read").last().body.value("requestId").toString(), requestId);

    // Only the read is released and the chat answer stays held, so the reply seen next comes from
    // the history.
    assistant().release("history:read");
    QTRY_VERIFY_WITH_TIMEOUT(supervisor()->pendingRequest().isEmpty(), kWait);
    QVERIFY(hasReplyTo(supervisor(), "Answer held"));
    // Counted over both services: the restart did not repeat the request.
    QCOMPARE(assistant().chatCount(requestId), 1);
}

// Nothing waits between typing and saveForQuit(), so the quit handler itself has to write the
// draft.
void TestZarnithSupervisorSavedState::draftTypedBeforeQuitIsKept() {
    m_bench->start();
    QVERIFY(m_bench->enter());
    supervisor()->setDraft("Typed just before quitting");
    // The write completes before the quit handler returns, with no event loop running after it.
    supervisor()->saveForQuit();
    // A plain QCOMPARE on purpose: the QTRY form would run the event loop and let a later save
    // pass the test.
    QCOMPARE(m_bench->savedDocument().value("drafts").toObject().value(supervisor()->getConversationId()).toString(),
             QStringLiteral("Typed just before quitting"));
    QVERIFY(restart());
    QCOMPARE(supervisor()->getDraft(), QStringLiteral("Typed just before quitting"));
}

void TestZarnithSupervisorSavedState::savedTranscript_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // How many messages the stored document may hold, while the open view still shows all of
    // count.
    QTest::addColumn<int>("saved");
    // Ten over the limit of 120: of the ids uuid(4000) to uuid(4129), the last 120 have to stay.
    QTest::newRow("130 messages") << 130 << "Short" << 120;
    // 80000 three-byte characters: one row alone is over 240000 bytes.
    QTest::newRow("two messages over 240000 bytes each") << 2 << QString(80000, QChar(0x20ac)) << 1;
}

void TestZarnithSupervisorSavedState::savedTranscript() {
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(int, saved);
    m_bench->start();
    const QString id = uuid(55);
    QJsonArray messages;
    // The messages are one second apart and in ascending order; number 129 becomes 06:02:09. The
    // order matters because the test checks which end of the list is cut.
    for (int number = 0; number < count; ++number)
        messages.append(
            QJsonObject{{"id", uuid(4000 + number)},
                        {"role", "assistant"},
                        {"parts", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}},
                        {"metadata", QJsonObject{{"createdAt", QStringLiteral("2026-12-14T06:%1:%2.000Z")
                                                                   .arg(number / 60, 2, 10, QLatin1Char('0'))
                                                                   .arg(number % 60, 2, 10, QLatin1Char('0'))}}}});
    assistant().addConversation({{"id", id}, {"title", "Long"}}, messages);
    // Larger than the 130 messages of the longest case, so one page can carry the whole
    // conversation.
    assistant().setReadPageSize(200);
    QVERIFY(m_bench->enter());
    supervisor()->openConversation(id);
    // The view is not cut; the limits apply to the saved document only.
    QTRY_COMPARE_WITH_TIMEOUT(supervisor()->messageModel().rowCount(), count, kWait);
    // Waits for the id first, since until then the stored messages can still be those of the
    // conversation opened before.
    QTRY_COMPARE_WITH_TIMEOUT(m_bench->savedDocument().value("conversationId").toString(), id, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(m_bench->savedDocument().value("messages").toArray().size(), saved, kWait);
    // The newest are kept.
    QCOMPARE(m_bench->savedDocument().value("messages").toArray().last().toObject().value("id").toString(),
             uuid(4000 + count - 1));
}

// Each row spoils one part of an otherwise acceptable document, and the text shows which check
// refused it: the document and its history, the pending request, the outbox or the parked queues.
void TestZarnithSupervisorSavedState::documentsNeedingRecovery_data() {
    QTest::addColumn<QJsonObject>("saved");
    QTest::addColumn<QString>("error");
    const QString history = QStringLiteral("Saved Assistant history needs recovery. No request was sent again.");
    // The text for a bad entry inside the outbox. When the list itself is unusable, being no array
    // or too long, the shorter text below is expected.
    const QString outgoing = QStringLiteral("Saved outgoing messages need recovery. Nothing was sent again.");
    const QString queues = QStringLiteral("Saved conversation queues need recovery.");
    const QString other = uuid(77);
    // Keeps the request id and message id of entry 1, and changes the role and empties the parts.
    // A pending request has to be a message of the user.
    QJsonObject assistantPending = entry(kFirst, 1);
    assistantPending.insert("message", QJsonObject{{"id", uuid(2001)}, {"role", "assistant"}, {"parts", QJsonArray()}});

    // The outbox holds a good entry, so the check for zero chat calls has something that could
    // have been sent.
    QTest::newRow("version 3") << document({{"version", 3}, {"outbox", entries(kFirst, 1, 1)}}) << history;
    // The version has to be a JSON number; the same digit as text is not converted.
    QTest::newRow("version \"2\" as text")
        << document({{"version", "2"}, {"outbox", entries(kFirst, 1, 1)}}) << history;
    QTest::newRow("no messages array") << document({{"messages", QJsonObject()}}) << history;
    QTest::newRow("conversation id not a UUID") << document({{"conversationId", "open"}}) << history;
    QTest::newRow("pending entry of the assistant")
        << document({{"pending", assistantPending}})
        << QStringLiteral("The previous request needs recovery. It has not been sent again.");
    // The entry is sound in itself but names another conversation than the open one.
    QTest::newRow("pending entry of another conversation")
        << document({{"pending", entry(other, 1)}})
        << QStringLiteral("The previous request needs recovery. It has not been sent again.");
    QTest::newRow("outbox not an array") << document({{"outbox", entry(kFirst, 1)}})
                                         << QStringLiteral("Saved outgoing messages need recovery.");
    // One over the limit of 20. The outbox alone breaks it, so its own text is expected and not
    // the one for all queues.
    QTest::newRow("21 in the outbox") << document({{"outbox", entries(kFirst, 1, 21)}})
                                      << QStringLiteral("Saved outgoing messages need recovery.");
    // Entry 1 is both pending and second in the outbox, so request id uuid(1001) occurs twice.
    // Sending both would repeat a request.
    QTest::newRow("outbox entry repeats the pending requestId")
        << document({{"pending", entry(kFirst, 1)}, {"outbox", QJsonArray{entry(kFirst, 2), entry(kFirst, 1)}}})
        << outgoing;
    // Only spaces and a line break: a text that is blank once trimmed counts as empty. The good
    // entry before it does not save the document.
    QJsonObject blank = entry(kFirst, 2, QStringLiteral(" \n "));
    QTest::newRow("blank outbox message") << document({{"outbox", QJsonArray{entry(kFirst, 1), blank}}}) << outgoing;
    // 7 in the outbox, 7 and 6 parked and 1 parked pending make 21. No single queue is too long;
    // only the sum over all conversations is.
    QTest::newRow("21 queued over all conversations")
        << document({{"outbox", entries(kFirst, 1, 7)},
                     {"parked", QJsonObject{{other, QJsonObject{{"outbox", entries(other, 10, 7)}, {"paused", true}}},
                                            {uuid(78), QJsonObject{{"outbox", entries(uuid(78), 20, 6)},
                                                                   {"pending", entry(uuid(78), 30)}}}}}})
        << queues;
    // The open conversation may have a parked queue only while a recovery record covers it, as in
    // restartResumesAnUnfinishedRecovery().
    QTest::newRow("parked queue under the open id without recovery")
        << document({{"deleted", QJsonArray{kFirst}},
                     {"parked", QJsonObject{{kFirst, QJsonObject{{"outbox", entries(kFirst, 1, 1)}}}}}})
        << queues;
    // The conversations differ, but both entries have number 1 and so the same request and message
    // ids. Ids must be unique over all queues.
    QTest::newRow("parked item repeats an outbox id")
        << document({{"outbox", entries(kFirst, 1, 1)},
                     {"parked", QJsonObject{{other, QJsonObject{{"outbox", QJsonArray{entry(other, 1)}}}}}}})
        << queues;
    // The queue is empty, so the key alone is the reason for the refusal.
    QTest::newRow("parked under a key that is no UUID")
        << document({{"parked", QJsonObject{{"later", QJsonObject{{"outbox", QJsonArray()}}}}}}) << queues;
}

// A refused document must stay in the store exactly as it was, and no action of the user may send
// from it or replace it.
void TestZarnithSupervisorSavedState::documentsNeedingRecovery() {
    QFETCH(QJsonObject, saved);
    QFETCH(QString, error);
    QVERIFY(restartWith(saved));
    QCOMPARE(supervisor()->getError(), error);
    QVERIFY(!supervisor()->getLoaded());
    QVERIFY(!supervisor()->getAuthorized());
    // Tries both ways of sending, the retry of a queue and a new message, against a state that was
    // not loaded.
    supervisor()->retryQueuedMessages();
    supervisor()->setDraft("Not kept");
    supervisor()->send();
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled(), kWait);
    QCOMPARE(assistant().calls("chat").size(), 0);
    QCOMPARE(assistant().calls("history:read").size(), 0);
    // Nothing overwrote it.
    QCOMPARE(m_bench->savedDocument(), saved);
}

// Documents at the limits, or with parts that are dropped without an error. queued counts all
// conversations, pending requests included; rows counts the transcript of the open conversation
// only.
void TestZarnithSupervisorSavedState::acceptedDocuments_data() {
    QTest::addColumn<QJsonObject>("saved");
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("drafts");
    const QString other = uuid(77);
    QJsonArray messages;
    for (int number = 0; number < 130; ++number)
        messages.append(QJsonObject{{"id", uuid(3000 + number)}, {"role", "assistant"}, {"text", "Reply"}});
    // Three rows to be dropped, for role, id length and text length. They stand last on purpose:
    // if the list were cut to the newest 120 before the filter, only 117 good rows would remain.
    messages.append(QJsonObject{{"id", "x"}, {"role", "system"}, {"text", "Dropped"}});
    messages.append(QJsonObject{{"id", QString(201, 'a')}, {"role", "user"}, {"text", "Dropped"}});
    messages.append(QJsonObject{{"id", "y"}, {"role", "user"}, {"text", QString(80001, 'a')}});
    // Eleven valid drafts and one under a key that is no conversation id; ten are kept.
    QJsonObject drafts;
    for (int number = 1; number <= 11; ++number)
        drafts.insert(uuid(number), QStringLiteral("Draft %1").arg(number));
    drafts.insert("not-a-conversation", "Dropped");

    QTest::newRow("nothing saved") << QJsonObject() << 0 << 0 << 0;
    // The older version is still read. Each queued message of the open conversation also shows as
    // a row, hence two rows without any saved messages.
    QTest::newRow("version 1") << document({{"version", 1}, {"outbox", entries(kFirst, 1, 2)}}) << 2 << 2 << 0;
    // 6 in the outbox, 1 pending, 7 and 5 parked and 1 parked pending make exactly 20. The 7 rows
    // are the open conversation's outbox and pending request; parked messages are not shown.
    QTest::newRow("20 queued over all conversations")
        << document({{"outbox", entries(kFirst, 1, 6)},
                     {"pending", entry(kFirst, 40)},
                     {"parked", QJsonObject{{other, QJsonObject{{"outbox", entries(other, 10, 7)}, {"paused", true}}},
                                            {uuid(78), QJsonObject{{"outbox", entries(uuid(78), 20, 5)},
                                                                   {"pending", entry(uuid(78), 30)}}}}}})
        << 20 << 7 << 0;
    QTest::newRow("130 messages and bad rows, 12 drafts")
        << document({{"messages", messages}, {"drafts", drafts}}) << 0 << 120 << 10;
}

void TestZarnithSupervisorSavedState::acceptedDocuments() {
    QFETCH(QJsonObject, saved);
    QFETCH(int, queued);
    QFETCH(int, rows);
    QFETCH(int, drafts);
    // The transcript as restored, before the server's page joins it.
    QVERIFY(restartWith(saved, true));
    QVERIFY(supervisor()->getLoaded());
    QCOMPARE(supervisor()->getError(), QString());
    QCOMPARE(supervisor()->queuedTotal(), queued);
    QCOMPARE(supervisor()->drafts().size(), drafts);
    // While the read is held, the rows can only come from the saved document.
    QTRY_COMPARE_WITH_TIMEOUT(assistant().heldCount("history:read"), 1, kWait);
    QCOMPARE(supervisor()->messageModel().rowCount(), rows);
    // Saved queues wait, paused, for the user: nothing is sent by itself.
    assistant().release("history:read");
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled() && !supervisor()->getBusy(), kWait);
    QCOMPARE(assistant().calls("chat").size(), 0);
}

// The two ways the supervisor learns of a deletion made elsewhere: a chat request or a history
// read that hits the deleted conversation.
void TestZarnithSupervisorSavedState::deletedConversationMovesTheQueue_data() {
    QTest::addColumn<QString>("foundBy");
    QTest::newRow("chat") << "chat";
    QTest::newRow("read") << "read";
}

void TestZarnithSupervisorSavedState::deletedConversationMovesTheQueue() {
    QFETCH(QString, foundBy);
    m_bench->start();
    QVERIFY(m_bench->enter());
    QVERIFY(m_bench->allowSending());
    supervisor()->openConversation(kFirst);
    QTRY_VERIFY_WITH_TIMEOUT(supervisor()->getConversationReady() && !supervisor()->getBusy(), kWait);
    assistant().script("chat", 409, {{"error", "support_pilot_busy"}});
    QVERIFY(m_bench->queue("Before the deletion"));
    QTRY_VERIFY_WITH_TIMEOUT(supervisor()->getOutboxPaused() && !supervisor()->getBusy(), kWait);
    QVERIFY(m_bench->queue("Queued behind"));
    supervisor()->setDraft("Draft moves along");
    // The request id of the message that got the 409; it heads the queue and is the one the retry
    // sends first.
    const QString first = requestOf(supervisor()->outbox().first());
    // Changes the server side only. The supervisor learns of it from the next request.
    assistant().markDeleted(kFirst);
    if (foundBy == "chat")
        supervisor()->retryQueuedMessages();
    else
        supervisor()->refresh(false);

    QTRY_VERIFY_WITH_TIMEOUT(supervisor()->getConversationId() != kFirst && !supervisor()->getBusy(), kWait);
    const QString moved = supervisor()->getConversationId();
    // The new conversation needs an id in the lower-case form of a version 4 UUID.
    QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                .match(moved)
                .hasMatch());
    QVERIFY(supervisor()->deletedConversations().contains(kFirst));
    // The recovery record exists only while a move is under way; one left behind would start the
    // move again at the next restart.
    QVERIFY(supervisor()->recovery().isEmpty());
    QVERIFY(!supervisor()->getConversationUnavailable());
    QVERIFY(supervisor()->getOutboxPaused());
    QCOMPARE(supervisor()->getError(), kMoved);
    QCOMPARE(supervisor()->getDraft(), QStringLiteral("Draft moves along"));
    // Found by "chat", the message under delivery stays parked with the deleted conversation; found by a
    // read, the whole queue moves.
    const bool byChat = foundBy == "chat";
    // On the chat path the first message was already being delivered, so one of the two moves; on
    // the read path nothing was under way and both do.
    QCOMPARE(supervisor()->getQueuedMessages(), byChat ? 1 : 2);
    QCOMPARE(requestOf(supervisor()->parked().value(kFirst).toObject().value("pending")), byChat ? first : QString());
    // The entries were queued under kFirst. Each has to be rewritten to the new id, or the retry
    // would go to the deleted conversation.
    for (const QJsonValue &value : supervisor()->outbox())
        QCOMPARE(value.toObject().value("conversationId").toString(), moved);
    QTRY_COMPARE_WITH_TIMEOUT(m_bench->savedDocument().value("conversationId").toString(), moved, kWait);

    supervisor()->retryQueuedMessages();
    QTRY_VERIFY_WITH_TIMEOUT(hasReplyTo(supervisor(), "Queued behind"), kWait);
    QCOMPARE(assistant().calls("chat").last().body.value("conversationId").toString(), moved);
    // On the chat path the first message stays behind, so it must have no reply here.
    QCOMPARE(hasReplyTo(supervisor(), "Before the deletion"), !byChat);
}

void TestZarnithSupervisorSavedState::restartResumesAnUnfinishedRecovery() {
    // Saved right after the recovery record: the deleted conversation is still the open one.
    const QString to = uuid(99);
    // The queue to move is in the recovery record and the outbox is already empty, while request 9
    // is parked as pending under the deleted conversation. The numbers 1, 2 and 9 keep all ids
    // distinct.
    const QJsonObject saved = document(
        {{"deleted", QJsonArray{kFirst}},
         {"outbox", QJsonArray()},
         {"drafts", QJsonObject{{kFirst, "Draft of the deleted chat"}}},
         {"parked",
          QJsonObject{
              {kFirst, QJsonObject{{"pending", entry(kFirst, 9)}, {"outbox", QJsonArray()}, {"paused", true}}}}},
         {"recovery", QJsonObject{{"from", kFirst}, {"to", to}, {"outbox", entries(kFirst, 1, 2)}}}});
    QVERIFY(restartWith(saved));
    // The move goes on to the id in the record, not to a newly made one, so a repeated restart
    // cannot spread the queue over several conversations.
    QTRY_COMPARE_WITH_TIMEOUT(supervisor()->getConversationId(), to, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!supervisor()->getBusy() && supervisor()->recovery().isEmpty(), kWait);
    QCOMPARE(supervisor()->getError(), kMoved);
    QCOMPARE(supervisor()->getDraft(), QStringLiteral("Draft of the deleted chat"));
    // The two entries of the record; the parked pending request 9 stays with the deleted
    // conversation.
    QCOMPARE(supervisor()->getQueuedMessages(), 2);
    QVERIFY(supervisor()->getOutboxPaused());
    for (const QJsonValue &value : supervisor()->outbox())
        QCOMPARE(value.toObject().value("conversationId").toString(), to);
    QTRY_COMPARE_WITH_TIMEOUT(m_bench->savedDocument().value("conversationId").toString(), to, kWait);
    QCOMPARE(assistant().calls("chat").size(), 0);
    // Finishing the move needs only the saved state: it sends no message and reads no history.
    QCOMPARE(assistant().calls("history:read").size(), 0);
}

TOLVAR_TEST_MAIN(TestZarnithSupervisorSavedState)
#include "tst_ZarnithSupervisorSavedState.moc"
