// The supervisor's selection actions against the local fake: when a selection may start, deletions through
// "history" four at a time, reads through "notifications" one after another, the answers that confirm
// them, late answers of a cancelled run, and the list of replies a report may name.
#include <QAbstractItemModel>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include "service/TolvarService.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/SupervisorBench.hpp"
#include "support/seams/SupervisorVoiceTestHook.hpp"

namespace {
// Generous: eight builds and test runs share the machine.
constexpr int kWait = 20000;
// The fake knows these three conversations from the start: deletesFourAtATime() adds seven more
// and finds ten in the list. The ids are in lower case, which the tests on spelling rely on.
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
const QString kSecond = QStringLiteral("4a3c9d2f-7b5e-4a8c-8d3f-2e6b8c0f1d42");
const QString kThird = QStringLiteral("5b4d0e3a-8c6f-4b9d-9e4a-3f7c9d1a2e53");
const QString kNotConfirmed = QStringLiteral("Deletion was not confirmed. Try again.");
const QString kInvalid = QStringLiteral("Invalid conversation.");
const QString kNoSnapshot = QStringLiteral("Could not load the unread snapshot.");
const QString kReadNotConfirmed = QStringLiteral("Mark as read was not confirmed.");
const QString kCancelled = QStringLiteral("Cancelled. Unconfirmed items remain selected.");

QStringList listedIds(const ZarnithSupervisor *supervisor) {
    QStringList ids;
    for (const QVariant &row : supervisor->getConversations())
        ids.append(row.toMap().value("id").toString());
    return ids;
}

// An empty text adds no text part, so a message with only an attachment has exactly one part. The
// id is new on each call; a test that needs it must read it back from the returned object.
QJsonObject message(const QString &role, const QString &text, const QJsonArray &attachments = {}) {
    QJsonArray parts;
    if (!text.isEmpty())
        parts.append(QJsonObject{{"type", "text"}, {"text", text}});
    for (const QJsonValue &attachment : attachments)
        parts.append(attachment);
    return {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"role", role}, {"parts", parts}};
}

// The notification state as the fake answers a read, with one member changed or removed.
QJsonObject readState(const QString &key = {}, const QJsonValue &value = QJsonValue::Undefined) {
    // An undefined value means that the key is removed, so readState("unread") gives a state
    // without that member, while readState("unread", -1) gives one with a bad value. Calling it
    // without arguments removes nothing, as there is no empty key.
    QJsonObject state{{"enabled", true}, {"conversations", QJsonObject()}, {"unread", 0}, {"revision", "4"}};
    if (value.isUndefined())
        state.remove(key);
    else
        state.insert(key, value);
    return state;
}
} // namespace

// One bench serves all tests of the class, but init() and cleanup() start and stop it around each
// test and each data row. Answers held or scripted on the fake are therefore set up inside the
// test that needs them.
class TestSupervisorConversationActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gates_data();
    void gates();
    void deletesFourAtATime();
    void deleteAnswers_data();
    void deleteAnswers();
    void conversationIds_data();
    void conversationIds();
    void deleteOpenOrOther_data();
    void deleteOpenOrOther();
    void readsOneAfterAnother();
    void readAnswers_data();
    void readAnswers();
    void lateAnswersAfterCancel_data();
    void lateAnswersAfterCancel();
    void reportableMessages();

private:
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_bench->assistant(); }
    [[nodiscard]] ZarnithConversationBatch *batch() const {
        return qobject_cast<ZarnithConversationBatch *>(supervisor()->getConversationBatch());
    }
    // Runs the action over the ids and returns the batch's state once it has finished.
    QVariantMap run(const QVariantList &ids, const QString &action);
    // Loads the conversation list and waits for it.
    bool listed();

    // Created in initTestCase() and used by the accessors above without a check, so nothing may
    // call them earlier.
    std::unique_ptr<SupervisorBench> m_bench;
};

void TestSupervisorConversationActions::initTestCase() {
    // If the bench is not ready, the failed check here makes Qt Test skip the test functions,
    // which could not work without it.
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

void TestSupervisorConversationActions::init() {
    // The supervisor's own status poll stays out of the requests counted here.
    m_bench->start([](TolvarServiceConfig &config) { config.timing.supervisorStatus = 3600000; });
    QVERIFY(m_bench->enter());
    // Entering sends requests of its own. They are forgotten here, so that a test can compare
    // exact numbers and orders of calls.
    assistant().clearCalls();
}

void TestSupervisorConversationActions::cleanup() {
    // Some tests end with requests still held, such as the "request" and "batch" rows of gates(),
    // so they are let go before the bench stops.
    assistant().release();
    m_bench->stop();
}

QVariantMap TestSupervisorConversationActions::run(const QVariantList &ids, const QString &action) {
    // conversationAction() returns while the run is still going on, as gates() shows by finding
    // the batch busy right after it. The call is therefore handed to finishBatch(), which gives
    // back the state at the end.
    return MessagingProbe::finishBatch(supervisor(), [&] { supervisor()->conversationAction(ids, action); });
}

bool TestSupervisorConversationActions::listed() {
    // Both conditions are needed: the recorded call shows that the list was really asked for, and
    // the cleared busy flag that its answer has been dealt with. As init() empties the record, a
    // list call found here belongs to the running test.
    supervisor()->history();
    return TestWait::until(
        [this] {
            return !assistant().calls("history:list").isEmpty() && !supervisor()->property("historyBusy").toBool();
        },
        kWait);
}

// Each row but the first puts one obstacle in the way, and each obstacle alone must be enough to
// refuse the selection.
void TestSupervisorConversationActions::gates_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("starts");
    QTest::newRow("idle") << "idle" << true;
    QTest::newRow("work phase thinking") << "thinking" << false;
    QTest::newRow("work phase waiting") << "waiting" << false;
    QTest::newRow("text request pending") << "request" << false;
    QTest::newRow("message queued") << "queued" << false;
    QTest::newRow("voice starting") << "voiceStarting" << false;
    QTest::newRow("voice phase not idle") << "voicePhase" << false;
    QTest::newRow("busy") << "busy" << false;
    QTest::newRow("not authorized") << "unauthorized" << false;
    QTest::newRow("another selection running") << "batch" << false;
}

// The first part brings about the obstacle, the second tries to delete kSecond. A refusal must be
// silent: no error text, no change of the batch's state and no request.
void TestSupervisorConversationActions::gates() {
    QFETCH(QString, state);
    QFETCH(bool, starts);
    if (state == "thinking" || state == "waiting") {
        supervisor()->setProperty("workPhase", state);
    } else if (state == "request" || state == "queued") {
        // Both rows send a real message and differ in the fake's answer. A held "chat" leaves the
        // request pending, while status 429 ends it and puts the message back in the queue.
        QVERIFY(m_bench->allowSending());
        if (state == "request")
            assistant().hold("chat");
        else
            assistant().script("chat", 429, {{"error", "rate_limited"}});
        QVERIFY(m_bench->queue(QStringLiteral("Which deals close this week?")));
        if (state == "request") {
            QTRY_COMPARE_WITH_TIMEOUT(assistant().heldCount("chat"), 1, kWait);
            QVERIFY(!supervisor()->pendingRequest().isEmpty());
        } else {
            // The wait includes the busy flag because that flag alone refuses a selection, as the
            // "busy" row shows. The two checks after it make sure that the message is queued and
            // no longer pending.
            QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled() && !supervisor()->getBusy(), kWait);
            QVERIFY(supervisor()->pendingRequest().isEmpty());
            QCOMPARE(supervisor()->getQueuedMessages(), 1);
        }
        // Only the request or the queued message holds the selection back.
        supervisor()->setProperty("workPhase", QStringLiteral("idle"));
    } else if (state == "voiceStarting") {
        supervisor()->setProperty("voiceStarting", true);
    } else if (state == "voicePhase") {
        SupervisorVoiceTestHook::setPhase(*qobject_cast<ZarnithSupervisorVoice *>(supervisor()->getVoice()),
                                          QStringLiteral("listening"));
    } else if (state == "busy") {
        supervisor()->setProperty("busy", true);
    } else if (state == "unauthorized") {
        supervisor()->setProperty("authorized", false);
    } else if (state == "batch") {
        // The held deletion of kThird keeps a first run going, so that the selection of kSecond
        // below meets a busy batch.
        assistant().hold("history:delete");
        supervisor()->conversationAction({kThird}, "delete");
        QTRY_COMPARE_WITH_TIMEOUT(assistant().heldCount("history:delete"), 1, kWait);
    }
    // Taken after the obstacle is in place, so in the "batch" row it already describes the run
    // over kThird, which the refused selection must not disturb.
    const QVariantMap before = batch()->getState();

    supervisor()->conversationAction({kSecond}, "delete");
    // In the "batch" row the batch is busy although the new selection is refused, because the
    // earlier run is still waiting for its answer. Comparing with starts alone would fail there.
    QCOMPARE(batch()->isBusy(), starts || state == "batch");
    if (!starts) {
        // The runner is reached only through a started run: nothing was sent for the refused selection.
        QCOMPARE(batch()->getState(), before);
        // In the "batch" row the one deletion sent belongs to kThird. In the other refused rows no
        // call is expected, and one for kSecond would fail the comparison.
        for (const BusinessFakeAssistant::Call &call : assistant().calls("history:delete"))
            QCOMPARE(call.body.value("conversationId").toString(), kThird);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!batch()->isBusy(), kWait);
    QCOMPARE(batch()->getState().value("succeeded").toList(), QVariantList{kSecond});
}

void TestSupervisorConversationActions::deletesFourAtATime() {
    // The three known ids and the seven added below make ten, which is more than two full rounds
    // of four: the run needs at least three, for example 4, 4 and 2.
    QVariantList ids{kFirst, kSecond, kThird};
    for (int index = 0; index < 7; ++index) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        assistant().addConversation({{"id", id}, {"title", QStringLiteral("Pipeline %1").arg(index)}});
        ids.append(id);
    }
    QVERIFY(listed());
    QCOMPARE(supervisor()->getConversations().size(), 10);
    // Deleting the open conversation would also start a new one, as deleteOpenOrOther() shows, and
    // that would disturb the counts here.
    QVERIFY(!ids.contains(supervisor()->getConversationId()));
    // Each answer waits long enough for the next deletions to be started meanwhile.
    assistant().delay("history:delete", 300);
    // The peak covers the whole "history" route and may have been raised before this run, so it is
    // read first and the later check allows for it.
    const int before = assistant().mostInFlight("history");

    const QVariantMap state = run(ids, "delete");
    QCOMPARE(state.value("error").toString(), QString());
    QCOMPARE(state.value("completed").toInt(), 10);
    QCOMPARE(assistant().calls("history:delete").size(), 10);
    // With an earlier peak of 1, for example, the result must be exactly 4: a run of three at a
    // time fails as well as one of five.
    QCOMPARE(assistant().mostInFlight("history"), qMax(before, 4));
    QCOMPARE(supervisor()->getConversations().size(), 0);
    for (const QVariant &id : ids)
        QVERIFY(assistant().isDeleted(id.toString()));
    // Every deletion is saved: the saved state names all ten.
    QTRY_COMPARE_WITH_TIMEOUT(m_bench->savedDocument().value("deleted").toArray().size(), 10, kWait);
}

// A deletion counts only with status 200, "deleted" as the boolean true, and the very id that was
// sent. Each further row breaks one of these conditions.
void TestSupervisorConversationActions::deleteAnswers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("deleted with its id") << 200 << QJsonObject{{"deleted", true}, {"id", kSecond}} << true;
    QTest::newRow("another id") << 200 << QJsonObject{{"deleted", true}, {"id", kThird}} << false;
    // The answered id is compared with its case. An upper-case id confirms only if it was also
    // sent that way, as in the last row of deleteOpenOrOther_data().
    QTest::newRow("id in upper case") << 200 << QJsonObject{{"deleted", true}, {"id", kSecond.toUpper()}} << false;
    QTest::newRow("not deleted") << 200 << QJsonObject{{"deleted", false}, {"id", kSecond}} << false;
    QTest::newRow("deleted as text") << 200 << QJsonObject{{"deleted", "true"}, {"id", kSecond}} << false;
    QTest::newRow("no id") << 200 << QJsonObject{{"deleted", true}} << false;
    QTest::newRow("server error") << 500 << QJsonObject{{"error", "internal"}} << false;
    QTest::newRow("not allowed") << 403 << QJsonObject{{"error", "forbidden"}} << false;
}

// An unconfirmed deletion must leave everything in place: the id stays in the batch's remaining
// items and in the list, and is not noted as deleted. A confirmed one turns all three around.
void TestSupervisorConversationActions::deleteAnswers() {
    QFETCH(int, status);
    QFETCH(QJsonObject, data);
    QFETCH(bool, confirmed);
    QVERIFY(listed());
    // Remembered because deleting another conversation, confirmed or not, must not move the user
    // away from the open one.
    const QString open = supervisor()->getConversationId();
    assistant().script("history:delete", status, data);
    const QVariantMap state = run({kSecond}, "delete");
    QCOMPARE(state.value("error").toString(), confirmed ? QString() : kNotConfirmed);
    QCOMPARE(state.value("remaining").toList(), confirmed ? QVariantList() : QVariantList{kSecond});
    QCOMPARE(supervisor()->deletedConversations().contains(kSecond), confirmed);
    QCOMPARE(listedIds(supervisor()).contains(kSecond), !confirmed);
    QCOMPARE(supervisor()->getConversationId(), open);
    // The text goes to the batch; the supervisor's own error stays as it was.
    QCOMPARE(supervisor()->getError(), QString());
    // A refusal for want of rights leaves the authorized state.
    QCOMPARE(supervisor()->getAuthorized(), status != 403);
}

// The id must have the hyphenated 8-4-4-4-12 form in hexadecimal digits of either case. A requests
// value of 0 means that the refusal comes before anything is sent.
void TestSupervisorConversationActions::conversationIds_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("requests");
    QTest::newRow("upper-case hexadecimal") << "6C5E1F4B-9D70-4CAE-AF5B-4A8D0E2B3F64"
                                            << "" << 1;
    QTest::newRow("mixed case") << "6c5E1f4B-9d70-4CaE-aF5b-4A8d0E2b3F64"
                                << "" << 1;
    QTest::newRow("braces") << "{6c5e1f4b-9d70-4cae-af5b-4a8d0e2b3f64}" << kInvalid << 0;
    QTest::newRow("no hyphens") << "6c5e1f4b9d704caeaf5b4a8d0e2b3f64" << kInvalid << 0;
    // Only the last digits differ from a valid id: "3g64" in place of "3f64".
    QTest::newRow("not hexadecimal") << "6c5e1f4b-9d70-4cae-af5b-4a8d0e2b3g64" << kInvalid << 0;
    // A pattern that ends in "$" also matches before a final line feed, so this row makes sure
    // that the whole string is compared.
    QTest::newRow("line feed after it") << "6c5e1f4b-9d70-4cae-af5b-4a8d0e2b3f64\n" << kInvalid << 0;
}

void TestSupervisorConversationActions::conversationIds() {
    QFETCH(QString, id);
    QFETCH(QString, error);
    QFETCH(int, requests);
    // Malformed ids are added to the fake too, so that the check of isDeleted() below asks about a
    // conversation the fake has been given.
    assistant().addConversation({{"id", id}, {"title", "Renewals"}});
    const QVariantMap state = run({id}, "delete");
    QCOMPARE(state.value("error").toString(), error);
    QCOMPARE(assistant().calls("history:delete").size(), requests);
    QCOMPARE(assistant().isDeleted(id), error.isEmpty());
    // A read is refused the same way before anything is sent.
    if (!error.isEmpty()) {
        QCOMPARE(run({id}, "read").value("error").toString(), error);
        QCOMPARE(assistant().calls("notifications").size(), 0);
    }
}

// The answer repeats the id as it was selected, since an answer in another case would not confirm
// the deletion. The recovers column tells whether the open conversation is the one that goes.
void TestSupervisorConversationActions::deleteOpenOrOther_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("answered");
    QTest::addColumn<bool>("recovers");
    QTest::newRow("another conversation") << kSecond << kSecond << false;
    QTest::newRow("the open conversation") << kFirst << kFirst << true;
    QTest::newRow("the open conversation in upper case") << kFirst.toUpper() << kFirst.toUpper() << true;
}

// The open conversation has to be recognised whatever the case of the selected id. The batch
// reports the id as it was selected, while the list and the deleted ids use lower case: "3F2B..."
// succeeds as "3F2B..." but is noted as "3f2b...".
void TestSupervisorConversationActions::deleteOpenOrOther() {
    QFETCH(QString, selected);
    QFETCH(QString, answered);
    QFETCH(bool, recovers);
    QVERIFY(m_bench->open(kFirst));
    // The three messages must have arrived first, or the later row counts of 0 and 3 would say
    // nothing about what the deletion did.
    QTRY_COMPARE_WITH_TIMEOUT(supervisor()->getMessages()->rowCount(), 3, kWait);
    QVERIFY(listed());
    assistant().script("history:delete", 200, {{"deleted", true}, {"id", answered}});

    const QVariantMap state = run({selected}, "delete");
    QCOMPARE(state.value("succeeded").toList(), QVariantList{selected});
    QVERIFY(!listedIds(supervisor()).contains(selected.toLower()));
    QVERIFY(supervisor()->deletedConversations().contains(selected.toLower()));
    if (recovers) {
        // The user goes on in a new, empty conversation.
        QTRY_VERIFY_WITH_TIMEOUT(supervisor()->getConversationId() != kFirst, kWait);
        QCOMPARE(supervisor()->getMessages()->rowCount(), 0);
        // A new id alone is not enough: the new conversation must also become ready and the
        // supervisor free again before the user can write.
        QTRY_VERIFY_WITH_TIMEOUT(supervisor()->getConversationReady() && !supervisor()->getBusy(), kWait);
    } else {
        // Deleting another conversation leaves the open one alone, with its messages still loaded
        // and no new preparation.
        QCOMPARE(supervisor()->getConversationId(), kFirst);
        QCOMPARE(supervisor()->getMessages()->rowCount(), 3);
        QVERIFY(supervisor()->getConversationReady());
    }
    // Saved either way, with the conversation then open.
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->savedDocument().value("deleted").toArray().contains(selected.toLower()), kWait);
    // The saved id is compared with the one open now, so after a recovery it must be the new
    // conversation and not the deleted one.
    QTRY_COMPARE_WITH_TIMEOUT(m_bench->savedDocument().value("conversationId").toString(),
                              supervisor()->getConversationId(), kWait);
}

void TestSupervisorConversationActions::readsOneAfterAnother() {
    assistant().setUnread({{kFirst, 2}, {kSecond, 1}});
    // The slow answers give a second request time to overlap with the first, if the reads were not
    // strictly one after another.
    assistant().delay("notifications", 150);
    const int before = assistant().mostInFlight("notifications");
    const QVariantMap state = run({kFirst, kSecond}, "read");
    QCOMPARE(state.value("error").toString(), QString());
    QCOMPARE(state.value("succeeded").toList(), (QVariantList{kFirst, kSecond}));
    // With an earlier peak of 0 or 1 the result must be 1, so any two notification requests under
    // way together fail the test.
    QCOMPARE(assistant().mostInFlight("notifications"), qMax(before, 1));

    const auto calls = assistant().calls("notifications");
    QStringList routes;
    for (const auto &call : calls)
        routes.append(call.route);
    // Each conversation takes two steps, a snapshot and then the read. The second one fetches its
    // own snapshot instead of using the first one again.
    QCOMPARE(routes, (QStringList{"notifications:status", "notifications:read_conversations", "notifications:status",
                                  "notifications:read_conversations"}));
    // The whole body is compared, so an additional member would fail too.
    QCOMPARE(calls[0].body, QJsonObject({{"action", "status"}}));
    // Each read names its conversation and the position of the snapshot just received.
    const QString through = QString::number(assistant().notificationRevision());
    QCOMPARE(
        calls[1].body,
        QJsonObject({{"action", "read_conversations"}, {"conversationIds", QJsonArray{kFirst}}, {"through", through}}));
    // Conversations are not gathered into one request: the second read names kSecond alone,
    // although both were selected together.
    QCOMPARE(calls[3].body.value("conversationIds").toArray(), QJsonArray{kSecond});
    QCOMPARE(calls[3].body.value("through").toString(), through);
    // Both unread counts, 2 and 1, are gone from the fake, so the reads took effect there and were
    // not merely answered.
    QCOMPARE(assistant().unread(), QJsonObject());
    // A read changes nothing of the list here.
    QCOMPARE(supervisor()->getError(), QString());
}

// The rows follow the two steps of a read. A bad snapshot ends the item with kNoSnapshot and no
// read request; after a good one the read is sent once, and its answer must be a complete
// notification state.
void TestSupervisorConversationActions::readAnswers_data() {
    QTest::addColumn<int>("snapshotStatus");
    QTest::addColumn<QJsonValue>("readThrough");
    QTest::addColumn<int>("readStatus");
    QTest::addColumn<QJsonObject>("read");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("readRequests");
    const QJsonObject ok = readState("revision", "4");
    QTest::newRow("confirmed") << 200 << QJsonValue("17") << 200 << ok << "" << 1;
    // Eighteen digits are the longest position accepted.
    QTest::newRow("18 digits") << 200 << QJsonValue(QString(18, '9')) << 200 << ok << "" << 1;
    // The unread count has to be a number not below 0, but not a whole one: 0.5 passes here, while
    // -1 and the text "0" are refused further down.
    QTest::newRow("unread of 0.5") << 200 << QJsonValue("3") << 200 << readState("unread", 0.5) << "" << 1;
    QTest::newRow("readThrough a number") << 200 << QJsonValue(17) << 200 << ok << kNoSnapshot << 0;
    // Nineteen times "1" would still fit into a signed 64-bit integer, so the row shows that the
    // number of digits decides and not an overflow.
    QTest::newRow("19 digits") << 200 << QJsonValue(QString(19, '1')) << 200 << ok << kNoSnapshot << 0;
    QTest::newRow("readThrough empty") << 200 << QJsonValue("") << 200 << ok << kNoSnapshot << 0;
    QTest::newRow("readThrough with a line feed") << 200 << QJsonValue("17\n") << 200 << ok << kNoSnapshot << 0;
    QTest::newRow("readThrough signed") << 200 << QJsonValue("+17") << 200 << ok << kNoSnapshot << 0;
    // A default QJsonValue is null, which readAnswers() takes as the sign to leave the member out
    // of the snapshot.
    QTest::newRow("no readThrough") << 200 << QJsonValue() << 200 << ok << kNoSnapshot << 0;
    QTest::newRow("snapshot failed") << 500 << QJsonValue("17") << 200 << ok << kNoSnapshot << 0;
    // From here on the snapshot is good and the read's answer is at fault. That explains the other
    // error text and the one read request.
    QTest::newRow("no enabled") << 200 << QJsonValue("17") << 200 << readState("enabled") << kReadNotConfirmed << 1;
    QTest::newRow("enabled as text") << 200 << QJsonValue("17") << 200 << readState("enabled", "true")
                                     << kReadNotConfirmed << 1;
    QTest::newRow("no conversations") << 200 << QJsonValue("17") << 200 << readState("conversations")
                                      << kReadNotConfirmed << 1;
    QTest::newRow("conversations a list")
        << 200 << QJsonValue("17") << 200 << readState("conversations", QJsonArray()) << kReadNotConfirmed << 1;
    QTest::newRow("no unread") << 200 << QJsonValue("17") << 200 << readState("unread") << kReadNotConfirmed << 1;
    QTest::newRow("unread below 0") << 200 << QJsonValue("17") << 200 << readState("unread", -1) << kReadNotConfirmed
                                    << 1;
    QTest::newRow("unread as text") << 200 << QJsonValue("17") << 200 << readState("unread", "0") << kReadNotConfirmed
                                    << 1;
    QTest::newRow("no revision") << 200 << QJsonValue("17") << 200 << readState("revision") << kReadNotConfirmed << 1;
    // The revision must be text, just like readThrough: the number 4 is refused where "4" is
    // accepted.
    QTest::newRow("revision a number") << 200 << QJsonValue("17") << 200 << readState("revision", 4)
                                       << kReadNotConfirmed << 1;
    QTest::newRow("read failed") << 200 << QJsonValue("17") << 500 << ok << kReadNotConfirmed << 1;
}

void TestSupervisorConversationActions::readAnswers() {
    QFETCH(int, snapshotStatus);
    QFETCH(QJsonValue, readThrough);
    QFETCH(int, readStatus);
    QFETCH(QJsonObject, read);
    QFETCH(QString, error);
    QFETCH(int, readRequests);
    QJsonObject snapshot = readState("revision", "4");
    // QJsonValue cannot tell a missing member from a null one in the data table, so null stands
    // for missing here.
    if (readThrough.isNull())
        snapshot.remove("readThrough");
    else
        snapshot.insert("readThrough", readThrough);
    if (snapshotStatus != 200)
        snapshot = {{"error", "internal"}};
    if (readStatus != 200)
        read = {{"error", "internal"}};
    // Both steps get a scripted answer even if the second should not be reached. The number of
    // read requests then shows where the item stopped.
    assistant().script("notifications:status", snapshotStatus, snapshot);
    assistant().script("notifications:read_conversations", readStatus, read);

    const QVariantMap state = run({kFirst}, "read");
    QCOMPARE(state.value("error").toString(), error);
    const auto reads = assistant().calls("notifications:read_conversations");
    QCOMPARE(reads.size(), readRequests);
    // The position is passed on exactly as received, so eighteen nines come back digit for digit.
    // The condition also keeps first() away from an empty list.
    if (readRequests)
        QCOMPARE(reads.first().body.value("through"), readThrough);
    QCOMPARE(supervisor()->getError(), QString());
}

// For "read" the held route is the snapshot, the first of two steps. This lets the test check that
// a late snapshot does not set off the read itself.
void TestSupervisorConversationActions::lateAnswersAfterCancel_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("route");
    QTest::newRow("delete") << "delete"
                            << "history:delete";
    QTest::newRow("read") << "read"
                          << "notifications:status";
}

// The order matters: hold the answers, start, cancel, let the items time out, note the state, and
// only then release the answers. Whatever changes after the release comes from an answer that is
// no longer wanted.
void TestSupervisorConversationActions::lateAnswersAfterCancel() {
    QFETCH(QString, action);
    QFETCH(QString, route);
    QVERIFY(listed());
    assistant().hold(route);
    // The held requests get no answer before the release, so the run can end only through this
    // time-out. It is kept short for that reason.
    batch()->setItemTimeout(500);
    QSignalSpy finished(batch(), &ZarnithConversationBatch::finished);
    QSignalSpy changed(batch(), &ZarnithConversationBatch::changed);
    supervisor()->conversationAction({kSecond, kThird}, action);
    // Deletions run two at once here, reads one at a time.
    const int started = action == "delete" ? 2 : 1;
    QCOMPARE(batch()->getState().value("busy").toBool(), true);
    batch()->cancel();
    // The cancellation shows in the state at once, before the requests under way have ended.
    QCOMPARE(batch()->getState().value("error").toString(), kCancelled);
    // The items in flight are given up at their time-out; the run ends with everything still selected.
    QVERIFY(finished.wait(kWait));
    // The third argument of the signal lists the items without a confirmation, in the order in
    // which they were selected.
    QCOMPARE(finished.first().at(2).toList(), (QVariantList{kSecond, kThird}));
    QTRY_COMPARE_WITH_TIMEOUT(assistant().heldCount(route), started, kWait);
    // The list is read again at the end of a run; the server acted on the deletions when it received them.
    QTRY_VERIFY_WITH_TIMEOUT(!supervisor()->property("historyBusy").toBool(), kWait);
    // Taken only after the reload has ended, since a list arriving later would look like an effect
    // of the late answers.
    const QStringList before = listedIds(supervisor());
    const QVariantMap ended = batch()->getState();
    const qsizetype changes = changed.size();

    // The server acts on the request after all; its answer changes nothing here.
    assistant().release(route);
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->settled(), kWait);
    QCOMPARE(batch()->getState(), ended);
    QCOMPARE(changed.size(), changes);
    // The late answers must not end the run a second time.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(listedIds(supervisor()), before);
    // A deletion that was given up is not noted as deleted, even when its positive answer arrives
    // in the end.
    QVERIFY(supervisor()->deletedConversations().isEmpty());
    // Neither the second step of a read nor the next item was started.
    QCOMPARE(assistant().calls("notifications:read_conversations").size(), 0);
    // The number is the same as before the release: for a read, kThird would otherwise have asked
    // for a second snapshot.
    QCOMPARE(assistant().calls(route).size(), started);
}

void TestSupervisorConversationActions::reportableMessages() {
    const QString conversation = QStringLiteral("8e7a3b6d-1f92-4ec0-817d-6c0f2a4d5b86");
    QString hundred;
    // Every ninth character is a line feed, at positions 8, 17 and so on up to 98. Eight of them
    // fall within the first 80 characters, so the title needs both cutting and replacing.
    for (int index = 0; hundred.size() < 100; ++index)
        hundred += (index % 9 == 8) ? QStringLiteral("\n") : QStringLiteral("w");
    const QJsonObject attachment{{"type", "attachment"},
                                 {"id", "d4f7b0c3-5e6a-4b82-9d2e-3f4a5b6c7d85"},
                                 {"name", "quote.pdf"},
                                 {"mime", "application/pdf"},
                                 {"size", 48213}};
    const QJsonObject a = message("assistant", "Alpha\nreply");
    // The reply has an attachment and no text, so its report entry has an empty text and falls
    // back to the fixed title.
    const QJsonObject b = message("assistant", QString(), QJsonArray{attachment});
    const QJsonObject c = message("assistant", hundred);
    // User messages stand between the replies, so the expected list shows that they are skipped
    // and that the order is turned round.
    assistant().addConversation(
        {{"id", conversation}, {"title", "Quarter close"}},
        {message("user", "First"), a, message("user", "Second"), b, message("user", "Third"), c});
    // Holding the read stops the opening half-way: the conversation has been asked for, but its
    // messages have not arrived.
    assistant().hold("history:read");
    supervisor()->openConversation(conversation);
    QTRY_COMPARE_WITH_TIMEOUT(assistant().heldCount("history:read"), 1, kWait);
    // Nothing to report while the conversation is not ready.
    QVERIFY(!supervisor()->getConversationReady());
    QCOMPARE(supervisor()->getReportableMessages(), QVariantList());

    // The spy starts only now, so the signal checked below must come from the arrival of the
    // messages and not from the opening.
    QSignalSpy changed(supervisor(), &ZarnithSupervisor::changed);
    assistant().release("history:read");
    QTRY_VERIFY_WITH_TIMEOUT(supervisor()->getConversationReady() && !supervisor()->getBusy(), kWait);
    QVERIFY(!changed.isEmpty());
    // Position 79 is a "w", so the cut title does not end in a space and is exactly 80 characters
    // long. Each line feed becomes one space, which leaves the length unchanged.
    QString title = hundred.left(80);
    title.replace('\n', ' ');
    const QVariantList expected{
        QVariantMap{{"id", c.value("id").toString()}, {"text", hundred}, {"title", title}},
        QVariantMap{{"id", b.value("id").toString()}, {"text", QString()}, {"title", "Assistant attachment"}},
        QVariantMap{{"id", a.value("id").toString()}, {"text", "Alpha\nreply"}, {"title", "Alpha reply"}}};
    QCOMPARE(supervisor()->getReportableMessages(), expected);
    // The list is also read by its property name, because a binding would use the property and not
    // the getter.
    QCOMPARE(supervisor()->property("reportableMessages").toList(), expected);
}

TOLVAR_TEST_MAIN(TestSupervisorConversationActions)
#include "tst_SupervisorConversationActions.moc"
