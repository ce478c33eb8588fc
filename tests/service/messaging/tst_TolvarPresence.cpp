// Teammates' presence from the fake's snapshots and pushed records, and typing indications both ways.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
using MessagingProbe::openLoaded;
using MessagingProbe::settle;
// The room in its text form, as the service passes it to notifyTyping. The pushed records name the
// same room as the number 301 or as text.
const QString kRoom = QStringLiteral("301");
// Written with milliseconds because "lastSeen" is read back that way: a record that says 12:00:05Z
// is expected as 12:00:05.000Z.
const QString kNoon = QStringLiteral("2026-12-14T12:00:00.000Z");

// "presence" and "lastSeen" of one teammate as the view reads them.
QStringList presenceOf(const TolvarService &service, const QString &id) {
    // The property is read anew on each call, so the function can be polled by QTRY_COMPARE.
    for (const QVariant &entry : service.property("users").toList()) {
        const QVariantMap user = entry.toMap();
        if (user.value(QStringLiteral("id")).toString() == id)
            return {user.value(QStringLiteral("presence")).toString(),
                    user.value(QStringLiteral("lastSeen")).toString()};
    }
    // An unlisted id gives an empty list, which equals none of the expected pairs. A caller that
    // takes first() needs the user to be listed, since an empty list has no first element.
    return {};
}

// The parameters are JSON values rather than numbers and strings, so that a test can give a user
// or room as a number, as text, or leave the time out.
QJsonObject record(const QJsonValue &user, const QJsonValue &stat, const QJsonValue &seen,
                   const QJsonValue &typing = 0) {
    QJsonObject entry{{"user", user}, {"stat", stat}, {"typing", typing}};
    // QJsonValue::Undefined stands for a record without "seen": the key is then absent, not null.
    if (!seen.isUndefined())
        entry.insert("seen", seen);
    return entry;
}

QString typingText(const TolvarService &service) {
    return service.property("typingText").toString();
}
} // namespace

// The bench is shared by all tests, but each test makes its own service as a local variable. The
// service is therefore destroyed when the test function returns, before cleanup() drops the
// connection.
class TestTolvarPresence : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void snapshotMarksLaggingTeammatesOffline();
    void pushedRecordsFollowTheOrderRules_data();
    void pushedRecordsFollowTheOrderRules();
    void recordDuringTheSnapshotSurvivesIt();
    void snapshotAnswerAfterReconnectionIsIgnored();
    void disconnectedTeammatesAreUnknown();
    void typingNoticeAtMostEveryThreeSeconds();
    void typingText_data();
    void typingText();
    void typingEndsAfterSixSeconds();

private:
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }
    // Answers the pending "getPresence" call of that index.
    void answerSnapshot(int index, const QJsonArray &snapshot);

    std::unique_ptr<ServiceBench> m_bench;
};

void TestTolvarPresence::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    // A failure here makes Qt Test skip the test functions, so they may use m_bench without
    // checking it.
    QVERIFY(m_bench->isReady());
}

void TestTolvarPresence::init() {
    // Qt Test calls init() before each data row too, so no row sees results or calls set up by the
    // row before it.
    m_bench->reset();
    messaging().reset();
}

void TestTolvarPresence::cleanup() {
    // Undoes the hold of disconnectedTeammatesAreUnknown(). It belongs here because a failed check
    // returns early from the test, while cleanup() still runs.
    messaging().holdHandshakes(false);
    messaging().drop();
}

void TestTolvarPresence::answerSnapshot(int index, const QJsonArray &snapshot) {
    // The ids stand in the order of the calls, so index 0 is the first connection's call. The call
    // must already have arrived, as at() does not accept an index past the end.
    const QString id = MessagingProbe::callIds(messaging(), QStringLiteral("getPresence")).at(index);
    // The JSON-RPC response is built by hand so that the test decides which call is answered, and
    // when.
    messaging().send(QString::fromUtf8(QJsonDocument(QJsonObject{{"jsonrpc", "2.0"}, {"id", id}, {"result", snapshot}})
                                           .toJson(QJsonDocument::Compact)));
}

void TestTolvarPresence::snapshotMarksLaggingTeammatesOffline() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    // Only the first comparison polls: once teammate 21 shows as online the snapshot has been
    // applied, and the next two read the same state.
    QTRY_COMPARE(presenceOf(*service, "21"), (QStringList{"online", kNoon}));
    // Ten seconds behind the newest activity, and online without a time: offline.
    QCOMPARE(presenceOf(*service, "22"), (QStringList{"offline", "2026-12-14T11:59:50.000Z"}));
    QCOMPARE(presenceOf(*service, "23"), (QStringList{"offline", ""}));
}

void TestTolvarPresence::pushedRecordsFollowTheOrderRules_data() {
    QTest::addColumn<QJsonObject>("pushed");
    QTest::addColumn<QStringList>("presence");

    const QStringList unchanged{"offline", kNoon};
    QTest::newRow("online, older than the offline record") << record(21, 2, "2026-12-14T11:59:59Z") << unchanged;
    // On equal times the offline record stays. Only a later time, such as 1.25 seconds past noon
    // in the next row, turns the teammate online.
    QTest::newRow("online, same time as the offline record") << record(21, 2, kNoon) << unchanged;
    QTest::newRow("online, later") << record(21, 2, "2026-12-14T12:00:01.250Z")
                                   << QStringList{"online", "2026-12-14T12:00:01.250Z"};
    // Without a time there is nothing to order by: the new status is taken and the stored noon
    // stays as "lastSeen".
    QTest::newRow("online, without a time") << record(21, 2, QJsonValue::Undefined) << QStringList{"online", kNoon};
    // A "stat" other than 1 or 2 is dropped whole. Even five minutes later it changes neither the
    // status nor the time.
    QTest::newRow("stat 0") << record(21, 0, "2026-12-14T12:05:00Z") << unchanged;
    QTest::newRow("stat 3") << record(21, 3, "2026-12-14T12:05:00Z") << unchanged;
    QTest::newRow("user as text with blanks")
        << record(" 21 ", 2, "2026-12-14T12:00:05Z") << QStringList{"online", "2026-12-14T12:00:05.000Z"};
}

void TestTolvarPresence::pushedRecordsFollowTheOrderRules() {
    QFETCH(QJsonObject, pushed);
    QFETCH(QStringList, presence);
    // Set before the service exists, because the service asks for the snapshot as soon as it
    // connects.
    messaging().setResult(QStringLiteral("getPresence"), QJsonArray{record(21, 1, kNoon)});
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    // The offline record must be stored before the push; otherwise the pushed record would meet no
    // earlier one and the order rules would not come into play.
    QTRY_COMPARE(presenceOf(*service, "21"), (QStringList{"offline", kNoon}));

    // The parameters are one array that holds the array of records. The explicit QJsonValue keeps
    // that nesting, since a brace list with a single QJsonArray may be taken as a copy of it.
    messaging().notify(QStringLiteral("updatePresence"), QJsonArray{QJsonValue(QJsonArray{pushed})});
    // Rows that expect no change would pass a polling check at once, before the record was
    // handled; hence settle first, then compare once.
    QVERIFY(settle(*service));
    QCOMPARE(presenceOf(*service, "21"), presence);
}

void TestTolvarPresence::recordDuringTheSnapshotSurvivesIt() {
    messaging().withhold(QStringLiteral("getPresence"));
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QVERIFY(service->isPresenceLoading());

    messaging().notify(QStringLiteral("updatePresence"),
                       QJsonArray{QJsonValue(QJsonArray{record(21, 2, "2026-12-14T12:00:30Z")})});
    QVERIFY(settle(*service));
    // The pushed record shows at once, without waiting for the snapshot.
    QCOMPARE(presenceOf(*service, "21").first(), QStringLiteral("online"));

    // The snapshot, older than the pushed record, replaces the store; the record is applied again over it.
    answerSnapshot(0, {record(21, 1, kNoon), record(22, 2, kNoon)});
    QTRY_VERIFY(!service->isPresenceLoading());
    // User 21 keeps the pushed 12:00:30 over the snapshot's noon, while user 22, found only in the
    // snapshot, proves that the snapshot was applied.
    QCOMPARE(presenceOf(*service, "21"), (QStringList{"online", "2026-12-14T12:00:30.000Z"}));
    QCOMPARE(presenceOf(*service, "22"), (QStringList{"online", kNoon}));
}

void TestTolvarPresence::snapshotAnswerAfterReconnectionIsIgnored() {
    messaging().withhold(QStringLiteral("getPresence"));
    auto service = m_bench->makeVisibleService([](TolvarServiceConfig &config) { config.timing.reconnectDelay = 100; });
    QVERIFY(service);
    // Exactly one call so far, so index 0 belongs to the first connection and index 1 to the next.
    QCOMPARE(MessagingProbe::callIds(messaging(), QStringLiteral("getPresence")).size(), 1);

    messaging().drop();
    // The loss has to be seen first, or the check for a connection could pass on the old one.
    QTRY_VERIFY_WITH_TIMEOUT(!service->isConnected(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(service->isConnected(), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(MessagingProbe::callIds(messaging(), QStringLiteral("getPresence")).size(), 2, 15000);

    // The two answers differ on purpose, online here and offline below, so the result shows which
    // one was applied.
    answerSnapshot(0, {record(21, 2, kNoon)});
    QVERIFY(settle(*service));
    QVERIFY(service->isPresenceLoading());
    QCOMPARE(presenceOf(*service, "21").first(), QStringLiteral("unknown"));

    answerSnapshot(1, {record(21, 1, kNoon)});
    QTRY_VERIFY(!service->isPresenceLoading());
    QCOMPARE(presenceOf(*service, "21"), (QStringList{"offline", kNoon}));
}

void TestTolvarPresence::disconnectedTeammatesAreUnknown() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QTRY_COMPARE(presenceOf(*service, "21"), (QStringList{"online", kNoon}));

    // Held before the drop, so that no reconnection can complete while the presence is compared.
    messaging().holdHandshakes(true);
    messaging().drop();
    QTRY_VERIFY_WITH_TIMEOUT(!service->isConnected(), 15000);
    // Only the status is lost with the connection; the last known time stays.
    QCOMPARE(presenceOf(*service, "21"), (QStringList{"unknown", kNoon}));
    QCOMPARE(presenceOf(*service, "23"), (QStringList{"unknown", ""}));
}

void TestTolvarPresence::typingNoticeAtMostEveryThreeSeconds() {
    // The interval scaled from three seconds to 200 ms.
    constexpr int kNoticeMs = 200;
    auto service =
        m_bench->makeVisibleService([](TolvarServiceConfig &config) { config.timing.typingNotice = kNoticeMs; });
    QVERIFY(service);
    const auto notices = [this] { return MessagingProbe::calls(messaging(), QStringLiteral("notifyTyping")); };

    QVERIFY(openLoaded(*service, "15552013344", true));
    service->notifyTyping();
    QVERIFY(openLoaded(*service, kRoom, false));
    // The only typing call so far was made in the SMS conversation, which sends no notice.
    QVERIFY(notices().isEmpty());

    QElapsedTimer clock;
    clock.start();
    // Every key stroke calls it; the second notice waits for the interval.
    QVERIFY(TestWait::until(
        [&] {
            service->notifyTyping();
            return notices().size() >= 2;
        },
        20000));
    // The clock started before the first notice, so its reading is at least the gap between the
    // two. It gives a lower bound only.
    QVERIFY2(clock.elapsed() >= kNoticeMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(settle(*service));
    // Settling first would let a third notice show up here. Each notice carries the room as its
    // single parameter.
    QCOMPARE(notices(), (QList<QJsonArray>{QJsonArray{kRoom}, QJsonArray{kRoom}}));
}

void TestTolvarPresence::typingText_data() {
    QTest::addColumn<QJsonArray>("updates");
    QTest::addColumn<bool>("sms");
    QTest::addColumn<QString>("text");

    // Bob's record has numbers and Alice's has text for user and room; both forms must match the
    // open room.
    const QJsonObject bob = record(21, 2, kNoon, 301);
    const QJsonObject alice = record("22", 2, kNoon, "301");
    QTest::newRow("two typists") << QJsonArray{QJsonValue(QJsonArray{bob, alice})} << false
                                 << QStringLiteral("Bob Martin, Alice Moreau are typing…");
    QTest::newRow("one typist") << QJsonArray{QJsonValue(QJsonArray{alice})} << false
                                << QStringLiteral("Alice Moreau is typing…");
    QTest::newRow("typist in another room")
        << QJsonArray{QJsonValue(QJsonArray{record(21, 2, kNoon, 302)})} << false << QString();
    QTest::newRow("the user's own echo") << QJsonArray{QJsonValue(QJsonArray{record(17, 2, kNoon, 301)})} << false
                                         << QString();
    // Each inner array is sent as a notification of its own. The second clears only Bob, although
    // its time equals that of the first.
    QTest::newRow("typing 0 clears") << QJsonArray{QJsonArray{bob, alice}, QJsonArray{record(21, 2, kNoon, 0)}} << false
                                     << QStringLiteral("Alice Moreau is typing…");
    QTest::newRow("typing \"0\" clears") << QJsonArray{QJsonArray{bob}, QJsonArray{record(21, 2, kNoon, "0")}} << false
                                         << QString();
    QTest::newRow("SMS conversation") << QJsonArray{QJsonValue(QJsonArray{bob})} << true << QString();
}

void TestTolvarPresence::typingText() {
    QFETCH(QJsonArray, updates);
    QFETCH(bool, sms);
    QFETCH(QString, text);
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QVERIFY(openLoaded(*service, sms ? QStringLiteral("15552013344") : kRoom, sms));
    for (const QJsonValue &update : updates)
        messaging().notify(QStringLiteral("updatePresence"), QJsonArray{update});
    QVERIFY(settle(*service));
    // The leading :: is needed because inside the class the plain name finds the test slot, which
    // returns nothing.
    QCOMPARE(::typingText(*service), text);
}

void TestTolvarPresence::typingEndsAfterSixSeconds() {
    // Scaled from six seconds to 400 ms, read again every 50 ms instead of every second.
    constexpr int kLastsMs = 400;
    auto service = m_bench->makeVisibleService([](TolvarServiceConfig &config) {
        config.timing.typingLasts = kLastsMs;
        config.timing.typing = 50;
    });
    QVERIFY(service);
    QVERIFY(openLoaded(*service, kRoom, false));
    QElapsedTimer clock;
    clock.start();
    // No later record follows, so the text can only disappear because its time has run out.
    messaging().notify(QStringLiteral("updatePresence"), QJsonArray{QJsonValue(QJsonArray{record(21, 2, kNoon, 301)})});
    QTRY_COMPARE(::typingText(*service), QStringLiteral("Bob Martin is typing…"));
    QTRY_COMPARE_WITH_TIMEOUT(::typingText(*service), QString(), 20000);
    // The service times the indication on the wall clock, this test on the monotonic one: they may differ by a
    // millisecond or so.
    QVERIFY2(clock.elapsed() >= kLastsMs - 10, qPrintable(QString::number(clock.elapsed())));
}

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included below, after the
// class.
TOLVAR_TEST_MAIN(TestTolvarPresence)
#include "tst_TolvarPresence.moc"
