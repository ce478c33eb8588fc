// Attachment downloads on their own against the fake's storage host: one download at a time, the request
// generation that voids an answer, the reset, the proposal of a save place and the writes of the published state.
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "framework/file/Paths.hpp"
#include "service/messaging/attachments/AttachmentDownloads.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"

namespace {
// The body is 9 + 100000 = 100009 bytes, so comparing a saved file with it also shows a cut-off
// write.
const QByteArray kBody = QByteArray("%PDF-1.4\n") + QByteArray(100000, 'r');
const QString kDownloading = QStringLiteral("Downloading…");

// Returns a marker for a file that cannot be opened, so a failed comparison tells a missing file
// from an empty one.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

// Each test builds its own AttachmentDownloads with make(), while the fake server, the network
// manager and the generation counter are shared by the whole run. The object under test gets
// pointers to these members, so the fixture has to outlive it; every test holds it in a local
// variable.
class TestAttachmentDownloads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void oneDownloadAtATime();
    void signedOutDownloadsNothing();
    void movedGenerationVoidsTheAnswer();
    void resetEndsTheDownloadAndThePreviews();
    void proposesASafeSavePlace();
    void writesAnnounceOnlyChanges();

private:
    [[nodiscard]] std::unique_ptr<AttachmentDownloads> make();
    [[nodiscard]] QUrl link(const QString &path) {
        return QUrl(QStringLiteral("https://") + m_fake.storage().host() + path);
    }

    // Declared first and therefore destroyed last: the network manager is gone before the server
    // it talks to.
    BusinessFake m_fake;
    TolvarServiceConfig m_config;
    QNetworkAccessManager m_network;
    // Shared with every object that make() builds and not set back by init(). Tests may rely on
    // the counter moving, not on its value.
    std::shared_ptr<std::atomic<quint32>> m_generation = std::make_shared<std::atomic<quint32>>(0);
    // Read through a lambda at the time of the check, so a test sets the sign-in state without
    // touching the object.
    bool m_signedIn = true;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestAttachmentDownloads::initTestCase() {
    QVERIFY(m_fake.start());
    m_config = m_fake.config();
    // The storage host is reached only through the fake's proxy, so this has to be set before the
    // first download.
    m_network.setProxy(m_config.proxy);
}

void TestAttachmentDownloads::init() {
    // The request log belongs to the shared server. Without clearing it, the request counts would
    // include those of earlier tests.
    m_fake.server().clearRequests();
    m_signedIn = true;
    // A new, empty folder for each test, which lets the tests compare the complete list of files
    // in it.
    m_folder = std::make_unique<QTemporaryDir>();
}

std::unique_ptr<AttachmentDownloads> TestAttachmentDownloads::make() {
    return std::make_unique<AttachmentDownloads>(
        AttachmentDownloads::Access{&m_network, &m_config, m_generation, [this] { return m_signedIn; }});
}

void TestAttachmentDownloads::oneDownloadAtATime() {
    m_fake.server().setOverride(m_fake.storage().host(), "/o/a.pdf",
                                BusinessFakeStorage::content(kBody, "application/pdf"));
    const auto downloads = make();
    QSignalSpy changed(downloads.get(), &AttachmentDownloads::changed);
    const QString target = m_folder->filePath("a.pdf");
    // The event loop does not run between this call and the next checks, so busy and the status
    // must be set within the call itself.
    downloads->download(link("/o/a.pdf"), QUrl::fromLocalFile(target));
    QVERIFY(downloads->isBusy());
    QCOMPARE(downloads->status(), kDownloading);
    // Nothing else starts while it runs, and its status stays.
    downloads->download(link("/o/a.pdf"), QUrl::fromLocalFile(m_folder->filePath("b.pdf")));
    downloads->clearStatus();
    QCOMPARE(downloads->status(), kDownloading);

    QVERIFY(TestWait::until([&] { return !downloads->isBusy(); }, 20000));
    QCOMPARE(downloads->status(), QStringLiteral("Saved."));
    QCOMPARE(readAll(target), kBody);
    // Listing the whole folder proves two things: the second call wrote no b.pdf, and no partial
    // file stays beside the saved one.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"a.pdf"});
    // Both calls used the same link, so a second download would show here as a second request.
    QCOMPARE(m_fake.server().requests("/o/a.pdf").size(), 1);
    // Only a lower bound, so the test does not depend on how many steps are announced on the way.
    QVERIFY(changed.count() >= 3);
    // The same call left the status alone during the download; once it is over, the call clears
    // it.
    downloads->clearStatus();
    QCOMPARE(downloads->status(), QString());
}

void TestAttachmentDownloads::signedOutDownloadsNothing() {
    m_signedIn = false;
    const auto downloads = make();
    QSignalSpy changed(downloads.get(), &AttachmentDownloads::changed);
    downloads->download(link("/o/a.pdf"), QUrl::fromLocalFile(m_folder->filePath("a.pdf")));
    QVERIFY(!downloads->isBusy());
    // A refused download is silent: no busy state, no status and no signal, and the log below
    // shows that no request left.
    QCOMPARE(changed.count(), 0);
    QVERIFY(m_fake.server().requests().isEmpty());
}

void TestAttachmentDownloads::movedGenerationVoidsTheAnswer() {
    HttpResponse late = BusinessFakeStorage::content(kBody, "application/pdf");
    late.delayMs = 200;
    m_fake.server().setOverride(m_fake.storage().host(), "/o/late.pdf", late);
    const auto downloads = make();
    const QString target = m_folder->filePath("late.pdf");
    // A file already stands at the target, so the test can tell an untouched target from one that
    // was emptied, replaced or removed.
    QFile previous(target);
    QVERIFY(previous.open(QIODevice::WriteOnly) && previous.write("previous") == 8);
    // Closing flushes the eight bytes to disk before the download can touch the path.
    previous.close();

    // The spy watches the network manager because a dropped answer gives no sign on the download
    // object itself.
    QSignalSpy finished(&m_network, &QNetworkAccessManager::finished);
    downloads->download(link("/o/late.pdf"), QUrl::fromLocalFile(target));
    QVERIFY(downloads->isBusy());
    // Moves the counter the object holds while its request is still open. The answer then belongs
    // to generation n and meets n + 1.
    ++*m_generation;
    QVERIFY(finished.wait(20000));
    // The answer of an older generation is dropped with its file; the reset of the new one clears the rest.
    QCOMPARE(readAll(target), QByteArray("previous"));
    QCOMPARE(downloads->status(), kDownloading);
    // The single entry also shows that no temporary file of the dropped answer stays in the
    // folder.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"late.pdf"});
    downloads->reset();
    QVERIFY(!downloads->isBusy());
    QCOMPARE(downloads->status(), QString());
}

void TestAttachmentDownloads::resetEndsTheDownloadAndThePreviews() {
    HttpResponse never;
    never.silent = true;
    m_fake.server().setOverride(m_fake.storage().host(), "/o/never.pdf", never);
    const auto downloads = make();
    downloads->download(link("/o/never.pdf"), QUrl::fromLocalFile(m_folder->filePath("never.pdf")));
    // The reset has to meet a download whose request has really reached the server, not one still
    // waiting to be sent.
    QVERIFY(TestWait::until([this] { return m_fake.server().requests("/o/never.pdf").size() == 1; }, 20000));
    QVERIFY(downloads->isBusy());

    // Both spies start after the download has begun, so they count only what the reset causes.
    QSignalSpy changed(downloads.get(), &AttachmentDownloads::changed);
    QSignalSpy finished(&m_network, &QNetworkAccessManager::finished);
    downloads->reset();
    // Silent: the sign-out announces the whole reset at its end.
    QCOMPARE(changed.count(), 0);
    QVERIFY(!downloads->isBusy());
    QCOMPARE(downloads->status(), QString());
    QCOMPARE(downloads->previewFolderPath(), QString());
    // The request may finish inside reset() or later from the event loop. Both are accepted, but
    // it has to finish.
    QVERIFY(finished.count() == 1 || finished.wait(20000));
    // Checked a second time because the end of the request could otherwise write a failure text
    // after the reset.
    QCOMPARE(downloads->status(), QString());
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList());
}

void TestAttachmentDownloads::proposesASafeSavePlace() {
    const auto downloads = make();
    QSignalSpy proposals(downloads.get(), &AttachmentDownloads::saveReady);
    // Decoded, the name is "../plan:1" and the extension "pdf". The proposal becomes
    // "_plan_1.pdf": the leading dots are gone, and the slash and the colon are each an
    // underscore, so the name cannot leave the folder.
    const QUrl file = link("/o/x?ffName=..%2Fplan%3A1&ffExt=pdf");
    downloads->requestSave(file);
    QCOMPARE(proposals.count(), 1);
    QCOMPARE(proposals.first().at(0).toUrl(), file);
    const QString place = proposals.first().at(1).toUrl().toLocalFile();
    QCOMPARE(QFileInfo(place).fileName(), QString("_plan_1.pdf"));
    QCOMPARE(QFileInfo(place).absolutePath(), QDir(Paths::getAppLocalDirPath()).absoluteFilePath("Saved attachments"));
    // The folder must already exist when the proposal is made.
    QVERIFY(QFileInfo(QFileInfo(place).absolutePath()).isDir());

    // Nothing for an unusable link or while a download runs.
    downloads->requestSave(QUrl("http://insecure.example/a.pdf"));
    // Sets the busy state directly, which stands for a running download without needing a request.
    downloads->setBusy(true);
    downloads->requestSave(file);
    QCOMPARE(proposals.count(), 1);
}

void TestAttachmentDownloads::writesAnnounceOnlyChanges() {
    const auto downloads = make();
    QSignalSpy changed(downloads.get(), &AttachmentDownloads::changed);
    downloads->setBusy(true);
    downloads->setBusy(true);
    downloads->setStatus("kept");
    downloads->setStatus("kept");
    // Four writes but two changes: busy once and the status once. Repeating a value announces
    // nothing.
    QCOMPARE(changed.count(), 2);
    // Busy, the status is not cleared.
    downloads->clearStatus();
    QCOMPARE(downloads->status(), QString("kept"));
    downloads->setBusy(false);
    downloads->clearStatus();
    QCOMPARE(downloads->status(), QString());
    // Two more changes follow, the end of busy and the cleared status. The clearing refused while
    // busy adds none, so the total is 2 + 2 = 4.
    QCOMPARE(changed.count(), 4);
}

TOLVAR_TEST_MAIN(TestAttachmentDownloads)
#include "tst_AttachmentDownloads.moc"
