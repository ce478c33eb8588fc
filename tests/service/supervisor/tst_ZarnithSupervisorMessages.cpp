// Reading the open assistant conversation into the message model: normalising, merging pages, the model's
// row changes and the read marks of seen replies.
#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"
#include "service/supervisor/conversation/ZarnithSupervisorMessages.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"

namespace {
// Id of a conversation the tests open without adding it first. It starts with three messages, and
// the reply after a switch would bring back exactly those rows.
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
// Expected when a read arrives but one message in it is refused. The texts are compared literally,
// so a rewording in the service must be repeated here.
const QString kUnreadable = QStringLiteral("The saved reply could not be read.");
// Expected when the read itself fails, by status 500 or by an answer that carries another
// conversation's id.
const QString kNotRefreshed = QStringLiteral("Assistant could not refresh. Your saved conversation is kept.");

// A message id made from a number, valid as a UUID.
QString messageId(int number) {
    // The number is written in decimal and padded to eight digits: 12 gives
    // 00000012-0000-4000-8000-000000000000. More than eight digits would no longer make a valid
    // UUID.
    return QStringLiteral("%1-0000-4000-8000-000000000000").arg(number, 8, 10, QLatin1Char('0'));
}

// `second` counts from 05:00:00 and is split into minutes and seconds, so 159 becomes 05:02:39.
// Keep it below 3600, or the minutes run past 59.
QJsonObject message(const QJsonValue &id, const QString &role, const QString &text, int second) {
    return {{"id", id},
            {"role", role},
            {"parts", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}},
            {"metadata", QJsonObject{{"createdAt", QStringLiteral("2026-12-14T05:%1:%2.000Z")
                                                       .arg(second / 60, 2, 10, QLatin1Char('0'))
                                                       .arg(second % 60, 2, 10, QLatin1Char('0'))}}}};
}

// A conversation of `count` messages, every third one the user's.
QJsonArray transcript(int count, int firstNumber = 1) {
    // Ids and times rise together, one second per message. With six messages from number 1,
    // messages 1 and 4 are the user's and the rest are the assistant's.
    QJsonArray messages;
    for (int index = 0; index < count; ++index)
        messages.append(message(messageId(firstNumber + index), index % 3 == 0 ? "user" : "assistant",
                                QStringLiteral("Message %1").arg(firstNumber + index), index));
    return messages;
}

// The ids come in row order, so one comparison checks both which rows are present and how they are
// sorted.
QStringList rowIds(const ZarnithSupervisorMessages &model) {
    QStringList ids;
    for (const QVariant &row : model.rows())
        ids.append(row.toMap().value("id").toString());
    return ids;
}

// The text repeats the id, so two rows built for the same id are equal and replace() has no reason
// to report a change between them.
QVariantMap rowOf(const QString &id) {
    return {{"id", id}, {"role", "assistant"}, {"text", id}};
}
} // namespace

// Two kinds of tests share this class. The normalising and model tests work on plain values and a
// model of their own; the others start the bench, sign in through opened(), change what the fake
// assistant answers, read again through refreshed() and then look at the supervisor's model. Each
// of those must call m_bench->start() before opened().
class TestZarnithSupervisorMessages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void normalize_data();
    void normalize();
    void normalizeLimits();
    void replace_data();
    void replace();
    void modelAccess();
    void readsTheConversation();
    void badMessageDropsTheReply_data();
    void badMessageDropsTheReply();
    void pagesAndMerging();
    void notFoundAndDeleted();
    void replyAfterSwitchChangesNothing();
    void markDisplayed();

private:
    // Asked from the bench on each call, so a test never holds a supervisor pointer from an
    // earlier start.
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_bench->assistant(); }
    [[nodiscard]] ZarnithSupervisorMessages &model() const { return supervisor()->messageModel(); }
    // Signed in, the conversation `id` opened and read.
    bool opened(const QString &id);
    // Reads the open conversation again and waits for the answer.
    bool refreshed(bool older = false);

    // One bench serves the whole run: built in initTestCase(), started by the tests that need it,
    // stopped after each test.
    std::unique_ptr<SupervisorBench> m_bench;
};

// A failed check here makes Qt Test skip all test functions, so none of them has to test m_bench
// for null.
void TestZarnithSupervisorMessages::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

// Runs after every test function and every data row, failed ones included, so no row inherits a
// running service. It also follows tests that never started the bench, so stop() has to cope with
// that.
void TestZarnithSupervisorMessages::cleanup() {
    m_bench->stop();
}

// False when signing in fails or the wait runs out. The conversation being current and ready is
// not enough: the supervisor must also be idle and at least two history reads recorded, so tests
// start from rows that were read and not from a half-finished opening.
bool TestZarnithSupervisorMessages::opened(const QString &id) {
    if (!m_bench->enter())
        return false;
    supervisor()->openConversation(id);
    return TestWait::until(
        [this, id] {
            return supervisor()->getConversationId() == id && supervisor()->getConversationReady() &&
                   !supervisor()->getBusy() && assistant().calls("history:read").size() >= 2;
        },
        20000);
}

// True means only that a read was sent and everything came to rest, not that it succeeded; the
// failure tests rely on this and check the error themselves. With `older` set, the page in front
// of the loaded rows is requested.
bool TestZarnithSupervisorMessages::refreshed(bool older) {
    // Counted before refresh() is called; counted afterwards, a request already recorded would be
    // missed and the wait would run to its limit.
    const qsizetype before = assistant().calls("history:read").size();
    supervisor()->refresh(older);
    return TestWait::until(
        [this, before] { return assistant().calls("history:read").size() > before && m_bench->settled(); }, 20000);
}

void TestZarnithSupervisorMessages::normalize_data() {
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<bool>("accepted");
    const QJsonObject good = message(messageId(1), "assistant", "Hello", 0);
    // Copies the good message and changes one field, so a refused row can be blamed on that field
    // alone. An undefined value takes the key out instead of setting it.
    const auto with = [&good](const QString &key, const QJsonValue &value) {
        QJsonObject changed = good;
        if (value.isUndefined())
            changed.remove(key);
        else
            changed.insert(key, value);
        return changed;
    };
    QTest::newRow("good") << good << true;
    // The id may have 1 to 200 characters and need not be a UUID: two hundred times "a" passes.
    QTest::newRow("200-character id") << with("id", QString(200, 'a')) << true;
    QTest::newRow("201-character id") << with("id", QString(201, 'a')) << false;
    QTest::newRow("empty id") << with("id", "") << false;
    QTest::newRow("numeric id") << with("id", 7) << false;
    QTest::newRow("role system") << with("role", "system") << false;
    QTest::newRow("no parts") << with("parts", QJsonValue::Undefined) << false;
    // One malformed text part refuses the whole message; the part is not just skipped.
    QTest::newRow("text part holding a number")
        << with("parts", QJsonArray{QJsonObject{{"type", "text"}, {"text", 5}}}) << false;
    // The limit applies to the text of all parts together: 40000 + 40000 is accepted, while 40000
    // + 40001 is refused although each part is far below 80000.
    QTest::newRow("80000 characters of text")
        << with("parts", QJsonArray{QJsonObject{{"type", "text"}, {"text", QString(40000, 'a')}},
                                    QJsonObject{{"type", "text"}, {"text", QString(40000, 'b')}}})
        << true;
    QTest::newRow("80001 characters of text")
        << with("parts", QJsonArray{QJsonObject{{"type", "text"}, {"text", QString(40000, 'a')}},
                                    QJsonObject{{"type", "text"}, {"text", QString(40001, 'b')}}})
        << false;
}

void TestZarnithSupervisorMessages::normalize() {
    QFETCH(QJsonObject, input);
    QFETCH(bool, accepted);
    // normalizeMessage() signals refusal with an empty map, so emptiness is the whole verdict.
    QCOMPARE(!normalizeMessage(input).isEmpty(), accepted);
}

// Bad details in attachments and metadata are dropped or shortened while the message itself
// survives, unlike a bad id, role or text part, which refuses it.
void TestZarnithSupervisorMessages::normalizeLimits() {
    QJsonArray parts;
    // Sizes by attachment: 0 and 500000001 lie just outside the accepted range, 500000000 is its
    // upper end. The -4 goes with the attachment whose id is not a UUID.
    const QStringList sizes{"0", "-4", "500000001", "500000000", "12"};
    for (int index = 0; index < 5; ++index)
        parts.append(QJsonObject{{"type", "attachment"},
                                 {"id", index == 1 ? QStringLiteral("not-a-uuid") : messageId(100 + index)},
                                 {"name", QString(300, QLatin1Char('a' + index))},
                                 {"mime", "image/png"},
                                 {"size", sizes[index].toDouble()}});
    QJsonArray actions;
    // With the two inserts below, the list holds 37 entries: 200, 200 again, a non-UUID, then 201
    // to 234.
    for (int index = 0; index < 35; ++index)
        actions.append(messageId(200 + index));
    actions.insert(1, messageId(200));
    actions.insert(2, "not-a-uuid");
    const QJsonObject input{
        {"id", messageId(1)},
        {"role", "assistant"},
        {"parts", parts},
        {"metadata", QJsonObject{{"actionIds", actions}, {"requestId", "no"}, {"createdAt", QString(120, '2')}}}};
    const QVariantMap row = normalizeMessage(input);
    QCOMPARE(row.value("text").toString(), QString());
    QCOMPARE(row.value("requestId").toString(), QString());
    // The time is cut from 120 characters to 100 and kept as text, although it is no valid date.
    QCOMPARE(row.value("createdAt").toString().size(), 100);
    const QVariantList attachments = row.value("attachments").toList();
    // Of ids 100 to 104, the second goes for its bad id and the fifth does not appear although it
    // is well formed, which leaves 100, 102 and 103.
    QCOMPARE(attachments.size(), 3);
    QCOMPARE(attachments[0].toMap().value("id").toString(), messageId(100));
    QCOMPARE(attachments[1].toMap().value("id").toString(), messageId(102));
    QCOMPARE(attachments[2].toMap().value("id").toString(), messageId(103));
    QCOMPARE(attachments[0].toMap().value("name").toString().size(), 240);
    // An unusable size leaves the key out altogether, so readers must test for it and not expect a
    // zero.
    QVERIFY(!attachments[0].toMap().contains("size"));
    QVERIFY(!attachments[1].toMap().contains("size"));
    QCOMPARE(attachments[2].toMap().value("size").toDouble(), 500000000.0);
    const QStringList kept = row.value("actions").toStringList();
    // Duplicates and bad ids are removed before the limit of 30 is applied. Cutting first would
    // keep only 28 ids, ending at 227 instead of 229.
    QCOMPARE(kept.size(), 30);
    QCOMPARE(kept.first(), messageId(200));
    QCOMPARE(kept.last(), messageId(229));
    QCOMPARE(row.value("workflow").toMap(), QVariantMap());
}

// Each case lists row ids before and after. Row "b" also gets a new text in the second list, so
// "same rows" still holds one edit, and "reordered" mixes an edit with moves.
void TestZarnithSupervisorMessages::replace_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("from nothing") << QStringList() << QStringList({"a", "b", "c"});
    QTest::newRow("to nothing") << QStringList({"a", "b"}) << QStringList();
    QTest::newRow("older rows in front") << QStringList({"c", "d"}) << QStringList({"a", "b", "c", "d"});
    QTest::newRow("dropped and added") << QStringList({"a", "b", "c"}) << QStringList({"b", "d"});
    QTest::newRow("reordered") << QStringList({"a", "b", "c", "d"}) << QStringList({"d", "a", "c", "b"});
    QTest::newRow("same rows") << QStringList({"a", "b"}) << QStringList({"a", "b"});
}

// The model must turn one list into the other with single-row signals, so that a view can keep the
// rows that stay.
void TestZarnithSupervisorMessages::replace() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    ZarnithSupervisorMessages model;
    // Checks the model's signals and indexes on every change and reports an inconsistency as a
    // test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVariantList rows;
    for (const QString &id : before)
        rows.append(rowOf(id));
    model.replace(rows);
    // The spies are attached after the first replace(), so filling the model is not counted.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    rows.clear();
    for (const QString &id : after) {
        QVariantMap row = rowOf(id);
        // One row gets a new text.
        if (id == QLatin1String("b"))
            row.insert("text", "edited");
        rows.append(row);
    }
    model.replace(rows);
    QCOMPARE(model.rows(), rows);
    // A reset or layout change would also end in the right rows, but it would make views treat the
    // whole list as changed.
    QCOMPARE(reset.count() + layout.count(), 0);
    // Arguments 1 and 2 are the first and last row of the range; equal values mean one row per
    // signal.
    for (const auto &spy : {&removed, &inserted})
        for (const auto &arguments : *spy)
            QCOMPARE(arguments.at(1).toInt(), arguments.at(2).toInt());
    for (const auto &arguments : moved)
        QCOMPARE(arguments.at(1).toInt(), arguments.at(2).toInt());
    for (const auto &arguments : changed) {
        QCOMPARE(arguments.at(0).toModelIndex(), arguments.at(1).toModelIndex());
        QCOMPARE(arguments.at(2).value<QList<int>>(), QList<int>{ZarnithSupervisorMessages::kMessageRole});
    }
    // An edit is reported only for a row that was there before. In "from nothing", "b" arrives
    // with its new text as an insertion, so no change is expected.
    QCOMPARE(changed.count(), before.contains("b") && after.contains("b") ? 1 : 0);
    // Exact counts rule out moving a row by removing and inserting it again: "reordered" must give
    // 0 insertions and 0 removals, "dropped and added" 1 insertion ("d") and 2 removals ("a" and
    // "c").
    QCOMPARE(inserted.count(),
             int(std::count_if(after.begin(), after.end(), [&](const QString &id) { return !before.contains(id); })));
    QCOMPARE(removed.count(),
             int(std::count_if(before.begin(), before.end(), [&](const QString &id) { return !after.contains(id); })));
}

void TestZarnithSupervisorMessages::modelAccess() {
    ZarnithSupervisorMessages model;
    model.replace({rowOf("a")});
    // 257 is Qt::UserRole + 1. The whole row is handed out as one map under the name "message".
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{257, "message"}}));
    QCOMPARE(model.data(model.index(0), 257).toMap().value("id").toString(), QStringLiteral("a"));
    // The neighbouring role, and below it a row past the end, must give an invalid variant rather
    // than an empty map.
    QVERIFY(!model.data(model.index(0), 256).isValid());
    QVERIFY(!model.data(model.index(1), 257).isValid());
    // A list row has no children; answering with the row count here would make it look like a
    // tree.
    QCOMPARE(model.rowCount(model.index(0)), 0);
}

void TestZarnithSupervisorMessages::readsTheConversation() {
    m_bench->start();
    QVERIFY(opened(kFirst));
    QAbstractItemModelTester tester(&model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model().rowCount(), 3);
    const QVariantMap reply = model().rows().at(1).toMap();
    QCOMPARE(reply.value("role").toString(), QStringLiteral("assistant"));
    QCOMPARE(reply.value("text").toString(),
             QStringLiteral("Two deals wait for an answer:\nthe renewal quote and the onboarding call."));
    QCOMPARE(reply.value("requestId").toString(), QStringLiteral("7d9e1f20-3a4b-4c5d-8e6f-7a8b9c0d1e21"));
    QCOMPARE(reply.value("actions").toStringList(), QStringList({"c3e6a9b2-4d5f-4a71-8c1d-2e3f4a5b6c73"}));
    QVERIFY(!reply.contains("deliveryState"));
    // value(0) gives an empty variant when there is no attachment, so a missing one fails the
    // comparison below instead of stopping the program.
    const QVariantMap attachment = model().rows().at(2).toMap().value("attachments").toList().value(0).toMap();
    QCOMPARE(attachment.value("name").toString(), QStringLiteral("quote.pdf"));
    QCOMPARE(attachment.value("size").toDouble(), 48213.0);
    const QJsonObject body = assistant().calls("history:read").last().body;
    // Comparing the whole body also catches extra keys: a first read asks for the latest page and
    // sends no "before" cursor.
    QCOMPARE(body, QJsonObject({{"action", "read"}, {"conversationId", kFirst}, {"latest", true}}));
    QCOMPARE(supervisor()->getReportableMessages().size(), 2);
    QCOMPARE(supervisor()->getReportableMessages().first().toMap().value("title").toString(),
             QStringLiteral("I attached the quote."));
}

// One bad message per row. The last one is well formed in itself and is refused only because its
// id occurs twice in the same read.
void TestZarnithSupervisorMessages::badMessageDropsTheReply_data() {
    QTest::addColumn<QJsonObject>("bad");
    QJsonObject system = message(messageId(9), "assistant", "x", 59);
    system.insert("role", "system");
    QJsonObject noParts = message(messageId(9), "assistant", "x", 59);
    noParts.remove("parts");
    QTest::newRow("role system") << system;
    QTest::newRow("no parts") << noParts;
    QTest::newRow("201-character id") << message(QString(201, 'a'), "assistant", "x", 59);
    QTest::newRow("repeated id") << message("a1c4e7f0-2b3d-4e5f-8a9b-0c1d2e3f4a51", "assistant", "x", 59);
}

void TestZarnithSupervisorMessages::badMessageDropsTheReply() {
    QFETCH(QJsonObject, bad);
    m_bench->start();
    QVERIFY(opened(kFirst));
    const QVariantList before = model().rows();
    // The good message comes before the bad one, so it would show up if messages were taken over
    // one by one.
    assistant().appendMessage(kFirst, message(messageId(8), "assistant", "A good one", 58));
    assistant().appendMessage(kFirst, bad);
    QVERIFY(refreshed());
    QCOMPARE(supervisor()->getError(), kUnreadable);
    QCOMPARE(supervisor()->errorKind(), 1);
    // A read is applied whole or not at all: neither the good message nor the bad one has reached
    // the model.
    QCOMPARE(model().rows(), before);

    // The next good read clears the conversation's error.
    assistant().setMessages(kFirst, transcript(2));
    QVERIFY(refreshed());
    QCOMPARE(supervisor()->getError(), QString());
    QCOMPARE(rowIds(model()), QStringList({messageId(1), messageId(2)}));
}

void TestZarnithSupervisorMessages::pagesAndMerging() {
    m_bench->start();
    const QJsonArray messages = transcript(6);
    assistant().addConversation({{"id", messageId(900)}, {"title", "Paged"}}, messages);
    // With two messages per page, the latest page of six holds 5 and 6, and an older cursor comes
    // with it.
    assistant().setReadPageSize(2);
    QVERIFY(opened(messageId(900)));
    QAbstractItemModelTester tester(&model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&model(), &QAbstractItemModel::modelReset);
    QCOMPARE(rowIds(model()), QStringList({messageId(5), messageId(6)}));
    QVERIFY(supervisor()->property("hasOlder").toBool());

    QVERIFY(refreshed(true));
    QCOMPARE(rowIds(model()), QStringList({messageId(3), messageId(4), messageId(5), messageId(6)}));
    // The cursor "before-4" belongs to the first page, which had four messages in front of it.
    QCOMPARE(assistant().calls("history:read").last().body.value("before").toString(), QStringLiteral("before-4"));

    // A latest page with an older cursor keeps the older rows in front and the cursor where it was.
    assistant().appendMessage(messageId(900), message(messageId(7), "assistant", "New", 30));
    QVERIFY(refreshed());
    QCOMPARE(rowIds(model()), QStringList({messageId(3), messageId(4), messageId(5), messageId(6), messageId(7)}));
    QVERIFY(refreshed(true));
    // The latest page just read held 6 and 7 and had five messages before it. Had its cursor been
    // taken over, this request would repeat rows already loaded; "before-2" continues in front of
    // message 3.
    QCOMPARE(assistant().calls("history:read").last().body.value("before").toString(), QStringLiteral("before-2"));
    QCOMPARE(rowIds(model()).size(), 7);
    QVERIFY(!supervisor()->property("hasOlder").toBool());

    // A latest page without an older cursor stands alone: rows it does not hold go.
    assistant().setReadPageSize(50);
    QJsonArray shorter = transcript(7);
    shorter.removeAt(3);
    assistant().setMessages(messageId(900), shorter);
    QVERIFY(refreshed());
    QCOMPARE(rowIds(model()).size(), 6);
    QVERIFY(!rowIds(model()).contains(messageId(4)));
    // Covers all the merges since the spy was attached, the one that dropped a row included.
    QCOMPARE(reset.count(), 0);
}

void TestZarnithSupervisorMessages::notFoundAndDeleted() {
    m_bench->start();
    QVERIFY(opened(kFirst));

    // Failures other than "not found" keep the rows.
    const QVariantList before = model().rows();
    assistant().script("history:read", 500, {});
    QVERIFY(refreshed());
    QCOMPARE(supervisor()->getError(), kNotRefreshed);
    // Status 200, but for a different conversation. It counts as a failed refresh; taken at face
    // value, its empty list would clear the rows.
    assistant().script("history:read", 200, {{"id", messageId(1)}, {"messages", QJsonArray()}});
    QVERIFY(refreshed());
    QCOMPARE(supervisor()->getError(), kNotRefreshed);
    QCOMPARE(model().rows(), before);

    // A conversation that vanished from the server while shown: the user goes on in a new one.
    assistant().script("history:read", 404, {{"error", "not_found"}});
    QVERIFY(refreshed());
    // Opening another conversation waits until the move to the new one is saved.
    QTRY_VERIFY(supervisor()->getConversationId() != kFirst && supervisor()->getConversationReady());
    QCOMPARE(model().rowCount(), 0);
    QVERIFY(supervisor()->deletedConversations().contains(kFirst));

    // A conversation deleted on the server answers "conversation_deleted".
    const QString second = QStringLiteral("4a3c9d2f-7b5e-4a8c-8d3f-2e6b8c0f1d42");
    // opened() is not used here because it would sign in a second time.
    supervisor()->openConversation(second);
    QTRY_VERIFY(supervisor()->getConversationId() == second && supervisor()->getConversationReady());
    assistant().markDeleted(second);
    QVERIFY(refreshed());
    // The new conversation is ready once the move to it is saved.
    QTRY_VERIFY(supervisor()->getConversationId() != second && supervisor()->getConversationReady());
    QVERIFY(supervisor()->deletedConversations().contains(second));
    // A deletion ends in a new conversation and not in an error, so no message is left for the
    // user.
    QCOMPARE(supervisor()->getError(), QString());
}

void TestZarnithSupervisorMessages::replyAfterSwitchChangesNothing() {
    m_bench->start();
    QVERIFY(opened(kFirst));
    // Keeps the reply to the first conversation back until release(), which fixes the order:
    // request, switch, late reply.
    assistant().hold("history:read");
    supervisor()->refresh();
    // The request must be out before the switch, otherwise no late reply would exist to test.
    QTRY_COMPARE(assistant().heldCount(), 1);
    // Lets the third conversation's own read be answered while the earlier one stays held.
    assistant().clear("history:read");
    const QString third = QStringLiteral("5b4d0e3a-8c6f-4b9d-9e4a-3f7c9d1a2e53");
    supervisor()->openConversation(third);
    QTRY_VERIFY(supervisor()->getConversationId() == third && supervisor()->getConversationReady() &&
                !supervisor()->getBusy());
    QCOMPARE(model().rowCount(), 0);
    assistant().release();
    // Waits until the late reply has been dealt with; the checks below would otherwise pass before
    // it arrived. Applied by mistake, it would bring in the first conversation's rows.
    QTRY_VERIFY(m_bench->settled());
    QCOMPARE(supervisor()->getConversationId(), third);
    QCOMPARE(model().rowCount(), 0);
}

void TestZarnithSupervisorMessages::markDisplayed() {
    // No reply poll gets in the way of the marks.
    m_bench->start([](TolvarServiceConfig &config) { config.timing.supervisorPoll = 600000; });
    QJsonArray messages;
    // Indexes 0, 16 and so on up to 144 are the user's, 10 of the 160, which leaves 150 assistant
    // replies.
    for (int index = 0; index < 160; ++index)
        messages.append(message(messageId(index + 1), index % 16 == 0 ? "user" : "assistant",
                                QStringLiteral("Reply %1").arg(index), index));
    QStringList assistantIds;
    QVariantList visible;
    for (const QJsonValue &value : messages) {
        // The user's own ids are passed to markDisplayed() as well, to show that they are filtered
        // out of the request.
        visible.append(value["id"].toString());
        if (value["role"].toString() == QLatin1String("assistant"))
            assistantIds.append(value["id"].toString());
    }
    QCOMPARE(assistantIds.size(), 150);
    assistant().addConversation({{"id", messageId(999)}, {"title", "Long"}}, messages);
    // All 160 messages fit in one page, so every id passed as visible belongs to a loaded row.
    assistant().setReadPageSize(200);
    QVERIFY(opened(messageId(999)));
    QCOMPARE(model().rowCount(), 160);

    // Not on screen, or the application in the background: nothing is marked.
    QVERIFY(setApplicationState(Qt::ApplicationActive));
    supervisor()->markDisplayed(visible);
    QVERIFY(setApplicationState(Qt::ApplicationInactive));
    supervisor()->setVisible(true);
    supervisor()->markDisplayed(visible);
    // Becoming active again must not send marks that were passed in while the application was
    // inactive.
    QVERIFY(setApplicationState(Qt::ApplicationActive));
    QTRY_VERIFY(m_bench->settled() && !supervisor()->getBusy());
    QCOMPARE(assistant().calls("notifications:read").size(), 0);

    // The read clears this conversation; the other one stays unread.
    assistant().setUnread({{messageId(999), 3}, {messageId(998), 2}});
    supervisor()->markDisplayed(visible);
    QTRY_COMPARE(assistant().calls("notifications:read").size(), 1);
    const QJsonObject body = assistant().calls("notifications:read").first().body;
    QJsonArray expected;
    // At most 120 ids go out in one request, and the newest are chosen: the first 30 of the 150
    // are left out, so the list runs from messageId(34) to messageId(160).
    for (const QString &id : assistantIds.mid(30))
        expected.append(id);
    QCOMPARE(body, QJsonObject({{"action", "read"}, {"conversationId", messageId(999)}, {"messageIds", expected}}));
    // Accepted by the server: the same marks are not sent again.
    QTRY_COMPARE(supervisor()->property("unread").toInt(), 1);
    supervisor()->markDisplayed(visible);
    QTRY_VERIFY(m_bench->settled());
    QCOMPARE(assistant().calls("notifications:read").size(), 1);
    supervisor()->setVisible(false);
}

// The moc file is included after this because the Q_OBJECT class is declared in a source file and
// not in a header.
TOLVAR_TEST_MAIN(TestZarnithSupervisorMessages)
#include "tst_ZarnithSupervisorMessages.moc"
