// The live chat's saved replies: written before a post, read back once per scope, and only when the file is one
// of a saved reply of that conversation.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "service/livechat/reply/LiveChatSavedReplies.hpp"
#include "support/TestRunner.hpp"

namespace {
const QString kRepliedConversation = QStringLiteral("04dee4f5-daf5-520f-813e-94c3ede5b13c");
const QString kUnrepliedConversation = QStringLiteral("b54ec219-ae75-52ea-a427-4ac767f0e915");
const QString kSavedRequest = QStringLiteral("7d7b1f0e-2c1a-4a57-9b5e-0f1e2d3c4b5a");

QJsonObject reply(const QString &conversation, const QString &requestId) {
    return {{"id", conversation}, {"text", "Hello"}, {"requestId", requestId}};
}
} // namespace

class TestLiveChatSavedReplies : public QObject {
    Q_OBJECT
private slots:
    void init();
    void savedReplyIsReadBackInTheNextScope();
    void foreignFilesAreIgnored_data();
    void foreignFilesAreIgnored();
    void forgottenReplyLeavesNoFile();
    void signedOutSavesNothing();
    void removeAllKeepsOtherFiles_data();
    void removeAllKeepsOtherFiles();

private:
    [[nodiscard]] QString outboxFile(const QString &name) const { return m_folder + "/outbox/" + name; }
    void writeFile(const QString &name, const QByteArray &bytes) const;

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_folder;
};

void TestLiveChatSavedReplies::init() {
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_folder = m_home->filePath("scope");
}

void TestLiveChatSavedReplies::writeFile(const QString &name, const QByteArray &bytes) const {
    QVERIFY(QDir().mkpath(m_folder + "/outbox"));
    QFile file(outboxFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestLiveChatSavedReplies::savedReplyIsReadBackInTheNextScope() {
    LiveChatSavedReplies saved;
    saved.setFolder(m_folder);
    QVERIFY(saved.entry(kRepliedConversation).isEmpty());
    QVERIFY(saved.save(kRepliedConversation, reply(kRepliedConversation, kSavedRequest)));
    QCOMPARE(saved.entry(kRepliedConversation), reply(kRepliedConversation, kSavedRequest));
    QVERIFY(QFile::exists(outboxFile(kRepliedConversation + ".json")));
    QCOMPARE(QFile::permissions(outboxFile(kRepliedConversation + ".json")) & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());

    LiveChatSavedReplies restarted;
    restarted.setFolder(m_folder);
    QCOMPARE(restarted.entry(kRepliedConversation), reply(kRepliedConversation, kSavedRequest));
    QVERIFY(restarted.entry(kUnrepliedConversation).isEmpty());
}

void TestLiveChatSavedReplies::foreignFilesAreIgnored_data() {
    QTest::addColumn<QByteArray>("bytes");
    const auto json = [](const QJsonObject &object) { return QJsonDocument(object).toJson(); };
    QTest::newRow("not JSON") << QByteArray("{ a reply");
    QTest::newRow("another conversation's") << json(reply(kUnrepliedConversation, kSavedRequest));
    QTest::newRow("no request id") << json({{"id", kRepliedConversation}, {"text", "Hello"}});
    QTest::newRow("request id not a UUID") << json(reply(kRepliedConversation, "17"));
    QTest::newRow("request id a number") << json({{"id", kRepliedConversation}, {"requestId", 17}});
    QTest::newRow("over the largest file")
        << json({{"id", kRepliedConversation},
                 {"requestId", kSavedRequest},
                 {"text", QString(int(LiveChatSavedReplies::kLargestFile), QLatin1Char('x'))}});
}

void TestLiveChatSavedReplies::foreignFilesAreIgnored() {
    QFETCH(QByteArray, bytes);
    writeFile(kRepliedConversation + ".json", bytes);
    LiveChatSavedReplies saved;
    saved.setFolder(m_folder);
    QVERIFY(saved.entry(kRepliedConversation).isEmpty());
}

void TestLiveChatSavedReplies::forgottenReplyLeavesNoFile() {
    LiveChatSavedReplies saved;
    saved.setFolder(m_folder);
    QVERIFY(saved.save(kRepliedConversation, reply(kRepliedConversation, kSavedRequest)));
    saved.forget(kRepliedConversation);
    QVERIFY(saved.entry(kRepliedConversation).isEmpty());
    QVERIFY(!QFile::exists(outboxFile(kRepliedConversation + ".json")));
    // A conversation id that is no UUID names no file.
    QVERIFY(!saved.save(QStringLiteral("../escape"), reply(kRepliedConversation, kSavedRequest)));
    QVERIFY(!QFile::exists(m_home->filePath("escape.json")));
}

void TestLiveChatSavedReplies::signedOutSavesNothing() {
    LiveChatSavedReplies saved;
    saved.setFolder(QString());
    QVERIFY(!saved.save(kRepliedConversation, reply(kRepliedConversation, kSavedRequest)));
    QVERIFY(saved.entry(kRepliedConversation).isEmpty());
}

void TestLiveChatSavedReplies::removeAllKeepsOtherFiles_data() {
    QTest::addColumn<QString>("scope");
    QTest::addColumn<bool>("removed");
    QTest::newRow("a scope") << "scope" << true;
    QTest::newRow("a parent folder") << ".." << false;
    QTest::newRow("a path") << "a/b" << false;
    QTest::newRow("a path with backslashes") << "a\\b" << false;
}

void TestLiveChatSavedReplies::removeAllKeepsOtherFiles() {
    QFETCH(QString, scope);
    QFETCH(bool, removed);
    LiveChatSavedReplies saved;
    saved.setFolder(m_folder);
    QVERIFY(saved.save(kRepliedConversation, reply(kRepliedConversation, kSavedRequest)));
    writeFile("notes.json", "{}");
    saved.removeAll(scope);
    QCOMPARE(QFile::exists(outboxFile(kRepliedConversation + ".json")), !removed);
    QVERIFY(QFile::exists(outboxFile("notes.json")));
}

TOLVAR_TEST_MAIN(TestLiveChatSavedReplies)
#include "tst_LiveChatSavedReplies.moc"
