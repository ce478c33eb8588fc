// The social inbox's conversation actions: read up to the read position the server reports, and
// deletion through a saved command that repeats its request id until a reply confirms it.
#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/ConversationCommands.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "support/seams/SocialServiceTestHook.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/UnwritableSettings.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/SocialServiceBench.hpp"

using Script = BusinessFakeSocial::Script;

// Runs batches of conversation actions against the fake server and compares three sides: the
// batch's own result, the requests the server received and the command kept in QSettings. Each
// test first scripts the fake's answers, then starts the action through run and reads the returned
// map. Tests that need rows in the list call showFirstPage beforehand. The deletion tests depend
// on the order of saving and sending: the request id must be stored before the request leaves.
class TestSocialConversationActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readPosition_data();
    void readPosition();
    void readNotConfirmed();
    void deletionRepeatsItsRequestId();
    void deletingTheOpenThread();
    void unwritableStoreSendsNothing();

private:
    [[nodiscard]] TolvarSocialService *social() const { return m_bench->social(); }
    [[nodiscard]] BusinessFakeSocial &fake() { return m_bench->fake(); }
    [[nodiscard]] QStringList threadIds() const {
        return SocialServiceBench::idsOf(m_bench->state().value("threads").toList());
    }
    [[nodiscard]] QVariantMap run(const QVariantList &ids, const QString &action);
    // The ids of the deletion requests received so far, in the order found, with repeats kept so
    // that a retry can be compared with the first attempt.
    [[nodiscard]] QStringList requestIds();
    bool showFirstPage();

    std::unique_ptr<SocialServiceBench> m_bench;
};

void TestSocialConversationActions::initTestCase() {
    m_bench = std::make_unique<SocialServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestSocialConversationActions::init() {
    QVERIFY(m_bench->start());
}

void TestSocialConversationActions::cleanup() {
    m_bench->stop();
}

// Waits up to 20 seconds for the list to be idle and the bench settled, then also demands the
// expected rows in their order. A false result therefore means either a timeout or a different
// first page.
bool TestSocialConversationActions::showFirstPage() {
    social()->setVisible(true);
    return TestWait::until([this] { return !m_bench->state().value("inboxBusy").toBool() && m_bench->settled(); },
                           20000) &&
           threadIds() == QStringList({"t2", "t1", "t3"});
}

// The action is started inside the callback given to finishBatch. The map that comes back holds
// the error text and the succeeded and remaining ids that the tests compare.
QVariantMap TestSocialConversationActions::run(const QVariantList &ids, const QString &action) {
    return MessagingProbe::finishBatch(social(), [&] { social()->conversationAction(ids, action); });
}

QStringList TestSocialConversationActions::requestIds() {
    QStringList ids;
    // The list's own visibility checks carry no request id.
    for (const auto &request : fake().received("inbox-conversation-visibility"))
        if (request.body.value("hide") == QJsonValue(true))
            ids.append(request.body.value("requestId").toString());
    return ids;
}

// Zero is a valid position with nothing to mark, so it succeeds without a request. The value 450
// leads to one mark. A fraction, a negative number and the text "450" are refused rather than
// rounded or converted.
void TestSocialConversationActions::readPosition_data() {
    QTest::addColumn<QJsonValue>("readThrough");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("marks");
    QTest::newRow("nothing read yet") << QJsonValue(0) << QString() << 0;
    QTest::newRow("a position") << QJsonValue(450) << QString() << 1;
    QTest::newRow("a fraction") << QJsonValue(2.5) << "Could not load the conversation’s read position." << 0;
    QTest::newRow("negative") << QJsonValue(-1) << "Could not load the conversation’s read position." << 0;
    QTest::newRow("a text") << QJsonValue("450") << "Could not load the conversation’s read position." << 0;
}

// The position is fetched with inbox-detail first and then sent back unchanged with inbox-read.
// With 450 the second request carries readThrough 450 and the id t1; with 2.5 the batch ends in
// the error and no second request goes out.
void TestSocialConversationActions::readPosition() {
    QFETCH(QJsonValue, readThrough);
    QFETCH(QString, error);
    QFETCH(int, marks);
    Script script;
    script.field = "readThrough";
    script.value = readThrough;
    fake().script("inbox-detail", script);
    const QVariantMap state = run({"t1"}, "read");
    QCOMPARE(state.value("error").toString(), error);
    QCOMPARE(state.value("succeeded").toList(), error.isEmpty() ? QVariantList{"t1"} : QVariantList());
    QCOMPARE(fake().received("inbox-detail").size(), 1);
    QCOMPARE(fake().received("inbox-detail").at(0).item("id"), QStringLiteral("t1"));
    const auto sent = fake().received("inbox-read");
    QCOMPARE(sent.size(), marks);
    // Without a mark the list of sent requests is empty, and reading its first entry below would
    // be out of range.
    if (marks == 0)
        return;
    QCOMPARE(sent.at(0).body.value("readThrough"), readThrough);
    QCOMPARE(sent.at(0).body.value("id"), QJsonValue("t1"));
    // Confirmed: the list and the unread total are loaded again.
    QTRY_VERIFY(fake().received("inbox").size() >= 2);
}

// An answer that does not confirm the mark leaves both ids in remaining, so neither conversation
// is taken as read.
void TestSocialConversationActions::readNotConfirmed() {
    Script script;
    script.field = "unread";
    fake().script("inbox-read", script);
    const QVariantMap state = run({"t1", "t2"}, "read");
    QCOMPARE(state.value("error").toString(), QStringLiteral("Mark as read was not confirmed."));
    QCOMPARE(state.value("remaining").toList(), (QVariantList{"t1", "t2"}));
}

void TestSocialConversationActions::deletionRepeatsItsRequestId() {
    QVERIFY(showFirstPage());
    // The saved command is found by account scope, channel and conversation id together, so the
    // same conversation id under another scope has a key of its own.
    const QString key = conversationCommandKey(social()->scope(), "social", "t1");
    // The server hides the conversation, but its answer is lost.
    Script lost;
    lost.status = 502;
    fake().script("inbox-conversation-visibility", lost);
    QVariantMap state = run({"t1"}, "delete");
    QCOMPARE(state.value("error").toString(),
             QStringLiteral("Deletion was not confirmed. Retry checks the saved request."));
    const QString saved = QSettings().value(key).toString();
    // The stored request id has to outlive the failed attempt, because the retry must present the
    // same one to the server.
    QVERIFY(!saved.isEmpty());

    state = run({"t1"}, "delete");
    QCOMPARE(state.value("succeeded").toList(), QVariantList{"t1"});
    const QStringList ids = requestIds();
    // Two attempts were sent and both carry the saved id. Once the second is confirmed the key is
    // removed, so a later deletion does not pick up a finished command.
    QCOMPARE(ids.size(), 2);
    QCOMPARE(ids.at(0), saved);
    QCOMPARE(ids.at(1), saved);
    QVERIFY(!QSettings().contains(key));
    // Checked twice: the row is gone as soon as the batch ends, and it must not come back with the
    // list that is loaded afterwards.
    QVERIFY(!threadIds().contains("t1"));
    QTRY_VERIFY(!m_bench->state().value("inboxBusy").toBool() && m_bench->settled());
    QVERIFY(!threadIds().contains("t1"));
    QVERIFY(fake().hidden().contains("t1"));
}

// Deleting the open conversation also closes it. The messages that were loaded, m1 and m2, are
// remembered as hidden under t2.
void TestSocialConversationActions::deletingTheOpenThread() {
    QVERIFY(showFirstPage());
    SocialServiceTestHook::openThread(*social(), {{"id", "t2"}});
    SocialServiceTestHook::load(*social(), QJsonArray(), {{"id", "t2"}},
                                QJsonArray{QJsonObject{{"id", "m1"}}, QJsonObject{{"id", "m2"}}});
    const QVariantMap state = run({"t2"}, "delete");
    QCOMPARE(state.value("succeeded").toList(), QVariantList{"t2"});
    QCOMPARE(social()->threadId(), QString());
    QCOMPARE(social()->hiddenMessages("t2"), (QSet<QString>{"m1", "m2"}));
}

void TestSocialConversationActions::unwritableStoreSendsNothing() {
    // Stays alive to the end of the test. If the request id cannot be stored, a retry could not
    // repeat it, so the deletion must stop before it reaches the server.
    UnwritableSettings blocked;
    QVERIFY(blocked.isActive());
    const QVariantMap state = run({"t1"}, "delete");
    QCOMPARE(state.value("error").toString(), QStringLiteral("Could not save the deletion request."));
    QVERIFY(requestIds().isEmpty());
}

TOLVAR_TEST_MAIN(TestSocialConversationActions)
#include "tst_SocialConversationActions.moc"
