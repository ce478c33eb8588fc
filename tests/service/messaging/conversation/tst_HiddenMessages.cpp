// Messages hidden for this user, through the chat API of the local fake servers: the history walk in blocks of 200
// that keeps what is not hidden, a hiding as the server confirms it or not, and replies of an older load.
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "service/messaging/CountedChatRoad.hpp"
#include "service/messaging/conversation/HiddenMessages.hpp"
#include "service/messaging/conversation/MessageMarks.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
const QString kRoom = QStringLiteral("41");
// The message is compared word for word, so a change to the text in the service has to be made
// here too.
const QString kNotConfirmed =
    QStringLiteral("Message deletion was not confirmed. Refresh your history before trying again.");

// Ids start at 1 and follow the row order, so the tests can tell from an id which block it is
// asked in.
QVariantList messages(int count) {
    QVariantList rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QVariantMap{{"id", QString::number(i)}, {"msg", QStringLiteral("m%1").arg(i)}});
    return rows;
}

// Tests compare the ids in order, which checks that the rows left over keep their order too.
QStringList idsOf(const QVariantList &rows) {
    QStringList ids;
    for (const QVariant &row : rows)
        ids.append(row.toMap().value("id").toString());
    return ids;
}
} // namespace

// HiddenMessages gets the open conversation and the marks from outside and writes its results
// there. The tests therefore read m_open and m_marks for the outcome, and the signals and
// callbacks for what was announced.
class TestHiddenMessages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void walkKeepsWhatIsNotHidden();
    void hidingAsConfirmed_data();
    void hidingAsConfirmed();
    void repliesOfAnOlderLoadAreVoid();

private:
    // Messages have their own visibility store in the fake server, apart from the one for
    // conversations, although both have the same type.
    [[nodiscard]] BusinessFakeConversationVisibility &visibility() {
        return m_road.road.fake.chatApi().messageVisibility();
    }

    CountedChatRoad m_road;
    OpenConversation m_open;
    MessageMarks m_marks;
    // It works on m_open and m_marks, so it stands after them and is destroyed before them.
    std::unique_ptr<HiddenMessages> m_hidden;
    QString m_error;
    int m_loads = 0;
};

void TestHiddenMessages::initTestCase() {
    QVERIFY(m_road.start());
}

// Marks and rows of the last test are dropped before the new part is built, since a mark left over
// would hide rows of the same room.
void TestHiddenMessages::init() {
    m_road.road.fake.chatApi().reset();
    m_road.open();
    m_open = OpenConversation();
    m_open.target = kRoom;
    m_marks = MessageMarks();
    m_error.clear();
    m_loads = 0;
    m_hidden = std::make_unique<HiddenMessages>(m_open, m_marks,
                                                HiddenMessages::Access{m_road.counted(), [] { return true; },
                                                                       [this](const QString &text) { m_error = text; },
                                                                       [this] { ++m_loads; }});
}

void TestHiddenMessages::cleanup() {
    m_hidden.reset();
    m_road.close();
}

void TestHiddenMessages::walkKeepsWhatIsNotHidden() {
    visibility().setHidden(QStringLiteral("team"), {"3", "250"});
    // The flag is lowered by hand so that the wait below has a change to wait for. It goes up when
    // the walk is through.
    m_open.historyReady = false;
    QSignalSpy changed(m_hidden.get(), &HiddenMessages::visibilityChanged);
    m_hidden->refresh(m_open.loadGeneration, kRoom, false, messages(260), 0, {});
    QVERIFY(TestWait::until([this] { return m_open.historyReady; }, 10000));
    // 260 messages are asked in two blocks, 200 and 60.
    QCOMPARE(m_road.answered, 2);
    QCOMPARE(visibility().received().at(0).ids().size(), 200);
    QCOMPARE(visibility().received().at(1).ids().size(), 60);
    const QStringList kept = idsOf(m_open.rows);
    // One message is hidden in each block, 3 in the first and 250 in the second, so 258 of the 260
    // rows are left.
    QCOMPARE(kept.size(), 258);
    QVERIFY(!kept.contains("3") && !kept.contains("250"));
    // The walk also records what it dropped, under a key made of the message id, the room and the
    // kind.
    QVERIFY(m_marks.hidden().contains(OpenConversation::messageKey("3", kRoom, false)));
    // There is one signal for the whole walk although both blocks brought a hidden message.
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_error.isEmpty());
}

void TestHiddenMessages::hidingAsConfirmed_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("not succeeded") << false;
}

void TestHiddenMessages::hidingAsConfirmed() {
    QFETCH(bool, confirmed);
    m_open.rows = messages(3);
    // Only the state in the answer is altered, so the service sees a reply that arrived well but
    // does not say that the hiding succeeded.
    if (!confirmed)
        visibility().alterNext([](QJsonObject &answer) {
            QJsonObject data = answer.value(QStringLiteral("data")).toObject();
            data.insert(QStringLiteral("state"), QStringLiteral("pending"));
            answer.insert(QStringLiteral("data"), data);
        });
    QSignalSpy hidden(m_hidden.get(), &HiddenMessages::messagesHidden);
    // A repeated id is asked once.
    m_hidden->hide({"2", "2"});
    // The flag is already up when hide returns, which is what turns the next call away.
    QVERIFY(m_open.actionBusy);
    // Nothing else starts while the first hiding runs.
    m_hidden->hide({"1"});
    QVERIFY(TestWait::until([this] { return !m_open.actionBusy; }, 10000));
    // The second call was dropped and not queued: the busy time is over and still only one request
    // has arrived.
    QCOMPARE(visibility().received().size(), 1);
    QCOMPARE(visibility().received().at(0).ids(), QJsonArray{"2"});
    // The row leaves the list only on a confirmed answer; otherwise all three stay as they were.
    QCOMPARE(idsOf(m_open.rows), confirmed ? QStringList({"1", "3"}) : QStringList({"1", "2", "3"}));
    QCOMPARE(hidden.count(), confirmed ? 1 : 0);
    QCOMPARE(m_error, confirmed ? QString() : kNotConfirmed);
    // A load is asked for in both cases, also after an answer that did not confirm.
    QCOMPARE(m_loads, 1);

    // An id that is not loaded hides nothing and asks nothing.
    m_hidden->hide({"1", "99"});
    // Id 1 is loaded and could be hidden, but the unknown 99 stops the whole call. No request goes
    // out even for the known id.
    QVERIFY(!m_open.actionBusy);
    QCOMPARE(visibility().received().size(), 1);
}

void TestHiddenMessages::repliesOfAnOlderLoadAreVoid() {
    visibility().setHidden(QStringLiteral("team"), {"1"});
    // Id 7 is not among the messages of the walk, so rows taken from the late reply could not pass
    // for these.
    const QVariantList before{QVariantMap{{"id", "7"}}};
    m_open.rows = before;
    m_open.historyReady = false;
    m_hidden->refresh(m_open.loadGeneration, kRoom, false, messages(2), 0, {});
    // Raising the generation after the request has left stands for a newer load. The reply then
    // belongs to a generation that no longer holds.
    ++m_open.loadGeneration;
    QVERIFY(TestWait::until([this] { return m_road.answered == 1; }, 10000));
    // The late reply must leave all three alone: the rows, the ready flag, which belongs to the
    // newer load, and the marks.
    QCOMPARE(m_open.rows, before);
    QVERIFY(!m_open.historyReady);
    QVERIFY(m_marks.hidden().isEmpty());
}

TOLVAR_TEST_MAIN(TestHiddenMessages)
#include "tst_HiddenMessages.moc"
