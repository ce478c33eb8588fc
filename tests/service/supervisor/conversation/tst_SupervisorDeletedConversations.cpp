// The conversations forgotten after their deletion: ids in any case, the limit that forgets the oldest but never
// the open conversation, and the saved ids taken back.
#include <QTest>

#include "service/supervisor/conversation/SupervisorDeletedConversations.hpp"
#include "support/TestRunner.hpp"

namespace {
// Pads n with zeros to twelve digits, so id(7) ends in 000000000007. Different numbers give
// different ids of the same shape.
QString id(int n) {
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}
} // namespace

class TestSupervisorDeletedConversations : public QObject {
    Q_OBJECT
private slots:
    void idsInAnyCase();
    void limitKeepsTheOpenConversation_data();
    void limitKeepsTheOpenConversation();
    void savedIdsTakenBackUpToTheLimit();
};

void TestSupervisorDeletedConversations::idsInAnyCase() {
    SupervisorDeletedConversations deleted;
    const QString upper = QStringLiteral("ABCDEF00-0000-4000-8000-00000000000A");
    // One id given twice, in upper then lower case, must take a single place. Lookup works with
    // either spelling, while ids() gives back only the lower-case one.
    deleted.remember(upper, {});
    deleted.remember(upper.toLower(), {});
    QVERIFY(deleted.contains(upper));
    QVERIFY(deleted.contains(upper.toLower()));
    QCOMPARE(deleted.ids(), QStringList{upper.toLower()});
    deleted.clear();
    QVERIFY(!deleted.contains(upper));
}

// The column open holds the number passed to id(), with -1 for no open conversation. The column
// forgotten lists the ids that must be gone after one id too many.
void TestSupervisorDeletedConversations::limitKeepsTheOpenConversation_data() {
    QTest::addColumn<int>("open");
    QTest::addColumn<QStringList>("forgotten");
    QTest::newRow("no open conversation: the oldest goes") << -1 << QStringList{id(0)};
    QTest::newRow("the oldest is open: the next one goes") << 0 << QStringList{id(1)};
    // Id 100 has to be among the ids remembered by the test, 0 to kKept, so this row needs kKept
    // to be at least 100.
    QTest::newRow("a newer one is open: the oldest goes") << 100 << QStringList{id(0)};
}

void TestSupervisorDeletedConversations::limitKeepsTheOpenConversation() {
    QFETCH(int, open);
    QFETCH(QStringList, forgotten);
    const QString openId = open < 0 ? QString() : id(open).toUpper();
    SupervisorDeletedConversations deleted;
    // The bound is inclusive: ids 0 to kKept make kKept + 1 calls, one above the limit, so exactly
    // one id has to go.
    for (int n = 0; n <= SupervisorDeletedConversations::kKept; ++n)
        deleted.remember(id(n), openId);
    QCOMPARE(deleted.size(), SupervisorDeletedConversations::kKept);
    for (const QString &gone : forgotten)
        QVERIFY2(!deleted.contains(gone), qPrintable(gone));
    if (open >= 0)
        QVERIFY(deleted.contains(openId));
    // The id remembered last must survive, since room is made by dropping an older one and not by
    // refusing the newcomer.
    QVERIFY(deleted.contains(id(SupervisorDeletedConversations::kKept)));
}

void TestSupervisorDeletedConversations::savedIdsTakenBackUpToTheLimit() {
    SupervisorDeletedConversations deleted;
    // restore() tells by its result whether the id was added: true for a new one, false for one
    // already held.
    QVERIFY(deleted.restore(id(1)));
    QVERIFY(!deleted.restore(id(1).toUpper()));
    for (int n = 2; n <= SupervisorDeletedConversations::kKept; ++n)
        QVERIFY(deleted.restore(id(n)));
    // Ids 1 to kKept have filled the list. Unlike remember(), restore() then turns the extra id
    // away and drops nothing, so id(1) is still the first.
    QVERIFY(!deleted.restore(id(999)));
    QCOMPARE(deleted.size(), SupervisorDeletedConversations::kKept);
    QCOMPARE(deleted.ids().first(), id(1));
}

TOLVAR_TEST_MAIN(TestSupervisorDeletedConversations)
#include "tst_SupervisorDeletedConversations.moc"
