// What the parts of the social inbox read from the server's replies: success, the confirmation of a
// hidden-conversation check, merging pages by id, cursors and storage links.
#include <QJsonArray>
#include <QTest>

#include "service/social/SocialReplies.hpp"
#include "support/TestRunner.hpp"

// Feeds hand-made JSON to the reply functions and compares what they return; no server, channel or
// shared state is involved. The functions decide whether a reply confirms what was asked, combine
// pages of rows, and turn cursors, links and send states into plain answers. The cases concentrate
// on replies that look right but differ in one field, since such a reply must not count as a
// confirmation.
class TestSocialReplies : public QObject {
    Q_OBJECT
private slots:
    void conversationCheck_data();
    void conversationCheck();
    void mergeKeepsLaterRowsInIdOrder();
    void cursorsAndLinks();
};

void TestSocialReplies::conversationCheck_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<bool>("confirmed");
    const QJsonObject done{
        {"scope", "user"}, {"channel", "social"}, {"state", "succeeded"}, {"conversationIds", QJsonArray{"a", "b"}}};
    // The variants build on each other: this one reports b as hidden and also as cleared, and
    // clearedElsewhere copies it and adds c, which was never asked about.
    QJsonObject hidden = done;
    hidden.insert("hiddenConversationIds", QJsonArray{"b"});
    hidden.insert("clearedConversationIds", QJsonArray{"b"});
    QJsonObject notCleared = done;
    notCleared.insert("hiddenConversationIds", QJsonArray{"b"});
    QJsonObject clearedElsewhere = hidden;
    clearedElsewhere.insert("clearedConversationIds", QJsonArray{"b", "c"});
    QJsonObject otherIds = done;
    otherIds.insert("conversationIds", QJsonArray{"a"});
    QJsonObject otherChannel = done;
    otherChannel.insert("channel", "livechat");
    QTest::newRow("nothing hidden") << 200 << done << true;
    QTest::newRow("one hidden and cleared") << 200 << hidden << true;
    // A hidden conversation must also be reported as cleared. Here b is in the hidden list and
    // missing from the cleared one, so the whole reply is refused despite status 200.
    QTest::newRow("hidden but not cleared") << 200 << notCleared << false;
    QTest::newRow("cleared one not asked") << 200 << clearedElsewhere << false;
    QTest::newRow("other ids") << 200 << otherIds << false;
    QTest::newRow("other channel") << 200 << otherChannel << false;
    QTest::newRow("not 2xx") << 500 << done << false;
}

// The question is always about a and b, so the row that answers for a alone fails. The request
// body is checked as well: it asks with hide false, which changes nothing on the server.
void TestSocialReplies::conversationCheck() {
    QFETCH(int, status);
    QFETCH(QJsonObject, data);
    QFETCH(bool, confirmed);
    const QJsonObject reply{{"success", true}, {"data", data}};
    QCOMPARE(SocialReplies::confirmsConversationCheck(status, reply, {"a", "b"}), confirmed);
    QCOMPARE(SocialReplies::conversationCheck({"a"}),
             (QJsonObject{{"conversationIds", QJsonArray{"a"}}, {"hide", false}}));
}

// Row b occurs on both pages and the later one wins, so v is 2. The row without an id is left out,
// and the result is sorted by id: a, then b.
void TestSocialReplies::mergeKeepsLaterRowsInIdOrder() {
    const QJsonArray first{QJsonObject{{"id", "b"}, {"v", 1}}, QJsonObject{{"id", "a"}}};
    const QJsonArray second{QJsonObject{{"id", "b"}, {"v", 2}}, QJsonObject{{"v", 3}}};
    const QJsonArray merged = SocialReplies::mergeById(first, second);
    QCOMPARE(merged.size(), 2);
    QCOMPARE(merged.at(0).toObject().value("id"), QJsonValue("a"));
    QCOMPARE(merged.at(1).toObject().value("v"), QJsonValue(2));
    QCOMPARE(SocialReplies::withoutIds(merged, {"a"}).size(), 1);
    // A numeric id matches its text form, so the row with 7 is removed by "7".
    QCOMPARE(SocialReplies::withoutIds(QJsonArray{QJsonObject{{"id", 7}}}, {"7"}).size(), 0);
}

// A null or absent cursor becomes an empty text, and a number becomes its digits.
void TestSocialReplies::cursorsAndLinks() {
    QCOMPARE(SocialReplies::cursorText(QJsonValue::Null), QString());
    QCOMPARE(SocialReplies::cursorText(QJsonValue(QJsonValue::Undefined)), QString());
    QCOMPARE(SocialReplies::cursorText(QJsonValue(12)), QStringLiteral("12"));
    QVERIFY(SocialReplies::isSafeHttpsUrl(QUrl("https://storage.example/file")));
    // Naming the standard HTTPS port is the same as leaving it out; another port, plain HTTP or a
    // user name in the address is refused.
    QVERIFY(SocialReplies::isSafeHttpsUrl(QUrl("https://storage.example:443/file")));
    QVERIFY(!SocialReplies::isSafeHttpsUrl(QUrl("https://storage.example:8443/file")));
    QVERIFY(!SocialReplies::isSafeHttpsUrl(QUrl("http://storage.example/file")));
    QVERIFY(!SocialReplies::isSafeHttpsUrl(QUrl("https://user@storage.example/file")));
    // Final and sent are separate questions: a send can be over without having gone out.
    QVERIFY(SocialReplies::isFinalState("confirmed_unsent"));
    QVERIFY(!SocialReplies::isSentState("failed"));
}

TOLVAR_TEST_MAIN(TestSocialReplies)
#include "tst_SocialReplies.moc"
