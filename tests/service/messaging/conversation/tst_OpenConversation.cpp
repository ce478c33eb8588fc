// Which conversation is the open one, its loaded rows by id, and the opening of rooms, teammates and numbers: the
// state it starts from and the steps it takes in order.
#include <QJsonArray>
#include <QTest>

#include "service/messaging/conversation/OpenConversation.hpp"
#include "support/TestRunner.hpp"

// The first tests set the fields of a bare OpenConversation by hand. The opening tests use
// RecordedOpening, which writes down each callback in the order it is called, so one list
// comparison checks both what was done and when.
class TestOpenConversation : public QObject {
    Q_OBJECT
private slots:
    void isTheOpenOne_data();
    void isTheOpenOne();
    void rowById();
    void openingSteps_data();
    void openingSteps();
    void loadsWhenItComesOnScreen();
    void personOpensTheStoredDirectRoom();
};

namespace {
// An OpenConversation whose access records each step it takes.
struct RecordedOpening {
    // The callbacks below write here through the address of the struct, so a RecordedOpening has
    // to stay where it was built.
    QStringList steps;
    bool signedIn = true;
    // The signed-in user is "1", as the callback further down returns it, and is not in this list.
    QVariantList users{QVariantMap{{"id", "2"}, {"name", "Ana"}, {"canJoinGroups", true}},
                       QVariantMap{{"id", "3"}, {"name", "Ben"}, {"canJoinGroups", true}}};
    // Room 40 is a group that also holds user 2, and it comes first on purpose: a search that only
    // looked for the teammate would stop there. Room 41 is the direct room of 1 and 2.
    QVariantList rooms{QVariantMap{{"id", "40"}, {"roomType", 1}, {"users", QVariantList{"1", "2", "3"}}},
                       QVariantMap{{"id", "41"}, {"roomType", 0}, {"users", QVariantList{"1", "2"}}}};
    // The callbacks read users, rooms and signedIn at the time of the call, so a test may change
    // them after construction. The rpc callback drops its completion, so a server call never gets
    // a reply and an opening that needs one stops there.
    OpenConversation open{OpenConversation::Access{
        [this] { return users; }, [this] { return rooms; }, [] { return QStringLiteral("1"); },
        [this] { return signedIn; },
        [this](const QString &method, const QJsonArray &, ChatRpc::Completion) { steps.append("rpc " + method); },
        [this] { steps.append("directory"); }, [this](bool sms) { steps.append(sms ? "opened sms" : "opened team"); },
        [this] { steps.append("changed"); }, [this] { steps.append("load"); },
        [this](const QString &text) { steps.append("fail " + text); }}};
};
} // namespace

void TestOpenConversation::isTheOpenOne_data() {
    QTest::addColumn<bool>("openSms");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("sms");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("teamRoom");
    // A room and an SMS number may share their text: the kind tells them apart.
    QTest::newRow("the open room") << false << "301" << false << true << true;
    // The two answers differ here: is compares the kind it is given, while isTeamRoom takes only a
    // text and goes by the kind of the open conversation.
    QTest::newRow("an SMS number of the room's text") << false << "301" << true << false << true;
    QTest::newRow("a room of the open number's text") << true << "301" << false << false << false;
    QTest::newRow("the open number") << true << "301" << true << true << false;
    QTest::newRow("another room") << false << "302" << false << false << false;
    // An empty key never counts as the open conversation, here with 301 open.
    QTest::newRow("nothing") << false << QString() << false << false << false;
}

void TestOpenConversation::isTheOpenOne() {
    QFETCH(bool, openSms);
    QFETCH(QString, key);
    QFETCH(bool, sms);
    QFETCH(bool, open);
    QFETCH(bool, teamRoom);
    OpenConversation conversation;
    conversation.target = QStringLiteral("301");
    conversation.sms = openSms;
    QCOMPARE(conversation.is(key, sms), open);
    QCOMPARE(conversation.isTeamRoom(key), teamRoom);
}

void TestOpenConversation::rowById() {
    OpenConversation conversation;
    // A missing row comes back as an empty map, so callers can ask before anything is loaded.
    QVERIFY(conversation.row(QStringLiteral("m1")).isEmpty());
    // The ids cover a text, a number and a repeat, since the JSON type of an id may differ between
    // rows.
    conversation.rows = {QVariantMap{{"id", "m1"}, {"msg", "first"}}, QVariantMap{{"id", 7}, {"msg", "number"}},
                         QVariantMap{{"id", "m1"}, {"msg", "repeat"}}};
    // The first of an id, whatever its JSON type was.
    QCOMPARE(conversation.row(QStringLiteral("m1")).value("msg").toString(), QStringLiteral("first"));
    QCOMPARE(conversation.row(QStringLiteral("7")).value("msg").toString(), QStringLiteral("number"));
    // An empty id finds nothing, even though rows are loaded.
    QVERIFY(conversation.row(QString()).isEmpty());
}

// The target "old" in a row means that nothing was opened. The test body derives its checks of
// rows, history and generation from that word.
void TestOpenConversation::openingSteps_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("sms");
    QTest::addColumn<QStringList>("steps");
    // The kind is announced first, then the change, and the load comes last, when the new target
    // is already in place.
    const QStringList team{"opened team", "changed", "load"};
    const QStringList sms{"opened sms", "changed", "load"};
    QTest::newRow("a room") << "room"
                            << "301"
                            << "301" << false << team;
    // The ten digits get a leading 1, which gives 15550100001.
    QTest::newRow("a number, normalised") << "sms"
                                          << "(555) 010-0001"
                                          << "15550100001" << true << sms;
    QTest::newRow("a number too short") << "sms"
                                        << "12"
                                        << "old" << false << QStringList{"fail Enter a valid phone number."};
    // Only the part before the @ counts, and +1 (555) 010-0001 is reduced to its eleven digits.
    QTest::newRow("a call's number") << "call"
                                     << "sip:+1 (555) 010-0001@example.org"
                                     << "15550100001" << true << sms;
    QTest::newRow("a call without a number")
        << "call"
        << "sip:alice@example.org"
        << "old" << false << QStringList{"fail This call does not have a phone number for text messages."};
    // The number itself is good, so only the missing sign-in can stop this. It stops without a
    // message, which the empty list checks.
    QTest::newRow("a call while signed out") << "signed out"
                                             << "5550100001"
                                             << "old" << false << QStringList();
    // Id 9 is not among the users, so the opening fails before a room is searched or asked for.
    QTest::newRow("an ineligible teammate")
        << "person"
        << "9"
        << "old" << false << QStringList{"fail This teammate is not available for a new conversation."};
    // User 3 shares only the group 40 with the signed-in user. A direct room therefore has to be
    // requested, and the old conversation stays open as no reply comes.
    QTest::newRow("a teammate without a direct room") << "person"
                                                      << "3"
                                                      << "old" << false << QStringList{"rpc createChatGroup"};
}

void TestOpenConversation::openingSteps() {
    QFETCH(QString, how);
    QFETCH(QString, argument);
    QFETCH(QString, target);
    QFETCH(bool, sms);
    QFETCH(QStringList, steps);
    RecordedOpening recorded;
    // The state is filled beforehand so that a refused opening can be told from one that happened
    // to leave empty fields.
    recorded.open.target = QStringLiteral("old");
    recorded.open.rows = {QVariantMap{{"id", "m1"}}};
    recorded.open.loadGeneration = 4;
    if (how == QLatin1String("room"))
        recorded.open.openRoom(argument, QStringLiteral("Title"));
    else if (how == QLatin1String("sms"))
        recorded.open.openSms(argument);
    else if (how == QLatin1String("person"))
        recorded.open.openPerson(argument, QStringLiteral("Ben"));
    else {
        // Both call cases end up in this branch, and only the one named "call" is signed in.
        recorded.signedIn = how == QLatin1String("call");
        // The result is true only if the opening went ahead: no steps at all means signed out, and
        // a first step with "fail" means there was no number.
        QCOMPARE(recorded.open.openSmsFromCall(argument), !steps.isEmpty() && !steps.first().startsWith("fail"));
    }
    QCOMPARE(recorded.steps, steps);
    QCOMPARE(recorded.open.target, target);
    QCOMPARE(recorded.open.sms, sms);
    // An opening forgets the rows of before and waits for its history.
    const bool opened = target != QLatin1String("old");
    QCOMPARE(recorded.open.rows.isEmpty(), opened);
    QCOMPARE(recorded.open.historyReady, !opened);
    // An opening raises the generation from 4 to 5, so that replies of the earlier load can be
    // told apart. A refused one must leave it, as the old load is still wanted.
    QCOMPARE(recorded.open.loadGeneration, opened ? 5u : 4u);
}

void TestOpenConversation::loadsWhenItComesOnScreen() {
    RecordedOpening recorded;
    recorded.open.setVisible(false);
    recorded.open.setVisible(true);
    recorded.open.setVisible(true);
    recorded.open.setVisible(false);
    // Four calls give a single load: only the change from hidden to visible asks for one, and
    // neither the repeated true nor the hiding adds another.
    QCOMPARE(recorded.steps, QStringList{"load"});
    QVERIFY(!recorded.open.visible);
}

void TestOpenConversation::personOpensTheStoredDirectRoom() {
    RecordedOpening recorded;
    // The group with Ana is passed over for the direct room.
    recorded.open.openPerson(QStringLiteral("2"), QStringLiteral("Ana"));
    // No rpc step appears, as the stored room is opened directly with the same three steps as any
    // other room.
    QCOMPARE(recorded.steps, (QStringList{"opened team", "changed", "load"}));
    // Room 41 is taken although 40 comes first in the list and has Ana in it too.
    QCOMPARE(recorded.open.target, QStringLiteral("41"));
    // The title is the name passed in by the caller.
    QCOMPARE(recorded.open.title, QStringLiteral("Ana"));
    // A title for the group is made from its members' names, joined by commas and without the
    // signed-in user.
    QCOMPARE(recorded.open.roomTitle(recorded.rooms.first().toMap()), QStringLiteral("Ana, Ben"));
    // Someone who is not in the directory still gets a readable name, built from the id.
    QCOMPARE(recorded.open.personName(QStringLiteral("7")), QStringLiteral("Team member 7"));
}

TOLVAR_TEST_MAIN(TestOpenConversation)
#include "tst_OpenConversation.moc"
