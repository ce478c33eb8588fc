// The composer's drafts: one per conversation up to the limit without ever losing the open one's, moving a draft
// to a recovered conversation, and a caption sent from the draft cleared only while it is unchanged.
#include <QTest>

#include "service/supervisor/sending/SupervisorDrafts.hpp"
#include "support/TestRunner.hpp"

namespace {
// Pads the number with zeros to twelve digits, so 1 ends in "000000000001". The ids therefore sort
// as text in the order of their numbers, which the limit test relies on.
QString conversation(int n) {
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}
} // namespace

class TestSupervisorDrafts : public QObject {
    Q_OBJECT
private slots:
    void limitKeepsTheOpenDraft();
    void overlongOrSameTextRefused();
    void draftMovesWithTheConversation();
    void captionClearedOnlyUnchanged_data();
    void captionClearedOnlyUnchanged();
};

// set and restore treat a full map differently: set makes room for the open conversation by
// dropping another draft, while restore refuses.
void TestSupervisorDrafts::limitKeepsTheOpenDraft() {
    SupervisorDrafts drafts;
    // The open conversation's key sorts first: the last other one goes instead.
    for (int n = 1; n <= SupervisorDrafts::kMaxDrafts; ++n)
        QVERIFY(drafts.set(conversation(n), QStringLiteral("text %1").arg(n)));
    // Conversation 0 is one more than fits, yet set succeeds and the size stays at the limit. The
    // draft dropped is the one with the highest number, kMaxDrafts.
    QVERIFY(drafts.set(conversation(0), QStringLiteral("open")));
    QCOMPARE(drafts.all().size(), SupervisorDrafts::kMaxDrafts);
    QVERIFY(drafts.all().contains(conversation(0)));
    QVERIFY(!drafts.all().contains(conversation(SupervisorDrafts::kMaxDrafts)));
    // Emptied, a draft leaves the map.
    QVERIFY(drafts.set(conversation(0), QString()));
    QVERIFY(!drafts.all().contains(conversation(0)));
    // Saved drafts come back while there is room.
    drafts.clear();
    // Conversation 0 counts this time, so the loop fills the map exactly and the next restore
    // finds no room.
    for (int n = 0; n < SupervisorDrafts::kMaxDrafts; ++n)
        QVERIFY(drafts.restore(conversation(n), QStringLiteral("saved")));
    QVERIFY(!drafts.restore(conversation(99), QStringLiteral("saved")));
}

// set returns whether it changed the draft, so a text over the limit and a text equal to the
// present one both give false. Exactly kMaxDraft characters are allowed, and restore applies the
// same limit.
void TestSupervisorDrafts::overlongOrSameTextRefused() {
    SupervisorDrafts drafts;
    QVERIFY(!drafts.set(conversation(1), QString(SupervisorDrafts::kMaxDraft + 1, QLatin1Char('x'))));
    QVERIFY(drafts.set(conversation(1), QString(SupervisorDrafts::kMaxDraft, QLatin1Char('x'))));
    QVERIFY(!drafts.set(conversation(1), QString(SupervisorDrafts::kMaxDraft, QLatin1Char('x'))));
    QVERIFY(!drafts.restore(conversation(2), QString(SupervisorDrafts::kMaxDraft + 1, QLatin1Char('x'))));
}

void TestSupervisorDrafts::draftMovesWithTheConversation() {
    SupervisorDrafts drafts;
    drafts.set(conversation(1), QStringLiteral("kept"));
    drafts.open(conversation(2));
    // Conversation 2 has no draft, so its text is empty; the draft of conversation 1 stays stored
    // under its own id.
    QCOMPARE(drafts.text(), QString());
    drafts.move(conversation(1), conversation(3));
    // The text read is now that of conversation 3, although 2 was opened before, so a move also
    // makes its target the open conversation.
    QCOMPARE(drafts.text(), QStringLiteral("kept"));
    QVERIFY(!drafts.all().contains(conversation(1)));
}

// The first row changes nothing after the caption was sent. Each of the others changes one thing,
// and that alone must keep the draft from being cleared.
void TestSupervisorDrafts::captionClearedOnlyUnchanged_data() {
    QTest::addColumn<QString>("typedAfter");
    QTest::addColumn<bool>("otherConversation");
    QTest::addColumn<bool>("contextChanged");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("unchanged") << QString() << false << false << true;
    QTest::newRow("typed on meanwhile") << "more" << false << false << false;
    QTest::newRow("another conversation opened") << QString() << true << false << false;
    QTest::newRow("a new context") << QString() << false << true << false;
}

void TestSupervisorDrafts::captionClearedOnlyUnchanged() {
    QFETCH(QString, typedAfter);
    QFETCH(bool, otherConversation);
    QFETCH(bool, contextChanged);
    QFETCH(bool, cleared);
    SupervisorDrafts drafts;
    // The draft has spaces around it and the caption compared later has none, so the two have to
    // match once trimmed.
    drafts.set(conversation(1), QStringLiteral(" the caption "));
    // Notes the draft as it stands at sending, so it has to come after set and before the changes
    // below.
    drafts.captionSent(conversation(1));
    if (!typedAfter.isEmpty())
        drafts.set(conversation(1), typedAfter);
    if (contextChanged)
        drafts.invalidateCaption();
    // The conversation open when the sending has ended, which need not be the one the caption was
    // written in.
    const QString open = otherConversation ? conversation(2) : conversation(1);
    QCOMPARE(drafts.takeCaption(open, QStringLiteral("the caption")), cleared);
    // A caption is taken once.
    QVERIFY(!drafts.takeCaption(open, QStringLiteral("the caption")));
}

TOLVAR_TEST_MAIN(TestSupervisorDrafts)
#include "tst_SupervisorDrafts.moc"
