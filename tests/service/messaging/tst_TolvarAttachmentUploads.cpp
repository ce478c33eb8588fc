// Uploads of a message's files against the fake: signed links from the chat API, PUTs to the object
// store one after the other with their status and progress, and the chain's stops and failures.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
// The upload call and the Authorization check in uploadsFilesInOrder() both take this value, so
// the test holds whatever token the fake defines.
const QString kToken = QString::fromLatin1(BusinessFakeMessaging::kToken);

// What the completion callback of one uploadFiles() call reported. The calls are counted because
// the tests tell three cases apart: 0 is a chain that stayed silent, 1 is a finished or failed
// one, and 2 would be a double report.
struct Outcome {
    int calls = 0;
    bool ok = false;
    QJsonArray links;
};

// One upload answer of the chat API, replacing the fake's signed links.
QByteArray uploadAnswer(const QString &putUrl, const QString &getUrl, const QString &disposition) {
    // An empty argument stays in the answer as an empty string instead of dropping its key:
    // uploadAnswer("", storage, "") still has "putUrl", with "" as its value.
    return QJsonDocument(QJsonObject{{"putUrl", putUrl}, {"getUrl", getUrl}, {"contentDisposition", disposition}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

// The bench is built once and shared, while init() renews its state, the folder and both files
// before each test function and each data row. The tests sign in with a service of their own, so a
// send generation or a running PUT does not carry over.
class TestTolvarAttachmentUploads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void uploadsFilesInOrder();
    void failures_data();
    void failures();
    void newerSendStopsChain();
    void socketDropAbortsPut();

private:
    [[nodiscard]] std::unique_ptr<TolvarService> signedInService();
    // Starts a chain of the files with a fresh send generation.
    static void upload(TolvarService &service, const QStringList &paths, Outcome &outcome);
    [[nodiscard]] QString writeFile(const QString &name, const QByteArray &bytes) const;
    [[nodiscard]] QList<BusinessFakeServer::Request> storageRequests(const QByteArray &method) const;
    [[nodiscard]] QList<BusinessFakeServer::Request> uploadRequests() const;

    std::unique_ptr<ServiceBench> m_bench;
    // Assigning a new folder in init() destroys the previous one, and QTemporaryDir then removes
    // its directory with all files in it.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_png;
    QString m_pdf;
};

void TestTolvarAttachmentUploads::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    // A failure in initTestCase() makes Qt Test skip the test functions, so none runs against a
    // bench that is not ready.
    QVERIFY(m_bench->isReady());
}

void TestTolvarAttachmentUploads::init() {
    m_bench->reset();
    m_bench->fake().messaging().reset();
    m_folder = std::make_unique<QTemporaryDir>();
    QImage image(96, 96, QImage::Format_RGB32);
    // The colours depend on the coordinates alone, so the picture is the same at every run. Pixel
    // (40, 20) gets red 280 % 256 = 24, green 260 % 256 = 4 and blue 40 ^ 20 = 60.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    m_png = m_folder->filePath("a.png");
    // Quality 0 asks Qt for the strongest PNG compression, which loses no pixels. The resulting
    // size is not fixed here, so the tests read it from the file.
    QVERIFY(image.save(m_png, "PNG", 0));
    // 9 bytes of header and 30000 of filler, 30009 in all; the upload test expects this file to be
    // sent as application/pdf.
    m_pdf = writeFile("b.pdf", "%PDF-1.4\n" + QByteArray(30000, 'x'));
}

// Returns null when the sign-in or the directory wait fails, since the Qt Test macros return
// without a value and cannot be used here; callers check the pointer with QVERIFY. The request log
// is cleared last, so that later counts leave out what the sign-in sent.
std::unique_ptr<TolvarService> TestTolvarAttachmentUploads::signedInService() {
    auto service = m_bench->makeService();
    if (!ServiceBench::signInDemo(*service) || !ServiceBench::waitDirectory(*service))
        return nullptr;
    m_bench->server().clearRequests();
    return service;
}

// Turns the paths into file URLs in the given order, which is the order of the chain. The
// generation is advanced in the same call that hands it over, so the chain starts as the current
// send; any later advance makes it outdated. The callback writes to the outcome by reference, so
// the outcome must be alive whenever the chain can report.
void TestTolvarAttachmentUploads::upload(TolvarService &service, const QStringList &paths, Outcome &outcome) {
    QVariantList files;
    for (const QString &path : paths)
        files.append(QUrl::fromLocalFile(path));
    service.uploadFiles(files, QJsonArray(), kToken, service.advanceSendGeneration(),
                        [&outcome](bool ok, const QJsonArray &links) {
                            ++outcome.calls;
                            outcome.ok = ok;
                            outcome.links = links;
                        });
}

// Returns an empty string when the file cannot be opened or fewer bytes are taken than given. The
// file is closed on return, so its content is on disk before a caller uses the path.
QString TestTolvarAttachmentUploads::writeFile(const QString &name, const QByteArray &bytes) const {
    const QString path = m_folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The server logs the requests for all of its hosts in one list, so both host and method are
// compared. The order of arrival is kept, which lets the tests match at(0) with the first file.
QList<BusinessFakeServer::Request> TestTolvarAttachmentUploads::storageRequests(const QByteArray &method) const {
    QList<BusinessFakeServer::Request> found;
    for (const auto &request : m_bench->server().requests())
        if (request.host == m_bench->fake().storage().host() && request.method == method)
            found.append(request);
    return found;
}

// These are the requests for signed links, which go to the chat API and not to the store. Read
// together with storageRequests("PUT") they show how far a chain came.
QList<BusinessFakeServer::Request> TestTolvarAttachmentUploads::uploadRequests() const {
    return m_bench->server().requests(QString::fromLatin1(BusinessFakeChatApi::kUploadPath));
}

void TestTolvarAttachmentUploads::uploadsFilesInOrder() {
    auto service = signedInService();
    QVERIFY(service);
    QList<QPair<QString, double>> steps;
    // The status and progress are read inside the signal, because values that last only for a
    // moment would be gone once the chain has reported.
    connect(service.get(), &TolvarService::changed, this, [&steps, &service] {
        const QPair<QString, double> step{service->property("uploadStatus").toString(),
                                          service->property("uploadProgress").toDouble()};
        // The signal can arrive with both values unchanged; such repeats are dropped, so
        // neighbouring steps differ in status or progress.
        if (steps.isEmpty() || steps.constLast() != step)
            steps.append(step);
    });

    Outcome outcome;
    upload(*service, {m_png, m_pdf}, outcome);
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(outcome.ok);

    // The status names each file with its place; progress fills the first half, then the second.
    QStringList statuses;
    for (const auto &[status, progress] : std::as_const(steps)) {
        // An empty status belongs to no file, so it has no half of the progress to be checked
        // against.
        if (status.isEmpty())
            continue;
        // Several progress steps under one status count once: three steps for a.png and two for
        // b.pdf give a list of two.
        if (statuses.isEmpty() || statuses.constLast() != status)
            statuses.append(status);
        const bool first = status.endsWith(QLatin1String("(1 of 2)"));
        // Both halves include 0.5, which is the end of a.png and the start of b.pdf. A progress of
        // 0.6 under "(1 of 2)" or 0.4 under "(2 of 2)" would fail, and the message names the
        // status.
        QVERIFY2(first ? progress <= 0.5 : progress >= 0.5 && progress <= 1.0, qPrintable(status));
    }
    QCOMPARE(statuses, (QStringList{"Uploading a.png (1 of 2)", "Uploading b.pdf (2 of 2)"}));
    // This covers the steps with an empty status too. Equal neighbours pass, so 0, 0.5, 0.5, 1 is
    // accepted, while any step back is not.
    QVERIFY(
        std::is_sorted(steps.cbegin(), steps.cend(), [](const auto &a, const auto &b) { return a.second < b.second; }));
    // The first file must reach its full half while its own name is still shown. The value 0.5 has
    // an exact binary form, so the plain comparison in contains() is enough.
    QVERIFY(steps.contains(QPair<QString, double>{"Uploading a.png (1 of 2)", 0.5}));
    QCOMPARE(steps.constLast().second, 1.0);

    // The chat API hands out the links with the messaging token and the file's facts.
    const auto asked = uploadRequests();
    // One request for each file, in file order, so at(0) belongs to a.png.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).header("Authorization"), "Bearer " + kToken.toUtf8());
    const QJsonObject png = QJsonDocument::fromJson(asked.at(0).body).object();
    // The file name is split at the dot: "a.png" is announced as name "a" and ext "png".
    QCOMPARE(png.value("name").toString(), QStringLiteral("a"));
    QCOMPARE(png.value("ext").toString(), QStringLiteral("png"));
    QCOMPARE(png.value("type").toString(), QStringLiteral("image/png"));
    QCOMPARE(png.value("size").toInteger(), QFileInfo(m_png).size());

    // The PUTs carry the type and disposition, the file whole, and no credentials of the service.
    const auto puts = storageRequests("PUT");
    QCOMPARE(puts.size(), 2);
    QFile pngFile(m_png);
    QVERIFY(pngFile.open(QIODevice::ReadOnly));
    QCOMPARE(puts.at(0).body, pngFile.readAll());
    QCOMPARE(puts.at(0).header("Content-Type"), QByteArray("image/png"));
    QCOMPARE(puts.at(0).header("Content-Disposition"), QByteArray("attachment; filename=\"a.png\""));
    QCOMPARE(puts.at(1).header("Content-Type"), QByteArray("application/pdf"));
    // The signature in the link's query stands in for the bearer token that the chat API got, so
    // the Authorization header must be missing on both PUTs.
    for (const auto &put : puts) {
        QVERIFY(put.header("Authorization").isEmpty());
        QVERIFY(put.query.startsWith(QLatin1String("X-Signature=")));
    }

    // The links, in file order, describe the files and lead back to their bytes.
    QCOMPARE(outcome.links.size(), 2);
    const QVariantList names{
        TolvarService::describeAttachment(QUrl(outcome.links.at(0).toString()), false).value("name"),
        TolvarService::describeAttachment(QUrl(outcome.links.at(1).toString()), false).value("name")};
    QCOMPARE(names, (QVariantList{"a.png", "b.pdf"}));
    const QString copy = m_folder->filePath("copy.pdf");
    // Saves the second file through the link the chain returned. Comparing the copy with the
    // original then covers the whole way to the store and back.
    service->saveAttachment(QUrl(outcome.links.at(1).toString()), QUrl::fromLocalFile(copy));
    // The status is awaited first because the copy is complete only when the save has finished.
    QTRY_COMPARE(service->property("attachmentStatus").toString(), QStringLiteral("Saved."));
    QFile pdf(m_pdf);
    QFile saved(copy);
    QVERIFY(pdf.open(QIODevice::ReadOnly) && saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), pdf.readAll());
}

// Each row breaks one thing and leaves the rest in order. The column "puts" is the number of PUTs
// the store may see: 0 when the chain has to stop before sending the file, 1 when the store itself
// refuses it. An empty "answer" keeps the fake's own links.
void TestTolvarAttachmentUploads::failures_data() {
    // An acceptable https address, used for the link that is not under test, so that a row fails
    // for its one bad value.
    const QString storage = QStringLiteral("https://bucket.s3.eu-1.objects.example/u/a.png");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("uploadStatus");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("putStatus");
    QTest::addColumn<int>("puts");
    QTest::newRow("missing file") << "gone.png" << 200 << QByteArray() << 200 << 0;
    // The path "." leads to the temporary folder itself, which exists but is not a file.
    QTest::newRow("folder") << "." << 200 << QByteArray() << 200 << 0;
    // The limit is 20 * 1024 * 1024 = 20971520 bytes, and failures() makes big.bin 20971521 bytes
    // long.
    QTest::newRow("one byte over 20 MiB") << "big.bin" << 200 << QByteArray() << 200 << 0;
    QTest::newRow("links refused") << "a.png" << 500 << QByteArray() << 200 << 0;
    QTest::newRow("no put link") << "a.png" << 200 << uploadAnswer("", storage, "") << 200 << 0;
    QTest::newRow("http put link") << "a.png" << 200
                                   << uploadAnswer("http://bucket.s3.eu-1.objects.example/u", storage, "") << 200 << 0;
    QTest::newRow("put link with user") << "a.png" << 200
                                        << uploadAnswer("https://u:p@bucket.s3.eu-1.objects.example/u", storage, "")
                                        << 200 << 0;
    // The PUT link is acceptable here and still no PUT may go out, so both links have to be
    // checked before the file is sent.
    QTest::newRow("http get link") << "a.png" << 200
                                   << uploadAnswer(storage, "http://bucket.s3.eu-1.objects.example/u", "") << 200 << 0;
    // Copied into a request as it is, this value would begin a second header line after the break.
    // The row expects the answer to be refused before the PUT.
    QTest::newRow("disposition with a line break")
        << "a.png" << 200 << uploadAnswer(storage, storage, "attachment\r\nAuthorization: x") << 200 << 0;
    // Exactly one PUT: the refused one is not repeated, and b.pdf is not started.
    QTest::newRow("put refused") << "a.png" << 200 << QByteArray() << 403 << 1;
}

void TestTolvarAttachmentUploads::failures() {
    QFETCH(QString, file);
    QFETCH(int, uploadStatus);
    QFETCH(QByteArray, answer);
    QFETCH(int, putStatus);
    QFETCH(int, puts);
    QFile big(m_folder->filePath("big.bin"));
    // The size is set without writing the bytes one by one. The file is made for all rows, though
    // one row uses it.
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(20971520 + 1));
    big.close();
    auto service = signedInService();
    QVERIFY(service);
    // The faults are set after the sign-in, so they meet the upload alone.
    m_bench->fake().chatApi().setUploadStatus(uploadStatus);
    if (!answer.isEmpty())
        m_bench->server().setOverride(m_bench->fake().chatApi().host(), BusinessFakeChatApi::kUploadPath,
                                      ServiceBench::json(200, answer));
    HttpResponse put;
    put.status = putStatus;
    m_bench->fake().storage().answerPuts(put);

    Outcome outcome;
    // A good file follows the bad one in each row, so the PUT count also shows that the chain does
    // not move on after a failure.
    upload(*service, {m_folder->filePath(file), m_pdf}, outcome);
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.links.isEmpty());
    QCOMPARE(storageRequests("PUT").size(), puts);
}

void TestTolvarAttachmentUploads::newerSendStopsChain() {
    auto service = signedInService();
    QVERIFY(service);
    HttpResponse slow;
    // The delay leaves time to advance the generation while the first PUT is still running.
    slow.delayMs = 300;
    m_bench->fake().storage().answerPuts(slow);
    QNetworkAccessManager *network = service->networkAccessManager();
    QList<QPair<QString, int>> finished;
    // Records the host and HTTP status of the replies that finish on the service's network
    // manager. An aborted PUT would have no status 200, so the record tells completion from
    // abortion.
    connect(network, &QNetworkAccessManager::finished, this, [&finished](QNetworkReply *reply) {
        finished.append({reply->url().host(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()});
    });

    Outcome outcome;
    upload(*service, {m_png, m_pdf}, outcome);
    // The PUT must have reached the store before the generation moves; otherwise the chain could
    // stop earlier and the test would cover another case.
    QTRY_COMPARE(storageRequests("PUT").size(), 1);
    service->advanceSendGeneration();

    // The running PUT completes; nothing follows it and the chain never reports.
    const QPair<QString, int> put{m_bench->fake().storage().host(), 200};
    QTRY_VERIFY(finished.contains(put));
    // Runs the events that are already queued, so that a follow-up request started from them would
    // be seen by the checks below.
    QCoreApplication::processEvents();
    // Replies are children of the manager that made them, so this finds a request that has been
    // started but has not reached the server's log.
    const auto replies = network->findChildren<QNetworkReply *>();
    QVERIFY(std::none_of(replies.cbegin(), replies.cend(), [](QNetworkReply *reply) { return reply->isRunning(); }));
    // The single link request is that of a.png; b.pdf was not asked for.
    QCOMPARE(uploadRequests().size(), 1);
    QCOMPARE(outcome.calls, 0);
}

void TestTolvarAttachmentUploads::socketDropAbortsPut() {
    auto service = signedInService();
    QVERIFY(service);
    HttpResponse never;
    // With no answer from the store, the PUT cannot end by itself within the test, so its end can
    // be put down to the dropped socket.
    never.silent = true;
    m_bench->fake().storage().answerPuts(never);

    Outcome outcome;
    upload(*service, {m_png}, outcome);
    QTRY_COMPARE(storageRequests("PUT").size(), 1);
    QNetworkAccessManager *network = service->networkAccessManager();
    // Looks the replies up again at each call, so the waiting check below sees the present state
    // and not a list taken once.
    const auto running = [network] {
        const auto replies = network->findChildren<QNetworkReply *>();
        return std::any_of(replies.cbegin(), replies.cend(), [](QNetworkReply *reply) { return reply->isRunning(); });
    };
    // Without this check the wait for "not running" would also pass if no request had been running
    // at all.
    QVERIFY(running());
    // Read before the drop, because the comparison below needs the old value.
    const quint32 generation = service->sendGeneration();
    m_bench->fake().messaging().drop();
    // The disconnection ends the send: the PUT is aborted and the chain stops without reporting.
    QTRY_VERIFY(!running());
    QVERIFY(service->sendGeneration() != generation);
    QCoreApplication::processEvents();
    QCOMPARE(outcome.calls, 0);
}

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included below
// it.
TOLVAR_TEST_MAIN(TestTolvarAttachmentUploads)
#include "tst_TolvarAttachmentUploads.moc"
