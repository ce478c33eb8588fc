// Which conversation is the open one, and its loaded rows by id.
#include <QTest>

#include "service/messaging/conversation/OpenConversation.hpp"
#include "support/TestRunner.hpp"

class TestOpenConversation : public QObject {
    Q_OBJECT
private slots:
    void isTheOpenOne_data();
    void isTheOpenOne();
    void rowById();
};

void TestOpenConversation::isTheOpenOne_data() {
    QTest::addColumn<bool>("openSms");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("sms");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("teamRoom");
    // A room and an SMS number may share their text: the kind tells them apart.
    QTest::newRow("the open room") << false << "301" << false << true << true;
    QTest::newRow("an SMS number of the room's text") << false << "301" << true << false << true;
    QTest::newRow("a room of the open number's text") << true << "301" << false << false << false;
    QTest::newRow("the open number") << true << "301" << true << true << false;
    QTest::newRow("another room") << false << "302" << false << false << false;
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
    QVERIFY(conversation.row(QStringLiteral("m1")).isEmpty());
    conversation.rows = {QVariantMap{{"id", "m1"}, {"msg", "first"}}, QVariantMap{{"id", 7}, {"msg", "number"}},
                         QVariantMap{{"id", "m1"}, {"msg", "repeat"}}};
    // The first of an id, whatever its JSON type was.
    QCOMPARE(conversation.row(QStringLiteral("m1")).value("msg").toString(), QStringLiteral("first"));
    QCOMPARE(conversation.row(QStringLiteral("7")).value("msg").toString(), QStringLiteral("number"));
    QVERIFY(conversation.row(QString()).isEmpty());
}

TOLVAR_TEST_MAIN(TestOpenConversation)
#include "tst_OpenConversation.moc"
