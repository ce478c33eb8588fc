// The checks every send of the composer passes before anything leaves: each refusal sets its failure text and starts
// nothing, and a team send with an earlier unconfirmed message saved for its room is refused after reading the
// secure store, which shows that message as pending instead.
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "service/ZarnithSessionStore.hpp"
#include "service/messaging/composer/MessageOutbox.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/sms/SmsMessageCache.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
// The canonical form of the room id; the row with "041" tests the same number written with a
// leading zero.
const QString kRoom = QStringLiteral("41");
const QString kPhone = QStringLiteral("15550100001");
// The only sender that access() lists as approved.
const QString kSender = QStringLiteral("15550109999");
} // namespace

// The outbox runs against callbacks that only write down what was asked of them. An empty m_calls
// therefore means that no remote call, load or directory request was started. The secure store is
// real but lives in a temporary folder.
class TestMessageOutbox : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void refusedSends_data();
    void refusedSends();
    void earlierUnconfirmedTeamMessageComesFirst();

private:
    OutboxAccess access();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ZarnithSessionStore> m_store;
    // The outbox sees changes made here after it was built: the tests choose the conversation only
    // after init(). The object must therefore be assigned to, not replaced.
    OpenConversation m_open;
    SmsMessageCache m_cache;
    TolvarServiceConfig m_config;
    std::unique_ptr<MessageOutbox> m_outbox;
    bool m_connected = true;
    QString m_error;
    QStringList m_calls;
};

// The callbacks are given by position, so their order has to follow the fields of OutboxAccess.
// Both RPC entries share one recorder, and both text setters write to m_error.
OutboxAccess TestMessageOutbox::access() {
    // Records the method and drops the completion, so a call that slipped through would stay
    // unanswered and show up in m_calls.
    const ChatRpcCall rpc = [this](const QString &method, const QJsonArray &, ChatRpc::Completion) {
        m_calls.append(method);
    };
    return OutboxAccess{
        rpc,
        rpc,
        [this](const QString &path, std::function<void(bool, const QJsonValue &)>) { m_calls.append(path); },
        [this] { return m_connected; },
        [] { return QStringLiteral("17"); },
        [] { return quint32(1); },
        [this] { return m_store.get(); },
        [](const QString &room) { return QStringLiteral("team-message/") + room; },
        [] {
            return QVariantList{QVariantMap{{"senderId", kSender}}};
        },
        [this] { return m_error; },
        [this](const QString &text) { m_error = text; },
        [this](const QString &text) { m_error = text; },
        [] {},
        [this] { m_calls.append(QStringLiteral("load")); },
        [this] { m_calls.append(QStringLiteral("directory")); }};
}

void TestMessageOutbox::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Set before the store is created, so that nothing is read from or written to the user's own
    // secure storage.
    ZarnithKeychain::setStorageFolder(m_folder->filePath(QStringLiteral("secure")));
    m_store = std::make_unique<ZarnithSessionStore>();
    m_open = OpenConversation();
    m_cache = SmsMessageCache();
    m_connected = true;
    m_error.clear();
    m_calls.clear();
    // Built last, when the state it works on is fresh. Its upload access is empty, so no test here
    // may get as far as an upload.
    m_outbox = std::make_unique<MessageOutbox>(m_open, m_cache, access(), AttachmentUploads::Access{}, m_config.timing);
}

// The outbox goes before the store, to which it is given a plain pointer, and the storage folder
// is set back before the temporary folder is deleted.
void TestMessageOutbox::cleanup() {
    m_outbox.reset();
    m_store.reset();
    ZarnithKeychain::setStorageFolder(QString());
    m_folder.reset();
}

// Each row is meant to break one rule and keep the others, so the expected text shows which check
// refused it. Both an empty message and a missing conversation are refused without a text.
void TestMessageOutbox::refusedSends_data() {
    QTest::addColumn<bool>("sms");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QVariantList>("attachments");
    QTest::addColumn<QVariantList>("forwarded");
    QTest::addColumn<QString>("error");
    const QVariantList none;
    // Two blanks with no files count as nothing to send.
    QTest::newRow("nothing to send") << false << kRoom << true << "  " << QString() << none << none << QString();
    QTest::newRow("no conversation") << false << QString() << true << "hi" << QString() << none << none << QString();
    QTest::newRow("disconnected") << false << kRoom << false << "hi" << QString() << none << none
                                  << "Messaging is disconnected.";
    // Same number as room 41, but the text differs from the canonical form and is refused.
    QTest::newRow("room id not canonical") << false << "041" << true << "hi" << QString() << none << none
                                           << "This team conversation is unavailable. Reopen it before sending.";
    // Neither list is too long by itself; 3 attachments + 3 forwarded = 6 passes the limit of
    // five, so the two are counted together.
    QTest::newRow("six files") << false << kRoom << true << "hi" << QString()
                               << QVariantList(3, QStringLiteral("https://files.example/a"))
                               << QVariantList(3, QStringLiteral("https://files.example/b"))
                               << "Attach up to five files per message.";
    // Forwarded files have to be remote links, while new attachments have to be local files, as
    // the next row shows.
    QTest::newRow("forwarded local file")
        << false << kRoom << true << "hi" << QString() << none << QVariantList{QStringLiteral("file:///etc/hostname")}
        << "This forwarded attachment is not available.";
    QTest::newRow("remote attachment") << false << kRoom << true << "hi" << QString()
                                       << QVariantList{QStringLiteral("https://files.example/a")} << none
                                       << "Choose readable files of 20 MB or less.";
    QTest::newRow("missing attachment") << true << kPhone << true << "hi" << kSender
                                        << QVariantList{QUrl::fromLocalFile(QStringLiteral("/nonexistent/a.txt"))}
                                        << none << "Choose readable files of 20 MB or less.";
    // A well-formed number that is missing from the approved list given by access().
    QTest::newRow("sender not approved") << true << kPhone << true << "hi" << QStringLiteral("15550108888") << none
                                         << none << "Select an approved Tolvar sending number.";
}

void TestMessageOutbox::refusedSends() {
    QFETCH(bool, sms);
    QFETCH(QString, target);
    QFETCH(bool, connected);
    QFETCH(QString, text);
    QFETCH(QString, sender);
    QFETCH(QVariantList, attachments);
    QFETCH(QVariantList, forwarded);
    QFETCH(QString, error);
    m_open.sms = sms;
    m_open.target = target;
    m_connected = connected;
    m_outbox->send(text, sender, attachments, forwarded);
    QCOMPARE(m_error, error);
    // Checked right after send() returns: these refusals do not wait for the store or the network.
    QVERIFY(!m_outbox->progress().sending);
    QVERIFY(m_calls.isEmpty());
    // A refused send does not use up a generation, so the counter stays at its starting value.
    QCOMPARE(m_outbox->progress().generation, quint32(0));
}

void TestMessageOutbox::earlierUnconfirmedTeamMessageComesFirst() {
    m_open.target = kRoom;
    // The saved message matches what access() reports: the same room and user 17 as its sender.
    const QJsonObject saved{{"id", "5f0c8a52-3d1e-4b7a-9c2f-0a1b2c3d4e5f"},
                            {"room", kRoom},
                            {"from", "17"},
                            {"msg", "first"},
                            {"files", QJsonArray()},
                            {"localFiles", QJsonArray()}};
    bool written = false;
    // The key has to be built in the same way as in access(), or the outbox would look elsewhere
    // and find no earlier message.
    m_store->write(QStringLiteral("team-message/") + kRoom, QJsonDocument(saved).toJson(QJsonDocument::Compact),
                   [&written](qint32 status) { written = status == ZarnithKeychain::Success; });
    // The write finishes asynchronously. Sending before it is done could miss the saved message.
    QVERIFY(TestWait::until([&written] { return written; }, 10000));

    m_outbox->send(QStringLiteral("second"), QString(), {}, {});
    // Unlike the refusals above, this one needs the store's answer, so the outbox is busy until
    // the read returns.
    QVERIFY(m_outbox->progress().sending);
    QCOMPARE(m_outbox->progress().uploadStatus, QStringLiteral("Checking saved message…"));
    QVERIFY(TestWait::until([this] { return !m_outbox->progress().sending; }, 10000));
    QCOMPARE(m_error, QStringLiteral("An earlier message is unconfirmed. Use Retry saved message first. Your new "
                                     "draft is kept."));
    // The pending message is the saved "first", not the "second" that was just refused.
    QCOMPARE(m_outbox->progress().pendingTeamMessage.value("msg").toString(), QStringLiteral("first"));
    // Nothing was uploaded or sent.
    QVERIFY(m_calls.isEmpty());
}

TOLVAR_TEST_MAIN(TestMessageOutbox)
#include "tst_MessageOutbox.moc"
