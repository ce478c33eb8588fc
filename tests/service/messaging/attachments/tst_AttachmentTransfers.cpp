// The attachment transfers against the fake's storage host: a save goes only to a chosen local file, never turning
// into an opening or a request for another destination.
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include "service/messaging/attachments/AttachmentTransfers.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"

namespace {
// 9 + 1000 = 1009 bytes, compared in full with the saved file.
const QByteArray kBody = QByteArray("%PDF-1.4\n") + QByteArray(1000, 'r');
} // namespace

// One test runs once for each row of destinations. It calls save() on the joined transfers object
// and reads the result from its download half.
class TestAttachmentTransfers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void saveOnlyToALocalFile_data();
    void saveOnlyToALocalFile();

private:
    BusinessFake m_fake;
    TolvarServiceConfig m_config;
    QNetworkAccessManager m_network;
    // Needed only to fill the upload access; this test never opens it.
    QWebSocket m_socket;
    std::shared_ptr<std::atomic<quint32>> m_generation = std::make_shared<std::atomic<quint32>>(0);
};

void TestAttachmentTransfers::initTestCase() {
    QVERIFY(m_fake.start());
    m_config = m_fake.config();
    m_network.setProxy(m_config.proxy);
    // Registered once for all rows. It has to outlast the clearRequests() at the start of each
    // row, since the saving row still downloads this file.
    m_fake.server().setOverride(m_fake.storage().host(), "/o/a.pdf",
                                BusinessFakeStorage::content(kBody, "application/pdf"));
}

void TestAttachmentTransfers::saveOnlyToALocalFile_data() {
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("saved");
    // "local" is a marker, not an address: the test replaces it with a path in its temporary
    // folder, which is known only at run time.
    QTest::newRow("a local file") << "local" << true;
    QTest::newRow("no destination") << "" << false;
    // QUrl counts this as a local file by its scheme alone, so a check of the scheme without the
    // path would let it through.
    QTest::newRow("a local address without a path") << "file:" << false;
    QTest::newRow("a remote address") << "https://evil.example/a.pdf" << false;
}

void TestAttachmentTransfers::saveOnlyToALocalFile() {
    QFETCH(QString, destination);
    QFETCH(bool, saved);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("a.pdf"));
    m_fake.server().clearRequests();
    AttachmentTransfers transfers(AttachmentDownloads::Access{&m_network, &m_config, m_generation, [] { return true; }},
                                  AttachmentUploads::Access{&m_network, &m_config, m_generation, [] { return 0u; },
                                                            [] { return QUrl(); },
                                                            [](const QUrl &, const QJsonObject &, const QString &, int,
                                                               AttachmentUploads::HttpCompletion) {},
                                                            &m_socket});
    // Connected before save(), so an announcement made inside the call is counted too.
    QSignalSpy changed(&transfers.downloads(), &AttachmentDownloads::changed);
    const QUrl link(QStringLiteral("https://") + m_fake.storage().host() + QStringLiteral("/o/a.pdf"));
    transfers.save(link, destination == u"local" ? QUrl::fromLocalFile(target) : QUrl(destination));
    // A refusal must be complete when save() returns, so these checks do not wait for the event
    // loop.
    if (!saved) {
        // Nothing asked for, opened or announced.
        QVERIFY(!transfers.downloads().isBusy());
        QCOMPARE(changed.count(), 0);
        QVERIFY(transfers.downloads().previewFolderPath().isEmpty());
        QVERIFY(m_fake.server().requests().isEmpty());
        return;
    }
    // The accepted row finishes asynchronously, and the file is read only after busy has ended.
    QVERIFY(TestWait::until([&] { return !transfers.downloads().isBusy(); }, 20000));
    QCOMPARE(transfers.downloads().status(), QStringLiteral("Saved."));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kBody);
}

TOLVAR_TEST_MAIN(TestAttachmentTransfers)
#include "tst_AttachmentTransfers.moc"
