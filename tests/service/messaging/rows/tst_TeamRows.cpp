// The team chat views' maps as typed rows: every field of its type, a missing one with its default, whatever kind
// of row the map comes from (a team message, an SMS, a saved team message, a room, a party).
#include <QTest>

#include "service/messaging/rows/TeamRows.hpp"
#include "support/TestRunner.hpp"

// The tests call the static converters of TeamRows directly, each turning one map into one struct,
// so there is no fixture and no order between them. An empty map must give a struct equal to a
// default-constructed one.
class TestTeamRows : public QObject {
    Q_OBJECT
private slots:
    void messageFieldsHaveDefaults();
    void messageFieldsAreTyped();
    void conversationFields();
    void attachmentAndBadgeFields();
};

void TestTeamRows::messageFieldsHaveDefaults() {
    const TeamMessageRow empty = TeamRows::message({});
    // Ties the defaults of the conversion to the initial values of the struct: changing one side
    // alone fails here.
    QCOMPARE(empty, TeamMessageRow());
    // files may be a text or a list and is therefore a QVariant. Its default is an empty text, not
    // an invalid QVariant, so a reader always finds a type.
    QCOMPARE(empty.m_files, QVariant(QString()));
    // An SMS row lacks the team fields, a team row the SMS ones.
    const TeamMessageRow sms = TeamRows::message({{"id", "s1"}, {"msg", "Hi"}, {"dir", "i"}, {"did", "+1555"}});
    QCOMPARE(sms.m_from, QString());
    QCOMPARE(sms.m_room, QString());
    QCOMPARE(sms.m_did, QString("+1555"));
    const TeamMessageRow team = TeamRows::message({{"id", "t1"}, {"room", 301}, {"from", 17}});
    QCOMPARE(team.m_dir, QString());
    QCOMPARE(team.m_did, QString());
    // Neither row has a status or flags, so these come from the defaults.
    QCOMPARE(team.m_status, 0);
    QVERIFY(!team.m_pending && !team.m_unconfirmed);
}

// One map takes most conversions at once: the numbers 42, 17 and 301 become texts, 99.0 becomes
// the int 99, the file list stays a list and a null flag reads as false.
void TestTeamRows::messageFieldsAreTyped() {
    const TeamMessageRow row = TeamRows::message({{"id", 42},
                                                  {"msg", "Hello"},
                                                  {"files", QVariantList{"https://a/1", "https://a/2"}},
                                                  {"from", 17},
                                                  {"room", 301},
                                                  {"time", "2026-01-01T10:00:00Z"},
                                                  {"status", 99.0},
                                                  {"pending", true},
                                                  {"unconfirmed", QVariant::fromValue(nullptr)}});
    QCOMPARE(row.m_id, QString("42"));
    QCOMPARE(row.m_from, QString("17"));
    QCOMPARE(row.m_room, QString("301"));
    QCOMPARE(row.m_files, QVariant(QVariantList{"https://a/1", "https://a/2"}));
    QCOMPARE(row.m_status, 99);
    QVERIFY(row.m_pending);
    QVERIFY(!row.m_unconfirmed);
    // A text with several addresses is kept as one text; it is not split at the comma.
    QCOMPARE(TeamRows::message({{"files", "https://a/1,https://a/2"}}).m_files, QVariant("https://a/1,https://a/2"));
    // A text that is no number falls back to the default.
    QCOMPARE(TeamRows::message({{"status", "not a number"}}).m_status, 0);
    // The map has no key for failure: m_failed is worked out from the status, here 99.0, so a
    // double counts as the number too.
    QVERIFY(row.m_failed);
    // A failure is the number 99 alone: the text "99" reads as that number but is none.
    const TeamMessageRow text = TeamRows::message({{"status", "99"}});
    QCOMPARE(text.m_status, 99);
    QVERIFY(!text.m_failed);
    QVERIFY(!TeamRows::message({{"status", 2}}).m_failed);
}

// Rooms and SMS parties share one struct. A room fills the id, members and type, a party the
// phone, and what the other kind would have filled stays at its default.
void TestTeamRows::conversationFields() {
    const TeamConversationRow room =
        TeamRows::conversation({{"id", 5}, {"users", QVariantList{17, 21}}, {"roomType", 1}, {"unreadCount", 3}});
    QCOMPARE(room.m_id, QString("5"));
    QCOMPARE(room.m_users, QStringList({"17", "21"}));
    QCOMPARE(room.m_roomType, 1);
    QCOMPARE(room.m_unread, 3);
    QCOMPARE(room.m_phone, QString());
    const TeamConversationRow party = TeamRows::conversation({{"phone", "+15551234567"}, {"unread", true}});
    QCOMPARE(party.m_phone, QString("+15551234567"));
    QCOMPARE(party.m_users, QStringList());
    // Without an unreadCount the flag true counts as one unread message.
    QCOMPARE(party.m_unread, 1);
    QCOMPARE(TeamRows::conversation({}), TeamConversationRow());
}

// The link has neither a size text nor a local flag, so both come from their defaults.
void TestTeamRows::attachmentAndBadgeFields() {
    const AttachmentLinkRow link = TeamRows::attachment({{"kind", "image"}, {"name", "a.png"}, {"url", "https://a"}});
    QCOMPARE(link.m_kind, QString("image"));
    QCOMPARE(link.m_sizeText, QString());
    QVERIFY(!link.m_local);
    QCOMPARE(TeamRows::attachment({}), AttachmentLinkRow());
    const ReactionBadgeRow badge =
        TeamRows::badge({{"emoji", "👍"}, {"count", qint64(2)}, {"mine", true}, {"users", QVariantList{17, "21"}}});
    // The count goes in as a 64-bit integer and must come out as an int.
    QCOMPARE(badge.m_count, 2);
    QVERIFY(badge.m_mine);
    // User ids given as 17 and "21" become texts, as the members of a room do, so they can be
    // compared with other ids.
    QCOMPARE(badge.m_users, QStringList({"17", "21"}));
    QCOMPARE(TeamRows::badge({}), ReactionBadgeRow());
}

TOLVAR_TEST_GUILESS_MAIN(TestTeamRows)
#include "tst_TeamRows.moc"
