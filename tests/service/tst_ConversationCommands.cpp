// The saved command of a conversation deletion: its key, its request id kept across attempts, and the
// rule by which a reply confirms it.
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "service/ConversationCommands.hpp"
#include "support/TestRunner.hpp"
#include "support/UnwritableSettings.hpp"

class TestConversationCommands : public QObject {
    Q_OBJECT
private slots:
    void commandKey();
    void requestIdKeptUntilRemoved();
    void unwritableStoreGivesNoRequestId();
    void deleteConfirmed_data();
    void deleteConfirmed();
};

void TestConversationCommands::commandKey() {
    const QString key = conversationCommandKey("https://crm.example/api\n17\nsip:ann@example", "team", "301");
    const QByteArray digest =
        QCryptographicHash::hash("https://crm.example/api\n17\nsip:ann@example\nteam\n301", QCryptographicHash::Sha256);
    QCOMPARE(key, QStringLiteral("zarnith/conversation-command/") + QString::fromLatin1(digest.toHex()));
    QVERIFY(QRegularExpression("^zarnith/conversation-command/[0-9a-f]{64}$").match(key).hasMatch());
    QVERIFY(key != conversationCommandKey("https://crm.example/api\n17\nsip:ann@example", "sms", "301"));
}

void TestConversationCommands::requestIdKeptUntilRemoved() {
    const QString key = conversationCommandKey("scope", "livechat", "c1");
    const QString first = savedRequestId(key);
    QVERIFY(QRegularExpression("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$").match(first).hasMatch());
    QCOMPARE(savedRequestId(key), first);
    QCOMPARE(QSettings().value(key).toString(), first);
    removeSavedCommands({key});
    QVERIFY(!QSettings().contains(key));
    QVERIFY(savedRequestId(key) != first);
    removeSavedCommands({key});
}

void TestConversationCommands::unwritableStoreGivesNoRequestId() {
    const QString key = conversationCommandKey("scope", "social", "t1");
    const QString saved = savedRequestId(key);
    QVERIFY(!saved.isEmpty());
    {
        UnwritableSettings blocked;
        QVERIFY(blocked.isActive());
        // Also a request id saved before is not handed out: the store could not keep it now.
        QCOMPARE(savedRequestId(key), QString());
        QCOMPARE(savedRequestId(conversationCommandKey("scope", "social", "t2")), QString());
    }
    QCOMPARE(savedRequestId(key), saved);
    removeSavedCommands({key, conversationCommandKey("scope", "social", "t2")});
}

void TestConversationCommands::deleteConfirmed_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("cleared");
    const QByteArray good = R"({"success":true,"data":{"scope":"user","channel":"team","state":"succeeded",
        "requestId":"r1","conversationIds":["301"],"clearedConversationIds":["301"],"hiddenConversationIds":["301"]}})";
    const auto changed = [&good](const char *from, const char *to) {
        QByteArray reply = good;
        return reply.replace(from, to);
    };
    QTest::newRow("confirmed and hidden") << 200 << good << true << true;
    QTest::newRow("204") << 204 << good << true << true;
    QTest::newRow("300") << 300 << good << false << false;
    QTest::newRow("success as text") << 200 << changed("\"success\":true", "\"success\":\"true\"") << false << false;
    QTest::newRow("scope of the account") << 200 << changed("\"user\"", "\"account\"") << false << false;
    QTest::newRow("other channel") << 200 << changed("\"team\"", "\"sms\"") << false << false;
    QTest::newRow("queued") << 200 << changed("succeeded", "queued") << false << false;
    QTest::newRow("other request id") << 200 << changed("\"r1\"", "\"r2\"") << false << false;
    QTest::newRow("id as a number") << 200 << changed("\"conversationIds\":[\"301\"]", "\"conversationIds\":[301]")
                                    << false << false;
    QTest::newRow("two conversations") << 200
                                       << changed("\"conversationIds\":[\"301\"]",
                                                  "\"conversationIds\":[\"301\",\"302\"]")
                                       << false << false;
    QTest::newRow("nothing cleared") << 200
                                     << changed("\"clearedConversationIds\":[\"301\"]", "\"clearedConversationIds\":[]")
                                     << false << false;
    QTest::newRow("hidden empty") << 200
                                  << changed("\"hiddenConversationIds\":[\"301\"]", "\"hiddenConversationIds\":[]")
                                  << true << true;
    QTest::newRow("hidden missing") << 200 << changed(",\"hiddenConversationIds\":[\"301\"]", "") << false << true;
    QTest::newRow("hidden another") << 200
                                    << changed("\"hiddenConversationIds\":[\"301\"]",
                                               "\"hiddenConversationIds\":[\"302\"]")
                                    << false << true;
    QTest::newRow("hidden not a list") << 200
                                       << changed("\"hiddenConversationIds\":[\"301\"]",
                                                  "\"hiddenConversationIds\":\"301\"")
                                       << false << true;
}

void TestConversationCommands::deleteConfirmed() {
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, confirmed);
    QFETCH(bool, cleared);
    const QJsonObject object = QJsonDocument::fromJson(reply).object();
    QVERIFY(!object.isEmpty());
    QCOMPARE(conversationDeleteConfirmed(status, object, "team", "301", "r1"), confirmed);
    QCOMPARE(conversationDeleteCleared(status, object, "team", "301", "r1"), cleared);
}

TOLVAR_TEST_GUILESS_MAIN(TestConversationCommands)
#include "tst_ConversationCommands.moc"
