// Attachment uploads on their own against the fake's chat API and storage host: the chain's links, status and
// progress, a newer send that stops it, a refused link, and the checks of the links the chat API hands out.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/messaging/attachments/AttachmentUploads.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"

namespace {
const QString kToken = QString::fromLatin1(BusinessFakeMessaging::kToken);

// Collects what a chain reports. The count tells a chain that never completed from one that
// failed, and shows a completion called twice.
struct Outcome {
    int calls = 0;
    bool ok = false;
    QJsonArray links;
    // The callback keeps a pointer to this object, so the Outcome has to stay alive and in place
    // for as long as the chain may complete.
    AttachmentUploads::Completion completion() {
        return [this](bool success, const QJsonArray &list) {
            ++calls;
            ok = success;
            links = list;
        };
    }
};
} // namespace

// Each test starts a chain with upload() and follows it through its completion, its signals and
// the server's request log. For each file the chain posts to the chat API for a signed link and
// then sends the file to storage with a PUT. The send generation given to upload() is compared
// with the current one, so a test stops a chain by raising m_sendGeneration.
class TestAttachmentUploads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void uploadsOneAfterTheOther();
    void refusedLinkFailsTheChain();
    void missingFileFailsAtOnce();
    void newerSendStopsTheChain();
    void signedLinks_data();
    void signedLinks();
    void headerValues_data();
    void headerValues();

private:
    [[nodiscard]] std::unique_ptr<AttachmentUploads> make();
    [[nodiscard]] QString writeFile(const QString &name, const QByteArray &bytes) const;
    [[nodiscard]] int storagePuts();

    BusinessFake m_fake;
    TolvarServiceConfig m_config;
    QNetworkAccessManager m_network;
    std::shared_ptr<std::atomic<quint32>> m_requestGeneration = std::make_shared<std::atomic<quint32>>(0);
    // Read through a lambda whenever the chain asks, so a change here reaches chains that are
    // already running.
    quint32 m_sendGeneration = 1;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestAttachmentUploads::initTestCase() {
    QVERIFY(m_fake.start());
    m_config = m_fake.config();
    m_network.setProxy(m_config.proxy);
}

void TestAttachmentUploads::init() {
    m_fake.server().clearRequests();
    // Undoes the refusal that one test sets on the shared chat API; without this, later tests
    // would get no links.
    m_fake.chatApi().setUploadStatus(200);
    // Every test gets its own generation, so a chain left over from an earlier test counts as
    // outdated.
    ++m_sendGeneration;
    m_folder = std::make_unique<QTemporaryDir>();
}

std::unique_ptr<AttachmentUploads> TestAttachmentUploads::make() {
    AttachmentUploads::Access access;
    access.network = &m_network;
    access.config = &m_config;
    access.requestGeneration = m_requestGeneration;
    access.sendGeneration = [this] { return m_sendGeneration; };
    access.uploadUrl = [] { return QUrl(QStringLiteral("https://chat.zarnith.example/api/upload")); };
    // Does the real POST in place of the application's own request function, so the chain meets
    // the fake's answers over the network.
    access.post = [this](const QUrl &url, const QJsonObject &body, const QString &token, int timeoutMs,
                         AttachmentUploads::HttpCompletion done) {
        QNetworkRequest request(url);
        // Takes the TLS settings from the fake's configuration, which the HTTPS connection to the
        // fake uses.
        request.setSslConfiguration(m_config.sslConfiguration());
        request.setTransferTimeout(timeoutMs);
        request.setRawHeader("Content-Type", "application/json");
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *reply = m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
            // Deletion waits for the event loop, so the reply can still be read on the next line.
            reply->deleteLater();
            // Without an HTTP answer the status attribute is empty and becomes 0, so a network
            // failure reaches the chain as a status that is not a success.
            done(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll());
        });
    };
    return std::make_unique<AttachmentUploads>(std::move(access));
}

// Returns the path, or an empty string if the file could not be opened or was written only in
// part.
QString TestAttachmentUploads::writeFile(const QString &name, const QByteArray &bytes) const {
    const QString path = m_folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Counts the uploads that reached storage. Link requests go to the chat API's host and are left
// out.
int TestAttachmentUploads::storagePuts() {
    int puts = 0;
    for (const auto &request : m_fake.server().requests())
        puts += request.host == m_fake.storage().host() && request.method == "PUT";
    return puts;
}

void TestAttachmentUploads::uploadsOneAfterTheOther() {
    const QString first = writeFile("a.txt", QByteArray(40000, 'a'));
    const QString second = writeFile("b.pdf", "%PDF-1.4\n" + QByteArray(20000, 'b'));
    const auto uploads = make();
    QSignalSpy statuses(uploads.get(), &AttachmentUploads::statusChanged);
    QList<double> progress;
    connect(uploads.get(), &AttachmentUploads::progressChanged, this,
            [&progress](double value) { progress.append(value); });
    Outcome outcome;
    // One file was uploaded before: the chain counts it. Files come as addresses or their text.
    uploads->upload({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second).toString()},
                    QJsonArray{"https://earlier.example/x"}, kToken, m_sendGeneration, outcome.completion());
    QVERIFY(TestWait::until([&] { return outcome.calls > 0; }, 20000));
    QVERIFY(outcome.ok);
    // One link from before plus two new ones, in the order the files were given.
    QCOMPARE(outcome.links.size(), 3);
    QCOMPARE(outcome.links.at(0).toString(), QString("https://earlier.example/x"));
    QVERIFY(outcome.links.at(1).toString().contains("ffName=a"));
    QVERIFY(outcome.links.at(2).toString().contains("ffName=b"));
    QCOMPARE(statuses.count(), 2);
    // The numbering covers the earlier file as well: 1 done + 2 new = 3, so the first new file is
    // number 2.
    QCOMPARE(statuses.at(0).at(0).toString(), QString("Uploading a.txt (2 of 3)"));
    QCOMPARE(statuses.at(1).at(0).toString(), QString("Uploading b.pdf (3 of 3)"));
    QVERIFY(!progress.isEmpty());
    // Progress runs over the whole chain and must not fall back when the second file starts.
    QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
    // One of three files was done at the start, so the first value is already at least 1/3.
    QVERIFY(progress.first() >= 1.0 / 3.0);
    QCOMPARE(progress.last(), 1.0);
    // Two PUTs for three links: the earlier file is not uploaded again.
    QCOMPARE(storagePuts(), 2);
    // The signed links were asked for with the messaging token.
    const auto asked = m_fake.server().requests(QString::fromLatin1(BusinessFakeChatApi::kUploadPath));
    // One link request for each new file.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.first().header("Authorization"), "Bearer " + kToken.toUtf8());
}

void TestAttachmentUploads::refusedLinkFailsTheChain() {
    m_fake.chatApi().setUploadStatus(403);
    const auto uploads = make();
    Outcome outcome;
    uploads->upload({QUrl::fromLocalFile(writeFile("a.txt", "a")), QUrl::fromLocalFile(writeFile("b.txt", "b"))},
                    QJsonArray(), kToken, m_sendGeneration, outcome.completion());
    QVERIFY(TestWait::until([&] { return outcome.calls > 0; }, 20000));
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.links.isEmpty());
    QCOMPARE(storagePuts(), 0);
    // Two files but a single link request: the first refusal ends the chain before the second file
    // is asked for.
    QCOMPARE(m_fake.server().requests(QString::fromLatin1(BusinessFakeChatApi::kUploadPath)).size(), 1);
}

void TestAttachmentUploads::missingFileFailsAtOnce() {
    const auto uploads = make();
    Outcome outcome;
    uploads->upload({QUrl::fromLocalFile(m_folder->filePath("gone.txt"))}, QJsonArray(), kToken, m_sendGeneration,
                    outcome.completion());
    // Checked without waiting, so the completion has to be called inside upload().
    QCOMPARE(outcome.calls, 1);
    QVERIFY(!outcome.ok);
    // Nothing to upload completes at once with what was uploaded.
    uploads->upload({}, QJsonArray{"x"}, kToken, m_sendGeneration, outcome.completion());
    // The same Outcome is used again, so the count goes from 1 to 2.
    QCOMPARE(outcome.calls, 2);
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.links, QJsonArray{"x"});
    QVERIFY(m_fake.server().requests().isEmpty());
}

void TestAttachmentUploads::newerSendStopsTheChain() {
    const auto uploads = make();
    Outcome outcome;
    // A stopped chain reports nothing, so the test watches the network manager to learn when the
    // link's answer has arrived.
    QSignalSpy finished(&m_network, &QNetworkAccessManager::finished);
    uploads->upload({QUrl::fromLocalFile(writeFile("a.txt", "a"))}, QJsonArray(), kToken, m_sendGeneration,
                    outcome.completion());
    // Raised before the event loop runs again, so the answer cannot be handled under the old
    // generation.
    ++m_sendGeneration;
    // The signed link arrives for an older send: no PUT follows and the chain never completes.
    QVERIFY(finished.wait(20000));
    QCOMPARE(storagePuts(), 0);
    QCOMPARE(outcome.calls, 0);
    // A chain of an older generation does not start either.
    uploads->upload({QUrl::fromLocalFile(writeFile("b.txt", "b"))}, QJsonArray(), kToken, m_sendGeneration - 1,
                    outcome.completion());
    QCOMPARE(outcome.calls, 0);
    // The one request is that of the first chain; the outdated second chain did not even ask for a
    // link.
    QCOMPARE(m_fake.server().requests(QString::fromLatin1(BusinessFakeChatApi::kUploadPath)).size(), 1);
}

// The two rows without a host use the same link and differ only in needsHost, so they show that
// the flag alone decides. An empty link is refused even where no host is needed.
void TestAttachmentUploads::signedLinks_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("needsHost");
    QTest::addColumn<bool>("usable");
    QTest::newRow("https") << "https://store.example/o/1?X-Signature=s" << true << true;
    QTest::newRow("http") << "http://store.example/o/1" << true << false;
    QTest::newRow("with a user") << "https://u:p@store.example/o/1" << true << false;
    QTest::newRow("without a host where one is needed") << "https:///o/1" << true << false;
    QTest::newRow("without a host where none is needed") << "https:///o/1" << false << true;
    QTest::newRow("empty") << "" << false << false;
}

void TestAttachmentUploads::signedLinks() {
    QFETCH(QString, link);
    QFETCH(bool, needsHost);
    QFETCH(bool, usable);
    QCOMPARE(AttachmentUploads::isSignedLink(QUrl(link), needsHost), usable);
}

void TestAttachmentUploads::headerValues_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "attachment; filename=\"a.pdf\"" << true;
    QTest::newRow("empty") << "" << true;
    // A line break inside a value would end the header and start another one, here X-Evil.
    QTest::newRow("line feed") << "attachment\nX-Evil: 1" << false;
    QTest::newRow("carriage return") << "attachment\r" << false;
    // Built from parts because a plain literal would end at the nul character and test only "a".
    QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
}

void TestAttachmentUploads::headerValues() {
    QFETCH(QString, value);
    QFETCH(bool, safe);
    QCOMPARE(AttachmentUploads::isHeaderSafe(value), safe);
}

TOLVAR_TEST_MAIN(TestAttachmentUploads)
#include "tst_AttachmentUploads.moc"
