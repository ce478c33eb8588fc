// The SMS messages cached while signed in: merged by id with statuses that only rise, laid over a conversation's
// server rows, and kept apart by number.
#include <QTest>

#include "service/messaging/sms/SmsMessageCache.hpp"
#include "support/TestRunner.hpp"
#include "support/business/MessagingProbe.hpp"

namespace {
// The conversation most tests read, open in the tests that set a kept phone. kOther is a second
// one, used to show that messages do not leak between numbers.
const QString kPhone = QStringLiteral("15552013344");
const QString kOther = QStringLiteral("15550100001");

using MessagingProbe::column;
} // namespace

// Each test fills a cache of its own with merge(), then looks at it through rows(), which lays the
// cached messages over the server rows it is given, and statusFloor(), the highest status known
// for an id. The last two tests check which messages go once there are too many.
class TestSmsMessageCache : public QObject {
    Q_OBJECT
private slots:
    void mergeRules_data();
    void mergeRules();
    void laidOverServerRows();
    void numberChangeMovesTheMessage();
    void floodOfOtherNumbersIsBounded();
    void openConversationIsBoundedToo();
};

// Each case is a second update to the same message, first cached with status 0, pending, and files
// "a". The other columns are what must hold after it.
void TestSmsMessageCache::mergeRules_data() {
    QTest::addColumn<QVariantMap>("later");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("files");
    QTest::newRow("a receipt ends the pending state") << QVariantMap{{"id", "s1"}, {"status", 2}} << 2 << false << "a";
    // The status 1 here is also what makes the test merge a status 3 first, so the two have to be
    // changed together. Expected is 3, as the late 1 must not lower it.
    QTest::newRow("a lower status does not undo a higher one")
        << QVariantMap{{"id", "s1"}, {"status", 1}, {"msg", "edited"}} << 3 << false << "a";
    // Without a status in the update, the message stays at 0 and pending.
    QTest::newRow("empty files text keeps the files") << QVariantMap{{"id", "s1"}, {"files", ""}} << 0 << true << "a";
    QTest::newRow("new files replace them") << QVariantMap{{"id", "s1"}, {"files", "b"}} << 0 << true << "b";
}

void TestSmsMessageCache::mergeRules() {
    QFETCH(QVariantMap, later);
    QFETCH(int, status);
    QFETCH(bool, pending);
    QFETCH(QString, files);
    SmsMessageCache cache;
    cache.merge({{"id", "s1"}, {"phone", kPhone}, {"status", 0}, {"pending", true}, {"files", "a"}, {"msg", "hi"}});
    // Delivered and read before the lower status arrives.
    if (later.value("status").toInt() == 1)
        cache.merge({{"id", "s1"}, {"status", 3}});
    // The updates carry no phone, so the message is found under kPhone below only if the merge
    // keeps the fields an update leaves out.
    cache.merge(later);
    // With no server rows the result is what the cache alone holds for the number.
    const QVariantList rows = cache.rows(QVariantList(), kPhone);
    QCOMPARE(rows.size(), 1);
    const QVariantMap row = rows.first().toMap();
    // The floor and the status in the row are checked apart, because both must follow the same
    // rule.
    QCOMPARE(cache.statusFloor("s1"), status);
    QCOMPARE(row.value("status").toInt(), status);
    QCOMPARE(row.value("pending").toBool(), pending);
    QCOMPARE(row.value("files").toString(), files);
    // A message without an id is never cached.
    cache.merge({{"phone", kPhone}, {"msg", "nobody"}});
    QCOMPARE(cache.rows(QVariantList(), kPhone).size(), 1);
}

// The result for kPhone joins both sources, has each id once and runs by time: s1 at 09:30, s2 at
// 10:00, s9 at 12:00. The rows of kOther are left out, whether from the server (o1) or the cache
// (x1).
void TestSmsMessageCache::laidOverServerRows() {
    SmsMessageCache cache;
    // Cached without a time, so its place between s1 and s9 has to come from the time in its
    // server row.
    cache.merge({{"id", "s2"}, {"phone", kPhone}, {"status", 3}});
    cache.merge({{"id", "s9"}, {"phone", kPhone}, {"time", "2026-12-01T12:00:00Z"}, {"msg", "only cached"}});
    cache.merge({{"id", "x1"}, {"phone", kOther}, {"time", "2026-12-01T08:00:00Z"}});
    const QVariantList server{
        QVariantMap{{"id", "s2"}, {"phone", kPhone}, {"time", "2026-12-01T10:00:00Z"}, {"status", 1}},
        QVariantMap{{"id", "s1"}, {"phone", kPhone}, {"time", "2026-12-01T09:00:00Z"}, {"status", 2}},
        // The later row of an id stands.
        QVariantMap{{"id", "s1"}, {"phone", kPhone}, {"time", "2026-12-01T09:30:00Z"}, {"status", 2}},
        QVariantMap{{"id", "o1"}, {"phone", kOther}, {"time", "2026-12-01T11:00:00Z"}}};
    const QVariantList rows = cache.rows(server, kPhone);
    QCOMPARE(column(rows, "id"), (QStringList{"s1", "s2", "s9"}));
    QCOMPARE(column(rows, "time").first(), QStringLiteral("2026-12-01T09:30:00Z"));
    // The cached floor raises the server's status.
    QCOMPARE(rows.at(1).toMap().value("status").toInt(), 3);
    QCOMPARE(rows.at(2).toMap().value("msg").toString(), QStringLiteral("only cached"));
    // Only x1 is found and not o1: server rows passed to rows() are used for that one result and
    // are not cached.
    QCOMPARE(column(cache.rows(QVariantList(), kOther), "id"), QStringList{"x1"});
    cache.clear();
    QVERIFY(cache.rows(QVariantList(), kPhone).isEmpty());
    // Clearing forgets the floors as well, or an old status would raise a message loaded later. An
    // unknown id has the floor 0.
    QCOMPARE(cache.statusFloor("s2"), 0);
}

// The second merge gives the same id another number. The message must leave the first
// conversation, or it would show in both.
void TestSmsMessageCache::numberChangeMovesTheMessage() {
    SmsMessageCache cache;
    cache.merge({{"id", "s1"}, {"phone", kPhone}});
    cache.merge({{"id", "s1"}, {"phone", kOther}});
    QVERIFY(cache.rows(QVariantList(), kPhone).isEmpty());
    QCOMPARE(column(cache.rows(QVariantList(), kOther), "id"), QStringList{"s1"});
}

void TestSmsMessageCache::floodOfOtherNumbersIsBounded() {
    SmsMessageCache cache;
    QString kept = kPhone;
    // The cache is given a function, not a number, so assigning kept further down is enough to
    // change which conversation is open.
    cache.setKeptPhone([&kept] { return kept; });
    cache.merge({{"id", "mine"}, {"phone", kPhone}, {"status", 3}});
    // Pending and of another number: it is older than the whole flood, so only its pending state
    // can keep it.
    cache.merge({{"id", "sending"}, {"phone", kOther}, {"pending", true}});
    // Has to be well above kOtherLimit, or nothing would be dropped and the checks for f0 would
    // fail.
    constexpr int kFlood = 30000;
    // Spreads the flood over 3000 numbers, ten messages each: i = 7 and i = 3007 both go to
    // 15550300007. A bound that worked only per number would not hold it.
    for (int i = 0; i < kFlood; ++i)
        cache.merge({{"id", QStringLiteral("f%1").arg(i)},
                     {"phone", QStringLiteral("1555030%1").arg(i % 3000, 4, 10, QLatin1Char('0'))},
                     {"status", 2}});
    // The open conversation's message, the send in progress and the most recent others stay.
    QCOMPARE(cache.size(), SmsMessageCache::kOtherLimit + 1);
    QCOMPARE(column(cache.rows(QVariantList(), kPhone), "id"), QStringList{"mine"});
    QCOMPARE(cache.statusFloor("mine"), 3);
    QCOMPARE(column(cache.rows(QVariantList(), kOther), "id"), QStringList{"sending"});
    QCOMPARE(cache.statusFloor(QStringLiteral("f%1").arg(kFlood - 1)), 2);
    // A dropped message leaves its floor with it.
    QCOMPARE(cache.statusFloor("f0"), 0);
    // This number received f0, f3000 and so on up to f27000. All are gone, as even the last has
    // 2999 newer flood messages after it.
    QVERIFY(cache.rows(QVariantList(), QStringLiteral("15550300000")).isEmpty());

    // Once another conversation is open, the one before counts among the others.
    kept = QStringLiteral("15550309999");
    // The flood's numbers end at 15550302999, so this conversation starts with no messages and
    // "last" is its only one.
    cache.merge({{"id", "last"}, {"phone", kept}});
    for (qsizetype i = 0; i < SmsMessageCache::kOtherLimit; ++i)
        cache.merge({{"id", QStringLiteral("g%1").arg(i)}, {"phone", kOther}});
    // The new others fill the limit and push out "mine", which has lost its protection. The one
    // extra is now "last".
    QCOMPARE(cache.size(), SmsMessageCache::kOtherLimit + 1);
    QCOMPARE(cache.statusFloor("mine"), 0);
    QCOMPARE(column(cache.rows(QVariantList(), kept), "id"), QStringList{"last"});
    // Still pending, so it outlives the second flood too.
    QVERIFY(column(cache.rows(QVariantList(), kOther), "id").contains("sending"));
}

// The open conversation has a limit of its own, kMessageLimit. Its oldest messages go first.
void TestSmsMessageCache::openConversationIsBoundedToo() {
    SmsMessageCache cache;
    cache.setKeptPhone([] { return kPhone; });
    const qsizetype flood = SmsMessageCache::kMessageLimit + 500;
    for (qsizetype i = 0; i < flood; ++i)
        cache.merge({{"id", QStringLiteral("o%1").arg(i)}, {"phone", kPhone}, {"status", 1}});
    QCOMPARE(cache.size(), SmsMessageCache::kMessageLimit);
    const QStringList ids = column(cache.rows(QVariantList(), kPhone), "id");
    QCOMPARE(ids.size(), SmsMessageCache::kMessageLimit);
    // 500 more than the limit were merged, so o0 to o499 are dropped and o500 is the oldest left.
    // The messages have no time, so they come in the order they were merged.
    QCOMPARE(ids.first(), QStringLiteral("o500"));
    QCOMPARE(ids.last(), QStringLiteral("o%1").arg(flood - 1));
}

TOLVAR_TEST_MAIN(TestSmsMessageCache)
#include "tst_SmsMessageCache.moc"
