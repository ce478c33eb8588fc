// The supervisor's outbox part: the delivery states shown on the rows, the queues parked under the conversations
// not open, and the checks of the saved queues.
#include <QJsonArray>
#include <QTest>

#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/conversation/SupervisorConversation.hpp"
#include "service/supervisor/sending/SupervisorOutbox.hpp"
#include "service/supervisor/sending/SupervisorOutboxEntry.hpp"
#include "support/TestRunner.hpp"
#include "support/seams/SupervisorTestHook.hpp"

namespace {
const QString kOther = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");

// Sets queuedAt after create, so the order of the rows depends on fixed times and not on how fast
// the test runs.
QJsonObject entryAt(const QString &conversation, const QString &text, const QString &queuedAt) {
    QJsonObject entry = SupervisorOutboxEntry::create(conversation, text);
    entry.insert("queuedAt", queuedAt);
    return entry;
}

QString messageIdOf(const QVariant &row) {
    return row.toMap().value("id").toString();
}
} // namespace

// Each test builds its own supervisor and works on its outbox part directly, so the states are set
// by hand and no message has to be sent.
class TestSupervisorOutbox : public QObject {
    Q_OBJECT
private slots:
    void deliveryStates_data();
    void deliveryStates();
    void parkedQueues();
    void restoreRefusals_data();
    void restoreRefusals();
};

// The states are listed in the order of the rows shown: the earlier reply, then "Pending", "First"
// and "Second". The second column follows the sending flag; the paused flag changes just the entry
// at the front of the queue.
void TestSupervisorOutbox::deliveryStates_data() {
    QTest::addColumn<bool>("sending");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QStringList>("states");
    QTest::newRow("sending") << true << false << QStringList{"", "Sending…", "Queued", "Queued"};
    QTest::newRow("checking delivery") << false << false << QStringList{"", "Checking delivery…", "Queued", "Queued"};
    // The front of the queue is "Not sent" when paused: "Second", queued first and shown last.
    QTest::newRow("paused") << false << true << QStringList{"", "Checking delivery…", "Queued", "Not sent"};
}

void TestSupervisorOutbox::deliveryStates() {
    QFETCH(bool, sending);
    QFETCH(bool, paused);
    QFETCH(QStringList, states);
    ZarnithSupervisor supervisor;
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    SupervisorOutbox &outbox = *parts.outbox;
    // A new supervisor already has an open conversation, and the entries have to carry its id to
    // belong to it.
    const QString open = parts.conversation->id();
    const QJsonObject pending = entryAt(open, "Pending", "2026-05-01T10:00:02.000Z");
    const QJsonObject first = entryAt(open, "First", "2026-05-01T10:00:03.000Z");
    const QJsonObject second = entryAt(open, "Second", "2026-05-01T10:00:04.000Z");
    outbox.setPending(pending);
    // Queued out of time order: the rows come back sorted by time.
    outbox.setQueue(QJsonArray{second, first});
    outbox.setSending(sending);
    outbox.setPaused(paused);
    // The reply comes in with a state left from before. The rows expect an empty state for it, so
    // old states must be removed and not merely added to.
    const QVariantMap reply{{"id", "reply"},
                            {"role", "assistant"},
                            {"text", "Earlier reply"},
                            {"createdAt", "2026-05-01T10:00:01.000Z"},
                            {"deliveryState", "stale"}};
    // One row goes in and four come out, because the pending entry and the queued ones are merged
    // into the messages.
    const QVariantList rows = outbox.withDeliveryStates({reply});
    QCOMPARE(rows.size(), 4);
    QCOMPARE(messageIdOf(rows.at(0)), QStringLiteral("reply"));
    QCOMPARE(messageIdOf(rows.at(1)), SupervisorOutboxEntry::messageId(pending));
    QCOMPARE(messageIdOf(rows.at(2)), SupervisorOutboxEntry::messageId(first));
    QCOMPARE(messageIdOf(rows.at(3)), SupervisorOutboxEntry::messageId(second));
    QStringList shown;
    for (const QVariant &row : rows)
        shown.append(row.toMap().value("deliveryState").toString());
    QCOMPARE(shown, states);
}

// Switches to another conversation and back the way the supervisor has to: park what is open under
// its id, then unpark the one to be opened.
void TestSupervisorOutbox::parkedQueues() {
    ZarnithSupervisor supervisor;
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    SupervisorOutbox &outbox = *parts.outbox;
    const QString open = parts.conversation->id();
    outbox.setPending(entryAt(open, "Pending", "2026-05-01T10:00:02.000Z"));
    outbox.setQueue({entryAt(open, "Queued", "2026-05-01T10:00:03.000Z")});
    outbox.setPaused(true);
    // One pending entry and one queued entry: the pending one counts towards the total.
    QCOMPARE(outbox.queuedTotal(), 2);
    outbox.park(open);
    outbox.unpark(kOther);
    // The other conversation has no queue; the parked one still counts.
    QVERIFY(outbox.pendingEntry().isEmpty());
    // unpark replaces the whole live state, so for a conversation with nothing parked the pending
    // entry, the queue and the paused flag are all reset and none of the first conversation's
    // leaks in.
    QVERIFY(outbox.queue().isEmpty());
    QVERIFY(!outbox.isPaused());
    // The total spans the parked conversations, so it does not drop when another one is opened.
    QCOMPARE(outbox.queuedTotal(), 2);
    QVERIFY(outbox.parked().contains(open));
    // An empty queue parked is forgotten; the parked one comes back as it was.
    outbox.park(kOther);
    QVERIFY(!outbox.parked().contains(kOther));
    // Unparking takes the entry out of the parked map. Left there, its messages would be counted
    // twice.
    outbox.unpark(open);
    QCOMPARE(outbox.queue().size(), 1);
    QVERIFY(!outbox.pendingEntry().isEmpty());
    QVERIFY(outbox.isPaused());
    QVERIFY(outbox.parked().isEmpty());
}

// The shape names a saved document that the test builds from it; an empty refusal means that the
// document is accepted.
void TestSupervisorOutbox::restoreRefusals_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("refusal");
    // A document without any of the keys is a valid empty outbox, not a damaged one.
    QTest::newRow("nothing saved") << "none" << QString();
    QTest::newRow("a queue of the open conversation") << "queue" << QString();
    QTest::newRow("pending of another conversation")
        << "foreign pending"
        << "The previous request needs recovery. It has not been sent again.";
    QTest::newRow("outbox not a list") << "outbox object"
                                       << "Saved outgoing messages need recovery.";
    QTest::newRow("outbox over the limit") << "outbox full"
                                           << "Saved outgoing messages need recovery.";
    QTest::newRow("blank queued text") << "blank"
                                       << "Saved outgoing messages need recovery. Nothing was sent again.";
    QTest::newRow("parked under the open conversation") << "parked open"
                                                        << "Saved conversation queues need recovery.";
    QTest::newRow("parked id seen in the open queue") << "parked repeat"
                                                      << "Saved conversation queues need recovery.";
}

void TestSupervisorOutbox::restoreRefusals() {
    QFETCH(QString, shape);
    QFETCH(QString, refusal);
    ZarnithSupervisor supervisor;
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    const QString open = parts.conversation->id();
    const QJsonObject queued = entryAt(open, "Queued", "2026-05-01T10:00:03.000Z");
    // Starts empty, and each shape fills in only the keys it needs, so an absent key never causes
    // a refusal in the other rows.
    QJsonObject document;
    if (shape == "queue") {
        document.insert("outbox", QJsonArray{queued});
        // The parked queue is stored under the id that its entry carries. The time has no
        // milliseconds here, and that form is accepted as well.
        document.insert(
            "parked",
            QJsonObject{
                {kOther, QJsonObject{{"outbox", QJsonArray{entryAt(kOther, "Parked", "2026-05-01T10:00:04Z")}}}}});
    } else if (shape == "foreign pending") {
        // The entry is valid in itself; it is refused because a pending request has to belong to
        // the open conversation.
        document.insert("pending", entryAt(kOther, "Elsewhere", "2026-05-01T10:00:03.000Z"));
    } else if (shape == "outbox object") {
        // Holds the same valid entry as the accepted queue, so only the container is wrong.
        document.insert("outbox", QJsonObject{{"0", queued}});
    } else if (shape == "outbox full") {
        QJsonArray many;
        // Runs up to and including kMaxQueued, which makes one entry too many.
        for (int n = 0; n <= SupervisorOutbox::kMaxQueued; ++n)
            many.append(entryAt(open, QStringLiteral("Message %1").arg(n), "2026-05-01T10:00:03.000Z"));
        document.insert("outbox", many);
    } else if (shape == "blank") {
        QJsonObject blank = queued;
        // JSON objects are copied by value, so the message is taken out, changed and put back;
        // changing the copy alone would leave the entry as it was.
        QJsonObject message = blank.value("message").toObject();
        message.insert("parts", QJsonArray{QJsonObject{{"type", "text"}, {"text", "   "}}});
        blank.insert("message", message);
        document.insert("outbox", QJsonArray{blank});
    } else if (shape == "parked open") {
        // The entry is sound and belongs to the open conversation, but that conversation's queue
        // must be under "outbox", never among the parked ones.
        document.insert("parked", QJsonObject{{open, QJsonObject{{"outbox", QJsonArray{queued}}}}});
    } else if (shape == "parked repeat") {
        // The copy gets the other conversation's id so that it fits the key it is parked under.
        // What remains wrong is its message id, which the open queue holds already.
        QJsonObject again = queued;
        again.insert("conversationId", kOther);
        document.insert("outbox", QJsonArray{queued});
        document.insert("parked", QJsonObject{{kOther, QJsonObject{{"outbox", QJsonArray{again}}}}});
    }
    // restore answers with the text to show, or with an empty string when the document was taken
    // over.
    QCOMPARE(parts.outbox->restore(document), refusal);
    if (shape == "queue") {
        QCOMPARE(parts.outbox->queue().size(), 1);
        // One entry in the open queue and one parked make two, so the parked queue was restored as
        // well.
        QCOMPARE(parts.outbox->queuedTotal(), 2);
    }
}

TOLVAR_TEST_MAIN(TestSupervisorOutbox)
#include "tst_SupervisorOutbox.moc"
