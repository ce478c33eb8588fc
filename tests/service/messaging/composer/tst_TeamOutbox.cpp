// The team outbox's saved copies in a real secure store, without a network: the copy of the open room shown as
// pending, a copy of another user refused, and a retry whose copy is gone that sends nothing and reloads the room.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/ZarnithSessionStore.hpp"
#include "service/messaging/composer/SendProgress.hpp"
#include "service/messaging/composer/TeamOutbox.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
// Both the open room and the key of the saved copy use this id, which is what makes the copy
// belong to the open room.
const QString kRoom = QStringLiteral("41");
const QString kNeedsRecovery = QStringLiteral("A saved message needs recovery. It has not been sent again.");

// A text message without files. Only the sender varies: access.userId in init() answers "17", so a
// copy from "18" belongs to someone else.
QJsonObject savedCopy(const QString &from) {
    return {{"id", "5f0c8a52-3d1e-4b7a-9c2f-0a1b2c3d4e5f"},
            {"room", kRoom},
            {"from", from},
            {"msg", "first"},
            {"files", QJsonArray()},
            {"localFiles", QJsonArray()}};
}
} // namespace

// Tests put a copy into the store or into m_progress, call the outbox and wait for the store's
// asynchronous answer. Whatever the outbox asks of the outside ends up in m_calls or m_error.
class TestTeamOutbox : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void restoresTheOpenRoomsCopy_data();
    void restoresTheOpenRoomsCopy();
    void retryOfAGoneCopySendsNothing();

private:
    [[nodiscard]] bool save(const QJsonObject &copy);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ZarnithSessionStore> m_store;
    // The outbox works on these two objects directly: a test closes the room by changing m_open
    // after the outbox is built, and reads the result from m_progress. They are declared before it
    // and so outlive it.
    OpenConversation m_open;
    SendProgress m_progress;
    std::unique_ptr<TeamOutbox> m_outbox;
    QString m_error;
    QStringList m_calls;
};

void TestTeamOutbox::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Set before the store is created, so that the copies go into this test's own temporary folder
    // and none is left from an earlier test.
    ZarnithKeychain::setStorageFolder(m_folder->filePath(QStringLiteral("secure")));
    m_store = std::make_unique<ZarnithSessionStore>();
    m_open = OpenConversation();
    m_open.target = kRoom;
    m_progress = SendProgress();
    m_error.clear();
    m_calls.clear();
    OutboxAccess access;
    // Records the method and drops the completion, so a call that was sent would show in m_calls
    // but get no answer.
    access.rpc = [this](const QString &method, const QJsonArray &, ChatRpc::Completion) { m_calls.append(method); };
    access.quietRpc = access.rpc;
    access.connected = [] { return true; };
    access.userId = [] { return QStringLiteral("17"); };
    access.requestGeneration = [] { return quint32(1); };
    access.store = [this] { return m_store.get(); };
    access.teamMessageKey = [](const QString &room) { return QStringLiteral("team-message/") + room; };
    access.setError = [this](const QString &text) { m_error = text; };
    access.fail = [this](const QString &text) { m_error = text; };
    access.loadMessages = [this] { m_calls.append(QStringLiteral("load")); };
    m_outbox = std::make_unique<TeamOutbox>(
        m_open, m_progress, access,
        [this](const QVariantList &, quint32, AttachmentUploads::Completion) {
            m_calls.append(QStringLiteral("upload"));
        },
        500);
}

// The reverse of init(): the outbox goes before the store it uses, and the folder is removed last,
// after the storage has been pointed away from it.
void TestTeamOutbox::cleanup() {
    m_outbox.reset();
    m_store.reset();
    ZarnithKeychain::setStorageFolder(QString());
    m_folder.reset();
}

// Writes under the same key that access.teamMessageKey builds. The write is asynchronous; the
// result is true only if it reported success within 10 seconds.
bool TestTeamOutbox::save(const QJsonObject &copy) {
    bool written = false;
    m_store->write(QStringLiteral("team-message/") + kRoom, QJsonDocument(copy).toJson(QJsonDocument::Compact),
                   [&written](qint32 status) { written = status == ZarnithKeychain::Success; });
    return TestWait::until([&written] { return written; }, 10000);
}

void TestTeamOutbox::restoresTheOpenRoomsCopy_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("closeFirst");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("error");
    QTest::newRow("this user's copy") << "17" << false << true << QString();
    QTest::newRow("another user's copy") << "18" << false << false << kNeedsRecovery;
    // The copy is this user's own, yet the room changes before the read completes, so it is
    // neither shown nor reported as an error.
    QTest::newRow("room closed meanwhile") << "17" << true << false << QString();
}

void TestTeamOutbox::restoresTheOpenRoomsCopy() {
    QFETCH(QString, from);
    QFETCH(bool, closeFirst);
    QFETCH(bool, shown);
    QFETCH(QString, error);
    QVERIFY(save(savedCopy(from)));
    QSignalSpy changed(m_outbox.get(), &TeamOutbox::sendChanged);
    m_outbox->restorePending();
    // restorePending() has only started its read here. Changing the room now tests that the outbox
    // compares it again when the copy arrives.
    if (closeFirst)
        m_open.target = QStringLiteral("42");
    // A read queued after the restore's completes after it.
    bool read = false;
    m_store->read(QStringLiteral("other"), [&read](const ZarnithKeychain::ReadResult &) { read = true; });
    QVERIFY(TestWait::until([&read] { return read; }, 10000));
    QCOMPARE(m_progress.pendingTeamMessage.value("msg").toString(), shown ? QStringLiteral("first") : QString());
    QCOMPARE(changed.count(), shown ? 1 : 0);
    QCOMPARE(m_error, error);
    // Restoring shows the copy and nothing more: no message is sent, no file uploaded and no room
    // loaded.
    QVERIFY(m_calls.isEmpty());
}

void TestTeamOutbox::retryOfAGoneCopySendsNothing() {
    // The message is pending in memory alone. init() gave the store an empty folder, so the retry
    // finds no copy there.
    m_progress.pendingTeamMessage = savedCopy(QStringLiteral("17")).toVariantMap();
    m_outbox->retryPending();
    // The retry counts as sending while it reads the store, and the end of that state marks the
    // end of the whole attempt.
    QVERIFY(m_progress.sending);
    QVERIFY(TestWait::until([this] { return !m_progress.sending; }, 10000));
    QVERIFY(m_progress.pendingTeamMessage.isEmpty());
    QCOMPARE(m_error, QStringLiteral("The saved message is no longer pending. Check the conversation before sending "
                                     "anything new."));
    // Exactly one call, the reload. A send or an upload would add its own entry to the list.
    QCOMPARE(m_calls, QStringList{QStringLiteral("load")});
}

TOLVAR_TEST_MAIN(TestTeamOutbox)
#include "tst_TeamOutbox.moc"
