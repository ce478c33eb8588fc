// Received media against the fake's object storage and public-media host: previews in their cache,
// "Open file" and "Save as", the failures that leave no file behind, video posters, and the address
// checks that keep link previews away from this computer and the local network.
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "desktop/DefaultApplication.hpp"
#include "service/TolvarService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"

namespace {
// Long enough for a download or for making a video poster on a busy machine; it is an upper limit
// and not a pause.
constexpr int kWait = 30000;
const QString kMediaHost = QStringLiteral("media.zarnith.example");
// The identifier of a public media item: it ends both the short link and the path under which the
// server is asked for it.
const QString kHex = QStringLiteral("0123456789abcdef0123456789abcdef");
// Given for an attachment refused on its id, name or destination, before anything is requested.
// The two "failed" texts below belong to downloads that did reach the server.
const QString kUnsafe = QStringLiteral("This attachment cannot be opened safely.");
// Given for a link whose scheme, user information or address rules out a preview.
const QString kBlocked = QStringLiteral("This media address cannot be previewed.");
const QString kLinkFailed = QStringLiteral("This link could not be previewed. Open the website, or try again.");
const QString kAttachmentFailed = QStringLiteral("The attachment download was not completed. Try again.");
const QString kTooLarge = QStringLiteral("This file is too large for a preview. Use Save as instead.");
// Read and write for the owner and nothing for group or others. Qt may also report the rights of
// the current user, so the comparisons mask those two flags out.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
using MediaAnswer = BusinessFakeAssistantUploads::MediaAnswer;

// The number is padded to eight digits, so uuid(7) is 00000007-0000-4000-8000-000000000000. The
// ids therefore sort in the order of their numbers, which the eviction test depends on.
QString uuid(int number) {
    return QStringLiteral("%1-0000-4000-8000-000000000000").arg(number, 8, 10, QLatin1Char('0'));
}

// An attachment as the transfer receives it. The size is what the message announces and may differ
// on purpose from the bytes stored in the fake.
QVariantMap attachment(int number, const QString &name, qint64 size, const QString &kind = {}) {
    return {{"id", uuid(number)}, {"name", name}, {"size", size}, {"kind", kind}};
}

// A link has no id. Its URL serves as the key under which previews and kinds are looked up.
QVariantMap link(const QString &url, const QString &kind = {}) {
    return {{"url", url}, {"name", QString()}, {"kind", kind}};
}

// Previews and posters are handed out as file URLs for the interface; the tests need the plain
// path to open the files.
QString localPath(const QVariant &fileUrl) {
    return QUrl(fileUrl.toString()).toLocalFile();
}
} // namespace

// The tests put bytes into the fake's storage, start a transfer and wait until none is under way.
// They then compare what the transfer reports, what the server was asked for and what lies on
// disk. One transfer runs at a time, and its outcome is read from mediaError, previews and
// mediaKinds.
class TestZarnithSupervisorMedia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void previewIsCachedUntilItsFileGoes();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
    void secondPreviewWaitsAndCancelLeavesNothing();
    void seventhPreviewEvictsTheLowestKey();
    void publicMediaShortFormAndCheckedAddress();
    void blockedLinks_data();
    void blockedLinks();
    void saveAsAndOpenFile();

private:
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    // The cast gives null if the supervisor has no transfer or one of another type; the tests use
    // the result without checking, so it must be called on an entered bench.
    [[nodiscard]] ZarnithSupervisorTransfer *transfer() const {
        return qobject_cast<ZarnithSupervisorTransfer *>(supervisor()->getTransfer());
    }
    [[nodiscard]] BusinessFakeAssistantUploads &uploads() { return m_bench->assistant().uploads(); }
    [[nodiscard]] BusinessFake &fake() { return m_bench->bench().fake(); }
    // Every file below the folder of private copies, previews included.
    [[nodiscard]] QStringList files() const;
    bool enter();
    // Waits until no download is under way.
    bool idle() const;

    std::unique_ptr<SupervisorBench> m_bench;
    // Paths handed to the desktop for opening. It stays empty for previews and for "Save as".
    QStringList m_opened;
};

void TestZarnithSupervisorMedia::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
    // Takes the place of the desktop, so no program starts on the machine running the tests. It
    // reports success and merely notes the path.
    desktop::DefaultApplication::setOpener([this](const QString &path) {
        m_opened.append(path);
        return true;
    });
}

void TestZarnithSupervisorMedia::cleanup() {
    m_bench->stop();
    m_opened.clear();
}

// Looks at the folder itself and at one level of folders below it. Hidden files are included so
// that a partial download under a hidden name does not go unnoticed. A folder that does not exist
// gives an empty list.
QStringList TestZarnithSupervisorMedia::files() const {
    QStringList found;
    const QDir folder(QDir(supervisor()->mediaFolder).filePath(supervisor()->stateKey()));
    for (const QString &sub : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString &name : QDir(folder.filePath(sub)).entryList(QDir::Files | QDir::Hidden))
            found.append(sub + QLatin1Char('/') + name);
    return found + folder.entryList(QDir::Files | QDir::Hidden);
}

bool TestZarnithSupervisorMedia::enter() {
    // The names must be in the configuration before the service starts. Both belong to private
    // networks, the second one written as an IPv4 address inside an IPv6 one.
    m_bench->start([](TolvarServiceConfig &config) {
        // Names of the local network; the fake's own hosts have public documentation addresses.
        config.hostAddresses.insert(QStringLiteral("intranet.zarnith.example"), QStringLiteral("192.168.1.20"));
        config.hostAddresses.insert(QStringLiteral("mapped.zarnith.example"), QStringLiteral("::ffff:10.1.1.1"));
    });
    // Files from an earlier test would be counted by files(), so the folder goes before the
    // supervisor is entered.
    QDir(supervisor()->mediaFolder).removeRecursively();
    return m_bench->enter() && !transfer()->key().isEmpty();
}

// previewFile sets downloading() within the call, so waiting straight after it cannot succeed too
// early. For a file refused at once it returns immediately.
bool TestZarnithSupervisorMedia::idle() const {
    return TestWait::until([this] { return transfer()->downloading().isEmpty(); }, kWait);
}

void TestZarnithSupervisorMedia::previewIsCachedUntilItsFileGoes() {
    QVERIFY(enter());
    const QByteArray image(3000, 'p');
    uploads().addMedia(uuid(1), image, "image/png");
    // The name ends in capitals while the stored preview ends in ".png": the type is recognised in
    // either case, and the file gets the lower-case ending.
    const QVariantMap file = attachment(1, "Site photo.PNG", image.size());
    transfer()->previewFile(file);
    QCOMPARE(transfer()->downloading(), uuid(1));
    QVERIFY(idle());
    QVERIFY(transfer()->mediaError().isEmpty());
    QCOMPARE(transfer()->downloadProgress(), 1.0);
    QCOMPARE(transfer()->mediaKinds().value(uuid(1)).toString(), QStringLiteral("image"));
    const QString preview = localPath(transfer()->previews().value(uuid(1)));
    QVERIFY(preview.endsWith(".png"));
    QFile stored(preview);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), image);
    // Flags for group or others would remain after the masking and fail the comparison.
    QCOMPARE(stored.permissions() & ~(QFile::ReadUser | QFile::WriteUser), kOwnerOnly);
    QVERIFY(m_opened.isEmpty());

    // Cached: no second request.
    transfer()->previewFile(file);
    // Nothing is started: the kept preview is used as long as its file exists.
    QVERIFY(transfer()->downloading().isEmpty());
    QCOMPARE(uploads().mediaRequests(), 1);
    // Its file gone, it is fetched again.
    QVERIFY(QFile::remove(preview));
    transfer()->previewFile(file);
    QVERIFY(idle());
    QCOMPARE(uploads().mediaRequests(), 2);
    // The new download is stored under the same path as before.
    QVERIFY(QFile::exists(preview));
}

// "text" is the error expected and "requests" the number of media requests that reach the fake. A
// 0 marks the files refused beforehand, a 1 those that fail during the download. An empty
// destination means a preview.
void TestZarnithSupervisorMedia::failuresLeaveNoFile_data() {
    QTest::addColumn<QVariantMap>("file");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QUrl>("destination");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("requests");
    const QString shortLink = QStringLiteral("https://media.zarnith.example/s/") + kHex;
    const QUrl none;
    // Stored media: 1000 bytes.
    QTest::newRow("attachment longer than announced") << attachment(1, "a.png", 600) << int(MediaAnswer::Normal)
                                                      << QByteArray("image/png") << none << kAttachmentFailed << 1;
    // Here the announced size is right, but the server sends more than it.
    QTest::newRow("attachment sent past its size") << attachment(1, "a.png", 1000) << int(MediaAnswer::OverSent)
                                                   << QByteArray("image/png") << none << kAttachmentFailed << 1;
    QTest::newRow("attachment cut off by the server")
        << attachment(1, "a.pdf", 0) << int(MediaAnswer::Truncated) << QByteArray("application/pdf") << none
        << kAttachmentFailed << 1;
    // One byte over the limit. The stored media has just 1000 bytes, so the refusal rests on the
    // announced size and needs no request.
    QTest::newRow("image preview over 25,000,000 bytes")
        << attachment(1, "a.png", 25000001, "image") << int(MediaAnswer::Normal) << QByteArray("image/png") << none
        << kTooLarge << 0;
    // A redirect counts as a failure and is not followed: there is one request and no second one
    // to the new address.
    QTest::newRow("attachment redirected") << attachment(1, "a.png", 0) << int(MediaAnswer::Redirect)
                                           << QByteArray("image/png") << none << kAttachmentFailed << 1;
    QTest::newRow("link redirected") << link(shortLink) << int(MediaAnswer::Redirect) << QByteArray("image/png") << none
                                     << kLinkFailed << 1;
    QTest::newRow("link answering HTML") << link(shortLink) << int(MediaAnswer::Html) << QByteArray("image/png") << none
                                         << kLinkFailed << 1;
    // The link claims to be an image and the server answers with a video; the two must agree.
    QTest::newRow("image link answering a video")
        << link(shortLink, "image") << int(MediaAnswer::Normal) << QByteArray("video/mp4") << none << kLinkFailed << 1;
    // No media is stored under the second id, so the failure comes before any media is requested.
    QTest::newRow("unknown attachment") << attachment(2, "a.png", 0) << int(MediaAnswer::Normal)
                                        << QByteArray("image/png") << none
                                        << QStringLiteral("This attachment is unavailable. Try again.") << 0;
    QVariantMap notUuid = attachment(1, "a.png", 0);
    // The id becomes part of paths and requests, so one that is not a UUID is turned away first.
    notUuid.insert("id", "../../etc/passwd");
    QTest::newRow("id not a UUID") << notUuid << int(MediaAnswer::Normal) << QByteArray("image/png") << none << kUnsafe
                                   << 0;
    // The ending of the name decides here, although the server would call the content image/png.
    QTest::newRow("name without a known type")
        << attachment(1, "a.exe", 0) << int(MediaAnswer::Normal) << QByteArray("image/png") << none << kUnsafe << 0;
    // "Save as" writes to local files; a destination with a web address is refused without a
    // request.
    QTest::newRow("save as to a remote destination")
        << attachment(1, "a.png", 0) << int(MediaAnswer::Normal) << QByteArray("image/png")
        << QUrl("https://files.elsewhere.example/a.png") << kUnsafe << 0;
}

void TestZarnithSupervisorMedia::failuresLeaveNoFile() {
    QFETCH(QVariantMap, file);
    QFETCH(int, answer);
    QFETCH(QByteArray, type);
    QFETCH(QUrl, destination);
    QFETCH(QString, text);
    QFETCH(int, requests);
    QVERIFY(enter());
    const QByteArray bytes(1000, 'm');
    // The same bytes are stored both as an attachment and as public media, so one test body serves
    // the rows of either kind.
    uploads().addMedia(uuid(1), bytes, type);
    uploads().addPublicMedia(kHex, bytes, type);
    uploads().setMediaAnswer(MediaAnswer(answer));
    // QUrl() is empty, so rows without a destination go through the preview and the others through
    // "Save as".
    if (destination.isEmpty())
        transfer()->previewFile(file);
    else
        transfer()->downloadFile(file, destination);
    QVERIFY(idle());
    QCOMPARE(transfer()->mediaError(), text);
    QCOMPARE(uploads().mediaRequests(), requests);
    QVERIFY(transfer()->previews().isEmpty());
    // Not just no preview: nothing may be left in the folder, including a partly written file.
    QCOMPARE(files(), QStringList());
    QVERIFY(m_opened.isEmpty());
}

void TestZarnithSupervisorMedia::secondPreviewWaitsAndCancelLeavesNothing() {
    QVERIFY(enter());
    uploads().addMedia(uuid(1), QByteArray(100, 'a'), "image/png");
    uploads().addMedia(uuid(2), QByteArray(100, 'b'), "image/png");
    // The server accepts the request and then does not finish, which keeps the first download
    // under way for as long as the test needs it.
    uploads().setMediaAnswer(MediaAnswer::Stall);
    transfer()->previewFile(attachment(1, "a.png", 100));
    // The request has to be at the server first, so that the counts below speak of a download
    // really in progress.
    QTRY_COMPARE_WITH_TIMEOUT(uploads().mediaRequests(), 1, kWait);

    transfer()->previewFile(attachment(2, "b.png", 100));
    QCOMPARE(transfer()->mediaError(),
             QStringLiteral("Another file is downloading. Cancel it before opening a different preview."));
    QCOMPARE(transfer()->downloading(), uuid(1));
    // Asking again for the file already on its way neither starts it anew nor sends a second
    // request.
    transfer()->previewFile(attachment(1, "a.png", 100));
    QCOMPARE(transfer()->downloading(), uuid(1));
    QCOMPARE(uploads().mediaRequests(), 1);

    // Cancelling takes effect within the call: nothing is downloading, the message about the other
    // file is gone, progress is back at 0 and the partial file is removed.
    transfer()->cancelPreview();
    QVERIFY(transfer()->downloading().isEmpty());
    QVERIFY(transfer()->mediaError().isEmpty());
    QCOMPARE(transfer()->downloadProgress(), 0.0);
    QCOMPARE(files(), QStringList());
    // The second file may go now.
    uploads().setMediaAnswer(MediaAnswer::Normal);
    transfer()->previewFile(attachment(2, "b.png", 100));
    QVERIFY(idle());
    QVERIFY(transfer()->mediaError().isEmpty());
    // Only the second file is there; the cancelled one did not come back when the server answered
    // normally again.
    QCOMPARE(transfer()->previews().keys(), QStringList{uuid(2)});
}

// Six previews are kept. The video is stored first, then 7, 2, 3, 4 and 5 fill the six places, and
// 6 is the seventh, at which the entry with uuid(1) leaves together with its kind, its poster and
// its files.
void TestZarnithSupervisorMedia::seventhPreviewEvictsTheLowestKey() {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QVERIFY2(!ffmpeg.isEmpty(), "ffmpeg is needed to make the test clip");
    QTemporaryDir work;
    const QString clip = work.filePath("clip.mp4");
    QProcess make;
    // A clip of 320 by 240 at 5 frames per second for 0.4 seconds, so two frames: small, but a
    // real video from which a poster can be taken.
    make.start(ffmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=5:duration=0.4", "-c:v",
                        "libx264", "-pix_fmt", "yuv420p", clip});
    QVERIFY(make.waitForFinished(60000) && make.exitCode() == 0);
    QFile clipFile(clip);
    QVERIFY(clipFile.open(QIODevice::ReadOnly));
    const QByteArray video = clipFile.readAll();

    QVERIFY(enter());
    // The lowest key is a video: it gets a poster.
    uploads().addMedia(uuid(1), video, "video/mp4");
    transfer()->previewFile(attachment(1, "clip.mp4", video.size()));
    QVERIFY(idle());
    QCOMPARE(transfer()->mediaKinds().value(uuid(1)).toString(), QStringLiteral("video"));
    // The poster is made after the download has ended, so idle() does not cover it and it needs a
    // wait of its own.
    QTRY_VERIFY_WITH_TIMEOUT(transfer()->posters().contains(uuid(1)), kWait);
    const QString poster = localPath(transfer()->posters().value(uuid(1)));
    QCOMPARE(QImage(poster).size(), QSize(320, 240));
    QCOMPARE(QFile(poster).permissions() & ~(QFile::ReadUser | QFile::WriteUser), kOwnerOnly);
    // Both paths are noted now, because after the eviction the maps no longer have them and the
    // files could not be checked.
    const QString videoPreview = localPath(transfer()->previews().value(uuid(1)));

    // Stored in the order 7, 2, 3 … so the one evicted is the lowest key, not the oldest entry.
    for (const int number : {7, 2, 3, 4, 5, 6}) {
        // Each number gets bytes of its own, so no two files have the same content.
        uploads().addMedia(uuid(number), QByteArray(50, char('a' + number)), "image/png");
        transfer()->previewFile(attachment(number, "p.png", 50));
        QVERIFY(idle());
        QVERIFY(transfer()->mediaError().isEmpty());
    }
    QCOMPARE(transfer()->previews().size(), 6);
    QVERIFY(!transfer()->previews().contains(uuid(1)));
    QVERIFY(transfer()->previews().contains(uuid(6)));
    QVERIFY(!transfer()->mediaKinds().contains(uuid(1)));
    QVERIFY(!transfer()->posters().contains(uuid(1)));
    // Dropping the entries is not enough: the files must leave the disk as well, or the cache
    // would grow without limit.
    QVERIFY(!QFile::exists(poster));
    QVERIFY(!QFile::exists(videoPreview));
}

// A short link is turned into the full path of the public media before it is fetched. The host's
// address is looked up and checked once, and the connection then uses that very address, so a
// second lookup cannot lead somewhere else.
void TestZarnithSupervisorMedia::publicMediaShortFormAndCheckedAddress() {
    QVERIFY(enter());
    const QByteArray image(2000, 'i');
    uploads().addPublicMedia(kHex, image, "image/png");
    // Entering the supervisor has already made connections; from here on the list begins with
    // those of the preview.
    fake().proxy().clearConnects();
    QStringList paths;
    // The connection below ends with this object. Being declared after paths it is destroyed
    // first, so the lambda cannot write to a list that is gone.
    QObject listening;
    connect(&uploads(), &BusinessFakeAssistantUploads::mediaRequested, &listening,
            [&paths](const QString &path) { paths.append(path); });
    const QString url = QStringLiteral("https://media.zarnith.example/s/") + kHex;
    transfer()->previewFile(link(url, "media"));
    QVERIFY(idle());
    QVERIFY(transfer()->mediaError().isEmpty());
    // The link said /s/ followed by the identifier, and the server was asked once, under the long
    // path.
    QCOMPARE(paths, QStringList{"/editor/studio/public-media/" + kHex});
    // The connection went to the address that was checked; the server still saw the host's name.
    QVERIFY2(fake().proxy().connects().contains("203.0.113.20:443"), qPrintable(fake().proxy().connects().join(' ')));
    // A connection by name would leave the lookup to the proxy, and the address used need not be
    // the one that was checked.
    QVERIFY(!fake().proxy().connects().contains(kMediaHost + ":443"));
    const auto requests = fake().server().requests("/editor/studio/public-media/" + kHex);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().host, kMediaHost);
    // Public media is fetched without the user's session, so no cookie goes along.
    QVERIFY(requests.first().header("Cookie").isEmpty());
    // A link of kind "media" takes its kind from the content type.
    QCOMPARE(transfer()->mediaKinds().value(url).toString(), QStringLiteral("image"));
    QFile stored(localPath(transfer()->previews().value(url)));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), image);
}

// The rows cover names that are local by themselves, private, loopback and link-local addresses in
// IPv4 and IPv6, addresses of neither scheme nor form allowed, and names that look harmless until
// they are resolved.
void TestZarnithSupervisorMedia::blockedLinks_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("localhost") << "https://localhost/a.png";
    QTest::newRow(".local name") << "https://printer.local/a.png";
    QTest::newRow("10.x") << "https://10.1.2.3/a.png";
    QTest::newRow("192.168.x") << "https://192.168.0.7/a.png";
    QTest::newRow("127.x") << "https://127.0.0.1/a.png";
    QTest::newRow("169.254.x") << "https://169.254.169.254/latest/meta-data";
    // An IPv4 address written inside an IPv6 one; it must be judged by the inner 127.0.0.1.
    QTest::newRow("IPv4-mapped loopback") << "https://[::ffff:127.0.0.1]/a.png";
    QTest::newRow("IPv6 loopback") << "https://[::1]/a.png";
    QTest::newRow("shared address space") << "https://100.64.0.1/a.png";
    QTest::newRow("plain http") << "http://files.elsewhere.example/a.png";
    QTest::newRow("user information") << "https://user@files.elsewhere.example/a.png";
    QTest::newRow("name resolving to a private address") << "https://intranet.zarnith.example/a.png";
    QTest::newRow("name resolving to a mapped private address") << "https://mapped.zarnith.example/a.png";
    QTest::newRow("this machine's name") << "https://" + QHostInfo::localHostName() + "/a.png";
}

void TestZarnithSupervisorMedia::blockedLinks() {
    QFETCH(QString, url);
    if (url.contains(QHostInfo::localHostName())) {
        // The row with this machine's name depends on its setup. If the name has no address, or
        // its first one is not a loopback address, the row is skipped.
        const QList<QHostAddress> addresses = QHostInfo::fromName(QHostInfo::localHostName()).addresses();
        if (addresses.isEmpty() || !addresses.first().isLoopback())
            QSKIP("this machine's name does not resolve to a loopback address");
    }
    QVERIFY(enter());
    fake().proxy().clearConnects();
    transfer()->previewFile(link(url));
    QVERIFY(idle());
    QCOMPARE(transfer()->mediaError(), kBlocked);
    // Nothing went out for the link: the service's own traffic goes only to the fake's named hosts.
    const QStringList named = BusinessFake::hostNames(TolvarServiceConfig());
    // Targets have the form host:port, and the part before the first colon must be one of the
    // service's known hosts. A connection to a checked address would appear as a number and fail
    // here.
    for (const QString &target : fake().proxy().connects())
        QVERIFY2(named.contains(target.section(':', 0, 0)), qPrintable(target));
    const QString path = QUrl(url).path();
    // Checked at the server too, so a request that reached it by another way would be found by its
    // path.
    QVERIFY(fake().server().requests(path).isEmpty());
    QCOMPARE(files(), QStringList());
}

// The same attachment is saved to a chosen place and then opened. Neither puts it among the
// previews, and each fetches it from the server, which makes two requests.
void TestZarnithSupervisorMedia::saveAsAndOpenFile() {
    QVERIFY(enter());
    const QByteArray document(5000, 'd');
    uploads().addMedia(uuid(3), document, "application/pdf");
    QTemporaryDir chosen;
    const QString target = chosen.filePath("Contract.pdf");
    // A file of the same name is replaced.
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("old") == 3);
    existing.close();
    // The old file can be read by others. The check further down shows that the saved file does
    // not take over this wider permission.
    QVERIFY(existing.setPermissions(existing.permissions() | QFile::ReadOther));

    transfer()->downloadFile(attachment(3, "Contract.pdf", document.size()), QUrl::fromLocalFile(target));
    QVERIFY(idle());
    QVERIFY(transfer()->mediaError().isEmpty());
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), document);
    QCOMPARE(saved.permissions() & ~(QFile::ReadUser | QFile::WriteUser), kOwnerOnly);
    QVERIFY(m_opened.isEmpty());
    QVERIFY(transfer()->previews().isEmpty());

    // "Open file": fetched again into the preview folder and handed to the desktop, not cached.
    transfer()->downloadFile(attachment(3, "Contract.pdf", document.size()));
    QVERIFY(idle());
    QCOMPARE(m_opened.size(), 1);
    // The ending is kept because the desktop uses it to choose the program.
    QVERIFY(m_opened.first().endsWith(".pdf"));
    QFile opened(m_opened.first());
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(opened.readAll(), document);
    QVERIFY(transfer()->previews().isEmpty());
    QCOMPARE(uploads().mediaRequests(), 2);
}

TOLVAR_TEST_MAIN(TestZarnithSupervisorMedia)
#include "tst_ZarnithSupervisorMedia.moc"
