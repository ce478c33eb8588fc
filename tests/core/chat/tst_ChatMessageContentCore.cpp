/*
 * Wraps hand-made library contents in ChatMessageContentCore, with no message behind them, and
 * checks what it derives from their type, path and text. No peer or transfer is involved: each
 * test fills a content, creates the core from it and reads the results at once. The fixture is
 * started once and stays up for all tests.
 */
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/chat/ChatMessageContentCore.hpp"
#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Content.hpp>

namespace {

// Sets only the type pair, which decides between text and calendar handling; name, path, size and
// body stay unset until a test fills them.
std::shared_ptr<vorlane::Content> content(const std::string &type, const std::string &subtype) {
    auto made = std::make_shared<vorlane::Content>();
    made->setType(type);
    made->setSubtype(subtype);
    return made;
}

} // namespace

// Contents without message: composer attachments, shared files and meeting invitations.
class TestChatMessageContentCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void localFile();
    void nameFromPath();
    void textContent();
    void calendarInvitation();

private:
    std::unique_ptr<CoreModelFixture> m_fixture;
    // The folder and the files written in it are deleted together with the test object.
    QTemporaryDir m_folder;
};

void TestChatMessageContentCore::initTestCase() {
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
}

void TestChatMessageContentCore::localFile() {
    const QString path = m_folder.filePath(QStringLiteral("clip.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    auto attachment = content("text", "plain");
    attachment->setName("clip.txt");
    attachment->setFilePath(path.toStdString());
    attachment->setSize(5);
    const auto core = ChatMessageContentCore::create(attachment, nullptr);
    // Counts as downloaded because the file really exists at its path. In nameFromPath the path is
    // set but nothing was written there, and the answer is no.
    QVERIFY(core->wasDownloaded());
    QCOMPARE(core->getFilePath(), path);
    QCOMPARE(core->getThumbnail(), QUrl(QStringLiteral("image://thumbnail/") + path));
    QCOMPARE(core->getFileSize(), quint64(5));
    QVERIFY(!core->isVideo());
    // Only a calendar content gives a meeting handle; others give null.
    QVERIFY(!core->getConferenceInfoGui());
    // The same address again changes nothing.
    QSignalSpy thumbnail(core.get(), &ChatMessageContentCore::thumbnailChanged);
    core->setThumbnail(core->getThumbnail());
    QCOMPARE(thumbnail.count(), 0);
}

void TestChatMessageContentCore::nameFromPath() {
    auto received = content("application", "pdf");
    received->setFilePath(m_folder.filePath(QStringLiteral("report.final.pdf")).toStdString());
    const auto core = ChatMessageContentCore::create(received, nullptr);
    // Without a name of its own, the content takes one from the path, cut at the first dot:
    // report.final.pdf gives report, not report.final.
    QCOMPARE(core->getName(), QStringLiteral("report"));
    QVERIFY(!core->wasDownloaded());

    // A null content is accepted and gives an empty name and no model.
    const auto empty = ChatMessageContentCore::create(nullptr, nullptr);
    QVERIFY(empty->getName().isEmpty());
    QVERIFY(!empty->getContentModel());
}

void TestChatMessageContentCore::textContent() {
    auto body = content("text", "plain");
    body->setUtf8Text("Hello\nworld");
    const auto core = ChatMessageContentCore::create(body, nullptr);
    QVERIFY(core->isText());
    QVERIFY(core->getFilePath().isEmpty());
    QVERIFY(core->getThumbnail().isEmpty());
    QVERIFY(!core->wasDownloaded());
    // The pre-wrap style is what keeps the line break of the body visible in rich text. Only the
    // opening tag is compared, while the plain text below must come back unchanged.
    QVERIFY(core->getRichFormatText().startsWith(QStringLiteral("<p style='white-space: pre-wrap;'>")));
    QCOMPARE(core->getUtf8Text(), QStringLiteral("Hello\nworld"));
}

void TestChatMessageContentCore::calendarInvitation() {
    auto invitation = content("text", "calendar");
    // The lines end in CRLF, as the iCalendar format requires, and the adjacent literals join into
    // a single text.
    invitation->setUtf8Text("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:REQUEST\r\nBEGIN:VEVENT\r\n"
                            "ORGANIZER;CN=Bob:sip:bob@lines.test\r\nSUMMARY:Weekly\r\nDTSTART:20261214T090000Z\r\n"
                            "DURATION:PT1H\r\nX-CONFURI:sip:conf-1@lines.test\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const auto core = ChatMessageContentCore::create(invitation, nullptr);
    QVERIFY(core->isCalendar());
    // Each call returns a new handle that the caller must delete, hence the unique pointers. Both
    // handles share one meeting core, so a change made through one is seen through the other.
    std::unique_ptr<ConferenceInfoGui> first(core->getConferenceInfoGui());
    std::unique_ptr<ConferenceInfoGui> second(core->getConferenceInfoGui());
    QVERIFY(first && second && first != second);
    QCOMPARE(first->getCore(), second->getCore());
    QCOMPARE(first->getCore()->getSubject(), QStringLiteral("Weekly"));
}

TOLVAR_TEST_GUILESS_MAIN(TestChatMessageContentCore)
#include "tst_ChatMessageContentCore.moc"
