// The hidden-conversation set on its own, through the chat API of the local fake servers: the walk over loaded
// rows in blocks of 200, answers that do not confirm what was asked, a walk of before a reset, and the set kept in
// the account's settings.
#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/messaging/CountedChatRoad.hpp"
#include "service/messaging/conversation/HiddenConversations.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
const QString kPrefix = QStringLiteral("tolvar/chat/test/");

// Ids run from 1 to count in row order, which makes the block of an id easy to tell: with blocks
// of 200, id 250 falls in the second.
QVariantList rooms(int count) {
    QVariantList rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QVariantMap{{"id", QString::number(i)}});
    return rows;
}
} // namespace

// Each test gets a new HiddenConversations on a freshly opened road. The tests start a walk with
// refresh, wait in walkDone for its answers, and then compare the set and the number of changed
// signals.
class TestHiddenConversations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void walkInBlocks();
    void unconfirmedAnswersChangeNothing_data();
    void unconfirmedAnswersChangeNothing();
    void walkOfBeforeAResetIsVoid();
    void keptInTheSettings();

private:
    [[nodiscard]] bool walkDone(int requests);

    CountedChatRoad m_road;
    std::unique_ptr<HiddenConversations> m_hidden;
};

void TestHiddenConversations::initTestCase() {
    QVERIFY(m_road.start());
}

// The prefix is removed before each test, so a set stored by one test is not there for the next.
void TestHiddenConversations::init() {
    m_road.road.fake.chatApi().reset();
    QSettings().remove(kPrefix);
    m_road.open();
    // The prefix is handed over as a function, and the second object in keptInTheSettings uses the
    // same one to reach the same stored set.
    m_hidden =
        std::make_unique<HiddenConversations>(HiddenConversations::Access{m_road.counted(), [] { return kPrefix; }});
}

void TestHiddenConversations::cleanup() {
    m_hidden.reset();
    m_road.close();
}

// The number is the total since the road was opened, not that of the last walk. It is compared for
// equality on both sides: a request too few runs into the ten seconds, and one too many fails as
// well.
bool TestHiddenConversations::walkDone(int requests) {
    return TestWait::until([&] { return m_road.answered == requests; }, 10000) &&
           m_road.road.fake.chatApi().visibility().received().size() == requests;
}

void TestHiddenConversations::walkInBlocks() {
    // The two hidden rooms lie in different blocks, 3 in the first and 250 in the second, so that
    // the answers of both must be joined in one set.
    m_road.road.fake.chatApi().visibility().setHidden(QStringLiteral("team"), {"3", "250"});
    m_road.road.fake.chatApi().visibility().setHidden(QStringLiteral("sms"), {"15550100001"});
    QSignalSpy changed(m_hidden.get(), &HiddenConversations::changed);
    m_hidden->refresh(false, rooms(450), 0, -1);
    // 450 rows make three requests, of 200, 200 and 50 ids.
    QVERIFY(walkDone(3));
    const auto received = m_road.road.fake.chatApi().visibility().received();
    QCOMPARE(received.at(0).ids().size(), 200);
    QCOMPARE(received.at(2).ids().size(), 50);
    // The hidden SMS number is missing here because the walk asked for team rooms only.
    QCOMPARE(m_hidden->keys(), (QSet<QString>{"team:3", "team:250"}));
    // Two blocks changed the set; the third confirmed it as it stands.
    QCOMPARE(changed.count(), 2);

    // SMS rows are asked by their phone key.
    m_hidden->refresh(true, {QVariantMap{{"phone", "(555) 010-0001"}}}, 0, -1);
    // Three requests of the first walk and one of this walk make four.
    QVERIFY(walkDone(4));
    // The row's (555) 010-0001 was asked as 15550100001, the form under which the server has it
    // hidden. A key of the number as written would not have matched.
    QVERIFY(m_hidden->contains(QStringLiteral("sms:15550100001")));
}

// Each row replaces one field in an otherwise good answer, so a failure names the field whose
// check is missing.
void TestHiddenConversations::unconfirmedAnswersChangeNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("not succeeded") << "state" << QJsonValue("pending");
    QTest::newRow("another scope") << "scope" << QJsonValue("account");
    QTest::newRow("another channel") << "channel" << QJsonValue("sms");
    // The walk asks for rooms 1 and 2, and this answer speaks of room 1 alone.
    QTest::newRow("other conversations") << "conversationIds" << QJsonValue(QJsonArray{"1"});
    // Room 2 is hidden on the server, but the altered answer no longer lists it as cleared.
    QTest::newRow("hidden but not cleared") << "clearedConversationIds" << QJsonValue(QJsonArray{});
}

void TestHiddenConversations::unconfirmedAnswersChangeNothing() {
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    m_road.road.fake.chatApi().visibility().setHidden(QStringLiteral("team"), {"2"});
    // toObject returns a copy, so the changed data has to be put back into the answer for the
    // change to count.
    m_road.road.fake.chatApi().visibility().alterNext([field, value](QJsonObject &answer) {
        QJsonObject data = answer.value(QStringLiteral("data")).toObject();
        data.insert(field, value);
        answer.insert(QStringLiteral("data"), data);
    });
    QSignalSpy changed(m_hidden.get(), &HiddenConversations::changed);
    m_hidden->refresh(false, rooms(2), 0, -1);
    QVERIFY(walkDone(1));
    // Room 2 is hidden on the server, so an answer taken in despite its altered field would show
    // up as a key here.
    QVERIFY(m_hidden->keys().isEmpty());
    QCOMPARE(changed.count(), 0);
}

void TestHiddenConversations::walkOfBeforeAResetIsVoid() {
    m_road.road.fake.chatApi().visibility().setHidden(QStringLiteral("team"), {"2"});
    m_hidden->refresh(false, rooms(2), 0, -1);
    m_hidden->clear();
    // The reset comes while the request is still out. Waiting for the answer makes sure that the
    // empty set below is a set that ignored it, and not one that is still waiting.
    QVERIFY(walkDone(1));
    QVERIFY(m_hidden->keys().isEmpty());
    // A walk of an older generation does not even start.
    m_hidden->refresh(false, rooms(2), 0, 0);
    m_hidden->advance();
    m_hidden->refresh(false, rooms(2), 0, -1);
    // Two more refresh calls were made but only one more request was counted, so the call with
    // generation 0 sent nothing. The one with -1 ran in spite of the reset.
    QVERIFY(walkDone(2));
    QCOMPARE(m_hidden->keys(), QSet<QString>{"team:2"});
}

void TestHiddenConversations::keptInTheSettings() {
    // The key goes in complete with its kind. No store call follows, yet the second object finds
    // the key, so hide itself writes to the settings.
    m_hidden->hide(QStringLiteral("team:9"));
    // This object has no road at all, so whatever it knows can only come from the settings.
    HiddenConversations again(HiddenConversations::Access{{}, [] { return kPrefix; }});
    again.reload();
    QCOMPARE(again.keys(), QSet<QString>{"team:9"});
    m_hidden->clear();
    // The empty set has to be written out as well, or the next reload could bring the old key
    // back.
    m_hidden->store();
    again.reload();
    // The second object still held team:9 from its first reload, so a reload must replace the set
    // rather than add to it.
    QVERIFY(again.keys().isEmpty());
}

TOLVAR_TEST_MAIN(TestHiddenConversations)
#include "tst_HiddenConversations.moc"
