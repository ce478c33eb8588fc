// The assistant's notification status: which replies are taken, one request at a time with the others merged while
// they wait, and deleted conversations left out of the unread map.
#include <QJsonArray>
#include <QTest>

#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"
#include "service/supervisor/session/SupervisorNotifications.hpp"
#include "support/TestRunner.hpp"

namespace {
const QString kFirst = QStringLiteral("00000000-0000-4000-8000-000000000001");
const QString kSecond = QStringLiteral("00000000-0000-4000-8000-000000000002");

// The server's side: the bodies sent, answered by the test.
struct Server {
    // Grows with each request sent and is never emptied, so `last()` is the newest body and the
    // size counts all requests so far. `pending` shrinks with each answer.
    QList<QJsonObject> bodies;
    QList<JsonCompletion> pending;
    // Asked through the lambda at the time of use, so a test can withdraw it midway.
    bool authorized = true;
    // Stands before `notifications` because members are built in the order of declaration and the
    // next one receives this in its constructor.
    SupervisorDeletedConversations deleted;
    SupervisorNotifications notifications{[this](const QJsonObject &body, JsonCompletion done) {
                                              bodies.append(body);
                                              pending.append(std::move(done));
                                          },
                                          [this] { return authorized; }, deleted, nullptr};
    // Answers the oldest request. The completion is taken off the list before it is called, since
    // it may send the next waiting request at once and append to the same list.
    void answer(const QJsonObject &reply, int status = 200) { pending.takeFirst()(status, reply); }
};

// `unread` is the sum of the counts, not the number of conversations: counts of 2 and 1 go with 3.
QJsonObject status(const QString &revision, const QJsonObject &conversations, int unread, bool enabled = true) {
    return {{QStringLiteral("enabled"), enabled},
            {QStringLiteral("revision"), revision},
            {QStringLiteral("unread"), unread},
            {QStringLiteral("conversations"), conversations}};
}

QJsonObject read(const QString &conversation, const QJsonArray &ids) {
    return {{QStringLiteral("action"), QStringLiteral("read")},
            {QStringLiteral("conversationId"), conversation},
            {QStringLiteral("messageIds"), ids}};
}
} // namespace

class TestSupervisorNotifications : public QObject {
    Q_OBJECT
private slots:
    void replyTaken_data();
    void replyTaken();
    void requestsWaitMerged();
    void olderRevisionIgnored();
    void deletedConversationsLeftOut();
};

// The column `unread` means conversations, unlike the field of that name in the reply: the first
// row sends a total of 3 and expects 2.
void TestSupervisorNotifications::replyTaken_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("unread");
    QTest::newRow("two unread conversations") << 200 << status("7", {{kFirst, 2}, {kSecond, 1}}, 3) << true << 2;
    // Valid although `conversations` is missing and the setting is off; with a total of 0 there is
    // nothing to list.
    QTest::newRow("nothing unread") << 200 << QJsonObject{{"enabled", false}, {"revision", "1"}, {"unread", 0}} << true
                                    << 0;
    // One conversation with 2 against a total of 3: the whole reply is refused, rather than the
    // part that could be used.
    QTest::newRow("counts that do not add up") << 200 << status("7", {{kFirst, 2}}, 3) << false << 0;
    QTest::newRow("a key that is no conversation id") << 200 << status("7", {{"x", 1}}, 1) << false << 0;
    // The sum does fit here, 0 and 0. A listed conversation needs at least one unread message.
    QTest::newRow("a count of zero") << 200 << status("7", {{kFirst, 0}}, 0) << false << 0;
    QTest::newRow("a revision that is a number")
        << 200 << QJsonObject{{"enabled", true}, {"revision", 7}, {"unread", 0}} << false << 0;
    // The body alone would be taken; the status decides.
    QTest::newRow("a failure") << 500 << status("7", {}, 0) << false << 0;
}

void TestSupervisorNotifications::replyTaken() {
    QFETCH(int, status);
    QFETCH(QJsonObject, reply);
    QFETCH(bool, taken);
    QFETCH(int, unread);
    Server server;
    int changed = 0;
    connect(&server.notifications, &SupervisorNotifications::changed, this, [&changed] { ++changed; });
    server.notifications.request({{QStringLiteral("action"), QStringLiteral("status")}});
    server.answer(reply, status);
    // A refused reply leaves no trace: not ready, no signal and an empty map.
    QCOMPARE(server.notifications.isReady(), taken);
    QCOMPARE(changed, taken ? 1 : 0);
    QCOMPARE(server.notifications.unread(), unread);
    QCOMPARE(server.notifications.unreadConversations().size(), unread);
}

void TestSupervisorNotifications::requestsWaitMerged() {
    Server server;
    // Stays unanswered while the next three are made, so those have to wait.
    server.notifications.request({{QStringLiteral("action"), QStringLiteral("status")}});
    QJsonArray many;
    for (int n = 0; n < SupervisorNotifications::kMaxReadMarks; ++n)
        many.append(QStringLiteral("m%1").arg(n));
    // These two name the same conversation and become one request; the third names another and
    // stays separate. Four calls thus lead to three bodies.
    server.notifications.request(read(kFirst, {QStringLiteral("a")}));
    server.notifications.request(read(kFirst, many));
    server.notifications.request(read(kSecond, {QStringLiteral("b")}));
    QCOMPARE(server.bodies.size(), 1);

    server.answer(status("3", {}, 0));
    QCOMPARE(server.bodies.size(), 2);
    const QJsonArray merged = server.bodies.last().value(QStringLiteral("messageIds")).toArray();
    // Merged and held to the limit: the oldest mark goes.
    QCOMPARE(merged.size(), SupervisorNotifications::kMaxReadMarks);
    // The mark "a" plus `kMaxReadMarks` others is one too many, and "a" was the first to come.
    QVERIFY(!merged.contains(QStringLiteral("a")));
    server.answer(status("3", {}, 0));
    // The second conversation's read goes out only after the first one's was answered, and by then
    // the first counts as acknowledged.
    QCOMPARE(server.bodies.last().value(QStringLiteral("conversationId")).toString(), kSecond);
    QVERIFY(server.notifications.acknowledgedRead().contains(kFirst));

    // Settings carry the revision last taken; a refused change asks for the status again.
    server.answer(status("3", {}, 0));
    server.notifications.setEnabled(false);
    QCOMPARE(server.bodies.last().value(QStringLiteral("revision")).toString(), QStringLiteral("3"));
    // The 409 is the only thing that happens here; the new status request is sent from within its
    // completion, without a call by the test.
    server.answer({}, 409);
    QCOMPARE(server.bodies.last().value(QStringLiteral("action")).toString(), QStringLiteral("status"));
    // Unauthorized, nothing is sent.
    server.answer(status("3", {}, 0));
    // Nothing is in flight or waiting at this point, so the unchanged count is due to the missing
    // authorization alone and not to the queue.
    server.authorized = false;
    const qsizetype sent = server.bodies.size();
    server.notifications.request({{QStringLiteral("action"), QStringLiteral("status")}});
    QCOMPARE(server.bodies.size(), sent);
}

// The values 10 and 9 are chosen on purpose: compared as text, "9" would come after "10" and the
// older reply would win. The reply is well formed, so only its revision keeps it out.
void TestSupervisorNotifications::olderRevisionIgnored() {
    Server server;
    server.notifications.request({{QStringLiteral("action"), QStringLiteral("status")}});
    server.answer(status("10", {{kFirst, 1}}, 1));
    server.notifications.request({{QStringLiteral("action"), QStringLiteral("status")}});
    server.answer(status("9", {}, 0));
    QCOMPARE(server.notifications.unread(), 1);
}

void TestSupervisorNotifications::deletedConversationsLeftOut() {
    Server server;
    server.deleted.remember(kFirst.toUpper(), {});
    server.notifications.request({{QStringLiteral("action"), QStringLiteral("status")}});
    // The total of 3 still includes the deleted conversation, as the server counts it. The reply
    // passes the sum check first and the deleted one is left out afterwards.
    server.answer(status("1", {{kFirst, 1}, {kSecond, 2}}, 3));
    QCOMPARE(server.notifications.unreadConversations().keys(), QStringList{kSecond});
    // The first read is sent at once and the second waits behind it.
    server.notifications.request(read(kSecond, {QStringLiteral("x")}));
    server.notifications.request(read(kSecond, {QStringLiteral("y")}));
    server.notifications.forgetConversation(kSecond);
    // Already 0 before any reply, so forgetting updates the map itself and doesn't wait for the
    // server.
    QCOMPARE(server.notifications.unread(), 0);
    // The waiting read went with the conversation; the one in flight is answered.
    server.answer(status("2", {}, 0));
    // An empty list means that the answer set off no further request; a surviving read for "y"
    // would have been sent here.
    QVERIFY(server.pending.isEmpty());
}

TOLVAR_TEST_MAIN(TestSupervisorNotifications)
#include "tst_SupervisorNotifications.moc"
