// Teammates' presence and typing as the messaging socket reports them: the order rules of records, snapshots with
// the updates that arrive meanwhile, the fields the directory publishes and who types where until when.
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "service/messaging/team/TeamPresence.hpp"
#include "support/TestRunner.hpp"

namespace {
// Drives a TeamPresence directly, with no socket, timer or real clock, so each outcome depends on
// the times written into the test. Records reach the store through apply, through applyUpdate with
// the caller's own millisecond time, or through a snapshot that beginSnapshot opens and
// finishSnapshot closes with the generation the opening returned. Results are read back as
// published fields, as the raw record map or as lists of typists. Each test builds its own store,
// so no state passes from one to the next.
constexpr int kOffline = 1;
constexpr int kOnline = 2;

// The id is a QJsonValue so that a test can send it as a number or as text, both of which the
// store has to read.
QJsonObject record(const QJsonValue &user, int stat, const QString &seen) {
    QJsonObject object{{"user", user}, {"stat", stat}};
    // A null string leaves the "seen" key out altogether, which is how the tests build a record
    // without a time. An empty but non-null string would still be inserted.
    if (!seen.isNull())
        object.insert("seen", seen);
    return object;
}

// Reads as if connected, because a teammate's presence is "unknown" without a connection, whatever
// the store holds.
QString presenceOf(const TeamPresence &presence, const QString &user) {
    return presence.fields(user, true).value("presence").toString();
}
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestTeamPresence : public QObject {
    Q_OBJECT
private slots:
    void recordOrder_data();
    void recordOrder();
    void recordsWithoutUserOrStatusAreIgnored();
    void updatesDuringSnapshotApplyOverIt();
    void outdatedSnapshotChangesNothing();
    void laggingOnlineTeammatesAreOffline();
    void fields_data();
    void fields();
    void typing();
    void typingText_data();
    void typingText();
    void resetForgetsEverything();
};

void TestTeamPresence::recordOrder_data() {
    QTest::addColumn<int>("firstStat");
    QTest::addColumn<QString>("firstSeen");
    QTest::addColumn<int>("secondStat");
    QTest::addColumn<QString>("secondSeen");
    QTest::addColumn<QString>("presence");
    QTest::addColumn<QString>("lastSeen");

    // The early time has no milliseconds, the late one has. Published times carry milliseconds, so
    // the late text can serve as its own expected value, while the last row must spell out
    // "10:00:00.000Z" for the early one.
    const QString early = QStringLiteral("2026-03-01T10:00:00Z");
    const QString late = QStringLiteral("2026-03-01T10:05:00.250Z");
    QTest::newRow("newer record replaces") << kOffline << early << kOnline << late << "online" << late;
    QTest::newRow("older record is ignored") << kOnline << late << kOffline << early << "online" << late;
    // This row and the next send the same two records in opposite order and both end offline: at
    // an equal time the status decides, not the arrival.
    QTest::newRow("offline wins at an equal time") << kOnline << late << kOffline << late << "offline" << late;
    QTest::newRow("online loses at an equal time") << kOffline << late << kOnline << late << "offline" << late;
    // Only the time is kept here. The status still changes from offline to online, so a record
    // without a time is not treated as an older one.
    QTest::newRow("a record without a time keeps the stored time")
        << kOffline << late << kOnline << QString() << "online" << late;
    QTest::newRow("a record with an unreadable time keeps the stored time")
        << kOffline << late << kOnline << "yesterday"
        << "online" << late;
    QTest::newRow("time without milliseconds reads") << kOffline << QString() << kOnline << early << "online"
                                                     << "2026-03-01T10:00:00.000Z";
}

void TestTeamPresence::recordOrder() {
    QFETCH(int, firstStat);
    QFETCH(QString, firstSeen);
    QFETCH(int, secondStat);
    QFETCH(QString, secondSeen);
    QFETCH(QString, presence);
    QFETCH(QString, lastSeen);

    TeamPresence team;
    // The first record names the user as text, the second as a number. Both must land on the same
    // entry, or the fields read below would still show the first record.
    team.apply({record("7", firstStat, firstSeen)});
    // Ids arrive as numbers as well as texts.
    team.apply({record(7, secondStat, secondSeen)});
    const QVariantMap fields = team.fields("7", true);
    QCOMPARE(fields.value("presence").toString(), presence);
    QCOMPARE(fields.value("lastSeen").toString(), lastSeen);
}

void TestTeamPresence::recordsWithoutUserOrStatusAreIgnored() {
    TeamPresence team;
    // Each record breaks one rule: an empty id, a blank id, a status below 1, a status above 2,
    // and a status given as text.
    team.apply({record("", kOnline, "2026-03-01T10:00:00Z"), record(" ", kOnline, "2026-03-01T10:00:00Z"),
                record("4", 0, "2026-03-01T10:00:00Z"), record("5", 3, "2026-03-01T10:00:00Z"),
                QJsonObject{{"user", "6"}, {"stat", "away"}}});
    QVERIFY(team.records().isEmpty());
    // Spaces around an id are trimmed before it becomes a key, and a missing time does not keep a
    // valid record out.
    team.apply({record(" 8 ", kOnline, QString())});
    QCOMPARE(team.records().keys(), QStringList{"8"});
}

void TestTeamPresence::updatesDuringSnapshotApplyOverIt() {
    TeamPresence team;
    QVERIFY(!team.isLoading());
    // The number ties the later answer to this request. finishSnapshot accepts an answer only
    // under the generation that is still current.
    const quint32 generation = team.beginSnapshot();
    QVERIFY(team.isLoading());
    // While it loads, one update newer and one older than the snapshot's records arrive; the newer one stands.
    team.applyUpdate({record("1", kOffline, "2026-03-01T10:10:00Z")}, 0);
    team.applyUpdate({record("2", kOffline, "2026-03-01T10:00:00Z")}, 0);
    // An update shows at once, even while a snapshot is loading; it is not held back until the
    // answer comes.
    QCOMPARE(presenceOf(team, "1"), QString("offline"));
    // The snapshot's 10:05 lies between the two updates. User 1's update of 10:10 is newer, so
    // offline stays; user 2's of 10:00 is older, so the snapshot's online replaces it.
    const QJsonArray snapshot{record("1", kOnline, "2026-03-01T10:05:00Z"),
                              record("2", kOnline, "2026-03-01T10:05:00Z")};
    QVERIFY(team.finishSnapshot(generation, &snapshot));
    QVERIFY(!team.isLoading());
    QCOMPARE(presenceOf(team, "1"), QString("offline"));
    QCOMPARE(presenceOf(team, "2"), QString("online"));

    // Updates after the snapshot are not kept for the next one.
    team.applyUpdate({record("3", kOnline, "2026-03-01T10:06:00Z")}, 0);
    // Nothing arrives between this opening and its finish, so the empty snapshot must leave no
    // records. Were user 3's update replayed, that user would still be online.
    const quint32 next = team.beginSnapshot();
    const QJsonArray empty;
    QVERIFY(team.finishSnapshot(next, &empty));
    // Offline rather than unknown: once a snapshot has loaded, a missing teammate counts as
    // offline.
    QCOMPARE(presenceOf(team, "3"), QString("offline"));
    QVERIFY(team.records().isEmpty());
}

void TestTeamPresence::outdatedSnapshotChangesNothing() {
    TeamPresence team;
    const QJsonArray snapshot{record("1", kOnline, "2026-03-01T10:00:00Z")};
    const quint32 first = team.beginSnapshot();
    // A second opening replaces the first. The answer to the first is refused and must not end the
    // loading, which now belongs to the second.
    const quint32 second = team.beginSnapshot();
    QVERIFY(!team.finishSnapshot(first, &snapshot));
    QVERIFY(team.isLoading());
    QVERIFY(team.records().isEmpty());
    QVERIFY(!team.isLoaded());

    team.dropSnapshot();
    QVERIFY(!team.isLoading());
    // Dropping a snapshot also voids its generation, so an answer that comes late stores nothing.
    QVERIFY(!team.finishSnapshot(second, &snapshot));
    QVERIFY(team.records().isEmpty());

    // A failed answer ends the loading and keeps the records.
    team.apply({record("2", kOnline, "2026-03-01T10:00:00Z")});
    const quint32 third = team.beginSnapshot();
    // A null pointer stands for a failed answer, unlike an empty array, which is a valid snapshot
    // of no one. The call returns true because the generation is current, yet the store does not
    // count as loaded.
    QVERIFY(team.finishSnapshot(third, nullptr));
    QVERIFY(!team.isLoading());
    QVERIFY(!team.isLoaded());
    QCOMPARE(presenceOf(team, "2"), QString("online"));
}

void TestTeamPresence::laggingOnlineTeammatesAreOffline() {
    TeamPresence team;
    // Stored before the snapshot: an offline record newer than the snapshot's online one.
    team.apply({record("4", kOffline, "2026-03-01T10:00:09Z")});
    const quint32 generation = team.beginSnapshot();
    // The newest time is 10:00:10, so online needs 10:00:05 or later: user 2 is exactly on the
    // limit and user 3 is 5.001 seconds behind. User 4 is only two seconds behind, but the stored
    // offline record of 10:00:09 is newer than the snapshot's 10:00:08. User 5 has no time to
    // compare and ends offline.
    const QJsonArray snapshot{record("1", kOnline, "2026-03-01T10:00:10Z"),
                              record("2", kOnline, "2026-03-01T10:00:05Z"),
                              record("3", kOnline, "2026-03-01T10:00:04.999Z"),
                              record("4", kOnline, "2026-03-01T10:00:08Z"), record("5", kOnline, QString())};
    QVERIFY(team.finishSnapshot(generation, &snapshot));
    QVERIFY(team.isLoaded());
    QCOMPARE(presenceOf(team, "1"), QString("online"));
    // Exactly five seconds behind the newest is still online, more is not.
    QCOMPARE(presenceOf(team, "2"), QString("online"));
    QCOMPARE(presenceOf(team, "3"), QString("offline"));
    QCOMPARE(presenceOf(team, "4"), QString("offline"));
    QCOMPARE(presenceOf(team, "5"), QString("offline"));
}

void TestTeamPresence::fields_data() {
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("presence");

    // The store is loaded and holds an online record here, so only the missing connection can make
    // the result unknown.
    QTest::newRow("not connected is unknown") << true << true << false << "unknown";
    QTest::newRow("unlisted before a snapshot is unknown") << false << false << true << "unknown";
    QTest::newRow("unlisted after a snapshot is offline") << true << false << true << "offline";
    QTest::newRow("a record before a snapshot counts") << false << true << true << "online";
}

void TestTeamPresence::fields() {
    QFETCH(bool, loaded);
    QFETCH(bool, known);
    QFETCH(bool, connected);
    QFETCH(QString, presence);

    TeamPresence team;
    if (loaded) {
        // An empty answer is enough to make the store loaded, which turns an unlisted teammate
        // from unknown to offline.
        const QJsonArray snapshot;
        QVERIFY(team.finishSnapshot(team.beginSnapshot(), &snapshot));
    }
    // The time is given with an offset: 12:00 at +02:00 is 10:00 in UTC, the value expected below.
    if (known)
        team.apply({record("9", kOnline, "2026-03-01T12:00:00+02:00")});
    const QVariantMap fields = team.fields("9", connected);
    QCOMPARE(fields.value("presence").toString(), presence);
    // The last activity is given in UTC whenever one is known, connected or not.
    QCOMPARE(fields.value("lastSeen").toString(), known ? QString("2026-03-01T10:00:00.000Z") : QString());
}

void TestTeamPresence::typing() {
    TeamPresence team;
    QVERIFY(!team.anyoneTyping());
    // User 3 and the room come as numbers, the others as text; all are read as text ids. User 3 is
    // also sent before user 1, so the lists below can tell arrival order from sorted order.
    team.applyUpdate({QJsonObject{{"user", 3}, {"typing", 40}}, QJsonObject{{"user", "1"}, {"typing", "40"}},
                      QJsonObject{{"user", "2"}, {"typing", "41"}}},
                     1000);
    QVERIFY(team.anyoneTyping());
    // The second argument is left out of the answer, so a user does not see their own typing.
    // "self" below matches no one and gives the full list.
    QCOMPARE(team.typists("40", "1", 1000), (QStringList{"3"}));
    QCOMPARE(team.typists("40", "self", 1000), (QStringList{"3", "1"}));
    // The indication came at 1000 and lasts 6000 ms: at 6999 it still counts, at 7000 it does not.
    // typists applies this limit itself, before expireTyping has run.
    QCOMPARE(team.typists("41", "self", 6999), QStringList{"2"});
    // An indication lasts six seconds.
    QCOMPARE(team.typists("41", "self", 7000), QStringList());

    // A repeated indication renews the time and keeps the order; a "0" or empty room ends it.
    team.applyUpdate({QJsonObject{{"user", "3"}, {"typing", "40"}}}, 5000);
    // User 2's record has no "typing" key at all, and that ends the indication just as the "0"
    // does for user 1.
    team.applyUpdate({QJsonObject{{"user", "1"}, {"typing", "0"}}, QJsonObject{{"user", "2"}}}, 5000);
    // Without the renewal at 5000, user 3 would have run out at 7000. Now the indication lasts
    // until 11000.
    QCOMPARE(team.typists("40", "self", 10000), QStringList{"3"});
    QCOMPARE(team.typists("41", "self", 5000), QStringList());

    // anyoneTyping takes no time and reports what is stored, so it turns false only once
    // expireTyping has removed the last entry, at 5000 + 6000 = 11000.
    team.expireTyping(10999);
    QVERIFY(team.anyoneTyping());
    team.expireTyping(11000);
    QVERIFY(!team.anyoneTyping());
}

void TestTeamPresence::typingText_data() {
    QTest::addColumn<QStringList>("typists");
    QTest::addColumn<QString>("text");
    QTest::newRow("no one") << QStringList() << "";
    QTest::newRow("one") << QStringList{"21"} << "User 21 is typing…";
    QTest::newRow("two, first indication first") << QStringList{"22", "21"} << "User 22, User 21 are typing…";
}

void TestTeamPresence::typingText() {
    QFETCH(QStringList, typists);
    QFETCH(QString, text);
    // The function is static and takes the name lookup as an argument, so the text needs no store
    // and follows the order of the list it is given.
    QCOMPARE(TeamPresence::typingText(typists, [](const QString &user) { return QStringLiteral("User ") + user; }),
             text);
}

void TestTeamPresence::resetForgetsEverything() {
    TeamPresence team;
    const QJsonArray snapshot{record("1", kOnline, "2026-03-01T10:00:00Z")};
    QVERIFY(team.finishSnapshot(team.beginSnapshot(), &snapshot));
    // With one snapshot finished, a second one open and someone typing, reset has records, both
    // flags and typing to clear.
    const quint32 generation = team.beginSnapshot();
    team.applyUpdate({QJsonObject{{"user", "2"}, {"typing", "5"}}}, 0);
    team.reset();
    QVERIFY(team.records().isEmpty());
    QVERIFY(!team.isLoaded());
    QVERIFY(!team.isLoading());
    QVERIFY(!team.anyoneTyping());
    // A generation handed out before the reset is refused afterwards, so an answer still on its
    // way cannot refill the store.
    QVERIFY(!team.finishSnapshot(generation, &snapshot));
    QCOMPARE(presenceOf(team, "1"), QString("unknown"));
}

TOLVAR_TEST_GUILESS_MAIN(TestTeamPresence)
#include "tst_TeamPresence.moc"
