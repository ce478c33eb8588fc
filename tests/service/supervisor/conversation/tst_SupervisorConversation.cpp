// The supervisor's open-conversation part: what counts as a reply outstanding, the replies offered for a
// report, the latest row with a plan, and the transfer's phase taken over.
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/conversation/SupervisorConversation.hpp"
#include "service/supervisor/conversation/ZarnithSupervisorMessages.hpp"
#include "service/supervisor/sending/SupervisorOutbox.hpp"
#include "service/supervisor/sending/SupervisorOutboxEntry.hpp"
#include "support/TestRunner.hpp"
#include "support/seams/SupervisorTestHook.hpp"

namespace {
// The "workflow" key is added only for a non-empty map, so a row without a plan lacks the key
// altogether instead of carrying an empty one.
QVariantMap row(const QString &id, const QString &role, const QString &text, const QVariantMap &workflow = {}) {
    QVariantMap row{{"id", id}, {"role", role}, {"text", text}};
    if (!workflow.isEmpty())
        row.insert("workflow", workflow);
    return row;
}
} // namespace

class TestSupervisorConversation : public QObject {
    Q_OBJECT
private slots:
    void pending_data();
    void pending();
    void reportableMessages();
    void latestRowWithPlan();
    void transferPhase();
};

// The state column serves two purposes: "pending" and "queued" make pending() fill the outbox,
// while any other non-empty name is set as the work phase. The empty state leaves a fresh
// supervisor untouched.
void TestSupervisorConversation::pending_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("pending");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("idle phase") << "idle" << false;
    QTest::newRow("waiting phase") << "waiting" << true;
    QTest::newRow("thinking phase") << "thinking" << true;
    QTest::newRow("a delivery under way") << "pending" << true;
    QTest::newRow("a queued message") << "queued" << true;
}

void TestSupervisorConversation::pending() {
    QFETCH(QString, state);
    QFETCH(bool, pending);
    ZarnithSupervisor supervisor;
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    // The entry carries the id of the conversation now open, so the outbox rows test a message
    // that belongs to this conversation.
    const QJsonObject entry = SupervisorOutboxEntry::create(parts.conversation->id(), QStringLiteral("Hello"));
    if (state == "pending")
        parts.outbox->setPending(entry);
    else if (state == "queued")
        parts.outbox->setQueue(QJsonArray{entry});
    else if (!state.isEmpty())
        parts.conversation->setWorkPhase(state);
    // The conversation part and the supervisor in front of it are asked separately, since both
    // must give the same answer.
    QCOMPARE(parts.conversation->pending(), pending);
    QCOMPARE(supervisor.pending(), pending);
}

void TestSupervisorConversation::reportableMessages() {
    ZarnithSupervisor supervisor;
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    // The rows run from oldest to newest. They cover a user row that must be left out, a text with
    // a line break, an empty text, and a text longer than a title may be.
    parts.messages->replace({row("u1", "user", "Question"), row("a1", "assistant", "First\nreply"),
                             row("a2", "assistant", QString()), row("a3", "assistant", QString(100, 'x'))});
    // Nothing while the conversation is not ready.
    QCOMPARE(parts.conversation->reportableMessages(), QVariantList());
    parts.conversation->setReady(true);
    // The newest reply comes first. The text stays whole, while the title is cut to 80 characters
    // and its line break becomes a space: 100 times "x" gives 80, and "First\nreply" gives "First
    // reply". An empty text alone is enough for the attachment title, as row a2 names no
    // attachment.
    const QVariantList expected{QVariantMap{{"id", "a3"}, {"text", QString(100, 'x')}, {"title", QString(80, 'x')}},
                                QVariantMap{{"id", "a2"}, {"text", QString()}, {"title", "Assistant attachment"}},
                                QVariantMap{{"id", "a1"}, {"text", "First\nreply"}, {"title", "First reply"}}};
    QCOMPARE(parts.conversation->reportableMessages(), expected);
}

void TestSupervisorConversation::latestRowWithPlan() {
    ZarnithSupervisor supervisor;
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    // Without rows the answer is an empty string.
    QCOMPARE(parts.conversation->latestRowWithPlan(), QString());
    const QVariantMap plan{{"type", "workflow"}};
    // The newest row has no plan and two older ones do, so the expected a2 rules out both taking
    // the last row blindly and stopping at the first plan.
    parts.messages->replace({row("a1", "assistant", "Plan", plan), row("a2", "assistant", "Later plan", plan),
                             row("a3", "assistant", "No plan")});
    QCOMPARE(parts.conversation->latestRowWithPlan(), QStringLiteral("a2"));
}

void TestSupervisorConversation::transferPhase() {
    ZarnithSupervisor supervisor;
    SupervisorConversation &conversation = *SupervisorTestHook::parts(supervisor).conversation;
    // The spy listens to the supervisor, not to the conversation, so the counts below show that a
    // phase change is passed on, once for each real change.
    QSignalSpy changed(&supervisor, &ZarnithSupervisor::changed);
    conversation.takeTransferPhase(QStringLiteral("thinking"));
    QCOMPARE(conversation.workPhase(), QStringLiteral("thinking"));
    QCOMPARE(supervisor.property("workPhase").toString(), QStringLiteral("thinking"));
    QCOMPARE(changed.count(), 1);
    // An empty phase or the same phase again changes nothing.
    conversation.takeTransferPhase(QString());
    conversation.takeTransferPhase(QStringLiteral("thinking"));
    QCOMPARE(changed.count(), 1);
    // Unlike the empty phase, "idle" is a phase of its own and replaces "thinking".
    conversation.takeTransferPhase(QStringLiteral("idle"));
    QCOMPARE(conversation.workPhase(), QStringLiteral("idle"));
    QCOMPARE(changed.count(), 2);
}

TOLVAR_TEST_MAIN(TestSupervisorConversation)
#include "tst_SupervisorConversation.moc"
